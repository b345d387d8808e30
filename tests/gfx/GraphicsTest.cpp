// Drawing on images and windows: blending through drawImage, clipping, fills, lines, polygons
// and curves.
#include <gtest/gtest.h>

#include <vector>

#include "core/Rectangle.h"
#include "core/Ref.h"
#include "core/Region.h"
#include "gfx/FancyHelper.h"
#include "gfx/FrameTarget.h"
#include "gfx/GraphicsI.h"
#include "gfx/GraphicsW.h"
#include "gfx/Image.h"
#include "gfx/Polygon.h"

namespace {

// The backed flag is passed as the fourth Image constructor argument.
// OpaqueSourcesOnPlatformBitmapsAreCopied relies on it to give one or both images a platform
// bitmap.
Ref<Image> filled(int w, int h, uint32_t v, bool backed = false) {
    Ref<Image> img = adopt(new Image(w, h, false, backed));
    for (int i = 0; i < w * h; ++i) img->pixels()[i] = v;
    return img;
}

Ref<GraphicsI> graphicsOn(Image* img) { return adopt(img->getGraphics()); }

// Counts exact matches of v, so a value blended off by one is not counted.
int countPixels(Image* img, uint32_t v) {
    int n = 0;
    for (int i = 0; i < img->getWidth() * img->getHeight(); ++i) n += img->pixels()[i] == v;
    return n;
}

}  // namespace

TEST(GraphicsI, DrawImageFollowsTheBlendRules) {
    Ref<Image> dst = filled(4, 4, 0xFF000000);
    Ref<GraphicsI> g = graphicsOn(dst.get());

    Ref<Image> clear = filled(2, 2, 0x00FFFFFF);
    clear->setTransparent(true);
    // A fully transparent source, alpha 0, must leave all 16 opaque black pixels unchanged at
    // blend levels 128, 64 and 1.
    for (int level : {128, 64, 1}) {
        g->getFancy()->setBlend(level, 128, 128, 128);
        EXPECT_TRUE(g->drawImage(clear.get(), 0, 0));
        EXPECT_EQ(countPixels(dst.get(), 0xFF000000), 16) << level;
    }

    Ref<Image> white = filled(2, 2, 0xFFFFFFFF);
    white->setTransparent(true);
    g->getFancy()->setBlend(64, 128, 128, 128);
    EXPECT_TRUE(g->drawImage(white.get(), 1, 1));
    EXPECT_EQ(g->getPixel(1, 1), 0xFF7E7E7Eu);  // 127 * 255 / 256
    // Only the 2 x 2 block at (1, 1) is blended; pixel (0, 0) stays black.
    EXPECT_EQ(g->getPixel(0, 0), 0xFF000000u);

    // A destination with transparency takes the source pixel whole where its alpha is 0.
    Ref<Image> layer = filled(2, 1, 0x00000000);
    layer->setTransparent(true);
    // Pixel 0 is fully transparent and pixel 1 is opaque black. The half-alpha red source replaces
    // pixel 0 whole but is mixed into pixel 1 as 0x7F red with full alpha.
    layer->pixels()[1] = 0xFF000000;
    Ref<Image> half = filled(2, 1, 0x80FF0000);
    Ref<GraphicsI> lg = graphicsOn(layer.get());
    lg->drawImage(half.get(), 0, 0);
    EXPECT_EQ(layer->pixels()[0], 0x80FF0000u);
    EXPECT_EQ(layer->pixels()[1], 0xFF7F0000u);

    Ref<Image> unloaded = adopt(new Image());
    // A default-constructed Image has no pixels, so drawImage returns false for it, as it does for
    // null.
    EXPECT_FALSE(g->drawImage(unloaded.get(), 0, 0));
    EXPECT_FALSE(g->drawImage(nullptr, 0, 0));
}

TEST(GraphicsI, OpaqueSourcesOnPlatformBitmapsAreCopied) {
    // No transparency, both platform-backed, normal mode: copied, the level does not apply.
    Ref<Image> dst = filled(2, 2, 0xFF000000, true);
    Ref<Image> src = filled(2, 2, 0xFFFFFFFF, true);
    Ref<GraphicsI> g = graphicsOn(dst.get());
    g->getFancy()->setBlend(64, 128, 128, 128);
    g->drawImage(src.get(), 0, 0);
    // Both images are platform-backed and opaque, so all 4 pixels become white even though the
    // level is 64.
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 4);
    // Without a platform bitmap on the source the blender runs.
    Ref<Image> plain = filled(2, 2, 0xFFFFFFFF);
    Ref<Image> dst2 = filled(2, 2, 0xFF000000, true);
    Ref<GraphicsI> g2 = graphicsOn(dst2.get());
    g2->getFancy()->setBlend(64, 128, 128, 128);
    g2->drawImage(plain.get(), 0, 0);
    // The same opaque white source without a platform bitmap is blended at level 64, giving 0x7E
    // per channel.
    EXPECT_EQ(countPixels(dst2.get(), 0xFF7E7E7E), 4);
}

TEST(GraphicsI, ShadowPassRunsFirstAtItsOffset) {
    Ref<Image> dst = filled(4, 1, 0xFF808080);
    Ref<Image> src = filled(1, 1, 0xFFFFFFFF);
    src->setTransparent(true);
    Ref<GraphicsI> g = graphicsOn(dst.get());
    FancyHelper* f = g->getFancy();
    f->shadow = true;
    f->shadowX = 2;
    g->drawImage(src.get(), 0, 0);
    EXPECT_EQ(dst->pixels()[0], 0xFFFFFFFFu);
    EXPECT_EQ(dst->pixels()[1], 0xFF808080u);
    // With shadowX 2, the shadow darkens pixel 2 while the white source lands at pixel 0. Pixel 1
    // is untouched, so neither the source nor the shadow spreads.
    EXPECT_EQ(dst->pixels()[2], 0xFF414141u);  // 128 - 128 * 127 / 256
    f->shadow = false;
    // drawImageShadow draws only the shadow, still offset by shadowX, at 1 + 2 = 3. Pixel 1 keeps
    // its grey although the source is placed at x 1.
    EXPECT_TRUE(g->drawImageShadow(src.get(), 1, 0));
    EXPECT_EQ(dst->pixels()[3], 0xFF414141u);
    EXPECT_EQ(dst->pixels()[1], 0xFF808080u);
}

TEST(GraphicsI, FillRectTintsAndKeepsToTheClipRectangle) {
    Ref<Image> dst = filled(6, 6, 0);
    Ref<GraphicsI> g = graphicsOn(dst.get());
    g->setColor(Color(0x20, 0x40, 0x80));
    // Colour 0x204080 with the blue factor 64 of 128 gives blue 0x40, so every filled pixel is
    // 0xFF204040.
    g->getFancy()->setBlend(0, 128, 128, 64);  // level does not apply; blue halved
    g->clipRect(1, 1, 4, 4);
    g->fillRect(-10, -10, 100, 100);
    // The clip keeps columns and rows 1..4, so only 4 * 4 = 16 pixels of the oversized rectangle
    // are filled.
    EXPECT_EQ(countPixels(dst.get(), 0xFF204040), 16);
    EXPECT_EQ(g->getPixel(0, 0), 0u);
    EXPECT_EQ(g->getPixel(4, 4), 0xFF204040u);
    EXPECT_EQ(g->getPixel(5, 5), 0u);
    // A width of 0 fills nothing, so the count stays 16.
    g->fillRect(2, 2, 0, 5);  // empty
    EXPECT_EQ(countPixels(dst.get(), 0xFF204040), 16);
}

TEST(GraphicsI, DrawImageKeepsToEveryRectangleOfTheClipRegion) {
    Ref<Image> dst = filled(10, 10, 0xFF000000);
    Ref<Image> src = filled(10, 10, 0xFFFFFFFF);
    src->setTransparent(true);
    Ref<GraphicsI> g = graphicsOn(dst.get());
    Ref<Region> r = adopt(new Region());
    r->addRect(1, 1, 2, 2);
    r->addRect(6, 5, 3, 1);
    g->setClip(r.get());
    g->drawImage(src.get(), 0, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // A 10 x 10 white source only reaches the region's two rectangles: 2 * 2 = 4 pixels
            // plus 3 * 1 = 3 pixels.
            const bool in = (x >= 1 && x < 3 && y >= 1 && y < 3) || (x >= 6 && x < 9 && y == 5);
            ASSERT_EQ(dst->pixels()[y * 10 + x], in ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    // The bounds are the union of both rectangles: x 1..8 and y 1..5, so 8 wide and 5 high.
    Rectangle b = g->getClipBounds();
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.y, 1);
    EXPECT_EQ(b.width, 8);
    EXPECT_EQ(b.height, 5);

    // The clip rectangle narrows the region too; excludeClipRect cuts a hole.
    g->clipRect(2, 0, 10, 10);
    g->excludeClipRect(7, 5, 1, 1);
    for (int i = 0; i < 100; ++i) dst->pixels()[i] = 0xFF000000;
    g->drawImage(src.get(), 0, 0);
    // Clipping to x >= 2 leaves column 2 of the first rectangle (2 pixels). The hole at (7, 5)
    // leaves 2 of the second rectangle's 3 pixels, for 4 in all.
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 2 + 2);
    EXPECT_EQ(dst->pixels()[5 * 10 + 7], 0xFF000000u);
    EXPECT_EQ(dst->pixels()[1 * 10 + 1], 0xFF000000u);

    Ref<Region> got = adopt(g->getClip());
    std::vector<Rectangle> rects;
    got->getRects(rects);
    int area = 0;
    for (const Rectangle& rc : rects) area += rc.width * rc.height;
    // getClip returns the narrowed region, so its rectangles total the same 4 pixels.
    EXPECT_EQ(area, 4);

    // Removing the region leaves the clip rectangle.
    g->setClip(nullptr);
    for (int i = 0; i < 100; ++i) dst->pixels()[i] = 0xFF000000;
    g->drawImage(src.get(), 0, 0);
    // With no region, the clip rectangle x >= 2 still applies: 8 columns by 10 rows give 80
    // pixels.
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 80);
}

TEST(GraphicsI, RegionsFollowTheOrigin) {
    Ref<Image> dst = filled(8, 8, 0xFF000000);
    Ref<Image> src = filled(8, 8, 0xFFFFFFFF);
    src->setTransparent(true);
    Ref<GraphicsI> g = graphicsOn(dst.get());
    g->translate(2, 3);
    Ref<Region> r = adopt(new Region());
    r->addRect(0, 0, 1, 1);
    g->setClip(r.get());
    // After translate(2, 3), the region's (0, 0) is device pixel (2, 3). Drawing at (-2, -3) lines
    // the source up with device (0, 0), and only that one pixel passes.
    g->drawImage(src.get(), -2, -3);
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 1);
    EXPECT_EQ(dst->pixels()[3 * 8 + 2], 0xFFFFFFFFu);
    Rectangle b = g->getClipBounds();
    // Clip bounds are reported in translated coordinates, so (0, 0) rather than (2, 3).
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    int ox = 0, oy = 0;
    g->getOrigin(ox, oy);
    EXPECT_EQ(ox, 2);
    EXPECT_EQ(oy, 3);

    Ref<Graphics> child = adopt(g->create());
    child->setColor(Color::white);
    // Covering device 0..7 from (-2, -3) shows that the child uses the same (2, 3) origin.
    child->fillRect(-2, -3, 8, 8);  // fillRect keeps to the clip rectangle, not the region
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 64);
}

TEST(GraphicsI, PlotPixelsAndLines) {
    Ref<Image> dst = filled(5, 5, 0xFF000000);
    Ref<GraphicsI> g = graphicsOn(dst.get());
    g->setColor(Color::white);
    g->plot(-1, 0);
    g->plot(5, 5);
    EXPECT_EQ(countPixels(dst.get(), 0xFF000000), 25);
    // Plots outside the 5 x 5 image are dropped, and getPixel outside it returns 0.
    EXPECT_EQ(g->getPixel(-1, 2), 0u);
    EXPECT_EQ(g->getPixel(2, 99), 0u);
    g->plotColor(0, 0, 0x80FFFFFF);
    // White at alpha 0x80 over black gives 0x7F per channel.
    EXPECT_EQ(g->getPixel(0, 0), 0xFF7F7F7Fu);
    g->drawLine(0, 4, 4, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g->getPixel(i, 4 - i), 0xFFFFFFFFu) << i;
    // The anti-diagonal lights 5 pixels. (0, 0) is grey, not white, so the white count is exactly
    // 5.
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 5);
}

TEST(GraphicsI, PolygonFillAndOutline) {
    Ref<Image> dst = filled(12, 12, 0xFF000000);
    Ref<GraphicsI> g = graphicsOn(dst.get());
    g->setColor(Color::white);
    const int rx[] = {2, 6, 6, 2}, ry[] = {1, 1, 4, 4};
    Ref<Polygon> rect = adopt(new Polygon(rx, ry, 4));
    g->fillPolygon(rect.get());
    // Corners at x 2..6 and y 1..4 fill 4 * 3 = 12 pixels. The right and bottom edges are
    // excluded, so (6, 3) stays black.
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 4 * 3);
    EXPECT_EQ(g->getPixel(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(g->getPixel(5, 3), 0xFFFFFFFFu);
    EXPECT_EQ(g->getPixel(6, 3), 0xFF000000u);

    // A self-crossing outline: even-odd leaves the middle of the bow-tie overlap empty.
    for (int i = 0; i < 144; ++i) dst->pixels()[i] = 0xFF000000;
    const int sx[] = {0, 10, 10, 0, 0, 5, 5}, sy[] = {0, 0, 10, 10, 0, 0, 5};
    Ref<Polygon> frame = adopt(new Polygon());
    // Outer square, then an inner square traced the same way: the inner one is a hole.
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}})
        frame->addPoint(x, y);
    (void)sx;
    (void)sy;
    g->fillPolygon(frame.get());
    EXPECT_EQ(g->getPixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(g->getPixel(5, 5), 0xFF000000u);
    // The 10 x 10 outer square gives 100 pixels, and the 4 x 4 inner square at 3..7 is the hole,
    // leaving 84.
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 100 - 16);

    for (int i = 0; i < 144; ++i) dst->pixels()[i] = 0xFF000000;
    g->drawPolygon(rect.get());
    // The outline covers the end pixels too: top and bottom rows of 5 (x 2..6), plus 2 more pixels
    // in each side column (rows 2..3), for 14.
    EXPECT_EQ(countPixels(dst.get(), 0xFFFFFFFF), 2 * 5 + 2 * 2);
    EXPECT_EQ(g->getPixel(4, 2), 0xFF000000u);  // inside stays empty
    EXPECT_EQ(g->getPixel(6, 4), 0xFFFFFFFFu);
    EXPECT_TRUE(dst->isPlatformBacked());       // outlines go "through the platform"
}

TEST(GraphicsI, CurvesEndAtTheLastControlPoint) {
    Ref<Image> dst = filled(40, 40, 0xFF000000);
    Ref<GraphicsI> g = graphicsOn(dst.get());
    g->setColor(Color::white);
    const Point pts[] = {Point(0, 0), Point(10, 0), Point(10, 10)};
    // Control points are scaled by 2.0 and offset by (5, 5), so the curve runs from (5, 5) to (25,
    // 25).
    g->drawCurve(pts, 3, 5, 5, 2.0);
    EXPECT_EQ(g->getPixel(5, 5), 0xFFFFFFFFu);    // start
    EXPECT_EQ(g->getPixel(25, 25), 0xFFFFFFFFu);  // end (10, 10) * 2 + (5, 5)
    EXPECT_EQ(g->getPixel(25, 5), 0xFF000000u);   // the control point itself is not on the curve

    for (int i = 0; i < 1600; ++i) dst->pixels()[i] = 0xFFFFFFFF;
    const Point tri[] = {Point(0, 0), Point(20, 0), Point(20, 20)};
    g->fillCurve(tri, 3, 1.0);
    EXPECT_EQ(g->getPixel(10, 6), 0xFF000000u);  // between the curve and its closing chord: black
    EXPECT_EQ(g->getPixel(17, 3), 0xFFFFFFFFu);  // beyond the curve
    EXPECT_EQ(g->getPixel(1, 18), 0xFFFFFFFFu);
}

TEST(GraphicsW, CopiesAndFillsThroughTheFrameTarget) {
    Ref<MemoryFrameTarget> t = adopt(new MemoryFrameTarget(8, 6));
    Ref<GraphicsW> g = adopt(new GraphicsW(t.get()));
    Ref<Image> src = filled(3, 2, 0x00123456);  // alpha ignored on a window
    src->setTransparent(true);
    // The 3 x 2 image at (6, 5) on the 8 x 6 target is cut to 2 x 1. Pixels are copied with their
    // alpha 0 unchanged, and shown records only that cut rectangle.
    EXPECT_TRUE(g->drawImage(src.get(), 6, 5));
    EXPECT_EQ(t->pixels()[5 * 8 + 6], 0x00123456u);
    EXPECT_EQ(t->pixels()[5 * 8 + 7], 0x00123456u);
    EXPECT_EQ(t->shown.x, 6);
    EXPECT_EQ(t->shown.width, 2);
    EXPECT_EQ(t->shown.height, 1);
    EXPECT_TRUE(src->isPlatformBacked());

    g->setColor(Color(1, 2, 3));
    Ref<Region> r = adopt(new Region());
    r->addRect(0, 0, 2, 2);
    g->setClip(r.get());
    // The region limits the window fill to the 2 x 2 square at the origin, written opaque as
    // 0xFF010203.
    g->fillRect(0, 0, 8, 6);
    EXPECT_EQ(t->pixels()[0], 0xFF010203u);
    EXPECT_EQ(t->pixels()[1 * 8 + 1], 0xFF010203u);
    EXPECT_EQ(t->pixels()[2 * 8 + 2], 0u);

    // plot, drawLine, getPixel and drawImageShadow must leave the target alone: pixel (3, 3) stays
    // 0 and unlockCount does not move.
    const int before = t->unlockCount;
    g->plot(3, 3);
    g->drawLine(0, 0, 7, 5);
    EXPECT_EQ(t->pixels()[3 * 8 + 3], 0u);
    EXPECT_EQ(g->getPixel(0, 0), 0u);
    EXPECT_FALSE(g->drawImageShadow(src.get(), 0, 0));
    EXPECT_EQ(t->unlockCount, before);
    g->dispose();
    // After dispose there is no target, so drawImage returns false and fillRect neither draws nor
    // unlocks.
    EXPECT_FALSE(g->drawImage(nullptr, 0, 0));
    g->fillRect(0, 0, 8, 6);  // no target any more: nothing happens
    EXPECT_EQ(t->unlockCount, before);
}
