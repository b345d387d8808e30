// NewFontSprite, TextSprite, WaveSprite and RectSprite.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SpriteTestUtil.h"
#include "gfx/Blend.h"
#include "gfx/FrameTarget.h"
#include "gfx/GraphicsW.h"
#include "platform/FontFace.h"
#include "sprites/RectSprite.h"
#include "sprites/TextSprite.h"
#include "sprites/WaveSprite.h"

using namespace spritetest;

namespace {

// kRed and kBlue are the colours BitmapFont gives the "A" and "B" glyphs, and kWhite is the paper,
// so any pixel read back shows which glyph, if any, covered it.
const uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Paints one sprite onto a fresh transparent w x h image filled with paper, through an unclipped
// graphics, so any pixel that is not paper came from the sprite.
Ref<Image> paintOn(Sprite* s, int w, int h, uint32_t paper) {
    Ref<Image> target = solid(w, h, paper);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    s->paint(g.get());
    g->dispose();
    return target;
}

}  // namespace

// The expected widths add the glyph advances, drop the first glyph's left offset and add the last
// glyph's overhang: "AB" is 5 - 1 + 4 = 8, plus B's width 5 minus advance 4, giving 9; " A " is 3
// + 5 + 3 = 11 with no offset or overhang.
TEST(NewFontSprite, Measuring) {
    BitmapFont font;
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"", 0},
        {"A", 4},     // advance 5 - left offset 1
        {"AB", 9},    // 5 + 4 - 1, plus B's overhang of 1
        {"BA", 9},    // 4 + 5 - 0
        {" A ", 11},  // a trailing blank adds no overhang
    };
    for (const Case& c : cases) {
        Ref<NewFontSprite> s = font.line(0, 0, 0, c.text);
        EXPECT_EQ(s->getWidth(), c.width) << c.text;
        EXPECT_EQ(s->getHeight(), 5);  // the space's glyph height
    }
}

// With "AB" 9 wide at x 50, align 0 starts at 50, align 1 centres at 50 - 9 / 2 = 46 (integer
// division), and align 2 ends at x, starting at 50 - 9 = 41.
TEST(NewFontSprite, AlignmentPlacesTheText) {
    BitmapFont font;
    struct Case {
        int align, left;
    };
    const Case cases[] = {{0, 50}, {1, 46}, {2, 41}};
    for (const Case& c : cases) {
        Ref<NewFontSprite> s = font.line(50, 2, c.align, "AB");
        EXPECT_TRUE(sameRect(s->getBounds(), c.left, 2, 9, 5)) << c.align;
        Ref<Image> target = paintOn(s.get(), 80, 10, kWhite);
        // "A" first at the pen (its left offset dropped), then "B" at pen + advance - offset.
        EXPECT_EQ(pixel(target.get(), c.left - 1, 3), kWhite) << c.align;
        // Row 3 across the line: A covers its 4 columns from left to left + 3, and B starts at
        // left + 5 - 1 = left + 4 and covers 5 columns up to left + 8.
        EXPECT_EQ(pixel(target.get(), c.left, 3), kRed) << c.align;
        EXPECT_EQ(pixel(target.get(), c.left + 3, 3), kRed) << c.align;
        EXPECT_EQ(pixel(target.get(), c.left + 4, 3), kBlue) << c.align;
        EXPECT_EQ(pixel(target.get(), c.left + 8, 3), kBlue) << c.align;
        EXPECT_EQ(pixel(target.get(), c.left + 9, 3), kWhite) << c.align;
    }
    // Right-aligned text ends exactly at x.
    Ref<NewFontSprite> right = font.line(50, 2, 2, "AB");
    Ref<Image> target = paintOn(right.get(), 80, 10, kWhite);
    // With align 2 the text starts at 41, so B's last blue column is 41 + 8 = 49.
    EXPECT_EQ(pixel(target.get(), 49, 3), kBlue);
    EXPECT_EQ(pixel(target.get(), 50, 3), kWhite);
}

TEST(NewFontSprite, CodesOutsideTheTableDrawNothing) {
    BitmapFont font;
    // Control codes wrap to the table's far end and codes past it are missing: no glyph, no
    // read outside the table.
    Ref<NewFontSprite> s = font.line(0, 0, 0, "\n\x01\xff");
    EXPECT_EQ(s->getWidth(), 0);
    EXPECT_EQ(s->glyphOf('\n').advance, 0);
    Ref<Image> target = paintOn(s.get(), 20, 10, kWhite);
    // The first 200 pixels are the whole 20 x 10 target.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(target->pixels()[i], kWhite);
}

// The old "A" covered (10, 0, 4, 5) and the new "AB" covers (10, 0, 9, 5), so the merged stale
// area is their union. The clone must keep both the text and the measured width.
TEST(NewFontSprite, SetTextInvalidatesOldAndNewArea) {
    BitmapFont font;
    Ref<NewFontSprite> s = font.line(10, 0, 0, "A");
    s->setText("AB");
    Rectangle out;
    ASSERT_TRUE(s->update(1, out));
    EXPECT_TRUE(sameRect(out, 10, 0, 9, 5));
    Ref<Sprite> copy = adopt(s->clone());
    ASSERT_TRUE(copy->instanceOf("NewFontSprite"));
    EXPECT_STREQ(static_cast<NewFontSprite*>(copy.get())->getText().c_str(), "AB");
    EXPECT_EQ(copy->getWidth(), 9);
}

// Builds TextSprites from a 10-point "Arial" font. The fixture's metrics give the expected sizes.
class TextSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = adopt(new Font(0, "Arial", 10));
        // GTEST_SKIP in SetUp skips the test body when the font has no face on this system.
        if (!font->getFace()) GTEST_SKIP() << "no font face on this system";
        metrics = adopt(font->getMetrics());
    }
    Ref<TextSprite> make(bool smoothing, const char* text, int align = 0) {
        Ref<TextSprite> t = adopt(new TextSprite());
        Images none{};
        Params p{40, 30, align};
        // Configure gets no images and the parameters x 40, y 30 and the alignment. update(0)
        // hands over the creation stale area, as settled() does in the Sprite tests.
        t->configure(none.list, p.ints);
        t->setSystemSmoothing(smoothing);
        t->setFont(font.get());
        t->setColors(Color(200, 10, 20), Color::white);
        t->setText(text);
        Rectangle out;
        t->update(0, out);
        return t;
    }
    Ref<Font> font;
    Ref<FontMetrics> metrics;
};

TEST_F(TextSpriteTest, MeasuresFromTheFontAndHangsFromTheBaseline) {
    struct Case {
        int align, left;
    };
    Ref<TextSprite> probe = make(true, "Hello");
    // Width is the string width plus 4 and height is the font height plus 2. The bounds' top, 30 -
    // h + 2, equals 30 minus the font height, so the text hangs up from y 30.
    const int w = metrics->stringWidth(String("Hello")) + 4, h = metrics->getHeight() + 2;
    EXPECT_EQ(probe->getWidth(), w);
    EXPECT_EQ(probe->getHeight(), h);
    const Case cases[] = {{0, 40}, {1, 40 - w / 2}, {2, 40 - w}};
    for (const Case& c : cases) {
        Ref<TextSprite> t = make(true, "Hello", c.align);
        EXPECT_TRUE(sameRect(t->getBounds(), c.left, 30 - h + 2, w, h)) << c.align;
    }
}

// With system smoothing there is no image of its own: the text goes straight onto the target. The
// checks need more than 10 inked pixels and none outside the bounds.
TEST_F(TextSpriteTest, SystemSmoothingDrawsThroughTheSurface) {
    Ref<TextSprite> t = make(true, "Hello");
    EXPECT_EQ(t->getImage(), nullptr);
    Ref<Image> target = paintOn(t.get(), 120, 50, kWhite);
    const Rectangle b = t->getBounds();
    int inked = 0, outside = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 120; ++x) {
            if (pixel(target.get(), x, y) == kWhite) continue;
            if (b.contains(x, y)) ++inked;
            else ++outside;
        }
    EXPECT_GT(inked, 10);
    EXPECT_EQ(outside, 0);
}

TEST_F(TextSpriteTest, SelfRenderingUsesTheGreyGlyphs) {
    Ref<TextSprite> t = make(false, "H");
    Image* img = t->getImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getWidth(), t->getWidth());
    EXPECT_EQ(img->getHeight(), t->getHeight());
    // Every pixel is the text colour; the alpha is 4 * g - 1 for the glyph's grey level g,
    // placed at pen 2 + the glyph's left, from ascent - top down.
    const platform::GlyphImage& gl = font->getFace()->glyph('H');
    const int left = 2 + gl.left, top = metrics->getAscent() - gl.top;
    int inked = 0;
    for (int y = 0; y < img->getHeight(); ++y)
        for (int x = 0; x < img->getWidth(); ++x) {
            const uint32_t p = pixel(img, x, y);
            // Color(200, 10, 20) packs to 0xC80A14 (200 = 0xC8, 10 = 0x0A, 20 = 0x14); only the
            // alpha varies.
            ASSERT_EQ(p & 0xFFFFFF, 0xC80A14u);
            int g = 0;
            if (x >= left && x < left + gl.width && y >= top && y < top + gl.height)
                g = gl.coverage[size_t((y - top) * gl.width + (x - left))];
            // The alpha is 4 * g - 1, so a grey level of 64 gives 255 and 1 gives 3; uncovered
            // pixels and a level of 0 give alpha 0.
            ASSERT_EQ(p >> 24, g > 0 ? uint32_t(4 * g - 1) : 0u) << x << "," << y;
            inked += g > 0;
        }
    EXPECT_GT(inked, 0);
    // Drawn at (left, baseline - font height).
    Ref<Image> target = paintOn(t.get(), 120, 50, kWhite);
    // This probe sits one column inside the glyph's left edge and halfway down it, measured from
    // the sprite at x 40 and at 30 minus the font height.
    EXPECT_NE(pixel(target.get(), 40 + left + 1, 30 - metrics->getHeight() + top + gl.height / 2), kWhite);
}

// Clearing the text must reuse the same image object. After the next update, painting leaves all
// 120 x 50 pixels as paper.
TEST_F(TextSpriteTest, EmptyTextKeepsTheImageButPaintsNothing) {
    Ref<TextSprite> t = make(false, "Hi");
    Image* before = t->getImage();
    ASSERT_NE(before, nullptr);
    t->setText("");
    EXPECT_EQ(t->getImage(), before);
    Rectangle out;
    t->update(1, out);
    Ref<Image> target = paintOn(t.get(), 120, 50, kWhite);
    for (int i = 0; i < 120 * 50; ++i) ASSERT_EQ(target->pixels()[i], kWhite);
}

// Suspending drops the rendered image. Resuming renders again at the sprite's measured width.
TEST_F(TextSpriteTest, SuspendDropsTheRenderingAndResumeMakesItAgain) {
    Ref<TextSprite> t = make(false, "Hi");
    t->suspend();
    EXPECT_EQ(t->getImage(), nullptr);
    t->resume();
    ASSERT_NE(t->getImage(), nullptr);
    EXPECT_EQ(t->getImage()->getWidth(), t->getWidth());
}

// A 30 x 20 picture gets a 10-pixel margin on every side, so the image is 50 x 40. The position
// names the picture's corner: moving to (100, 50) puts the bounds at (90, 40).
TEST(WaveSprite, PlacesAndReadsThePicturesOwnCorner) {
    Ref<Image> pic = solid(30, 20, kRed);
    Ref<WaveSprite> w = adopt(new WaveSprite());
    Images images{pic.get()};
    Params p{0, 0};
    w->configure(images.list, p.ints);
    EXPECT_EQ(w->getPadY(), 10);  // half the picture's height
    w->moveTo(100, 50);
    EXPECT_EQ(w->getX(), 100);
    EXPECT_EQ(w->getY(), 50);
    EXPECT_TRUE(sameRect(w->getBounds(), 90, 40, 50, 40));
    Image* img = w->getImage();
    EXPECT_EQ(pixel(img, 9, 10), 0u);      // margin
    EXPECT_EQ(pixel(img, 10, 10), kRed);   // the picture's corner
    // (39, 29) is the picture's last pixel, 10 + 30 - 1 and 10 + 20 - 1; column 40 is margin
    // again.
    EXPECT_EQ(pixel(img, 39, 29), kRed);
    EXPECT_EQ(pixel(img, 40, 29), 0u);
}

TEST(WaveSprite, ColumnsSwayByTheSine) {
    // Each picture column has its own colour; a row of marks shows where it went.
    Ref<Image> pic = painted(36, 8, [](int x, int) { return 0xFF000000u + uint32_t(x + 1); });
    Ref<WaveSprite> w = adopt(new WaveSprite());
    Images images{pic.get()};
    // The third parameter, 6, is the sway amplitude.
    Params p{0, 0, 6};
    w->configure(images.list, p.ints);
    for (int frame = 1; frame <= 3; ++frame) {
        Rectangle out;
        EXPECT_TRUE(w->update(frame, out));
        // The phase advances by 10 per frame.
        EXPECT_EQ(w->getPhase(), frame * 10);
        Image* img = w->getImage();
        for (int i = 0; i < img->getWidth(); ++i) {
            // In frame 1, column 0 moves 6 * sin(10 degrees), about 1.04, truncated to 1, down to
            // row 7. Column 20 gets (10 - 20) % 360 = -10, a shift of -1, up to row 5.
            const int shift = int(6 * std::sin(((frame * 10 - i) % 360) * 3.141592 / 180));
            const uint32_t want = i >= 10 && i < 46 ? 0xFF000000u + uint32_t(i - 10 + 1) : 0u;
            // The picture's top row (row 6 of the image) moved by the shift.
            ASSERT_EQ(pixel(img, i, 6 + shift), want) << "frame " << frame << " column " << i;
        }
    }
    // In C++ % keeps the dividend's sign, so -20 degrees stays negative: 6 * sin(-20 degrees),
    // about -2.05, truncates to -2.
    EXPECT_LT(WaveSprite::shiftAt(6, 10, 30), 0);  // (10 - 30) mod 360 keeps its sign: up
}

// Updating a hidden wave leaves its phase at 0.
TEST(WaveSprite, AHiddenWaveRests) {
    Ref<Image> pic = solid(10, 4, kRed);
    Ref<WaveSprite> w = adopt(new WaveSprite());
    Images images{pic.get()};
    Params p{0, 0, 2};
    w->configure(images.list, p.ints);
    w->setVisible(false);
    Rectangle out;
    w->update(1, out);
    EXPECT_EQ(w->getPhase(), 0);
}

TEST(RectSprite, Blending) {
    struct Case {
        uint32_t colour;
        bool stipple;
        uint32_t want00, want10;  // at (0, 0) and (1, 0) of the rectangle
    };
    // The first case blends black at alpha 128 over white: (0 * 128 + 255 * 128) / 256 = 127,
    // which is 0x7F.
    const Case cases[] = {
        {0x80000000, false, 0xFF7F7F7F, 0xFF7F7F7F},  // black at 128 over white: 127
        {0xFF102030, false, 0xFF102030, 0xFF102030},  // opaque: the colour word
        {0x00102030, false, kWhite, kWhite},          // alpha 0: nothing
        {0xFF102030, true, 0xFF102030, kWhite},       // stipple: every other pixel
        {0x40FF0000, false, 0xFFFFBFBF, 0xFFFFBFBF},  // (255*64 + 255*192)/256, (0*64+255*192)/256
    };
    for (const Case& c : cases) {
        Ref<RectSprite> r = adopt(new RectSprite());
        Images none{};
        // Parameters are x, y, width, height, the colour as an int, visibility and stipple.
        Params p{2, 3, 4, 4, int(c.colour), 1, c.stipple ? 1 : 0};
        r->configure(none.list, p.ints);
        Rectangle out;
        r->update(0, out);
        Ref<Image> target = paintOn(r.get(), 10, 10, kWhite);
        EXPECT_EQ(pixel(target.get(), 2, 3), c.want00) << std::hex << c.colour;
        EXPECT_EQ(pixel(target.get(), 3, 3), c.want10) << std::hex << c.colour;
        if (c.stipple) {
            // The stipple pattern shifts by one on each row, so (2, 4) is paper and (3, 4) takes
            // the colour.
            EXPECT_EQ(pixel(target.get(), 2, 4), kWhite);  // the next row starts one later
            EXPECT_EQ(pixel(target.get(), 3, 4), c.colour);
        }
        // Column 6 is 2 + 4, the first column past the rectangle's right edge.
        EXPECT_EQ(pixel(target.get(), 6, 3), kWhite);  // outside
        EXPECT_EQ(pixel(target.get(), 1, 3), kWhite);
    }
}

// A 30 x 30 rectangle at (-5, -5) covers the 10 x 10 target past every edge, so every pixel must
// be green.
TEST(RectSprite, CutAtEveryEdgeOfTheImage) {
    Ref<RectSprite> r = adopt(new RectSprite());
    Images none{};
    Params p{-5, -5, 30, 30, int(0xFF00FF00)};
    r->configure(none.list, p.ints);
    Rectangle out;
    r->update(0, out);
    Ref<Image> target = paintOn(r.get(), 10, 10, kWhite);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(target->pixels()[i], 0xFF00FF00u);
}

TEST(RectSprite, StaysInsideTheAreaBeingRepainted) {
    // A translucent veil repainted for a small stale area must not darken the rest again.
    Ref<RectSprite> r = adopt(new RectSprite());
    Images none{};
    Params p{0, 0, 10, 10, int(0x80000000)};
    r->configure(none.list, p.ints);
    Rectangle out;
    r->update(0, out);
    Ref<Image> target = solid(10, 10, kWhite);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    // The clip region covers only (0, 0)-(3, 3). The half-black veil should darken just those
    // pixels to 0x7F.
    Region part;
    part.addRect(0, 0, 3, 3);
    g->setClip(&part);
    r->paint(g.get());
    g->translate(5, 5);  // and through a translated graphics
    r->paint(g.get());
    g->dispose();
    EXPECT_EQ(pixel(target.get(), 1, 1), 0xFF7F7F7Fu);
    // The clip is 3 wide and its right edge is exclusive, so (3, 3) stays paper.
    EXPECT_EQ(pixel(target.get(), 3, 3), kWhite);
    EXPECT_EQ(pixel(target.get(), 6, 6), kWhite);  // (5, 5) + the rectangle lies outside the clip
}

// Through a GraphicsW over a memory frame target the rectangle draws nothing, so pixel 0 stays
// white although the rectangle covers it.
TEST(RectSprite, PaintsOnlyOntoImages) {
    Ref<RectSprite> r = adopt(new RectSprite());
    Images none{};
    Params p{0, 0, 4, 4, int(0xFF00FF00)};
    r->configure(none.list, p.ints);
    Rectangle out;
    r->update(0, out);
    Ref<MemoryFrameTarget> window = adopt(new MemoryFrameTarget(8, 8));
    for (int i = 0; i < 64; ++i) window->pixels()[i] = kWhite;
    Ref<GraphicsW> g = adopt(new GraphicsW(window.get()));
    r->paint(g.get());
    g->dispose();
    EXPECT_EQ(window->pixels()[0], kWhite);
}

// A sixth parameter of 0 hides the sprite, while leaving it out shows it. Leaving out the seventh
// turns stipple off.
TEST(RectSprite, ConfigureVisibility) {
    Ref<RectSprite> hidden = adopt(new RectSprite());
    Images none{};
    Params p{0, 0, 4, 4, int(0xFF00FF00), 0};
    hidden->configure(none.list, p.ints);
    EXPECT_FALSE(hidden->isVisible());
    Ref<RectSprite> shown = adopt(new RectSprite());
    Params q{0, 0, 4, 4, int(0xFF00FF00)};
    shown->configure(none.list, q.ints);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->isStipple());
}
