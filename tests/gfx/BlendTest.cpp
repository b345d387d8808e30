// The blend rules pixel by pixel, and the SIMD inner loops against the reference rule.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfx/Blend.h"

using blend::Params;

namespace {

// Sets only the level and the two flags; every other field of Params keeps its default.
Params level(int l, bool additive = false, bool dt = false) {
    Params p;
    p.level = l;
    p.additive = additive;
    p.destTransparent = dt;
    return p;
}

// Returns the 8-bit channel at bit shift sh: 0 is blue, 8 green, 16 red and 24 alpha.
uint32_t chanAt(uint32_t p, int sh) { return (p >> sh) & 255; }

}  // namespace

TEST(Blend, PixelRules) {
    struct Case {
        const char* what;
        uint32_t d, s;
        Params p;
        uint32_t want;
    };
    // Multiplier 128 leaves a channel as it is. On the opaque grey source this gives 0x80 · 64 /
    // 128 = 0x40 red, 0x80 · 255 / 128 = 255 green and 0x80 blue.
    Params mult = level(128);
    mult.red = 64;
    mult.green = 255;
    mult.blue = 128;
    // Traced: half alpha gives k = 64, and 255 · 64 / 128 = 127.5 truncates to 0x7F. At level 64
    // an opaque pixel has k = 127, so 0 → 255 gives 126 (0x7E). Going 255 → 0 gives 255 − 126 =
    // 0x81, because the negative product truncates toward zero.
    const Case cases[] = {
        {"alpha 0 keeps dst, level 128", 0x80102030, 0x00FFFFFF, level(128), 0x80102030},
        {"alpha 0 keeps dst, level 64", 0x80102030, 0x00FFFFFF, level(64), 0x80102030},
        {"alpha 0 keeps dst, additive", 0x80102030, 0x00FFFFFF, level(128, true), 0x80102030},
        {"alpha 0 keeps a transparent dst", 0x00102030, 0x00FFFFFF, level(128, false, true), 0x00102030},
        {"opaque copies", 0xFF102030, 0xFF445566, level(128), 0xFF445566},
        {"level 0 draws nothing", 0xFF102030, 0xFF445566, level(0), 0xFF102030},
        // level 128: d + (s - d) * (a / 2) / 128; a = 128 -> k = 64: half way, truncated
        {"half alpha up", 0xFF000000, 0x80FF00FF, level(128), 0xFF7F007F},
        {"half alpha down", 0xFFFF00FF, 0x80000000, level(128), 0xFF800080},
        // a = 3 -> k = 1: (s - d) / 128 (not 3 / 256)
        {"level-128 rule uses a / 2", 0xFF000000, 0x03FF0000, level(128), 0xFF010000},
        {"alpha 1 only sets alpha", 0x10203040, 0x01FFFFFF, level(128), 0xFF203040},
        // level 64, opaque: w = 16320 -> k = 127: d + 127 (s - d) / 256
        {"level 64 up", 0xFF000000, 0xFFFFFFFF, level(64), 0xFF7E7E7E},
        {"level 64 down", 0xFFFFFFFF, 0xFF000000, level(64), 0xFF818181},
        {"level 64 mixed", 0xFF10F020, 0xFFF0100A, level(64), 0xFF7F8116},
        // w < 128 leaves the pixel whole (alpha too)
        {"tiny weight", 0x12345678, 0x7FFFFFFF, level(1), 0x12345678},
        {"transparent dst takes src whole", 0x00000000, 0x80112233, level(64, false, true), 0x80112233},
        {"transparent dst takes src whole, additive", 0x00AABBCC, 0x40112233, level(128, true, true), 0x40112233},
        {"opaque dst in transparent image blends", 0xFF000000, 0xFFFFFFFF, level(64, false, true), 0xFF7E7E7E},
        {"additive saturates", 0xFF808080, 0xFFA0A0A0, level(128, true), 0xFFFFFFFF},
        {"additive half", 0xFF101010, 0x80808080, level(128, true), 0xFF505050},
        {"multipliers scale the source", 0xFF000000, 0xFF808080, mult, 0xFF40FF80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blend::pixel(c.d, c.s, c.p), c.want) << c.what;
        // The row routine runs under each instruction set in turn and must give the same pixel as
        // blend::pixel.
        for (blend::Isa isa : {blend::Isa::Scalar, blend::Isa::Sse2, blend::Isa::Avx2}) {
            blend::forceIsa(isa);
            // Long enough for the vector loop: the case sits in every lane position.
            std::vector<uint32_t> d(37, c.d), s(37, c.s);
            blend::row(d.data(), s.data(), 37, c.p);
            for (uint32_t v : d) ASSERT_EQ(v, c.want) << c.what << " isa " << int(isa);
        }
        // Restores the automatic choice so the forced set does not leak into later tests.
        blend::forceIsa(blend::Isa::Best);
    }
}

// Grey opaque pixels over a grid of source and destination levels: each colour channel must follow
// d + 127 (s − d) / 256 in int arithmetic, and alpha must stay 255.
TEST(Blend, Level64FormulaInEveryChannel) {
    for (uint32_t s = 0; s < 256; s += 5) {
        for (uint32_t d = 0; d < 256; d += 7) {
            const uint32_t out = blend::pixel(0xFF000000u | d << 16 | d << 8 | d, 0xFF000000u | s << 16 | s << 8 | s, level(64));
            const int want = int(d) + 127 * (int(s) - int(d)) / 256;
            for (int sh = 0; sh < 24; sh += 8) ASSERT_EQ(int(chanAt(out, sh)), want) << s << " " << d;
            ASSERT_EQ(out >> 24, 255u);
        }
    }
}

TEST(Blend, RowsMatchTheReferenceOnRandomPixels) {
    std::mt19937 rng(12345);
    for (blend::Isa isa : {blend::Isa::Sse2, blend::Isa::Avx2}) {
        blend::forceIsa(isa);
        for (int it = 0; it < 3000; ++it) {
            Params p;
            // The level is 128 every third time and 0..129 otherwise, so values just above 128 are
            // tried too.
            p.level = (it % 3 == 0) ? 128 : int(rng() % 130);
            if (rng() % 3 == 0) {
                // Red reaches 299 so that multipliers above 255 are covered.
                p.red = int(rng() % 300);
                p.green = int(rng() % 256);
                p.blue = int(rng() % 256);
            }
            p.additive = rng() % 2;
            p.destTransparent = rng() % 2;
            // Row lengths run 0..69, including empty rows and rows shorter than one vector.
            const int n = int(rng() % 70);
            const size_t count = static_cast<size_t>(n);
            std::vector<uint32_t> s(count), d(count), want(count);
            for (int i = 0; i < n; ++i) {
                s[size_t(i)] = rng();
                d[size_t(i)] = rng();
                // A fifth of sources become fully transparent and a fifth opaque, and a quarter of
                // destinations transparent, so the special alpha paths are hit often.
                switch (rng() % 5) {
                case 0: s[size_t(i)] &= 0xFFFFFF; break;
                case 1: s[size_t(i)] |= 0xFF000000u; break;
                default: break;
                }
                if (rng() % 4 == 0) d[size_t(i)] &= 0xFFFFFF;
                // The expected pixel is taken before row overwrites d in place.
                want[size_t(i)] = blend::pixel(d[size_t(i)], s[size_t(i)], p);
            }
            blend::row(d.data(), s.data(), n, p);
            ASSERT_EQ(d, want) << "isa " << int(blend::activeIsa()) << " level " << p.level << " additive "
                               << p.additive << " dt " << p.destTransparent << " mult " << p.red;
        }
    }
    blend::forceIsa(blend::Isa::Best);
}

// The checks fit k = e / 256 truncated, with each channel becoming v − v · k / 256. The last check
// gives k = 255 · 128 / 256 = 127 and red 255 − 126 = 0x81.
TEST(Blend, ShadowDarkensOnlyWhereAlphaTimesLevelReaches256) {
    // e = a * L.  At the threshold (e = 256, k = 1) the colour loses v / 256 (nothing here) but
    // alpha becomes 255; just below it the pixel stays whole.
    EXPECT_EQ(blend::shadowPixel(0x00FFFFFF, 0x04000000, 64), 0xFFFFFFFFu);
    // 3 · 64 = 192 stays below 256, so nothing changes, alpha 0 included.
    EXPECT_EQ(blend::shadowPixel(0x00FFFFFF, 0x03000000, 64), 0x00FFFFFFu);
    // 1 · 128 = 128 is below the threshold as well.
    EXPECT_EQ(blend::shadowPixel(0x00FFFFFF, 0x01000000, 128), 0x00FFFFFFu);
    // Each channel becomes 255 − 255 · 2 / 256 = 254.
    EXPECT_EQ(blend::shadowPixel(0xFFFFFFFF, 0x04000000, 128), 0xFFFEFEFEu);  // k = 2
    // Opaque at full level: k = 127, v - v * 127 / 256.
    EXPECT_EQ(blend::shadowPixel(0x00FF8000, 0xFF000000, 128), 0xFF810000u | (0x80 - 0x80 * 127 / 256) << 8);
}

TEST(Blend, TintScalesAndSaturates) {
    // Each channel is scaled by its factor over 128: 0x80 · 64 / 128 = 0x40, while red and green
    // at 128 stay unchanged.
    EXPECT_EQ(blend::tint(0xFF204080, 128, 128, 64), 0xFF204040u);  // blue halved
    // 0xC0 · 256 / 128 = 384 is capped at 255 and green 0 clears its channel. The transparent
    // input comes out opaque.
    EXPECT_EQ(blend::tint(0x00C0C0C0, 256, 0, 128), 0xFFFF00C0u);   // saturates, opaque
}

TEST(Blend, FillAndCopyRows) {
    for (blend::Isa isa : {blend::Isa::Scalar, blend::Isa::Sse2, blend::Isa::Avx2}) {
        blend::forceIsa(isa);
        std::vector<uint32_t> d(45, 7);
        // Filling 43 pixels from index 1 leaves the 7s at both ends as guards against writes
        // outside the range.
        blend::fillRow(d.data() + 1, 43, 0xFF123456);
        EXPECT_EQ(d.front(), 7u);
        EXPECT_EQ(d.back(), 7u);
        for (size_t i = 1; i < 44; ++i) ASSERT_EQ(d[i], 0xFF123456u);
        std::vector<uint32_t> big(5003, 9);  // long fills take the string-store path
        // The alpha below 0xFF shows that fillRow stores the value as given rather than blending
        // it.
        blend::fillRow(big.data() + 1, 5001, 0x80654321);
        EXPECT_EQ(big.front(), 9u);
        EXPECT_EQ(big.back(), 9u);
        for (size_t i = 1; i < 5002; ++i) ASSERT_EQ(big[i], 0x80654321u);
    }
    blend::forceIsa(blend::Isa::Best);
}
