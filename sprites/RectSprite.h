#pragma once
// A rectangle filled with one colour: opaque, translucent or stippled (the dimming layers
// behind dialogs).  It paints only onto images.
#include <cstdint>           // colour

#include "sprites/Sprite.h"  // base class

class RectSprite : public Sprite {
    DECLARE_CLASS(RectSprite)
public:
    RectSprite();

    // p0-p3 x, y, width, height (set without invalidating); p4 colour (ARGB); p5 visible when
    // non-zero (when present); p6 stipple when non-zero (when present).
    bool configure(ImageArray& images, IntArray& params) override;
    // On an image graphics only: alpha 0 draws nothing; stipple sets every other pixel to the
    // colour; alpha 255 sets every pixel; otherwise each channel becomes
    // (colour * alpha + pixel * (256 - alpha)) / 256 with alpha 255.  Cut to the image and to
    // the graphics' clip.
    void paint(Graphics* g) override;

    // The colour (ARGB); invalidates.
    void setColor(uint32_t argb);
    uint32_t getColor() const { return color; }
    void setStipple(bool on);
    bool isStipple() const { return stipple; }
    // Sets the rectangle, invalidating the old and the new area.
    void setRect(int x, int y, int w, int h);

private:
    uint32_t color = 0;
    bool stipple = false;
};
