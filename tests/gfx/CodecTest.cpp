// The GIF decoder's rules, PNG and JPEG through their libraries, and the dispatch, including
// damaged and hostile data.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gfx/ImageCodec.h"
#include "tests/gfx/GifEncoder.h"

namespace {

// Reads a fixture from the GFX_TEST_DATA directory as raw bytes. A file that cannot be opened
// leaves the stream failed, so the iterator range is empty and the result is an empty vector; the
// PNG test checks for this with ASSERT_FALSE(b.empty()).
std::vector<uint8_t> readFile(const std::string& name) {
    std::ifstream in(std::string(GFX_TEST_DATA "/") + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Eight 0xRRGGBB colours, so the encoder's table-size loop stops at 3 bits and writes exactly 8
// entries. Expected pixels are built as 0xFF000000 | colour, which is opaque ARGB.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080};

// The screen is the same size as the image, the palette goes in the global table, and the minimum
// code size is 3. The seeded mt19937 makes the indices repeatable for each seed, and % 8 keeps
// every index inside the 8-entry palette.
gifenc::Spec smallSpec(int w, int h, uint32_t seed) {
    gifenc::Spec s;
    s.screenW = s.width = w;
    s.screenH = s.height = h;
    s.palette = kPalette;
    s.minCodeSize = 3;
    std::mt19937 rng(seed);
    for (int i = 0; i < w * h; ++i) s.indices.push_back(uint8_t(rng() % 8));
    return s;
}

// Goes through the generic codec::decode rather than a GIF-specific entry, so every GIF test also
// passes through format dispatch.
bool decodeGif(const std::vector<uint8_t>& bytes, codec::Decoded& out) {
    return codec::decode(bytes.data(), bytes.size(), out);
}

}  // namespace

TEST(Gif, DecodesIndicesThroughTheGlobalTable) {
    const gifenc::Spec s = smallSpec(13, 7, 1);
    codec::Decoded d;
    ASSERT_TRUE(decodeGif(gifenc::encode(s), d));
    ASSERT_EQ(d.width, 13);
    ASSERT_EQ(d.height, 7);
    EXPECT_FALSE(d.hasTransparency);
    // Each decoded pixel must equal its palette colour with alpha forced to 0xFF.
    for (int i = 0; i < 13 * 7; ++i) ASSERT_EQ(d.pixels[size_t(i)], 0xFF000000u | kPalette[s.indices[size_t(i)]]) << i;
}

TEST(Gif, TransparentIndexGivesZeroPixels) {
    gifenc::Spec s = smallSpec(9, 9, 2);
    // Index 5 is marked transparent through a graphic control extension. The encoder writes the
    // looping application extension before that block, so the decoder has to step over one
    // extension to reach the other.
    s.transparent = 5;
    s.netscape = true;
    codec::Decoded d;
    ASSERT_TRUE(decodeGif(gifenc::encode(s), d));
    EXPECT_TRUE(d.hasTransparency);
    int fives = 0;
    for (int i = 0; i < 81; ++i) {
        if (s.indices[size_t(i)] == 5) {
            ++fives;
            // A transparent index decodes to 0, not to its palette colour with the alpha cleared.
            ASSERT_EQ(d.pixels[size_t(i)], 0u);
        } else {
            ASSERT_EQ(d.pixels[size_t(i)], 0xFF000000u | kPalette[s.indices[size_t(i)]]);
        }
    }
    // Guards against a seed that yields no index 5 at all, which would let the loop above pass
    // without testing anything.
    EXPECT_GT(fives, 0);
}

TEST(Gif, InterlacedEqualsNonInterlaced) {
    // Heights run from one shorter than the 8-row interlace step to several steps. For example,
    // height 5 puts row 0 in pass 1, row 4 in pass 2, row 2 in pass 3, and rows 1 and 3 in pass 4.
    for (int h : {1, 2, 5, 9, 17, 30}) {
        gifenc::Spec s = smallSpec(11, h, uint32_t(h));
        codec::Decoded plain, inter;
        ASSERT_TRUE(decodeGif(gifenc::encode(s), plain));
        // The same indices are re-encoded with rows reordered by pass. The decoder must restore
        // the natural order for the two pixel arrays to match.
        s.interlaced = true;
        ASSERT_TRUE(decodeGif(gifenc::encode(s), inter));
        ASSERT_EQ(std::vector<uint32_t>(plain.pixels.get(), plain.pixels.get() + 11 * h),
                  std::vector<uint32_t>(inter.pixels.get(), inter.pixels.get() + 11 * h))
            << "height " << h;
    }
}

TEST(Gif, CodeEqualToNextFreeRepeatsTheFirstCharacter) {
    // Minimum code size 2: clear (4), literal 0, then 6 (= next free: "0" + "0"), end (5), in
    // 3-bit codes: 4 | 0 << 3 | 6 << 6 | 5 << 9 = 0x0B84.
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '7', 'a', 3, 0, 1, 0, 0x80, 0, 0,
                              0x11, 0x22, 0x33, 0x44, 0x55, 0x66,  // 2-entry global table
                              0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0, 2, 2, 0x84, 0x0B, 0, 0x3B};
    codec::Decoded d;
    ASSERT_TRUE(decodeGif(g, d));
    // Code 0 gives one pixel and code 6 expands to two more, all from the first table entry, so
    // three opaque 0x112233 pixels are expected.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.pixels[size_t(i)], 0xFF112233u);

    // Long runs exercise the same case throughout, together with growing code sizes and
    // table resets.
    gifenc::Spec s;
    s.screenW = s.width = 300;
    s.screenH = s.height = 200;
    s.palette = kPalette;
    s.minCodeSize = 3;
    std::mt19937 rng(7);
    while (s.indices.size() < 300u * 200u) {
        const uint8_t v = uint8_t(rng() % 8);
        const size_t run = 1 + rng() % 60;
        for (size_t k = 0; k < run && s.indices.size() < 300u * 200u; ++k) s.indices.push_back(v);
    }
    // d is reused from the 3-pixel case, so this check relies on decode replacing the earlier
    // result with the 300 x 200 image.
    ASSERT_TRUE(decodeGif(gifenc::encode(s), d));
    for (size_t i = 0; i < s.indices.size(); ++i) ASSERT_EQ(d.pixels[i], 0xFF000000u | kPalette[s.indices[i]]) << i;
}

// With 256 palette colours and the default minimum code size of 8, codes start at 9 bits. Random
// bytes rarely repeat, so almost every pixel adds a table entry. The 257 x 129 = 33153 pixels
// therefore fill the 4096-entry table and force a clear several times.
TEST(Gif, EightBitRandomDataWithTableResets) {
    gifenc::Spec s;
    s.screenW = s.width = 257;
    s.screenH = s.height = 129;
    std::mt19937 rng(9);
    for (int i = 0; i < 256; ++i) s.palette.push_back(rng() & 0xFFFFFF);
    for (int i = 0; i < 257 * 129; ++i) s.indices.push_back(uint8_t(rng()));
    codec::Decoded d;
    ASSERT_TRUE(decodeGif(gifenc::encode(s), d));
    for (size_t i = 0; i < s.indices.size(); ++i) ASSERT_EQ(d.pixels[i], 0xFF000000u | s.palette[s.indices[i]]);
}

TEST(Gif, LocalTableWinsAndTheImageIsPlacedOnTheScreen) {
    gifenc::Spec s = smallSpec(3, 2, 3);
    // With localTable set and no globalPalette, encode writes a zero screen flag byte and no
    // global table, so every colour comes from the local table.
    s.localTable = true;
    s.screenW = 6;
    s.screenH = 5;
    s.left = 2;
    s.top = 1;
    s.background = 4;
    codec::Decoded d;
    ASSERT_TRUE(decodeGif(gifenc::encode(s), d));
    ASSERT_EQ(d.width, 6);
    ASSERT_EQ(d.height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // The 3 x 2 frame covers columns 2..4 and rows 1..2 of the 6 x 5 screen. For example,
            // screen pixel (3, 2) takes frame index (2 - 1) * 3 + 3 - 2 = 4.
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            // Outside the frame the expected colour is entry 4, the background index.
            const uint32_t want = 0xFF000000u | kPalette[inside ? s.indices[size_t((y - 1) * 3 + x - 2)] : 4];
            ASSERT_EQ(d.pixels[size_t(y * 6 + x)], want) << x << "," << y;
        }
}

TEST(Gif, TheScreenAroundAFrameShowsTheGlobalBackground) {
    // A frame with its own table on a screen with a global one: the rest of the screen is the
    // global table's background colour, the frame keeps its local colours.
    gifenc::Spec s = smallSpec(3, 2, 6);
    s.localTable = true;
    s.globalPalette.assign(s.palette.size(), 0);
    for (size_t i = 0; i < s.globalPalette.size(); ++i) s.globalPalette[i] = (0x010203u * uint32_t(i + 1)) ^ 0x804020u;
    s.screenW = 6;
    s.screenH = 5;
    s.left = 2;
    s.top = 1;
    s.background = 4;
    ASSERT_NE(s.globalPalette[4], s.palette[4]);
    codec::Decoded d;
    ASSERT_TRUE(decodeGif(gifenc::encode(s), d));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            const uint32_t want =
                0xFF000000u | (inside ? s.palette[s.indices[size_t((y - 1) * 3 + x - 2)]] : s.globalPalette[4]);
            ASSERT_EQ(d.pixels[size_t(y * 6 + x)], want) << x << "," << y;
        }
}

TEST(Gif, ImageLargerThanTheScreenIsCut) {
    gifenc::Spec s = smallSpec(40, 30, 4);
    s.screenW = 8;
    s.screenH = 6;
    s.left = 3;
    s.top = 2;
    codec::Decoded d;
    ASSERT_TRUE(decodeGif(gifenc::encode(s), d));
    ASSERT_EQ(d.width, 8);
    ASSERT_EQ(d.height, 6);
    EXPECT_EQ(d.pixels[size_t(2 * 8 + 3)], 0xFF000000u | kPalette[s.indices[0]]);
    // Screen pixel (7, 5) is frame pixel (7 - 3, 5 - 2) = (4, 3), index 3 * 40 + 4. Only the
    // frame's top-left 5 x 4 corner fits on the 8 x 6 screen.
    EXPECT_EQ(d.pixels[size_t(5 * 8 + 7)], 0xFF000000u | kPalette[s.indices[size_t(3 * 40 + 4)]]);
    // Placed entirely off the screen: only background.
    s.left = 500;
    ASSERT_TRUE(decodeGif(gifenc::encode(s), d));
    EXPECT_EQ(d.pixels[0], 0xFF000000u | kPalette[0]);
}

TEST(Gif, ShortDataKeepsWhatWasDecoded) {
    const gifenc::Spec s = smallSpec(64, 64, 5);
    const std::vector<uint8_t> full = gifenc::encode(s);
    // Cut inside the image data: the first rows still decode, the rest shows the background.
    std::vector<uint8_t> cut(full.begin(), full.begin() + long(full.size() / 2));
    codec::Decoded d;
    ASSERT_TRUE(decodeGif(cut, d));
    // Only the first 64-pixel row must survive the cut, and the very last pixel must be
    // background.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(d.pixels[size_t(i)], 0xFF000000u | kPalette[s.indices[size_t(i)]]);
    EXPECT_EQ(d.pixels[64 * 64 - 1], 0xFF000000u | kPalette[0]);
    // Every shorter prefix either decodes or fails, never more.
    for (size_t n = 0; n < full.size(); ++n) {
        codec::Decoded p;
        const bool ok = codec::decode(full.data(), n, p);
        if (ok) {
            ASSERT_EQ(p.width, 64);
            ASSERT_TRUE(p.pixels);
        } else {
            ASSERT_FALSE(p.pixels);
            ASSERT_EQ(p.width, 0);
        }
    }
}

TEST(Gif, RefusesBrokenStreams) {
    const gifenc::Spec s = smallSpec(4, 4, 6);
    const std::vector<uint8_t> good = gifenc::encode(s);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto patched = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    // The header is 13 bytes (signature 6, screen size 4, flags, background, aspect), and
    // kPalette's 8 entries take 3 bytes each. That puts the first block at 37, which is the 0x2C
    // image descriptor for this spec.
    const size_t tableEnd = 13 + 3 * 8;
    // Byte 10 is the screen flags byte. Writing 0 drops the global table flag, and with no local
    // table the frame has no colours.
    cases.push_back({"no colour table at all", patched(10, 0x00)});
    // 0x99 is neither the 0x2C descriptor, the 0x21 extension introducer nor the 0x3B trailer.
    cases.push_back({"unknown block", patched(tableEnd, 0x99)});
    // The descriptor is 10 bytes (0x2C, four 16-bit fields, flags), so tableEnd + 10 is the LZW
    // minimum code size byte. Both 0 and 12 must be refused.
    cases.push_back({"minimum code size 0", patched(tableEnd + 10, 0)});
    cases.push_back({"minimum code size 12", patched(tableEnd + 10, 12)});
    std::vector<uint8_t> huge = good;
    // Bytes 6..9 are the little-endian screen width and height.
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // 65535 x 65535 screen
    cases.push_back({"screen beyond the caps", huge});
    std::vector<uint8_t> zero = good;
    // Width 0 while height stays 4.
    zero[6] = zero[7] = 0;
    cases.push_back({"empty screen", zero});
    // Keeps the header and table, then appends only the 0x3B trailer, so no frame is ever
    // described.
    std::vector<uint8_t> noImage(good.begin(), good.begin() + long(tableEnd));
    noImage.push_back(0x3B);
    cases.push_back({"no image", noImage});
    // Byte 4 is the '9' of "GIF89a", so the signature becomes "GIF88a".
    cases.push_back({"bad signature", patched(4, '8')});
    for (const Case& c : cases) {
        codec::Decoded d;
        EXPECT_FALSE(codec::decode(c.bytes.data(), c.bytes.size(), d)) << c.what;
        // A refused stream must also leave no pixel buffer behind.
        EXPECT_FALSE(d.pixels) << c.what;
    }
}

TEST(Gif, HugeImageDescriptorIsRefusedBeforeAllocating) {
    gifenc::Spec s = smallSpec(4, 4, 8);
    std::vector<uint8_t> b = gifenc::encode(s);
    // Bytes desc + 5 .. desc + 8 are the frame width and height, after the 0x2C byte and the left
    // and top fields. The screen stays 4 x 4, so only the frame size is out of range.
    const size_t desc = 13 + 3 * 8;
    ASSERT_EQ(b[desc], 0x2C);
    b[desc + 5] = b[desc + 6] = b[desc + 7] = b[desc + 8] = 0xFF;  // 65535 x 65535 image
    codec::Decoded d;
    EXPECT_FALSE(codec::decode(b.data(), b.size(), d));
}

TEST(Png, ChannelsBecomePixels) {
    struct Case {
        const char* file;
        bool transparent;
    };
    // All five fixtures are 8 x 6. Transparency is expected only for the RGBA and grey-with-alpha
    // files.
    const Case cases[] = {{"rgba.png", true}, {"palette.png", false}, {"grey.png", false},
                          {"greyalpha.png", true}, {"colour.png", false}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = readFile(c.file);
        ASSERT_FALSE(b.empty()) << c.file;
        codec::Decoded d;
        ASSERT_TRUE(codec::decode(b.data(), b.size(), d)) << c.file;
        EXPECT_EQ(d.width, 8);
        EXPECT_EQ(d.height, 6);
        EXPECT_EQ(d.hasTransparency, c.transparent) << c.file;
    }
    codec::Decoded d;
    std::vector<uint8_t> b = readFile("palette.png");
    ASSERT_TRUE(codec::decode(b.data(), b.size(), d));
    EXPECT_EQ(d.pixels[0], 0xFF3366CCu);
    EXPECT_EQ(d.pixels[9], 0xFFFF0000u);

    b = readFile("rgba.png");
    ASSERT_TRUE(codec::decode(b.data(), b.size(), d));
    EXPECT_EQ(d.pixels[0], 0xFFFF0000u);           // top row: opaque red
    // The bottom row keeps blue at 0xFF while its alpha is low, so colour is not scaled down by
    // alpha.
    EXPECT_LT(d.pixels[5 * 8] >> 24, 0x40u);       // bottom row: mostly transparent
    EXPECT_EQ(d.pixels[5 * 8] & 0xFF, 0xFFu);      // blue

    b = readFile("grey.png");
    ASSERT_TRUE(codec::decode(b.data(), b.size(), d));
    for (int i = 0; i < 48; ++i) {
        const uint32_t p = d.pixels[size_t(i)];
        ASSERT_EQ(p >> 24, 0xFFu);
        ASSERT_EQ((p >> 16) & 255, p & 255);
        ASSERT_EQ((p >> 8) & 255, p & 255);
    }
    EXPECT_LT(d.pixels[0] & 255, d.pixels[47] & 255);

    b = readFile("greyalpha.png");
    ASSERT_TRUE(codec::decode(b.data(), b.size(), d));
    EXPECT_EQ(d.pixels[0], 0xFF808080u);
    EXPECT_LT(d.pixels[47] >> 24, 0x20u);
}

TEST(Png, DamagedDataFails) {
    const std::vector<uint8_t> good = readFile("rgba.png");
    // Prefixes of 8, 20 and 40 bytes, and ones ending 20 bytes or 1 byte early, must all fail.
    // Unlike a cut GIF, losing even the final byte gives no image.
    for (size_t n : {size_t(8), size_t(20), size_t(40), good.size() - 20, good.size() - 1}) {
        codec::Decoded d;
        EXPECT_FALSE(codec::decode(good.data(), n, d)) << n;
        EXPECT_FALSE(d.pixels);
    }
    std::vector<uint8_t> bad = good;
    // XORs every 7th byte from offset 40 to the end, damaging the data well past the signature.
    for (size_t i = 40; i < bad.size(); i += 7) bad[i] ^= 0x5A;
    codec::Decoded d;
    EXPECT_FALSE(codec::decode(bad.data(), bad.size(), d));
}

TEST(Jpeg, ColourAndGreyFiles) {
    codec::Decoded d;
    std::vector<uint8_t> b = readFile("colour.jpg");
    ASSERT_TRUE(codec::decode(b.data(), b.size(), d));
    EXPECT_EQ(d.width, 16);
    EXPECT_FALSE(d.hasTransparency);
    const uint32_t p = d.pixels[8 * 16 + 8];
    EXPECT_EQ(p >> 24, 0xFFu);
    // Pixel (8, 8) must be within 3 of 0xC08040 per channel, which allows for lossy rounding.
    EXPECT_NEAR(int((p >> 16) & 255), 0xC0, 3);
    EXPECT_NEAR(int((p >> 8) & 255), 0x80, 3);
    EXPECT_NEAR(int(p & 255), 0x40, 3);

    b = readFile("grey.jpg");
    ASSERT_TRUE(codec::decode(b.data(), b.size(), d));
    // Reads 256 pixels, so grey.jpg must hold at least that many. Each must be a neutral grey
    // within 2 of 0x80.
    for (int i = 0; i < 256; ++i) {
        const uint32_t q = d.pixels[size_t(i)];
        ASSERT_EQ(q >> 24, 0xFFu);
        ASSERT_EQ((q >> 16) & 255, q & 255);
        ASSERT_EQ((q >> 8) & 255, q & 255);
        ASSERT_NEAR(int(q & 255), 0x80, 2);
    }
}

TEST(Jpeg, DamagedDataNeverCrashes) {
    const std::vector<uint8_t> good = readFile("colour.jpg");
    // Prefixes from 7 bytes upwards in steps of 13. Each may decode with the full width 16 or fail
    // with no pixels; nothing else is accepted.
    for (size_t n = 7; n < good.size(); n += 13) {
        codec::Decoded d;
        if (codec::decode(good.data(), n, d)) {
            EXPECT_EQ(d.width, 16);
        } else {
            EXPECT_FALSE(d.pixels);
        }
    }
    // 100 bytes of 0xAB match no known signature.
    std::vector<uint8_t> junk(100, 0xAB);
    codec::Decoded d;
    EXPECT_FALSE(codec::decode(junk.data(), junk.size(), d));
}

TEST(Dispatch, SixBytesOrFewerNeverDecode) {
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1};
    // Lengths 0 to 6 fail even though the bytes start with a valid GIF signature. At 7 bytes the
    // screen descriptor is still incomplete, so that fails too.
    for (size_t n = 0; n <= 6; ++n) {
        codec::Decoded d;
        EXPECT_FALSE(codec::decode(gif, n, d));
    }
    codec::Decoded d;
    EXPECT_FALSE(codec::decode(gif, 7, d));
    // A null pointer with a non-zero length is refused, not read.
    EXPECT_FALSE(codec::decode(nullptr, 100, d));
}
