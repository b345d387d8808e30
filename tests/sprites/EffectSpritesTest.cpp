// The effect sprites and the bitmap scaler.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "SpriteTestUtil.h"
#include "sprites/BitmapScaler.h"
#include "sprites/FaderSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/MeltSprite.h"
#include "sprites/MessageSprite.h"
#include "sprites/SparkleSprite.h"

using namespace spritetest;

namespace {

const double kPi = 3.141592653589793;

// Each pixel distinct: 0xFF000000 | x << 8 | y.
Ref<Image> grid(int w, int h) {
    return painted(w, h, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); });
}

Ref<FaderSprite> fader(int w, int h) {
    Ref<Image> pic = painted(w, h, [](int x, int y) { return 0xC8000000u | uint32_t(x) << 8 | uint32_t(y); });
    Ref<FaderSprite> f = adopt(new FaderSprite());
    Images images{pic.get()};
    Params p{0, 0};
    f->configure(images.list, p.ints);
    return f;
}

}  // namespace

TEST(FaderSprite, SoftEdgeWidth) {
    struct Case {
        int width, soft;
    };
    for (Case c : {Case{12, 5}, Case{60, 20}, Case{3, 5}, Case{16, 5}, Case{18, 6}})
        EXPECT_EQ(fader(c.width, 2)->softWidth(), c.soft) << c.width;
}

TEST(FaderSprite, IdleShowsThePicture) {
    Ref<FaderSprite> f = fader(12, 3);
    EXPECT_EQ(f->getEdge(), -1);
    EXPECT_EQ(pixel(f->getImage(), 4, 1), pixel(f->getSource(), 4, 1));
    Rectangle out;
    f->update(0, out);
    EXPECT_FALSE(f->update(1, out));  // idle: nothing changes
}

TEST(FaderSprite, RevealWipe) {
    Ref<FaderSprite> f = fader(60, 2);  // soft edge 20
    f->startWipe(8, true);
    for (int x = 0; x < 60; ++x) ASSERT_EQ(pixel(f->getImage(), x, 0) >> 24, 0u);
    for (int frame = 0; frame < 5; ++frame) {
        Rectangle out;
        EXPECT_TRUE(f->update(frame, out));
    }
    // edge = 40: columns left of 40 - 20 are the picture itself, then the ramp.
    ASSERT_EQ(f->getEdge(), 40);
    for (int x = 0; x < 20; ++x) ASSERT_EQ(pixel(f->getImage(), x, 1), pixel(f->getSource(), x, 1)) << x;
    for (int x = 20; x <= 40; ++x) {
        const uint32_t want = (0xC8u * uint32_t(40 - x) / 20) << 24 | uint32_t(x) << 8 | 1u;
        ASSERT_EQ(pixel(f->getImage(), x, 1), want) << x;
    }
    for (int x = 41; x < 60; ++x) ASSERT_EQ(pixel(f->getImage(), x, 1) >> 24, 0u) << x;
}

TEST(FaderSprite, HideWipe) {
    Ref<FaderSprite> f = fader(12, 1);  // soft edge 5
    f->startWipe(3, false);
    Rectangle out;
    for (int frame = 0; frame < 3; ++frame) f->update(frame, out);
    ASSERT_EQ(f->getEdge(), 9);
    // Columns before 9 - 5 are gone; 4..9 ramp up to the picture's alpha; beyond, untouched.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(f->getImage(), x, 0) >> 24, 0u) << x;
    for (int x = 4; x <= 9; ++x) EXPECT_EQ(pixel(f->getImage(), x, 0) >> 24, 0xC8u * uint32_t(5 + x - 9) / 5) << x;
    for (int x = 10; x < 12; ++x) EXPECT_EQ(pixel(f->getImage(), x, 0), pixel(f->getSource(), x, 0)) << x;
    f->restore();
    EXPECT_EQ(pixel(f->getImage(), 0, 0), pixel(f->getSource(), 0, 0));
}

TEST(FaderSprite, AHiddenFaderDoesNotWipe) {
    Ref<FaderSprite> f = fader(12, 1);
    f->startWipe(3, true);
    f->setVisible(false);
    Rectangle out;
    f->update(0, out);
    EXPECT_EQ(f->getEdge(), 0);
}

TEST(MeltSprite, FragmentCounts) {
    struct Case {
        int w, h, minFragment;
        int count, size;
    };
    const Case cases[] = {
        {100, 100, 0, 400, 5},     // 10000 / 500 = 20, root 4.47, up to 5: a 20 x 20 grid
        {100, 100, 8, 169, 8},     // 13 x 13, the last row and column reach past the area
        {1000, 1000, 0, 500, 45},  // 23 x 23 would be 529: stops at 500
        {10, 10, 0, 100, 1},       // 100 / 500 = 0: one-pixel fragments
        {3, 7, 20, 1, 20},
    };
    for (const Case& c : cases) {
        Ref<Image> img = solid(c.w, c.h, 0xFF00FF00);
        Ref<MeltSprite> m = adopt(new MeltSprite());
        m->startMelt(img.get(), 0, 0, c.minFragment, nullptr);
        EXPECT_EQ(m->getFragmentCount(), c.count) << c.w << "x" << c.h;
        EXPECT_EQ(m->getFragmentSize(), c.size) << c.w << "x" << c.h;
    }
}

TEST(MeltSprite, FragmentsCoverTheAreaRowByRow) {
    Ref<Image> img = solid(200, 100, 0xFF00FF00);
    Ref<MeltSprite> m = adopt(new MeltSprite());
    Rectangle area(50, 20, 100, 100);
    m->startMelt(img.get(), 1.5f, 0.2f, 8, &area);
    ASSERT_EQ(m->getFragmentCount(), 169);
    const MeltSprite::Fragment& first = m->fragmentAt(0);
    const MeltSprite::Fragment& second = m->fragmentAt(1);
    const MeltSprite::Fragment& nextRow = m->fragmentAt(13);
    EXPECT_EQ(first.sx, 50);
    EXPECT_EQ(first.sy, 20);
    EXPECT_EQ(second.sx, 58);
    EXPECT_EQ(nextRow.sx, 50);
    EXPECT_EQ(nextRow.sy, 28);
    EXPECT_EQ(nextRow.py, 8 * 65536);
    EXPECT_EQ(first.vx, int(1.5 * 65536));
    EXPECT_EQ(first.vy, 65536);  // drift y rounds to 0, at least 1
    EXPECT_EQ(first.flags, 0x34);
    EXPECT_EQ(first.lifeStep, 15);
    EXPECT_TRUE(first.active);
}

TEST(MeltSprite, EveryFragmentBurstsOnTheFirstFrameAndTheMeltEnds) {
    Ref<Image> img = solid(40, 40, 0xFF00FF00);
    Ref<MeltSprite> m = adopt(new MeltSprite());
    m->startMelt(img.get(), 0, 1, 0, nullptr);
    Rectangle out;
    m->update(0, out);
    for (int i = 0; i < m->getFragmentCount(); ++i) {
        const MeltSprite::Fragment& f = m->fragmentAt(i);
        ASSERT_TRUE(f.active);
        ASSERT_EQ(f.flags, 0x04);  // opacity and relaunch spent
        ASSERT_GE(f.life, 58);
        ASSERT_LE(f.life, 64);
        ASSERT_TRUE(f.lifeStep == 1 || f.lifeStep == 2);
        ASSERT_EQ(f.ay, 42598);
    }
    int frames = 1;
    while (m->isVisible() && frames < 200) {
        m->update(frames++, out);
        // The bounds always hold every active fragment, 2 pixels to spare.
        const Rectangle b = m->getBounds();
        for (int i = 0; i < m->getFragmentCount(); ++i) {
            const MeltSprite::Fragment& f = m->fragmentAt(i);
            if (!f.active) continue;
            ASSERT_GE(f.px / 65536 - 2, b.x);
            ASSERT_LE(f.px / 65536 + f.sw + 2, b.x + b.width);
        }
    }
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->activeCount(), 0);
    EXPECT_LE(frames, 66);  // life at most 64, falling by at least 1 a frame
}

TEST(MeltSprite, FragmentAlpha) {
    struct Case {
        int life, flags, alpha;
    };
    const Case cases[] = {{40, 0, 128}, {32, 0, 128}, {31, 0, 124}, {20, 0, 80}, {20, 0x10, 128}, {1, 0, 4}};
    for (const Case& c : cases) {
        MeltSprite::Fragment f;
        f.life = int16_t(c.life);
        f.flags = uint8_t(c.flags);
        EXPECT_EQ(MeltSprite::fragmentAlpha(f), c.alpha) << c.life;
    }
}

TEST(MeltSprite, PaintsEachFragmentAtItsPlace) {
    Ref<Image> img = painted(10, 10, [](int x, int) { return x < 5 ? 0xFFFF0000u : 0xFF0000FFu; });
    Ref<MeltSprite> m = adopt(new MeltSprite());
    m->moveTo(20, 20);
    m->startMelt(img.get(), 0, 1, 5, nullptr);
    ASSERT_EQ(m->getFragmentCount(), 4);
    Rectangle out;
    m->update(0, out);  // shown; fragments not yet moved
    Ref<Image> target = solid(60, 60, 0xFFFFFFFF);
    target->setTransparent(false);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    m->paint(g.get());
    g->dispose();
    // Every fragment moved by its first velocity, (0, 1) pixels; alpha 128 while life is high.
    EXPECT_EQ(pixel(target.get(), 20, 21), 0xFFFF0000u);
    EXPECT_EQ(pixel(target.get(), 29, 21), 0xFF0000FFu);
    Ref<Sprite> c = adopt(m->clone());
    ASSERT_TRUE(c->instanceOf("MeltSprite"));
    EXPECT_EQ(static_cast<MeltSprite*>(c.get())->getFragmentCount(), 0);
}

TEST(MeltSprite, AnEmptyAreaMakesNoFragments) {
    Ref<Image> img = solid(10, 10, 0xFF00FF00);
    Ref<MeltSprite> m = adopt(new MeltSprite());
    Rectangle none(0, 0, 0, 10);
    m->startMelt(img.get(), 0, 0, 0, &none);
    EXPECT_EQ(m->getFragmentCount(), 0);
    Rectangle out;
    m->update(0, out);
    EXPECT_FALSE(m->isVisible());
}

TEST(BitmapScaler, QuarterTurnsAreExact) {
    Ref<Image> src = grid(5, 3);
    BitmapScaler scaler(src.get());
    struct Case {
        double degrees;
        int turn;  // clockwise quarter turns
    };
    const Case cases[] = {{90, 1}, {-270, 1}, {180, 2}, {-180, 2}, {270, 3}, {-90.7, 3}};
    for (const Case& c : cases) {
        Image* out = scaler.rotateScale(c.degrees * kPi / 180, nullptr, true, 1.0);
        ASSERT_NE(out, nullptr);
        const int w = c.turn == 2 ? 5 : 3, h = c.turn == 2 ? 3 : 5;
        ASSERT_EQ(out->getWidth(), w) << c.degrees;
        ASSERT_EQ(out->getHeight(), h) << c.degrees;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                int dx = 0, dy = 0;
                if (c.turn == 1) { dx = 2 - y; dy = x; }
                if (c.turn == 2) { dx = 4 - x; dy = 2 - y; }
                if (c.turn == 3) { dx = y; dy = 4 - x; }
                ASSERT_EQ(pixel(out, dx, dy), pixel(src.get(), x, y)) << c.degrees << ": " << x << "," << y;
            }
    }
}

TEST(BitmapScaler, TheGeneralPathAgreesWithTheExactTurns) {
    // -90 degrees exactly rounds to -89 whole degrees, so it takes the sampling path; with
    // nearest sampling it must land on the same pixels as the exact 270-degree copy.
    Ref<Image> src = grid(7, 4);
    BitmapScaler a(src.get()), b(src.get());
    Image* exact = a.rotateScale(270 * kPi / 180, nullptr, false, 1.0);
    Image* sampled = b.rotateScale(-90 * kPi / 180, nullptr, false, 1.0);
    ASSERT_EQ(sampled->getWidth(), exact->getWidth());
    ASSERT_EQ(sampled->getHeight(), exact->getHeight());
    for (int i = 0; i < 28; ++i) ASSERT_EQ(sampled->pixels()[i], exact->pixels()[i]) << i;
}

TEST(BitmapScaler, RotateScaleSampling) {
    Ref<Image> src = grid(4, 4);
    BitmapScaler scaler(src.get());
    // Angle 0, factor 1 (not a quarter turn): both samplings give the source back.
    for (bool smooth : {false, true}) {
        Image* same = scaler.rotateScale(0, nullptr, smooth, 1.0);
        ASSERT_EQ(same->getWidth(), 4);
        for (int i = 0; i < 16; ++i) ASSERT_EQ(same->pixels()[i], src->pixels()[i]) << smooth;
    }
    // Factor 2, nearest: the corner pixels map to corners 2 apart.
    Image* big = scaler.rotateScale(0, nullptr, false, 2.0);
    ASSERT_EQ(big->getWidth(), 7);  // corners 0 and 3 map to 0 and 6
    EXPECT_EQ(pixel(big, 0, 0), pixel(src.get(), 0, 0));
    EXPECT_EQ(pixel(big, 6, 6), pixel(src.get(), 3, 3));
    EXPECT_EQ(pixel(big, 2, 4), pixel(src.get(), 1, 2));
    // Factor 2, smooth: between two pixels the colour is their mix.
    Ref<Image> two = painted(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFF0000C8u; });
    BitmapScaler mixer(two.get());
    Image* mixed = mixer.rotateScale(0, nullptr, true, 2.0);
    ASSERT_EQ(mixed->getWidth(), 3);
    EXPECT_EQ(pixel(mixed, 1, 0), 0xFF000064u);
    // 45 degrees: the result grows and its corners lie outside the source: transparent.
    Image* turned = scaler.rotateScale(kPi / 4, nullptr, false, 1.0);
    EXPECT_GT(turned->getWidth(), 4);
    EXPECT_EQ(pixel(turned, 0, 0), 0u);
    EXPECT_EQ(pixel(turned, turned->getWidth() / 2, turned->getHeight() / 2) >> 24, 0xFFu);
    EXPECT_EQ(scaler.rotateScale(1.0, nullptr, true, 0.0), nullptr);
}

TEST(BitmapScaler, ScaleQualities) {
    // A checkerboard of black and white.
    Ref<Image> board = painted(8, 8, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    BitmapScaler scaler(board.get());
    Image* nearest = scaler.scale(4, 4, nullptr, 0);
    ASSERT_EQ(nearest->getWidth(), 4);
    const uint32_t p = pixel(nearest, 0, 0);
    EXPECT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu);
    Image* averaged = scaler.scale(4, 4, nullptr, 1);
    EXPECT_EQ(pixel(averaged, 1, 2), 0xFF808080u);  // (0 + 255) / 2, rounded
    // Growing a picture with a transparent neighbour keeps the colour (no dark fringe).
    Ref<Image> dot = painted(2, 1, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0x00000000u; });
    BitmapScaler grow(dot.get());
    Image* wide = grow.scale(8, 1, nullptr, 1);
    for (int x = 0; x < 8; ++x) {
        const uint32_t q = pixel(wide, x, 0);
        if (q >> 24) {
            EXPECT_EQ(q & 0xFFFFFF, 0xFF0000u) << x;
        }
    }
    // An area picks part of the source.
    Rectangle area(2, 2, 2, 2);
    Image* part = scaler.scale(2, 2, &area, 0);
    EXPECT_EQ(pixel(part, 0, 0), pixel(board.get(), 2, 2));
    EXPECT_EQ(pixel(part, 1, 0), pixel(board.get(), 3, 2));
}

TEST(MagnifySprite, ScalesCentredOnTheFirstCentre) {
    Ref<Image> pic = solid(100, 60, 0xFF00FF00);
    Ref<MagnifySprite> m = adopt(new MagnifySprite());
    m->setSource(pic.get());
    m->moveTo(300, 200);
    const int cx = 300 + 50, cy = 200 + 30;
    m->startMagnify(10, false, 128, 128, 0, 200, false, 100);
    std::vector<int> widths;
    for (int t = 0; t < 12; ++t) {
        Rectangle out;
        m->update(t, out);
        widths.push_back(m->getWidth());
        EXPECT_EQ(m->getX() + m->getWidth() / 2, cx) << t;
        EXPECT_EQ(m->getY() + m->getHeight() / 2, cy) << t;
    }
    EXPECT_EQ(widths, (std::vector<int>{110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200, 200}));
    EXPECT_EQ(m->getHeight(), 120);
    EXPECT_EQ(m->getCounter(), 10);
    EXPECT_EQ(m->getSource(), pic.get());  // the source is never touched
    EXPECT_EQ(pic->getWidth(), 100);
    Rectangle out;
    EXPECT_FALSE(m->update(20, out));  // the run is over: quiet
}

TEST(MagnifySprite, FadesAndTurns) {
    Ref<Image> pic = grid(6, 2);
    Ref<MagnifySprite> m = adopt(new MagnifySprite());
    m->setSource(pic.get());
    m->moveTo(0, 0);
    // One turn over four frames at full size: each frame is an exact quarter turn.
    m->startMagnify(4, true, 128, 0, 1.0, 100, true, 100);
    Rectangle out;
    m->update(0, out);
    EXPECT_EQ(m->getWidth(), 2);
    EXPECT_EQ(m->getHeight(), 6);
    EXPECT_EQ(m->getAlpha(), 96);
    for (int t = 1; t < 4; ++t) m->update(t, out);
    EXPECT_EQ(m->getWidth(), 6);
    EXPECT_EQ(pixel(m->getImage(), 1, 1), pixel(pic.get(), 1, 1));  // a whole turn: as it was
    EXPECT_EQ(m->getAlpha(), 0);
    EXPECT_FALSE(m->isAnimating());
}

TEST(MagnifySprite, CopyRendered) {
    Ref<Image> pic = grid(4, 4);
    Ref<MagnifySprite> m = adopt(new MagnifySprite());
    m->setSource(pic.get());
    m->moveTo(7, 8);
    Ref<MagnifySprite> copy = adopt(m->copyRendered());
    ASSERT_NE(copy->getSource(), nullptr);
    EXPECT_NE(copy->getSource(), pic.get());
    EXPECT_EQ(pixel(copy->getSource(), 3, 2), pixel(pic.get(), 3, 2));
    EXPECT_EQ(copy->getX(), 7);
    Ref<Sprite> clone = adopt(m->clone());
    ASSERT_TRUE(clone->instanceOf("MagnifySprite"));
    EXPECT_EQ(static_cast<MagnifySprite*>(clone.get())->getSource(), pic.get());
}

namespace {

struct SwingLog {
    std::vector<int> xs, ys;  // where each swing's glide landed
    int hiddenAfter = -1;
};

SwingLog swing(MessageSprite* m, bool keepOpaque) {
    SwingLog log;
    int last = m->getSwings();
    for (int t = 0; t < 200 && m->isVisible(); ++t) {
        Rectangle out;
        m->update(t, out);
        if (keepOpaque && t == 0) m->setBlend(128, 128, 128, 128);  // the owner keeps it opaque
        if (m->getSwings() != last) {
            last = m->getSwings();
            log.xs.push_back(m->getTargetX());
            log.ys.push_back(m->getTargetY());
        }
        if (!m->isVisible()) log.hiddenAfter = m->getSwings();
    }
    return log;
}

Ref<MessageSprite> message(int sway) {
    Ref<Image> pic = solid(20, 10, 0xFFFFFF00);
    Ref<MessageSprite> m = adopt(new MessageSprite());
    m->setFrames(pic.get(), 1, 1);
    m->moveTo(100, 300);
    m->setBlend(128, 128, 128, 128);
    m->setSway(sway);
    return m;
}

}  // namespace

TEST(MessageSprite, ZigZagsUpwardsAndHidesAfterSixteenSwings) {
    Ref<MessageSprite> m = message(4);
    const SwingLog log = swing(m.get(), true);
    ASSERT_EQ(log.xs.size(), 16u);
    for (size_t i = 0; i < log.xs.size(); ++i) {
        EXPECT_EQ(log.xs[i], i % 2 == 0 ? 96 : 100) << i;  // 4 left, 4 right, ...
        EXPECT_EQ(log.ys[i], 300 - 10 * int(i + 1)) << i;  // 10 up per swing
    }
    EXPECT_EQ(log.hiddenAfter, 16);
    EXPECT_FALSE(m->isVisible());
}

TEST(MessageSprite, TheFadeStopsTheSwings) {
    // The first swing starts a 50-frame fade; at alpha 0 the message stops where it is (its
    // owner removes it), after 10 swings of 5 frames.
    Ref<MessageSprite> m = message(-5);
    const SwingLog log = swing(m.get(), false);
    EXPECT_EQ(log.xs.size(), 10u);
    EXPECT_EQ(log.xs[0], 105);
    EXPECT_EQ(m->getAlpha(), 0);
    EXPECT_TRUE(m->isVisible());
    m->restart();
    EXPECT_EQ(m->getSwings(), 0);
    Ref<Sprite> copy = adopt(m->clone());
    ASSERT_TRUE(copy->instanceOf("MessageSprite"));
    EXPECT_EQ(static_cast<MessageSprite*>(copy.get())->getSway(), -5);
}

namespace {

// A sparkle whose random draws come from a script.
class ScriptedSparkle : public SparkleSprite {
public:
    std::deque<double> script;

protected:
    double nextRandom() override {
        if (script.empty()) return 0.5;
        const double v = script.front();
        script.pop_front();
        return v;
    }
};

Ref<ScriptedSparkle> sparkle(std::initializer_list<double> draws) {
    Ref<Image> sheet = solid(16, 4, 0xFFFFFFFF);
    Ref<ScriptedSparkle> s = adopt(new ScriptedSparkle());
    s->setFrames(sheet.get(), 4, 1);
    s->setVisible(false);
    s->script.assign(draws);
    return s;
}

}  // namespace

TEST(SparkleSprite, StartPlacesItOnItsCircle) {
    // angle 0.25 turn, radius 0.5 -> 12.5, spin 0.8 -> +0.1, twinkle 0.15 -> 3, frame 0.5 -> 2.
    Ref<ScriptedSparkle> s = sparkle({0.25, 0.5, 0.8, 0.15, 0.5});
    s->startSparkle(100, 200, 100, 100);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getAlpha(), 0);
    EXPECT_EQ(s->getStep(), 1);
    EXPECT_EQ(s->getFrame(), 2);
    EXPECT_EQ(s->getTwinkle(), 3);
    EXPECT_NEAR(s->getRadius(), 12.5, 1e-9);
    EXPECT_EQ(s->getX(), 100 + 0 - 2);   // cos(90 degrees) * 12.5 truncates to 0
    EXPECT_EQ(s->getY(), 200 + 12 - 2);  // sin(90 degrees) * 12.5 truncates to 12
}

TEST(SparkleSprite, TwinklesInAndOut) {
    Ref<ScriptedSparkle> s = sparkle({0.0, 0.0, 0.2, 0.15, 0.0, 0.5, 0.25});
    s->startSparkle(100, 200, 100, 100);
    ASSERT_EQ(s->getStep(), -1);  // spin (0.2 - 0.5) / 3 < 0 runs the frames backwards
    Rectangle out;
    // While it waits to fade in, it does not move but its goal rises.
    for (int t = 0; t < 2; ++t) s->update(t, out);
    EXPECT_EQ(s->getCenterY(), 200);
    EXPECT_EQ(s->getGoalY(), 96);
    s->update(2, out);  // twinkle reaches 0: fade in over 20, then wait 20 + t (t = 10)
    EXPECT_EQ(s->getTargetAlpha(), 128);
    EXPECT_EQ(s->getTwinkle(), 30);
    // Fading in, it moves a tenth of the way to the goal each frame (at least a pixel).
    EXPECT_EQ(s->getCenterY(), 200 + (96 - 200) / 10);
    for (int t = 3; t < 32; ++t) s->update(t, out);
    EXPECT_EQ(s->getAlpha(), 128);  // faded in after 20 frames
    EXPECT_EQ(s->getTwinkle(), 1);
    s->update(32, out);
    // Now fading out over 20 + trunc(0.25 * 20) frames, the first step taken at once.
    EXPECT_EQ(s->getTwinkle(), 0);
    EXPECT_EQ(s->getTargetAlpha(), 0);
    EXPECT_EQ(s->getFadeSteps(), 24);
    EXPECT_EQ(s->getAlpha(), 128 - 128 / 25);
}

TEST(SparkleSprite, AFirstTwinkleOfZeroNeverFadesIn) {
    Ref<ScriptedSparkle> s = sparkle({0.0, 0.0, 0.9, 0.0, 0.0});
    s->startSparkle(50, 50, 50, 0);
    Rectangle out;
    for (int t = 0; t < 100; ++t) s->update(t, out);
    EXPECT_EQ(s->getAlpha(), 0);
    EXPECT_EQ(s->getTargetAlpha(), 0);
    EXPECT_LT(s->getCenterY(), 0);  // it keeps rising after its goal
}
