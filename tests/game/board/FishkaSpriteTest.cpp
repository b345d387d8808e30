// The stone sprite: flash decay, soft glide, the bonus overlay's life, the pixel hit test,
// hiding at alpha 0, and the screen tests of paint and tick.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/Class.h"
#include "core/Rectangle.h"
#include "core/Region.h"
#include "game/FishkaSprite.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"

namespace {

// Fills a new w x h image row by row: the pixel at (x, y) sits at index y * w + x and gets the
// colour f returns for it.
Ref<Image> painted(int w, int h, const std::function<uint32_t(int, int)>& f) {
    Ref<Image> img = adopt(new Image(w, h, true, false));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->pixels()[size_t(y) * size_t(w) + size_t(x)] = f(x, y);
    return img;
}

// A one-frame stone (one column, one row of frames) whose every pixel is opaque mid grey, so any
// point inside its bounds is opaque.
Ref<FishkaSprite> stone(int w = 20, int h = 20) {
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    Ref<Image> img = painted(w, h, [](int, int) { return 0xFF808080u; });
    s->setFrames(img.get(), 1, 1);
    return s;
}

// Each call passes the sprite's own tick count plus one, so the tick number grows by exactly one
// per step. A fresh rectangle and region are used each time and then dropped.
void tick(FishkaSprite* s, int n = 1) {
    for (int i = 0; i < n; ++i) {
        Rectangle out;
        Region region;
        s->tick(s->getTickCount() + 1, out, &region);
    }
}

// The lookup by name and newInstance must give an object that answers to all three class names,
// FishkaSprite, AnimateSprite and Sprite. adopt takes over the new instance.
TEST(FishkaSprite, IsRegisteredByName) {
    Class* c = Class::forName("FishkaSprite");
    ASSERT_NE(c, nullptr);
    Ref<Object> o = adopt(c->newInstance());
    EXPECT_TRUE(o->instanceOf("FishkaSprite"));
    EXPECT_TRUE(o->instanceOf("AnimateSprite"));
    EXPECT_TRUE(o->instanceOf("Sprite"));
}

// A blend of 250 on red, green and blue counts as a flash and sets bright. Red then falls 6 per
// tick: 244 on the first tick and 130 on the 20th. The 21st tick lands on 128 and the 22nd stays
// there.
TEST(FishkaSprite, FlashDecaysBackTo128In21Ticks) {
    Ref<FishkaSprite> s = stone();
    s->setBlend(128, 250, 250, 250);
    EXPECT_TRUE(s->bright);
    std::vector<int> reds;
    for (int i = 0; i < 22; ++i) {
        tick(s.get());
        reds.push_back(s->getRed());
    }
    std::vector<int> expected;
    // (244 - 130) / 6 + 1 = 20 values. The two pushes after the loop add the landing tick at 128
    // and one steady tick.
    for (int v = 244; v >= 130; v -= 6) expected.push_back(v);
    expected.push_back(128);
    expected.push_back(128);
    EXPECT_EQ(reds, expected);
    EXPECT_EQ(reds.size(), 22u);
    EXPECT_EQ(s->getBlend()->red, 128);
    EXPECT_EQ(s->getBlend()->blue, 128);
    EXPECT_EQ(s->getAlpha(), 128);
    EXPECT_TRUE(s->bright);  // never cleared by the sprite itself
}

// The same flash, but set on a stone marked laid. Forty ticks give the decay time to end, and it
// must stop at kLaidShade on all three channels while alpha stays at 128.
TEST(FishkaSprite, ALaidStoneRestsALittleDarker) {
    // The flash of laying decays to kLaidShade, not to 128: a laid stone is told from a queued one.
    Ref<FishkaSprite> s = stone();
    s->laid = true;
    s->setBlend(128, 225, 225, 225);
    tick(s.get(), 40);
    EXPECT_EQ(s->getBlend()->red, FishkaSprite::kLaidShade);
    EXPECT_EQ(s->getBlend()->green, FishkaSprite::kLaidShade);
    EXPECT_EQ(s->getBlend()->blue, FishkaSprite::kLaidShade);
    EXPECT_EQ(s->getAlpha(), 128);
    EXPECT_LT(FishkaSprite::kLaidShade, 128);
    // A tint that is no flash stays on a laid stone too.
    s->setBlend(128, 250, 128, 128);
    tick(s.get(), 3);
    EXPECT_EQ(s->getRed(), 250);
}

// Red at 250 with blue at 128 must neither decay nor set bright.
TEST(FishkaSprite, FlashOnlyWithRedAndBlueAbove128) {
    Ref<FishkaSprite> s = stone();
    s->setBlend(128, 250, 128, 128);  // red only: no flash
    tick(s.get(), 3);
    EXPECT_EQ(s->getRed(), 250);
    EXPECT_FALSE(s->bright);
}

// The flash decay and a fade to alpha 0 over 15 ticks run together. The fade still finishes on
// time and hides the sprite.
TEST(FishkaSprite, FlashKeepsAFadeGoing) {
    Ref<FishkaSprite> s = stone();
    s->setBlend(128, 250, 250, 250);
    s->fadeTo(0, 15);
    tick(s.get(), 15);
    EXPECT_EQ(s->getAlpha(), 0);
    EXPECT_FALSE(s->isVisible());
}

// A glide target of 160 on x only. The loop runs until the sprite clears its x target, and the
// 200-tick cap keeps a glide that never ends from hanging the test. Every step must move left
// without passing 160.
TEST(FishkaSprite, SoftGlideEndsExactlyOnTheTarget) {
    Ref<FishkaSprite> s = stone();
    s->moveToExact(810.0, 300.0);
    s->setGlideTarget(160.0, 0);
    int ticks = 0;
    double last = 810.0;
    while (s->getGlideTargetX() != 0 && ticks < 200) {
        tick(s.get());
        ++ticks;
        EXPECT_LE(s->getPosX(), last);  // never overshoots
        EXPECT_GE(s->getPosX(), 160.0);
        last = s->getPosX();
    }
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(s->getPosX(), 160.0);
    EXPECT_EQ(s->getX(), 160);
    EXPECT_EQ(s->getPosY(), 300.0);  // no target on y
    // The first steps are a tenth of the way.
    Ref<FishkaSprite> t = stone();
    t->moveToExact(810.0, 0);
    t->setGlideTarget(160.0, 0);
    tick(t.get());
    EXPECT_DOUBLE_EQ(t->getPosX(), 745.0);
    EXPECT_EQ(t->getX(), 745);
}

// On y the step is a fifth of the way: (200 - 100) / 5 = 20, which gives 120. x has target 0 and
// so stays put.
TEST(FishkaSprite, GlideOnYTakesAFifth) {
    Ref<FishkaSprite> s = stone();
    s->moveToExact(10.0, 100.0);
    s->setGlideTarget(0, 200.0);
    tick(s.get());
    EXPECT_DOUBLE_EQ(s->getPosY(), 120.0);
    EXPECT_EQ(s->getPosX(), 10.0);
}

// With both targets 0 there is no glide, so ten ticks leave the position untouched.
TEST(FishkaSprite, GlideTargetZeroMeansNone) {
    Ref<FishkaSprite> s = stone();
    s->moveToExact(50.0, 40.0);
    s->setGlideTarget(0, 0);
    tick(s.get(), 10);
    EXPECT_EQ(s->getPosX(), 50.0);
    EXPECT_EQ(s->getPosY(), 40.0);
}

// A fresh overlay starts at alpha 0 with kOverlayLife. Alpha rises by 3 every second tick, and its
// frame moves with each step. After 42 steps alpha is 126; the 43rd step stops at 128 rather than
// 129, on frame 43 % 8 = 3.
TEST(FishkaSprite, JewelOverlayFadesInLivesAndDrops) {
    Ref<FishkaSprite> s = stone();
    Ref<AnimateSprite> jewel = adopt(new AnimateSprite());
    Ref<Image> sheet = painted(80, 10, [](int, int) { return 0xFFFF0000u; });
    jewel->setFrames(sheet.get(), 8, 1);
    s->attachOverlay(jewel.get());
    EXPECT_EQ(s->getOverlayAlpha(), 0);
    EXPECT_EQ(s->getOverlayLife(), FishkaSprite::kOverlayLife);
    // Fade-in: +3 on every second tick, full after 43 steps.
    tick(s.get());
    EXPECT_EQ(s->getOverlayAlpha(), 0);
    tick(s.get());
    EXPECT_EQ(s->getOverlayAlpha(), 3);
    EXPECT_EQ(s->getOverlayFrame(), 1);
    tick(s.get(), 2 * 41);
    EXPECT_EQ(s->getOverlayAlpha(), 126);  // 42 steps
    tick(s.get(), 2);
    EXPECT_EQ(s->getOverlayAlpha(), 128);  // 43 steps
    EXPECT_EQ(s->getOverlayFrame(), 43 % 8);
    // Fading out starts on the 251st step, 502 ticks after the overlay came.
    tick(s.get(), 501 - 86);
    EXPECT_EQ(s->getOverlayAlpha(), 128);
    EXPECT_EQ(s->getOverlayLife(), 0);
    tick(s.get());
    EXPECT_EQ(s->getOverlayAlpha(), 127);
    // ... and is dropped 128 steps (256 ticks) later.
    tick(s.get(), 2 * 127 - 1);
    ASSERT_NE(s->getOverlay(), nullptr);
    EXPECT_EQ(s->getOverlayAlpha(), 1);
    tick(s.get());
    EXPECT_EQ(s->getOverlay(), nullptr);
}

// Only the diagonal pixels have full alpha. The rest carry alpha 0 inside the bounds, so a hit
// needs an opaque pixel under the point and not just a point inside the rectangle.
TEST(FishkaSprite, HitTestIsPixelExact) {
    // 4 x 4: opaque on the diagonal only.
    Ref<Image> img = painted(4, 4, [](int x, int y) { return x == y ? 0xFF000000u : 0x00FFFFFFu; });
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    s->setFrames(img.get(), 1, 1);
    s->moveToExact(10.7, 20.2);  // truncated to (10, 20)
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {10, 20, true},   // opaque corner
        {13, 23, true},   // opaque corner
        {11, 20, false},  // transparent inside the bounds
        {9, 20, false},   // left of the sprite
        {14, 24, false},  // right of and below the frame
        {10, 19, false},  // above
    };
    for (const Case& c : cases) EXPECT_EQ(s->hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    // A sprite with no frames set must report no hit.
    Ref<FishkaSprite> bare = adopt(new FishkaSprite());
    EXPECT_FALSE(bare->hitTest(0, 0));
}

// A fade to 0 over 4 ticks keeps the sprite visible after 3 ticks. It hides on the 4th, when alpha
// reaches 0.
TEST(FishkaSprite, FadedToAlphaZeroHidesItself) {
    Ref<FishkaSprite> s = stone();
    s->setBlend(128, 128, 128, 128);
    s->fadeTo(0, 4);
    tick(s.get(), 3);
    EXPECT_TRUE(s->isVisible());
    tick(s.get());
    EXPECT_EQ(s->getAlpha(), 0);
    EXPECT_FALSE(s->isVisible());
    // A slot that starts transparent and fades in is not hidden on the way.
    Ref<FishkaSprite> slot = stone();
    slot->setBlend(0, 128, 128, 128);
    slot->fadeTo(128, 40);
    tick(slot.get());
    EXPECT_TRUE(slot->isVisible());
    EXPECT_GT(slot->getAlpha(), 0);
}

// The sprite is 60 x 130 and the target is 200 x 200. In every case the checked last pixel falls
// inside the target, so a miss means the sprite was skipped, not clipped. x = -50 still paints but
// -51 does not; y = -124 paints but -125 does not.
TEST(FishkaSprite, PaintSkipsSpritesOutsideTheWindow) {
    struct Case {
        int x, y;
        bool painted;
    } cases[] = {
        {-50, 0, true},
        {-51, 0, false},
        {0, -124, true},
        {0, -125, false},
        {100, 50, true},
    };
    for (const Case& c : cases) {
        Ref<Image> img = painted(60, 130, [](int, int) { return 0xFF0000FFu; });
        Ref<FishkaSprite> s = adopt(new FishkaSprite());
        s->setFrames(img.get(), 1, 1);
        s->moveTo(c.x, c.y);
        Rectangle out;
        s->update(1, out);
        Ref<Image> target = painted(200, 200, [](int, int) { return 0xFFFFFFFFu; });
        Ref<GraphicsI> g = adopt(target->getGraphics());
        s->paint(g.get());
        g->dispose();
        // For example x = -51 gives px = 8, inside the target but left blank.
        const int px = c.x + 59, py = c.y + 129;  // the sprite's last pixel, on the target
        EXPECT_EQ(target->pixels()[size_t(py) * 200 + size_t(px)] == 0xFF0000FFu, c.painted) << c.x << "," << c.y;
    }
}

// Painting order is stone first, then the overlays on top. At alpha 128 the overlay's colour is
// painted unmixed, as the green pixels expected below show.
TEST(FishkaSprite, PaintsTheOverlaysOverTheStone) {
    // A blue 20 x 20 stone at (10, 10); overlay 1: a 2-frame sheet of 8 x 8 (red, then green),
    // centred; overlay 2: a 4 x 4 white frame at the stone's corner.
    Ref<FishkaSprite> s = stone();
    Ref<Image> blue = painted(20, 20, [](int, int) { return 0xFF0000FFu; });
    s->setFrames(blue.get(), 1, 1);
    s->moveTo(10, 10);
    Ref<AnimateSprite> jewel = adopt(new AnimateSprite());
    Ref<Image> sheet = painted(16, 8, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0xFF00FF00u; });
    jewel->setFrames(sheet.get(), 2, 1);
    Ref<AnimateSprite> corner = adopt(new AnimateSprite());
    Ref<Image> white = painted(4, 4, [](int, int) { return 0xFFFFFFFFu; });
    corner->setFrames(white.get(), 1, 1);
    s->attachOverlay(jewel.get());
    s->setOverlay2(corner.get());
    auto paintAt = [&](int px, int py) {
        Ref<Image> target = painted(40, 40, [](int, int) { return 0xFF000000u; });
        Ref<GraphicsI> g = adopt(target->getGraphics());
        s->paint(g.get());
        g->dispose();
        return target->pixels()[size_t(py) * 40 + size_t(px)];
    };
    tick(s.get());
    EXPECT_EQ(paintAt(20, 20), 0xFF0000FFu);  // overlay 1 still at alpha 0
    EXPECT_EQ(paintAt(11, 11), 0xFFFFFFFFu);  // overlay 2 at the corner
    EXPECT_EQ(paintAt(15, 15), 0xFF0000FFu);
    // 1 + 85 = 86 ticks give 43 steps, so alpha is full. With 2 frames the frame is 43 % 2 = 1,
    // which is green.
    tick(s.get(), 85);                         // 43 steps: full, on frame 1
    EXPECT_EQ(s->getOverlayAlpha(), 128);
    EXPECT_EQ(s->getOverlayFrame(), 1);
    // The 8 x 8 overlay is centred on the stone, so it covers 16..23 on each axis, and pixel 24 is
    // stone blue again.
    EXPECT_EQ(paintAt(16, 16), 0xFF00FF00u);  // centred: (10 + 10 - 4, 10 + 10 - 4)
    EXPECT_EQ(paintAt(23, 23), 0xFF00FF00u);
    EXPECT_EQ(paintAt(24, 24), 0xFF0000FFu);
    // The bounds reach over an overlay wider than the stone.
    Ref<AnimateSprite> wide = adopt(new AnimateSprite());
    Ref<Image> big = painted(40, 10, [](int, int) { return 0xFFFF0000u; });
    wide->setFrames(big.get(), 1, 1);
    // Centred, the 40-wide overlay starts at 10 + 10 - 20 = 0. Its height of 10 stays within the
    // stone's 20, so y and height keep the stone's values.
    s->attachOverlay(wide.get());
    Rectangle b = s->getBounds();
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.width, 40);
    EXPECT_EQ(b.y, 10);
    EXPECT_EQ(b.height, 20);
}

// Columns 0 to 799 count as the screen. A change is reported only when x + width > 0 and x < 800
// at the old or the new place. The first update consumes the change made by setting up the sprite,
// so only the move or blend made afterwards is tested.
TEST(FishkaSprite, ReportsOnlyChangesReachingTheScreenColumns) {
    struct Case {
        int fromX, toX;
        bool reported;
    } cases[] = {
        {100, 100, true},
        {799, 799, true},
        {800, 800, false},
        {900, 950, false},   // the Strategery board far right
        {-19, -19, true},    // x + width = 1
        {-20, -20, false},   // x + width = 0
        {790, 805, true},    // leaving the screen: its old place is wiped
    };
    for (const Case& c : cases) {
        Ref<FishkaSprite> s = stone(20, 20);
        s->moveTo(c.fromX, 100);
        Rectangle first;
        s->update(1, first);  // hand over the set-up
        if (c.toX != c.fromX) {
            s->moveToExact(c.toX, 100);
        } else {
            s->setBlend(128, 128, 128, 128);
        }
        Rectangle out;
        Region region;
        EXPECT_EQ(s->tick(2, out, &region), c.reported) << c.fromX << "->" << c.toX;
        EXPECT_EQ(!region.isEmpty(), c.reported) << c.fromX << "->" << c.toX;
    }
}

// Huge values are clamped to kPositionLimit and NaN becomes 0, while values inside the limit keep
// their fractions. The integer x is the truncated exact position. Gliding toward the same wild
// value must not push the sprite past the limit.
TEST(FishkaSprite, PositionsStayWithinTheLimit) {
    struct Case {
        double x, y;
        double wantX, wantY;
    } cases[] = {
        {1e30, -1e30, FishkaSprite::kPositionLimit, -FishkaSprite::kPositionLimit},
        {std::nan(""), 12.5, 0, 12.5},
        {-3.75, kCoordinateLimit - 0.5, -3.75, kCoordinateLimit - 0.5},
    };
    for (const Case& c : cases) {
        Ref<FishkaSprite> s = stone();
        s->moveToExact(c.x, c.y);
        EXPECT_EQ(s->getPosX(), c.wantX);
        EXPECT_EQ(s->getPosY(), c.wantY);
        EXPECT_EQ(s->getX(), int(c.wantX));
        s->setGlideTarget(c.x, 0);
        tick(s.get(), 3);
        EXPECT_LE(std::fabs(s->getPosX()), FishkaSprite::kPositionLimit);
        // A hit at (0, 0) is allowed only in the case whose x came out as 0.
        EXPECT_FALSE(s->hitTest(0, 0) && c.wantX != 0);
    }
    // Moving 100 past kCoordinateLimit - 10 clamps the exact x to kPositionLimit and the integer x
    // to kCoordinateLimit.
    Ref<FishkaSprite> s = stone();
    s->moveTo(kCoordinateLimit - 10, 0);
    s->moveBy(100, 0);
    EXPECT_EQ(s->getPosX(), FishkaSprite::kPositionLimit);
    EXPECT_EQ(s->getX(), kCoordinateLimit);
}

// A blend of 200 on all channels sets bright before cloning. The clone must carry the bookkeeping
// fields, the exact position, the blend and the very same image pointer.
TEST(FishkaSprite, CloneKeepsTheBookkeeping) {
    Ref<FishkaSprite> s = stone();
    s->slotIndex = 7;
    s->group = 2;
    s->trayType = 11;
    s->laid = true;
    s->moveToExact(12.5, 30.25);
    s->setBlend(100, 200, 200, 200);
    Ref<Sprite> c = adopt(s->clone());
    ASSERT_TRUE(c->instanceOf("FishkaSprite"));
    auto* f = static_cast<FishkaSprite*>(c.get());
    EXPECT_EQ(f->slotIndex, 7);
    EXPECT_EQ(f->group, 2);
    EXPECT_EQ(f->trayType, 11);
    EXPECT_TRUE(f->laid);
    EXPECT_TRUE(f->bright);
    EXPECT_EQ(f->getPosX(), 12.5);
    EXPECT_EQ(f->getPosY(), 30.25);
    EXPECT_EQ(f->getAlpha(), 100);
    EXPECT_EQ(f->getRed(), 200);
    EXPECT_EQ(f->getImage(), s->getImage());
}

}  // namespace
