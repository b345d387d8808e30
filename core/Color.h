/*
 * Stores a colour as one packed 32-bit value with alpha fixed at 0xFF, and offers channel getters,
 * copying and comparison by that value.
 */
#pragma once
// An opaque colour 0xFFRRGGBB and the predefined colours.
#include <cstdint>

#include "core/Object.h"  // base class

class Color : public Object {
    DECLARE_CLASS(Color)
public:
    // Each channel keeps only its low 8 bits, so 300 becomes 44 and -1 becomes 255.
    Color(int red, int green, int blue)
        : argb(0xFF000000u | (uint32_t(red & 255) << 16) | (uint32_t(green & 255) << 8) | uint32_t(blue & 255)) {}
    // The copy starts as a fresh Object with its own reference count and no monitor, and takes
    // only the colour.
    Color(const Color& o) : Object(), argb(o.argb) {}
    Color& operator=(const Color& o) { argb = o.argb; return *this; }
    int getRed() const { return int((argb >> 16) & 255); }
    int getGreen() const { return int((argb >> 8) & 255); }
    int getBlue() const { return int(argb & 255); }
    uint32_t getRGB() const { return argb; }
    bool equals(const Object* other) const override;

    static const Color black, white, red, green, blue, orange, yellow;

    uint32_t argb;
};
