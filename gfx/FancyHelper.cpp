/*
 * Stores the blend level, clamped to 0...128, and three channel multipliers, and tints colours
 * through blend::tint with them.
 */
#include "gfx/FancyHelper.h"

#include "gfx/Blend.h"  // tint

DEFINE_CLASS(FancyHelper, Object)

void FancyHelper::setBlend(int newLevel, int r, int g, int b) {
    level = newLevel < 0 ? 0 : newLevel > 128 ? 128 : newLevel;
    red = r;
    green = g;
    blue = b;
}

uint32_t FancyHelper::tint(uint32_t argb) const { return blend::tint(argb, red, green, blue); }
