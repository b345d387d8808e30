#pragma once
// A picture whose columns sway up and down: the wave travels one degree per column and ten
// degrees per frame.  The sprite's image is the picture inside transparent margins (padX = 10
// left and right, padY above and below), which are also the sway's amplitude; callers place
// and read the picture's own corner.
#include "sprites/Sprite.h"  // base class

class WaveSprite : public Sprite {
    DECLARE_CLASS(WaveSprite)
public:
    WaveSprite();

    // Images [picture]; p0, p1 x, y; p2 padY (default half the picture's height).
    bool configure(ImageArray& images, IntArray& params) override;
    // Undoes the last displacement, advances the phase by 10 degrees, applies the new one.
    bool update(int frame, Rectangle& out) override;
    // Stores (x - padX, y - padY): x, y name the picture's corner.
    void moveTo(int x, int y) override;
    int getX() override { return x + padX; }
    int getY() override { return y + padY; }

    int getPadY() const { return padY; }
    int getPhase() const { return phase; }
    // The vertical shift of image column i at `phase` for `amplitude` (positive = down).
    static int shiftAt(int amplitude, int phase, int column);

private:
    // Moves every column vertically by shiftAt(amplitude, phase, column), filling with 0.
    void applyShift(int amplitude);

    int padX = 10;
    int padY = 0;
    int phase = 0;
};
