#pragma once
#include <cstdint>  // pixel words

// The engine's pixel blender: pure functions over 32-bit pixels 0xAARRGGBB (bytes in memory
// blue, green, red, alpha).  `pixel` is the reference rule for one pixel; the row functions do
// the same over runs of pixels with SIMD inner loops (SSE2 always, AVX2 when the CPU has it,
// chosen once at start-up) and must give exactly the bytes `pixel` gives.
//
// Divisions in the rules truncate toward zero, as integer division does:
//   normal, level 128, no multipliers:  a = 255 -> s;  0 < a < 255 -> d + (s - d) * (a / 2) / 128
//   normal, otherwise (w = a * L):      w >= 32640 -> s';  128 <= w -> d + (w / 128) * (s' - d) / 256
//   additive (w = a * L):               w >= 32640 -> min(255, d + s');  128 <= w -> min(255, d + (w / 128) * s' / 256)
// where s' is the source scaled by the channel multipliers (c * m / 128, at most 255).  Blended
// pixels get alpha 255.  A source alpha of 0 (or w < 128 outside the level-128 rule) leaves the
// destination pixel as it is.  With a destination that has transparency, a destination pixel of
// alpha 0 takes the source pixel whole (unscaled, its own alpha).
namespace blend {

struct Params {
    int level = 128;                // 0 draws nothing, 128 is full strength
    int red = 128, green = 128, blue = 128;  // channel multipliers, 128 = unchanged
    bool additive = false;          // drawing mode 1
    bool destTransparent = false;   // the destination's alpha carries meaning

    bool hasMultipliers() const { return red != 128 || green != 128 || blue != 128; }
};

// One channel times a multiplier over 128, saturated to 0...255.
inline uint32_t scaleChannel(uint32_t c, int m) {
    if (m <= 0) return 0;
    uint32_t v = (c * uint32_t(m)) >> 7;
    return v > 255 ? 255 : v;
}

// The colour with its red, green and blue scaled by the multipliers, alpha 255.
inline uint32_t tint(uint32_t argb, int red, int green, int blue) {
    return 0xFF000000u | (scaleChannel((argb >> 16) & 255, red) << 16) |
           (scaleChannel((argb >> 8) & 255, green) << 8) | scaleChannel(argb & 255, blue);
}

// The reference blend of source pixel `s` onto destination pixel `d`.
uint32_t pixel(uint32_t d, uint32_t s, const Params& p);

// The shadow rule: where e = source alpha * level >= 256, each colour channel v of the
// destination becomes v - v * (e >> 8) / 256 and alpha 255; elsewhere `d` is returned.
inline uint32_t shadowPixel(uint32_t d, uint32_t s, int level) {
    uint32_t e = (s >> 24) * uint32_t(level < 0 ? 0 : level > 128 ? 128 : level);
    if (e < 256) return d;
    uint32_t k = e >> 8;
    uint32_t b = d & 255, g = (d >> 8) & 255, r = (d >> 16) & 255;
    b -= b * k / 256; g -= g * k / 256; r -= r * k / 256;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Blends `n` source pixels onto `n` destination pixels by `pixel`'s rule.
void row(uint32_t* d, const uint32_t* s, int n, const Params& p);
// The shadow pass over a run of pixels.
void shadowRow(uint32_t* d, const uint32_t* s, int n, int level);
// Stores `c` into `n` pixels.
void fillRow(uint32_t* d, int n, uint32_t c);
// Copies `n` pixels.
void copyRow(uint32_t* d, const uint32_t* s, int n);

// Which inner loops `row` uses.  Tests force each in turn; `Best` picks what the CPU has.
enum class Isa { Scalar, Sse2, Avx2, Best };
Isa activeIsa();
// Selects the inner loops; an Isa the CPU lacks falls back to the best it has.  Not
// thread-safe: for tests and benchmarks, before drawing starts.
void forceIsa(Isa isa);

}  // namespace blend
