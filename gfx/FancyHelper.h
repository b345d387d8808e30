#pragma once
// The blend state of one image graphics: level, channel multipliers and the shadow pass.
#include <cstdint>          // pixels

#include "core/Object.h"    // base class

class FancyHelper : public Object {
    DECLARE_CLASS(FancyHelper)
public:
    // level: 0 draws nothing ... 128 full strength; red, green, blue multipliers, 128 = unchanged
    // (a channel becomes c * m / 128, at most 255).  Levels outside 0...128 are clamped.
    void setBlend(int level, int red, int green, int blue);
    // The colour with the multipliers applied, opaque (0xFFRRGGBB).
    uint32_t tint(uint32_t argb) const;
    bool hasMultipliers() const { return red != 128 || green != 128 || blue != 128; }

    int level = 128;
    int red = 128, green = 128, blue = 128;
    bool shadow = false;              // run the shadow pass before each drawImage
    int shadowX = 0, shadowY = 0;     // where the shadow falls, relative to the image

    // The source of the blit in progress (filled by drawImage).
    const uint32_t* srcPixels = nullptr;
    int srcWidth = 0, srcHeight = 0, srcStride = 0;  // stride in pixels
};
