// Images: loading by name, masks through "|", and the pixel operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/Ref.h"
#include "gfx/Image.h"
#include "resources/ArchiveFormat.h"
#include "resources/ResourceFile.h"
#include "tests/gfx/GifEncoder.h"

namespace {
// Builds the path at compile time from GFX_TEST_DATA and "/", then appends the name at run time,
// so "rgba.png" becomes GFX_TEST_DATA "/rgba.png".
String dataPath(const char* name) { return String((std::string(GFX_TEST_DATA "/") + name).c_str()); }

// Returns a + sep + b as a new String and leaves a unchanged; the tests use it to build
// "picture|mask" names.
String join(const String& a, const char* sep, const String& b) {
    String s(a);
    s.append(sep);
    s.append(b);
    return s;
}
}  // namespace

TEST(Image, LoadsFilesByName) {
    Ref<Image> png = adopt(new Image(dataPath("rgba.png")));
    ASSERT_TRUE(png->isLoaded());
    EXPECT_EQ(png->getWidth(), 8);
    // For 8 pixels, a row width of 32 bytes means 4 bytes per pixel.
    EXPECT_EQ(png->rowBytes(), 32);
    EXPECT_TRUE(png->hasTransparency());
    EXPECT_FALSE(png->isPlatformBacked());
    EXPECT_TRUE(png->nameRef() == dataPath("rgba.png"));

    // A missing file does not make construction fail: the image stays unloaded, with width 0 and
    // null pixels.
    Ref<Image> missing = adopt(new Image(dataPath("no-such-file.png")));
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);
    EXPECT_EQ(missing->pixels(), nullptr);

    Ref<Image> garbage = adopt(new Image(dataPath("../GifEncoder.h")));  // not a picture
    EXPECT_FALSE(garbage->isLoaded());
}

TEST(Image, WhiteMaskMakesEveryPixelTransparent) {
    const String name = join(dataPath("colour.png"), "|", dataPath("white.png"));
    Ref<Image> img = adopt(new Image(name));
    // Construction loads nothing here, so loadWithMask is the step that reads both files named
    // around "|".
    EXPECT_FALSE(img->isLoaded());  // the constructor does not split at "|"
    img->loadWithMask();
    ASSERT_TRUE(img->isLoaded());
    EXPECT_TRUE(img->hasTransparency());
    // Each of the 48 pixels keeps its colour 0x204060 and gets alpha 0, because alpha is 255 minus
    // the mask's blue and white has blue 255.
    for (int i = 0; i < 48; ++i) ASSERT_EQ(img->pixels()[i], 0x00204060u);

    // A second loadWithMask changes nothing; after free it loads again.
    img->pixels()[0] = 0x12345678;
    // loadWithMask on an image that is already loaded leaves its pixels alone, so the marker
    // written above survives; only after free does it read the files again.
    img->loadWithMask();
    EXPECT_EQ(img->pixels()[0], 0x12345678u);
    img->free();
    EXPECT_FALSE(img->isLoaded());
    EXPECT_FALSE(img->hasTransparency());
    img->loadWithMask();
    ASSERT_TRUE(img->isLoaded());
    EXPECT_EQ(img->pixels()[0], 0x00204060u);
}

// The mask is indexed by its own width of 2, and only the 2 x 3 overlap of the 4 x 3 image and the
// 2 x 5 mask changes. At (1, 2) the mask index is 2 * 2 + 1 = 5, its blue is 100 and the alpha is
// 155; every pixel with x of 2 or more keeps alpha 255.
TEST(Image, ApplyMaskUsesTheBlueChannelOverTheCommonArea) {
    Ref<Image> img = adopt(new Image(4, 3, true, false));
    for (int i = 0; i < 12; ++i) img->pixels()[i] = 0xFF000000u | uint32_t(i);
    Ref<Image> mask = adopt(new Image(2, 5, true, false));
    for (int i = 0; i < 10; ++i) mask->pixels()[i] = 0xFFFFFF00u | uint32_t(i * 20);  // blue = i * 20
    img->applyMask(mask.get());
    EXPECT_TRUE(img->hasTransparency());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t p = img->pixels()[y * 4 + x];
            const uint32_t a = x < 2 ? 255u - uint32_t((y * 2 + x) * 20) : 255u;
            ASSERT_EQ(p, (a << 24) | uint32_t(y * 4 + x)) << x << "," << y;
        }
}

TEST(Image, SetMaskRewritesTheName) {
    Ref<Image> img = adopt(new Image(dataPath("colour.png")));
    Ref<Image> white = adopt(new Image(dataPath("white.png")));
    // setMask applies the mask at once and rewrites the name as "image|mask"; a second call
    // replaces the mask part instead of adding another.
    img->setMask(white.get());
    EXPECT_TRUE(img->nameRef() == join(dataPath("colour.png"), "|", dataPath("white.png")));
    img->setMask(white.get());  // replaces the earlier mask part
    EXPECT_TRUE(img->nameRef() == join(dataPath("colour.png"), "|", dataPath("white.png")));
    EXPECT_EQ(img->pixels()[0] >> 24, 0u);
}

TEST(Image, BlankCopyClearAndFree) {
    // A blank 5 x 4 image starts loaded, zero-filled, platform-backed and opaque.
    Ref<Image> img = adopt(new Image(5, 4, true, true));
    ASSERT_TRUE(img->isLoaded());
    EXPECT_TRUE(img->isPlatformBacked());
    EXPECT_FALSE(img->hasTransparency());
    for (int i = 0; i < 20; ++i) ASSERT_EQ(img->pixels()[i], 0u);
    for (int i = 0; i < 20; ++i) img->pixels()[i] = 0xFFFFFFFF;
    img->clearRect(-2, -1, 4, 3);  // cut to (0, 0, 2, 2)
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(img->pixels()[y * 5 + x], (x < 2 && y < 2) ? 0u : 0xFFFFFFFFu);
    // The rectangle is clipped to the image, leaving only pixel (4, 3), which is index 19.
    img->clearRect(4, 3, 100, 100);
    EXPECT_EQ(img->pixels()[19], 0u);
    img->setTransparent(true);
    img->setName("made");
    // The copy has its own pixel storage and carries over the transparency flag and the name.
    Ref<Image> c = adopt(img->copy());
    ASSERT_TRUE(c->isLoaded());
    EXPECT_NE(c->pixels(), img->pixels());
    EXPECT_EQ(c->pixels()[2], 0xFFFFFFFFu);
    EXPECT_TRUE(c->hasTransparency());
    EXPECT_TRUE(c->nameRef() == "made");
    img->free();
    EXPECT_FALSE(img->isLoaded());
    img->setTransparent(true);  // unloaded: no effect
    EXPECT_FALSE(img->hasTransparency());

    // A size of 70000 x 70000 (4.9 billion pixels) is refused, and the image stays unloaded.
    Ref<Image> refused = adopt(new Image(70000, 70000, false, false));
    EXPECT_FALSE(refused->isLoaded());
}

TEST(Image, GifBytesArePlatformBacked) {
    gifenc::Spec s;
    s.screenW = s.width = 2;
    s.screenH = s.height = 2;
    s.palette = {0x102030, 0x405060};
    s.minCodeSize = 2;
    s.indices = {0, 1, 1, 0};
    const std::vector<uint8_t> bytes = gifenc::encode(s);
    // Bytes in memory are decoded as well; palette index 1 comes out opaque as 0xFF405060.
    Ref<Image> img = adopt(new Image(bytes.data(), int(bytes.size())));
    ASSERT_TRUE(img->isLoaded());
    EXPECT_TRUE(img->isPlatformBacked());
    EXPECT_EQ(img->pixels()[1], 0xFF405060u);
    // Only the first 6 bytes of the GIF are not enough to load a picture.
    Ref<Image> none = adopt(new Image(bytes.data(), 6));
    EXPECT_FALSE(none->isLoaded());
}

TEST(Image, ArchiveItemsByPlusName) {
    gifenc::Spec s;
    s.screenW = s.width = 8;
    s.screenH = s.height = 6;
    s.palette = {0x102030, 0x405060};
    s.minCodeSize = 2;
    // All 48 pixels (8 x 6) use palette index 1.
    s.indices.assign(48, 1);
    std::ifstream white(GFX_TEST_DATA "/white.png", std::ios::binary);
    const std::vector<archive::Item> items = {
        {"pic", gifenc::encode(s)},
        {"mask", std::vector<uint8_t>(std::istreambuf_iterator<char>(white), {})},
        {"junk", std::vector<uint8_t>(40, 0x5A)},
    };
    // mkstemp replaces the X's with a unique name and opens the file; fdopen turns the descriptor
    // into a FILE so writeArchive can use it.
    char path[] = "/tmp/gfx_image_test_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "wb");
    std::string error;
    ASSERT_TRUE(archive::writeArchive(f, items, error)) << error;
    std::fclose(f);
    // Once the archive is open, names starting with "+" are looked up among its items;
    // closeArchives runs before the file is removed.
    openArchive(String(path));

    Ref<Image> pic = adopt(new Image(String("+pic")));
    ASSERT_TRUE(pic->isLoaded());
    EXPECT_EQ(pic->pixels()[47], 0xFF405060u);
    EXPECT_FALSE(pic->hasTransparency());

    Ref<Image> masked = adopt(new Image(String("+pic|+mask")));
    EXPECT_FALSE(masked->isLoaded());
    masked->loadWithMask();
    ASSERT_TRUE(masked->isLoaded());
    EXPECT_TRUE(masked->hasTransparency());
    // The archive mask gives alpha 0 with the colour of palette index 1, the same as a mask on
    // disk.
    EXPECT_EQ(masked->pixels()[0], 0x00405060u);

    // A missing item and an item that is not a picture both leave the image unloaded.
    EXPECT_FALSE(Ref<Image>(adopt(new Image(String("+missing"))))->isLoaded());
    EXPECT_FALSE(Ref<Image>(adopt(new Image(String("+junk"))))->isLoaded());
    closeArchives();
    std::remove(path);
}
