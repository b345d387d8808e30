// The generator's picture writers, read back by the game's own decoders: PNG keeps every
// word exactly (also the colour under alpha 0, which the glyph table relies on), GIF keeps
// transparency and stays close to the colours with more than 256 of them, JPEG is a
// three-component picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/ImageCodec.h"
#include "tools/contentgen/Encode.h"
#include "tools/contentgen/Paint.h"

namespace {

// Builds a test picture whose red rises with x, green with y, and blue stays at 0.5; with holes,
// each 4x4 cell whose column and row cell numbers sum to a multiple of 3 gets alpha 0, e.g. (0,0)
// is clear but (4,0), cell sum 1, is opaque.
cg::Image gradient(int w, int h, bool holes) {
    cg::Image img(w, h);
    img.fill([&](float x, float y) {
        bool clear = holes && (int(x) / 4 + int(y) / 4) % 3 == 0;
        return cg::RGBA{x / float(w), y / float(h), 0.5f, clear ? 0.0f : 1.0f};
    });
    return img;
}

TEST(Encode, PngWordsAreExactEvenUnderAlphaZero) {
    // The first two words have alpha 0 with non-zero colour and the third has alpha 0x80, so any
    // premultiplying or clearing of hidden colour would show up here.
    std::vector<uint32_t> words = {0x00000001u, 0x00ABCDEFu, 0x80FFFFFFu, 0xFF000000u, 0x12345678u, 0xFFFFFFFFu};
    std::vector<uint8_t> png = cg::encodePngWords(words, 3, 2);
    codec::Decoded d;
    ASSERT_TRUE(codec::decode(png.data(), png.size(), d));
    ASSERT_EQ(d.width, 3);
    ASSERT_EQ(d.height, 2);
    EXPECT_TRUE(d.hasTransparency);
    for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(d.pixels[i], words[i]) << i;
}

TEST(Encode, GifKeepsTransparencyAndColoursCloseToThePicture) {
    cg::Image img = gradient(64, 48, true);
    std::vector<uint8_t> gif = cg::encodeGif(img);
    codec::Decoded d;
    ASSERT_TRUE(codec::decode(gif.data(), gif.size(), d));
    ASSERT_EQ(d.width, 64);
    ASSERT_EQ(d.height, 48);
    EXPECT_TRUE(d.hasTransparency);
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t want = img.argb(x, y), got = d.pixels[size_t(y) * 64 + size_t(x)];
            // GIF transparency is one bit, so source alpha of 128 or more must come back fully
            // opaque and anything lower fully clear.
            EXPECT_EQ(got >> 24, (want >> 24) >= 128 ? 255u : 0u) << x << "," << y;
            // The colour of a clear pixel is not compared.
            if ((want >> 24) < 128) continue;
            // Tracks the largest difference over the blue, green and red bytes.
            for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(int((got >> s) & 255) - int((want >> s) & 255)));
        }
    EXPECT_LE(worst, 12);
}

TEST(Encode, OpaqueGifHasNoTransparentIndex) {
    std::vector<uint8_t> gif = cg::encodeGif(gradient(16, 16, false));
    codec::Decoded d;
    ASSERT_TRUE(codec::decode(gif.data(), gif.size(), d));
    EXPECT_FALSE(d.hasTransparency);
}

TEST(Encode, JpegIsAColourPictureOfTheSameSize) {
    cg::Image img = gradient(80, 60, false);
    std::vector<uint8_t> jpg = cg::encodeJpeg(img, 90);
    codec::Decoded d;
    ASSERT_TRUE(codec::decode(jpg.data(), jpg.size(), d));
    EXPECT_EQ(d.width, 80);
    EXPECT_EQ(d.height, 60);
    EXPECT_FALSE(d.hasTransparency);
    // Index 30 * 80 + 40 is row 30, column 40, the centre of the 80x60 picture.
    uint32_t mid = d.pixels[30 * 80 + 40], want = img.argb(40, 30);
    // Each colour byte must be within 6 of the source at quality 90.
    for (int s = 0; s < 24; s += 8) EXPECT_NEAR(int((mid >> s) & 255), int((want >> s) & 255), 6);
}

}  // namespace
