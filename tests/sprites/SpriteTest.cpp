// Sprite: the stale-area protocol, bounds, hit tests, painting with blend, clip and exclude.
#include <gtest/gtest.h>

#include "SpriteTestUtil.h"
#include "gfx/Blend.h"

using namespace spritetest;

namespace {

// A visible 10 x 8 sprite at (5, 6), its creation stale area already handed over.
Ref<Sprite> settled(uint32_t colour = 0xFF102030) {
    Ref<Sprite> s = adopt(new Sprite());
    Ref<Image> img = solid(10, 8, colour);
    s->setImage(img.get());
    s->moveTo(5, 6);
    Rectangle out;
    s->update(0, out);
    return s;
}

}  // namespace

TEST(Sprite, SetVisibleMarksOnlyRealChanges) {
    struct Case {
        bool startVisible, request;
        bool stale;  // does the next update report a change?
        const char* what;
    };
    const Case cases[] = {
        {true, true, false, "visible -> visible: nothing"},
        {true, false, true, "visible -> hidden: the old area"},
        {false, true, true, "hidden -> visible: the new area"},
        {false, false, false, "hidden -> hidden: nothing"},
    };
    for (const Case& c : cases) {
        Ref<Sprite> s = settled();
        if (!c.startVisible) {
            s->setVisible(false);
            Rectangle drop;
            s->update(0, drop);
        }
        s->setVisible(c.request);
        Rectangle out;
        EXPECT_EQ(s->update(1, out), c.stale) << c.what;
        if (c.stale) {
            EXPECT_TRUE(sameRect(out, 5, 6, 10, 8)) << c.what;
        }
        EXPECT_EQ(s->isVisible(), c.request) << c.what;
    }
}

TEST(Sprite, HidingInvalidatesTheOldAreaExactlyOnce) {
    Ref<Sprite> s = settled();
    s->setVisible(false);
    // Moving a hidden sprite adds nothing: the only stale area is where it was.
    s->moveTo(100, 100);
    Rectangle out;
    ASSERT_TRUE(s->update(1, out));
    EXPECT_TRUE(sameRect(out, 5, 6, 10, 8));
}

TEST(Sprite, ShownFollowsVisibleOneFrameLate) {
    Ref<Sprite> s = settled(0xFFFF0000);
    s->setVisible(false);
    Rectangle out;
    s->update(1, out);
    EXPECT_FALSE(s->isShown());

    s->setVisible(true);
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(s->isShown());  // not painted until the next update
    Ref<Image> target = solid(40, 40, 0xFF000000);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    s->paint(g.get());
    EXPECT_EQ(pixel(target.get(), 7, 7), 0xFF000000u);

    s->update(2, out);
    EXPECT_TRUE(s->isShown());
    s->paint(g.get());
    EXPECT_EQ(pixel(target.get(), 7, 7), 0xFFFF0000u);
    g->dispose();
}

TEST(Sprite, SecondUpdateInTheSameFrameReportsNothing) {
    Ref<Sprite> s = settled();
    s->moveTo(20, 30);
    Rectangle out;
    ASSERT_TRUE(s->update(1, out));
    EXPECT_TRUE(sameRect(out, 5, 6, 25, 32));  // old and new area merged
    Rectangle again(1, 2, 3, 4);
    EXPECT_FALSE(s->update(1, again));
    EXPECT_TRUE(sameRect(again, 1, 2, 3, 4));  // untouched
}

TEST(Sprite, UpdateMergesIntoWhatTheCallerAlreadyHas) {
    Ref<Sprite> s = settled();
    s->setTag(7);  // same area, marked once
    Rectangle out(0, 0, 2, 2);
    ASSERT_TRUE(s->update(1, out));
    EXPECT_TRUE(sameRect(out, 0, 0, 15, 14));
    EXPECT_EQ(s->getTag(), 7);
}

TEST(Sprite, ClipCutsTheBounds) {
    struct Case {
        Rectangle clip;
        Rectangle want;
    };
    const Case cases[] = {
        {Rectangle(0, 0, 10, 10), Rectangle(5, 6, 5, 4)},    // overlaps the top-left part
        {Rectangle(7, 8, 100, 100), Rectangle(7, 8, 8, 6)},  // bottom-right part
        {Rectangle(50, 50, 5, 5), Rectangle(0, 0, 0, 0)},    // misses: no area at all
    };
    for (const Case& c : cases) {
        Ref<Sprite> s = settled();
        s->setClip(&c.clip);
        const Rectangle b = s->getBounds();
        EXPECT_TRUE(sameRect(b, c.want.x, c.want.y, c.want.width, c.want.height))
            << b.x << "," << b.y << " " << b.width << "x" << b.height;
        Ref<Rectangle> held = adopt(s->getClip());
        ASSERT_TRUE(held);
        EXPECT_TRUE(held->equals(&c.clip));
    }
    // A clip that misses makes every change invisible to the owner.
    Ref<Sprite> s = settled();
    Rectangle away(50, 50, 5, 5);
    s->setClip(&away);
    Rectangle out;
    s->update(1, out);  // the area before the clip was set
    s->setTag(3);
    s->setBlend(64, 128, 128, 128);
    Rectangle after;
    EXPECT_FALSE(s->update(2, after));
    s->setClip(nullptr);
    EXPECT_TRUE(sameRect(s->getBounds(), 5, 6, 10, 8));
}

TEST(Sprite, WithoutAnImageBoundsAndStaleAreasStillWork) {
    Ref<Sprite> s = settled(0xFFFFFFFF);
    s->setImage(nullptr);  // keeps width and height
    EXPECT_EQ(s->getImage(), nullptr);
    EXPECT_TRUE(sameRect(s->getBounds(), 5, 6, 10, 8));
    Rectangle out;
    s->update(1, out);
    s->moveBy(10, 0);
    Rectangle moved;
    ASSERT_TRUE(s->update(2, moved));
    EXPECT_TRUE(sameRect(moved, 5, 6, 20, 8));
    Ref<Image> target = solid(40, 40, 0xFF000000);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    s->paint(g.get());
    g->dispose();
    for (int i = 0; i < 40 * 40; ++i) ASSERT_EQ(target->pixels()[i], 0xFF000000u);
}

TEST(Sprite, NoExtentGivesAnEmptyRectangleAtThePosition) {
    // width -1 means no extent: the bounds are empty and nothing is marked stale.
    struct NoExtent : Sprite {
        NoExtent() {
            width = -1;
            height = 5;
        }
    };
    Ref<Sprite> s = adopt(static_cast<Sprite*>(new NoExtent()));
    s->moveTo(9, 9);
    EXPECT_TRUE(sameRect(s->getBounds(), 9, 9, 0, 0));
    Rectangle out;
    EXPECT_FALSE(s->update(0, out));
}

TEST(Sprite, ContainsAnswersFromTheStoredBounds) {
    Ref<Sprite> s = settled();
    s->getBounds();
    s->setLocation(100, 100);  // no invalidation, so no fresh bounds
    EXPECT_TRUE(s->contains(6, 7));
    EXPECT_FALSE(s->contains(101, 101));
    s->getBounds();
    EXPECT_FALSE(s->contains(6, 7));
    EXPECT_TRUE(s->contains(101, 101));
    // Edges: left and top inclusive, right and bottom exclusive.
    EXPECT_TRUE(s->contains(100, 100));
    EXPECT_TRUE(s->contains(109, 107));
    EXPECT_FALSE(s->contains(110, 107));
    EXPECT_FALSE(s->contains(109, 108));
}

TEST(Sprite, HitTestReadsTheAlphaWhileContainsReadsTheBounds) {
    Ref<Sprite> s = adopt(new Sprite());
    // Opaque left half, transparent right half.
    Ref<Image> img = painted(10, 10, [](int x, int) { return x < 5 ? 0xFF00FF00u : 0x0000FF00u; });
    s->setImage(img.get());
    s->moveTo(20, 20);
    s->getBounds();
    EXPECT_TRUE(s->hitTest(22, 25));
    EXPECT_TRUE(s->contains(27, 25));
    EXPECT_FALSE(s->hitTest(27, 25));
    EXPECT_FALSE(s->hitTest(19, 25));
    EXPECT_FALSE(s->hitTest(30, 25));
}

TEST(Sprite, BlendDefaultsAndExtras) {
    Ref<Sprite> s = settled();
    EXPECT_EQ(s->getBlend(), nullptr);
    EXPECT_EQ(s->getAlpha(), 128);
    ASSERT_NE(s->getBlend(), nullptr);
    Rectangle out;
    s->update(1, out);
    EXPECT_TRUE(s->setBlendExtra(3, 4, true));
    EXPECT_FALSE(s->update(2, out));  // extras do not invalidate
    EXPECT_TRUE(s->getBlend()->shadow);
    EXPECT_EQ(s->getBlend()->shadowX, 3);
    s->setBlend(40, 128, 128, 128);
    EXPECT_TRUE(s->update(3, out));
    EXPECT_EQ(s->getAlpha(), 40);
}

TEST(Sprite, ConfigureWithAMaskKeepsTheSharedImage) {
    Ref<Image> colour = solid(4, 4, 0xFF112233);
    colour->setName("+colour");
    Ref<Image> mask = painted(4, 4, [](int x, int) { return x < 2 ? 0xFF000000u : 0xFFFFFFFFu; });
    mask->setName("+mask");
    Ref<Sprite> s = adopt(new Sprite());
    Images images{colour.get(), mask.get()};
    Params params{12, 34};
    EXPECT_TRUE(s->configure(images.list, params.ints));
    EXPECT_EQ(s->getX(), 12);
    EXPECT_EQ(s->getY(), 34);
    ASSERT_NE(s->getImage(), colour.get());
    EXPECT_EQ(pixel(s->getImage(), 0, 0), 0xFF112233u);  // black mask: opaque
    EXPECT_EQ(pixel(s->getImage(), 3, 0), 0x00112233u);  // white mask: transparent
    EXPECT_EQ(pixel(colour.get(), 3, 0), 0xFF112233u);   // the shared image is untouched
    EXPECT_STREQ(s->getImage()->nameRef().c_str(), "+colour|+mask");

    Ref<Sprite> plain = adopt(new Sprite());
    Images one{colour.get()};
    Params none{};
    plain->configure(one.list, none.ints);  // missing parameters count as 0
    EXPECT_EQ(plain->getImage(), colour.get());
    EXPECT_EQ(plain->getX(), 0);
}

TEST(Sprite, FindOpaqueEdge) {
    // A 6 x 6 picture at (10, 20) with an opaque block at columns 2-3, rows 1-4, and a faint
    // pixel (alpha 40) at (5, 2).
    Ref<Image> img = painted(6, 6, [](int x, int y) {
        if (x >= 2 && x <= 3 && y >= 1 && y <= 4) return 0xFF000000u;
        if (x == 5 && y == 2) return 0x28000000u;
        return 0u;
    });
    Ref<Sprite> s = adopt(new Sprite());
    s->setImage(img.get());
    s->moveTo(10, 20);
    struct Case {
        int x, y;
        char side;
        int alpha;
        bool found;
        int wantX, wantY;
    };
    const Case cases[] = {
        {12, 0, 'T', 128, true, 12, 21},   // column 2 from the top: row 1
        {12, 0, 'B', 128, true, 12, 24},   // from the bottom: row 4
        {0, 22, 'L', 128, true, 12, 22},   // row 2 from the left: column 2
        {0, 22, 'R', 128, true, 13, 22},   // from the right: column 3 (the faint pixel is too faint)
        {0, 22, 'R', 40, true, 15, 22},    // ... unless the threshold allows it
        {10, 7, 'T', 1, false, 10, 7},     // empty column: nothing, coordinates kept
        {99, 7, 'T', 1, false, 99, 7},     // column outside the picture
        {12, 0, 'X', 1, false, 12, 0},     // unknown side
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        EXPECT_EQ(s->findOpaqueEdge(&x, &y, c.side, c.alpha), c.found) << c.side << c.x << "," << c.y;
        EXPECT_EQ(x, c.wantX) << c.side;
        EXPECT_EQ(y, c.wantY) << c.side;
    }
}

TEST(Sprite, PaintHonoursBlendClipAndExclude) {
    const uint32_t bg = 0xFF204060, fg = 0xFFE0C0A0;
    Ref<Sprite> s = adopt(new Sprite());
    Ref<Image> img = solid(10, 10, fg);
    s->setImage(img.get());
    s->moveTo(0, 0);
    Rectangle clip(0, 0, 8, 10);
    Rectangle exclude(0, 0, 3, 3);
    s->setClip(&clip);
    s->setExcludeRect(&exclude);
    s->setBlend(64, 128, 128, 128);
    Ref<Image> target = solid(12, 12, bg);
    target->setTransparent(false);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    s->paint(g.get());
    blend::Params p;
    p.level = 64;
    const uint32_t mixed = blend::pixel(bg, fg, p);
    EXPECT_EQ(pixel(target.get(), 5, 5), mixed);
    EXPECT_EQ(pixel(target.get(), 1, 1), bg);  // excluded
    EXPECT_EQ(pixel(target.get(), 9, 5), bg);  // outside the clip
    // The graphics' own blend state is back to full strength afterwards.
    EXPECT_EQ(g->getFancy()->level, 128);
    g->dispose();
}

TEST(Sprite, CloneCopiesPlaceImageAndClipButNotBlendOrTag) {
    Ref<Sprite> s = settled();
    Rectangle clip(0, 0, 8, 8);
    s->setClip(&clip);
    s->setTag(9);
    s->setBlend(10, 128, 128, 128);
    s->setVisible(false);
    Ref<Sprite> c = adopt(s->clone());
    EXPECT_TRUE(c->instanceOf("Sprite"));
    EXPECT_EQ(c->getImage(), s->getImage());
    EXPECT_EQ(c->getX(), 5);
    EXPECT_EQ(c->getWidth(), 10);
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(c->getTag(), 0);
    EXPECT_EQ(c->getBlend(), nullptr);
    Ref<Rectangle> cc = adopt(c->getClip());
    Ref<Rectangle> sc = adopt(s->getClip());
    EXPECT_NE(cc.get(), sc.get());
    EXPECT_TRUE(cc->equals(sc.get()));
    Rectangle out;
    EXPECT_FALSE(c->update(1, out));  // no stale state copied
}

TEST(Sprite, SuspendKeepsSharedPixelsAndResumeReloadsFreedOnes) {
    Ref<Sprite> a = settled();
    Ref<Sprite> b = adopt(a->clone());
    a->setSuspendPending(true);
    Rectangle out;
    a->update(1, out);
    EXPECT_FALSE(a->isSuspendPending());
    // The clone shares the image: it must still have its pixels.
    EXPECT_TRUE(b->getImage()->isLoaded());
    // A freed image without a name cannot come back; resume leaves it as it is.
    a->getImage()->free();
    a->resume();
    EXPECT_FALSE(a->getImage()->isLoaded());
}
