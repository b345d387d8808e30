#pragma once
// A picture that drifts upwards in a zig-zag while it fades: each swing glides 10 pixels up
// and `sway` pixels to one side in 5 frames, alternating sides; the first swing starts a
// 50-frame fade to 0.  Swinging stops once the alpha reaches 0; a message still showing
// after its 16th swing is hidden.
#include "sprites/AnimateSprite.h"  // base class

class MessageSprite : public AnimateSprite {
    DECLARE_CLASS(MessageSprite)
public:
    MessageSprite();

    bool update(int frame, Rectangle& out) override;
    // A MessageSprite with the same picture, place and sway (the game shows copies of a
    // configured message).
    Sprite* clone() override;

    // Starts the swings again (swings = 0).
    void restart() { swings = 0; }
    void setSway(int s) { sway = s; }
    int getSway() const { return sway; }
    int getSwings() const { return swings; }
    int getTicks() const { return ticks; }

private:
    int sway = -1;
    int ticks = 0;
    int swings = 0;
};
