// AnimateSprite: frame runs (looping, one-shot, ping-pong), frame timing, glides and fades.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestUtil.h"
#include "sprites/AnimateSprite.h"

using namespace spritetest;

namespace {

// A sheet of `frames` frames of 4 x 4 in one row; frame f is coloured 0xFF0000ff + f.
Ref<AnimateSprite> sheet(int frames, int cols = 0) {
    // With no column count the frames lie in a single row, so cols equals frames.
    if (cols == 0) cols = frames;
    // Rounds up so a partial last row still gets a row: 5 frames in 2 columns give 3 rows, 4
    // frames in 2 columns give 2.
    const int rows = (frames + cols - 1) / cols;
    // Each 4 x 4 cell is painted 0xFF000000 plus its frame index (y / 4) * cols + x / 4; with 2
    // columns the pixel at (6, 6) is row 1, column 1, so 0xFF000003, which the paint test reads
    // back.
    Ref<Image> img = painted(4 * cols, 4 * rows, [cols](int x, int y) { return 0xFF000000u + uint32_t((y / 4) * cols + x / 4); });
    Ref<AnimateSprite> s = adopt(new AnimateSprite());
    s->setFrames(img.get(), cols, rows);
    Rectangle out;
    // One update at tick -1, before any tick the tests use, so each test's own updates start from
    // a sprite that has already been through an update.
    s->update(-1, out);
    return s;
}

// Updates once per tick from firstTick on and records the frame after each, so entry i is the
// frame shown after tick firstTick + i.
std::vector<int> run(AnimateSprite* s, int ticks, int firstTick = 0) {
    std::vector<int> shown;
    for (int t = firstTick; t < firstTick + ticks; ++t) {
        Rectangle out;
        s->update(t, out);
        shown.push_back(s->getFrame());
    }
    return shown;
}

}  // namespace

TEST(AnimateSprite, FrameRuns) {
    struct Case {
        const char* what;
        int frames, step;
        bool loop, pingPong;
        std::vector<int> want;
    };
    // The expected runs follow the step through the frame count: by two over five frames goes 0,
    // 2, 4, then wraps to 1, 3, 0, 2; ping-pong over three frames shows 2 and 0 twice before
    // turning back; a backwards one-shot already on frame 0 stays there.
    const Case cases[] = {
        {"looping forwards", 4, 1, true, false, {1, 2, 3, 0, 1, 2}},
        {"looping backwards", 4, -1, true, false, {3, 2, 1, 0, 3, 2}},
        {"looping by two", 5, 2, true, false, {2, 4, 1, 3, 0, 2}},
        {"one-shot stops on the last frame", 3, 1, false, false, {1, 2, 2, 2}},
        {"one-shot backwards stops on frame 0", 3, -1, false, false, {0, 0, 0}},
        {"ping-pong holds each end twice", 3, 1, true, true, {1, 2, 2, 1, 0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        Ref<AnimateSprite> s = sheet(c.frames);
        s->setPingPong(c.pingPong);
        s->setStep(c.step, c.loop);
        // Each run starts at tick 0 and lasts as many ticks as there are expected frames.
        EXPECT_EQ(run(s.get(), int(c.want.size())), c.want) << c.what;
    }
}

TEST(AnimateSprite, OneShotClearsPendingOnTheUpdateThatStops) {
    Ref<AnimateSprite> s = sheet(3);
    s->setStep(1, false);
    // A one-shot counts as animating as soon as it is asked for, before any update has moved a
    // frame.
    EXPECT_TRUE(s->isAnimating());
    Rectangle out;
    s->update(0, out);  // frame 1
    EXPECT_TRUE(s->isAnimating());
    s->update(1, out);  // frame 2, still running
    EXPECT_TRUE(s->isAnimating());
    s->update(2, out);  // passes the end: stops on 2 with step 0
    EXPECT_EQ(s->getFrame(), 2);
    EXPECT_EQ(s->getStep(), 0);
    EXPECT_FALSE(s->isAnimating());
}

TEST(AnimateSprite, PingPongIsNeverBusy) {
    Ref<AnimateSprite> s = sheet(3);
    s->setPingPong(true);
    s->setStep(1, false);  // even a one-shot request: ping-pong keeps it from pending
    EXPECT_FALSE(s->isAnimating());
    for (int t = 0; t < 10; ++t) {
        Rectangle out;
        s->update(t, out);
        EXPECT_FALSE(s->isAnimating());
    }
}

TEST(AnimateSprite, FrameTimingStepsOnMultiplesOfDelayPlusPause) {
    Ref<AnimateSprite> s = sheet(50);
    s->setStep(1, true);
    // Delay 3 plus pause 2 makes a period of 5 ticks, so over ticks 1 to 20 the frame changes only
    // on 5, 10, 15 and 20; 50 frames keep those four steps from wrapping.
    s->setFrameTiming(3, 2);
    std::vector<int> steppedOn;
    for (int t = 1; t <= 20; ++t) {
        const int before = s->getFrame();
        Rectangle out;
        s->update(t, out);
        // Only ticks where the frame actually changed are recorded, which is how the step ticks
        // are found.
        if (s->getFrame() != before) steppedOn.push_back(t);
    }
    EXPECT_EQ(steppedOn, (std::vector<int>{5, 10, 15, 20}));
}

TEST(AnimateSprite, FrameStepsReportTheirArea) {
    Ref<AnimateSprite> s = sheet(4);
    s->moveTo(10, 10);
    Rectangle drop;
    // This update takes the area reported for the move, so the next update starts from an idle
    // sprite.
    s->update(0, drop);
    Rectangle out;
    EXPECT_FALSE(s->update(1, out));  // idle: nothing
    s->setStep(1, true);
    ASSERT_TRUE(s->update(2, out));
    // The reported area is one 4 x 4 frame at the sprite's position, not the whole sheet.
    EXPECT_TRUE(sameRect(out, 10, 10, 4, 4));
}

TEST(AnimateSprite, GlideShrinksItsStepsAndLandsExactly) {
    Ref<AnimateSprite> s = sheet(1);
    s->moveTo(100, 50);
    s->glideTo(110, 50, 4);
    EXPECT_TRUE(s->isAnimating());
    // The first step is 10 / 4 = 2, so the next position is 102 before any update.
    EXPECT_EQ(s->nextX(), 102);
    std::vector<int> steps;
    int last = 100;
    for (int t = 0; t < 4; ++t) {
        Rectangle out;
        s->update(t, out);
        steps.push_back(s->getX() - last);
        last = s->getX();
        EXPECT_EQ(s->isAnimating(), t < 3) << "pending until the landing update, t=" << t;
    }
    // The expected steps match dividing the remaining distance by the remaining steps each time:
    // 10 / 4 = 2, 8 / 3 = 2, 6 / 2 = 3, 3 / 1 = 3, landing on 110 exactly.
    EXPECT_EQ(steps, (std::vector<int>{2, 2, 3, 3}));
    EXPECT_EQ(s->getX(), 110);
    EXPECT_EQ(s->getGlideSteps(), 0);
    // After landing no glide steps remain and nextX reports the position itself.
    EXPECT_EQ(s->nextX(), 110);
    Rectangle out;
    EXPECT_FALSE(s->update(9, out));  // arrived: quiet again
}

TEST(AnimateSprite, GlideTowardsNegativeDistancesTruncatesTowardsZero) {
    Ref<AnimateSprite> s = sheet(1);
    s->moveTo(0, 0);
    s->glideTo(-10, -7, 3);
    std::vector<int> xs, ys;
    for (int t = 0; t < 3; ++t) {
        Rectangle out;
        s->update(t, out);
        xs.push_back(s->getX());
        ys.push_back(s->getY());
    }
    // Integer division truncating towards zero gives -10 / 3 = -3, then -7 / 2 = -3 to reach -6,
    // then -4 / 1 to reach -10; for y, -7 / 3 = -2, -5 / 2 = -2 to reach -4, then -3 to reach -7.
    EXPECT_EQ(xs, (std::vector<int>{-3, -6, -10}));
    EXPECT_EQ(ys, (std::vector<int>{-2, -4, -7}));
}

TEST(AnimateSprite, MoveDuringAGlideEndsIt) {
    Ref<AnimateSprite> s = sheet(1);
    s->moveTo(0, 0);
    s->glideTo(40, 0, 4);
    Rectangle out;
    s->update(0, out);
    s->moveTo(5, 5);
    // The target follows the move at once, away from the glide's 40, 0.
    EXPECT_EQ(s->getTargetX(), 5);
    EXPECT_EQ(s->getTargetY(), 5);
    for (int t = 1; t < 6; ++t) s->update(t, out);
    EXPECT_EQ(s->getX(), 5);  // the remaining glide steps land on the spot itself
    EXPECT_EQ(s->getY(), 5);
}

TEST(AnimateSprite, Fades) {
    // fadeTo(a, n) reaches a in n changed frames; 0 means one frame.
    struct Case {
        int steps;
        std::vector<int> want;
    };
    // From 128 to 0 over 3 steps: 128 / 3 = 42 gives 86, 86 / 2 = 43 gives 43, then 0; with 0 or 1
    // steps the first update goes straight to 0.
    const Case cases[] = {
        {4, {96, 64, 32, 0}},
        {3, {86, 43, 0}},
        {0, {0}},
        {1, {0}},
    };
    for (const Case& c : cases) {
        Ref<AnimateSprite> s = sheet(1);
        s->setBlend(128, 128, 128, 128);
        s->fadeTo(0, c.steps);
        std::vector<int> alphas;
        for (size_t t = 0; t < c.want.size(); ++t) {
            Rectangle out;
            // Every fade update reports a change, the last one included.
            EXPECT_TRUE(s->update(int(t), out));
            alphas.push_back(s->getAlpha());
        }
        EXPECT_EQ(alphas, c.want) << "steps " << c.steps;
        // The fade is over once the listed frames have run.
        EXPECT_FALSE(s->isAnimating());
    }
}

TEST(AnimateSprite, FadeMinusOneKeepsThePreviousLength) {
    Ref<AnimateSprite> s = sheet(1);
    s->setBlend(0, 128, 128, 128);
    s->fadeTo(128, 4);
    Rectangle out;
    s->update(0, out);  // 32, three steps left
    EXPECT_EQ(s->getAlpha(), 32);
    s->fadeTo(0, -1);   // back down over the remaining three
    // Passing -1 keeps the three steps left from the earlier fade.
    EXPECT_EQ(s->getFadeSteps(), 3);
    std::vector<int> alphas;
    for (int t = 1; t <= 3; ++t) {
        s->update(t, out);
        alphas.push_back(s->getAlpha());
    }
    // From 32 down over three steps: 32 / 3 = 10 gives 22, 22 / 2 = 11 gives 11, then 0.
    EXPECT_EQ(alphas, (std::vector<int>{22, 11, 0}));
}

TEST(AnimateSprite, FadeWithoutABlendCountsDownButChangesNothing) {
    Ref<AnimateSprite> s = sheet(1);
    s->fadeTo(0, 3);
    for (int t = 0; t < 3; ++t) {
        Rectangle out;
        s->update(t, out);
    }
    // Without setBlend the blend stays null: the steps still run out, yet alpha stays at 128 and
    // nothing counts as animating.
    EXPECT_EQ(s->getFadeSteps(), 0);
    EXPECT_EQ(s->getBlend(), nullptr);
    EXPECT_FALSE(s->isAnimating());
    EXPECT_EQ(s->getAlpha(), 128);
}

TEST(AnimateSprite, PlainBlendAndMovesNeverStartAnimations) {
    Ref<AnimateSprite> s = sheet(1);
    s->setBlend(50, 128, 128, 128);
    s->moveBy(3, 4);
    s->setLocation(7, 7);
    // setBlend sets the target alpha directly, and setLocation after moveBy sets the target to 7,
    // so neither sets up a move or fade in steps.
    EXPECT_EQ(s->getTargetAlpha(), 50);
    EXPECT_EQ(s->getTargetX(), 7);
    Rectangle out;
    s->update(0, out);
    // Update 0 takes up the change; after that nothing is left to report.
    EXPECT_FALSE(s->update(1, out));
    EXPECT_FALSE(s->isAnimating());
}

TEST(AnimateSprite, SetFrameClampsOnlyFromAbove) {
    Ref<AnimateSprite> s = sheet(4);
    // With 4 frames the highest is 3, so 9 clamps to 3, while -1 is kept as it is.
    s->setFrame(9);
    EXPECT_EQ(s->getFrame(), 3);
    s->setFrame(-1);
    EXPECT_EQ(s->getFrame(), -1);
}

TEST(AnimateSprite, ConfigureParameters) {
    Ref<Image> img = solid(40, 20, 0xFF000000);
    struct Case {
        std::vector<int> params;
        int cols, rows, frame, step;
        bool visible, pingPong;
    };
    // The first two values are x and y; the next two are columns and rows, 1 each when missing or
    // 0; the fifth is the start frame, and -1 there leaves the sprite hidden; the eight-value case
    // comes out with step 2 and ping-pong on.
    const Case cases[] = {
        {{1, 2}, 1, 1, 0, 0, true, false},
        {{1, 2, 0, 0}, 1, 1, 0, 0, true, false},
        {{1, 2, 4, 2, 3}, 4, 2, 3, 0, true, false},
        {{1, 2, 4, 2, -1}, 4, 2, -1, 0, false, false},   // created hidden
        {{1, 2, 4, 2, 0, 5, 0}, 4, 2, 0, 0, true, false}, // 5-7 need 8 parameters
        {{1, 2, 4, 2, 0, 5, 1, 2}, 4, 2, 0, 2, true, true},
    };
    for (const Case& c : cases) {
        Ref<AnimateSprite> s = adopt(new AnimateSprite());
        Images images{img.get()};
        IntArray p(int(c.params.size()));
        for (size_t i = 0; i < c.params.size(); ++i) p[int(i)] = c.params[i];
        s->configure(images.list, p);
        EXPECT_EQ(s->getCols(), c.cols);
        EXPECT_EQ(s->getRows(), c.rows);
        // Frame size is the sheet size divided by the grid: 40 x 20 over 4 x 2 gives 10 x 10.
        EXPECT_EQ(s->getWidth(), 40 / c.cols);
        EXPECT_EQ(s->getHeight(), 20 / c.rows);
        EXPECT_EQ(s->getFrameCount(), c.cols * c.rows);
        EXPECT_EQ(s->getFrame(), c.frame);
        EXPECT_EQ(s->getStep(), c.step);
        EXPECT_EQ(s->isVisible(), c.visible);
        EXPECT_EQ(s->isPingPong(), c.pingPong);
        EXPECT_EQ(s->getX(), 1);
        // Configure leaves none of these cases animating; the only one with a step has ping-pong
        // on.
        EXPECT_FALSE(s->isAnimating());
    }
}

TEST(AnimateSprite, ConfiguredDelayTimesTheSteps) {
    Ref<Image> img = solid(40, 4, 0xFF000000);
    Ref<AnimateSprite> s = adopt(new AnimateSprite());
    Images images{img.get()};
    // Ten 4 x 4 frames in one row; with sixth value 2 and eighth value 1 the frame advances by one
    // on every second tick.
    Params p{0, 0, 10, 1, 0, 2, 0, 1};
    s->configure(images.list, p.ints);
    // From tick 1 the frame changes on ticks 2, 4 and 6, giving 0, 1, 1, 2, 2, 3.
    EXPECT_EQ(run(s.get(), 6, 1), (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

TEST(AnimateSprite, PaintsOnlyTheCurrentFrame) {
    Ref<AnimateSprite> s = sheet(4, 2);  // 2 x 2 grid of 4 x 4 frames
    s->moveTo(3, 3);
    s->setFrame(3);  // column 1, row 1
    Rectangle out;
    s->update(0, out);
    Ref<Image> target = solid(12, 12, 0xFFFFFFFF);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    s->paint(g.get());
    g->dispose();
    // Frame 3 has colour 0xFF000003 and at position 3, 3 fills 3 to 6 on both axes.
    EXPECT_EQ(pixel(target.get(), 3, 3), 0xFF000003u);
    EXPECT_EQ(pixel(target.get(), 6, 6), 0xFF000003u);
    EXPECT_EQ(pixel(target.get(), 2, 3), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(target.get(), 7, 7), 0xFFFFFFFFu);  // the other frames stay off
    EXPECT_EQ(pixel(target.get(), 0, 0), 0xFFFFFFFFu);
}

TEST(AnimateSprite, HitTestReadsTheCurrentFrame) {
    // Frame 0 opaque, frame 1 transparent.
    Ref<Image> img = painted(8, 4, [](int x, int) { return x < 4 ? 0xFF000000u : 0u; });
    Ref<AnimateSprite> s = adopt(new AnimateSprite());
    s->setFrames(img.get(), 2, 1);
    s->moveTo(10, 10);
    EXPECT_TRUE(s->hitTest(11, 11));
    EXPECT_FALSE(s->hitTest(14, 11));  // outside the frame, though inside the sheet
    s->setFrame(1);
    // Frame 1 is fully transparent, so the same point no longer hits.
    EXPECT_FALSE(s->hitTest(11, 11));
}

TEST(AnimateSprite, CloneIsAnAnimateSpriteWithoutFadeOrPingPong) {
    Ref<AnimateSprite> s = sheet(4);
    s->setBlend(128, 128, 128, 128);
    s->fadeTo(0, 10);
    s->setPingPong(true);
    s->setStep(1, true);
    s->setFrame(2);
    Ref<Sprite> c = adopt(s->clone());
    // Checked first so the static_cast below applies to an AnimateSprite.
    ASSERT_TRUE(c->instanceOf("AnimateSprite"));
    auto* a = static_cast<AnimateSprite*>(c.get());
    EXPECT_EQ(a->getFrame(), 2);
    EXPECT_EQ(a->getStep(), 1);
    // The clone keeps frame, step, frame count and image but starts with no fade steps and
    // ping-pong off.
    EXPECT_EQ(a->getFadeSteps(), 0);
    EXPECT_FALSE(a->isPingPong());
    EXPECT_EQ(a->getFrameCount(), 4);
    EXPECT_EQ(a->getImage(), s->getImage());
}
