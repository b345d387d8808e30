// ButtonSprite and RectButtonSprite: the state table, hover, click test, suspend.
#include <gtest/gtest.h>

#include "SpriteTestUtil.h"
#include "sprites/ButtonSprite.h"

using namespace spritetest;

namespace {

// A 3-frame button sheet (frames 10 x 6) configured as the content does: x y 3 1 1 0 2 [state].
Ref<ButtonSprite> button(std::initializer_list<int> params) {
    // Three 10 x 6 frames, each coloured 0xFF000000 plus its index x / 10.
    Ref<Image> img = painted(30, 6, [](int x, int) { return 0xFF000000u + uint32_t(x / 10); });
    Ref<ButtonSprite> b = adopt(new ButtonSprite());
    Images images{img.get()};
    Params p(params);
    b->configure(images.list, p.ints);
    return b;
}

}  // namespace

TEST(ButtonSprite, StartsHiddenAndDisabledUntilAStateIsSet) {
    Ref<ButtonSprite> fresh = adopt(new ButtonSprite());
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_FALSE(fresh->isShown());
    EXPECT_EQ(fresh->getState(), 0);

    // With seven values the geometry is set, width 30 / 3 = 10 and x 40, yet the button stays
    // hidden in state 0.
    Ref<ButtonSprite> seven = button({40, 50, 3, 1, 1, 0, 2});  // no p7
    EXPECT_FALSE(seven->isVisible());
    EXPECT_EQ(seven->getState(), 0);
    EXPECT_EQ(seven->getWidth(), 10);
    EXPECT_EQ(seven->getX(), 40);

    // An eighth value of 1 puts it in state 1, visible on frame 0.
    Ref<ButtonSprite> eight = button({40, 50, 3, 1, 1, 0, 2, 1});
    EXPECT_TRUE(eight->isVisible());
    EXPECT_EQ(eight->getState(), 1);
    EXPECT_EQ(eight->getFrame(), 0);
}

TEST(ButtonSprite, StateTable) {
    // hover 1, normal 0, disabled 2, selected 2, selected-hover -1
    struct Case {
        int state;
        bool visible;
        int frame;
    };
    // State 0 shows the disabled frame 2, state 1 the normal frame 0, state 2 the hover frame 1,
    // state 3 the selected frame 2; state 4 has frame -1, which hides the button and leaves the
    // frame that state 3 set.
    const Case cases[] = {{0, true, 2}, {1, true, 0}, {2, true, 1}, {3, true, 2}, {4, false, 2}};
    for (const Case& c : cases) {
        Ref<ButtonSprite> b = button({0, 0, 3, 1, 1, 0, 2, 1});
        b->setStateFrames(1, 0, 2, 2, -1);
        b->setState(3);  // a known frame before the change
        b->setState(c.state);
        EXPECT_EQ(b->getState(), c.state);
        EXPECT_EQ(b->isVisible(), c.visible) << c.state;
        EXPECT_EQ(b->getFrame(), c.frame) << c.state;
    }
    Ref<ButtonSprite> b = button({0, 0, 3, 1, 1, 0, 2, 1});
    b->setState(7);  // not a state: ignored
    EXPECT_EQ(b->getState(), 1);
}

TEST(ButtonSprite, DisabledFrameMinusOneHidesTheButton) {
    // The seventh value is -1 here, where the other tests pass 2, and disabling then hides the
    // button.
    Ref<ButtonSprite> b = button({0, 0, 3, 1, 1, 0, -1, 1});
    b->setEnabled(false);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getState(), 0);
    b->setEnabled(true);
    EXPECT_TRUE(b->isVisible());
    // Enabling brings it back in state 1 on frame 0.
    EXPECT_EQ(b->getFrame(), 0);
    EXPECT_EQ(b->getState(), 1);
}

TEST(ButtonSprite, HoverTransitions) {
    struct Case {
        int from;
        bool inside;
        bool selectedHoverFrame;
        int to;
        bool result;
    };
    const Case cases[] = {
        {0, true, true, 0, false},   // disabled ignores the pointer
        {0, false, true, 0, false},
        {1, true, true, 2, true},    // enters
        {2, false, true, 1, false},  // leaves
        {2, true, true, 2, true},
        {3, true, true, 4, true},    // selected, with a selected-hover frame
        {3, true, false, 3, true},   // without one: stays selected, still a hit
        {4, false, true, 3, false},  // selected-hover leaves
        {4, true, true, 4, true},
    };
    for (const Case& c : cases) {
        Ref<ButtonSprite> b = button({20, 20, 3, 1, 1, 0, 2, 1});
        b->setStateFrames(1, 0, 2, 0, c.selectedHoverFrame ? 1 : -1);
        b->setState(c.from);
        b->getBounds();
        // The button covers x 20 to 29 and y 20 to 25, so (25, 22) is inside and (5, 5) outside.
        const int px = c.inside ? 25 : 5, py = c.inside ? 22 : 5;
        // hover returns true only for an enabled button with the pointer inside; entering moves 1
        // to 2, or 3 to 4 when a selected-hover frame exists, and leaving moves back.
        EXPECT_EQ(b->hover(px, py), c.result) << c.from << (c.inside ? " in" : " out");
        EXPECT_EQ(b->getState(), c.to) << c.from << (c.inside ? " in" : " out");
    }
}

TEST(ButtonSprite, EnablingKeepsASelectedButtonSelected) {
    Ref<ButtonSprite> b = button({0, 0, 3, 1, 1, 0, 2, 1});
    b->setStateFrames(1, 0, 2, 2, 1);
    b->setState(3);
    // Enabling leaves states 3 and 4 alone, while disabling drops either to 0.
    b->setEnabled(true);
    EXPECT_EQ(b->getState(), 3);
    b->setState(4);
    b->setEnabled(true);
    EXPECT_EQ(b->getState(), 4);
    b->setEnabled(false);
    EXPECT_EQ(b->getState(), 0);
}

TEST(ButtonSprite, IsHitUsesTheBoundsAndTheState) {
    // A sheet whose pixels are all transparent: the click test ignores the pixels.
    Ref<Image> img = solid(30, 6, 0x00000000);
    Ref<ButtonSprite> b = adopt(new ButtonSprite());
    Images images{img.get()};
    Params p{0, 0, 3, 1, 1, 0, 2, 1};
    b->configure(images.list, p.ints);
    b->setStateFrames(1, 0, 2, 2, 1);
    const int states[] = {0, 1, 2, 3, 4};
    // Only the disabled state 0 misses; the pixels are all transparent, so hits come from the
    // bounds alone.
    const bool want[] = {false, true, true, true, true};
    for (int i = 0; i < 5; ++i) {
        b->setState(states[i]);
        b->getBounds();
        EXPECT_EQ(b->isHit(3, 3), want[i]) << states[i];
        // x 13 lies past the 10-pixel frame width.
        EXPECT_FALSE(b->isHit(13, 3));
    }
}

TEST(ButtonSprite, SuspendDropsTheHoverLook) {
    Ref<ButtonSprite> b = button({0, 0, 3, 1, 1, 0, 2, 1});
    b->setStateFrames(1, 0, 2, 2, 1);
    const int from[] = {0, 1, 2, 3, 4};
    // suspend turns hover 2 into 1 and selected-hover 4 into 3, and leaves the other states as
    // they are.
    const int to[] = {0, 1, 1, 3, 3};
    for (int i = 0; i < 5; ++i) {
        b->setState(from[i]);
        b->suspend();
        EXPECT_EQ(b->getState(), to[i]);
    }
    // Suspending leaves the sheet image loaded.
    EXPECT_TRUE(b->getImage()->isLoaded());
}

TEST(ButtonSprite, CloneIsAPlainAnimateSprite) {
    Ref<ButtonSprite> b = button({0, 0, 3, 1, 1, 0, 2, 1});
    Ref<Sprite> c = adopt(b->clone());
    // The clone is an AnimateSprite but no longer a ButtonSprite.
    EXPECT_TRUE(c->instanceOf("AnimateSprite"));
    EXPECT_FALSE(c->instanceOf("ButtonSprite"));
}

TEST(RectButtonSprite, ConfigureNeedsTheRectangle) {
    Ref<RectButtonSprite> r = adopt(new RectButtonSprite());
    Images none{};
    Params three{1, 2, 3};
    // Three values are too few: configure fails and leaves empty bounds that nothing hits.
    EXPECT_FALSE(r->configure(none.list, three.ints));
    EXPECT_TRUE(r->getBounds().isEmpty());
    EXPECT_FALSE(r->isHit(1, 2));
    EXPECT_FALSE(r->contains(1, 2));

    Ref<RectButtonSprite> hot = adopt(new RectButtonSprite());
    Params five{100, 200, 30, 20, 1};
    // Five values, x, y, width, height and state, are enough without any image.
    EXPECT_TRUE(hot->configure(none.list, five.ints));
    EXPECT_EQ(hot->getState(), 1);
    EXPECT_TRUE(hot->isVisible());
    EXPECT_TRUE(sameRect(hot->getBounds(), 100, 200, 30, 20));
    EXPECT_TRUE(hot->isHit(100, 200));
    // The right and bottom edges are exclusive: 129, 219 is the last pixel in, and x 130 is out.
    EXPECT_TRUE(hot->isHit(129, 219));
    EXPECT_FALSE(hot->isHit(130, 219));
    EXPECT_TRUE(hot->hover(110, 210));
    // hover inside moves state 1 to 2.
    EXPECT_EQ(hot->getState(), 2);
}

TEST(RectButtonSprite, NeverStaleAndNeverPainted) {
    Ref<RectButtonSprite> hot = adopt(new RectButtonSprite());
    Images none{};
    Params five{10, 10, 30, 20, 1};
    hot->configure(none.list, five.ints);
    hot->setState(2);
    hot->moveTo(50, 60);
    Rectangle out;
    // update reports nothing even after the state change and the move.
    EXPECT_FALSE(hot->update(1, out));
    EXPECT_TRUE(sameRect(hot->getBounds(), 50, 60, 30, 20));  // moveTo carries the hot spot
    hot->setLocation(0, 0);
    // setLocation and moveBy leave the hot spot where moveTo put it.
    EXPECT_TRUE(sameRect(hot->getBounds(), 50, 60, 30, 20));  // setLocation does not
    hot->moveBy(5, 5);
    EXPECT_TRUE(sameRect(hot->getBounds(), 50, 60, 30, 20));
    Ref<Image> target = solid(100, 100, 0xFF000000);
    Ref<GraphicsI> g = adopt(target->getGraphics());
    hot->paint(g.get());
    g->dispose();
    // Painting leaves the black target untouched.
    EXPECT_EQ(pixel(target.get(), 55, 65), 0xFF000000u);
}
