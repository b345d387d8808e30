// The rules under the player's input and the screen: when a press, moves and a release make a
// drag that lays a stone, the button bar across a pause, and the Enigma clock's seconds.
#include <gtest/gtest.h>

#include <vector>

#include "core/Ref.h"
#include "game/flow/DragRule.h"
#include "game/flow/PauseBar.h"
#include "game/modes/EnigmaClock.h"
#include "sprites/ButtonSprite.h"

namespace {

struct Point {
    int x, y;
};

TEST(DragRule, APickUpThatMovesMoreThanTheThresholdDropsOnRelease) {
    const int t = DragRule::kThreshold;
    const struct {
        const char* what;
        bool pickedUp;
        std::vector<Point> moves;
        Point release;
        bool drop;
    } cases[] = {
        {"a click: press and release in place", true, {}, {100, 100}, false},
        {"a shaky click within the threshold", true, {{100 + t, 100 - t}, {100 - t, 100 + t}}, {100 + t, 100}, false},
        {"just past the threshold across", true, {{100 + t + 1, 100}}, {100 + t + 1, 100}, true},
        {"just past the threshold down", true, {{100, 100 + t + 1}}, {100, 100 + t + 1}, true},
        {"a drag to the board", true, {{150, 80}, {250, 40}, {300, 30}}, {300, 30}, true},
        {"out and back to the press point", true, {{140, 100}, {100, 100}}, {100, 100}, true},
        {"released far away without moves", true, {}, {200, 100}, true},
        {"a press that picked nothing up", false, {{300, 30}}, {300, 30}, false},
        {"far coordinates do not overflow", true, {{-2000000000, 2000000000}}, {-2000000000, 2000000000}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DragRule rule;
        rule.press(100, 100, c.pickedUp);
        EXPECT_EQ(rule.isArmed(), c.pickedUp);
        for (const Point& p : c.moves) rule.drag(p.x, p.y);
        EXPECT_EQ(rule.release(c.release.x, c.release.y), c.drop);
        // The gesture is over: a second release does nothing.
        EXPECT_FALSE(rule.isArmed());
        EXPECT_FALSE(rule.release(c.release.x, c.release.y));
    }
}

TEST(DragRule, MovesWithoutAPressAndCancelledGesturesDropNothing) {
    DragRule idle;
    idle.drag(300, 300);
    EXPECT_FALSE(idle.release(300, 300));

    DragRule cancelled;
    cancelled.press(10, 10, true);
    cancelled.drag(200, 200);
    EXPECT_TRUE(cancelled.hasMoved());
    cancelled.cancel();
    EXPECT_FALSE(cancelled.release(200, 200));

    // A new press starts afresh: the earlier gesture's moves do not count.
    DragRule again;
    again.press(10, 10, true);
    again.drag(200, 200);
    again.press(200, 200, true);
    EXPECT_FALSE(again.release(201, 201));
}

// A button as the game's bar has them, in a given state and shown or hidden.
Ref<ButtonSprite> button(int state, bool visible) {
    Ref<ButtonSprite> b = adopt(new ButtonSprite());
    b->setState(state);
    b->setVisible(visible);
    return b;
}

TEST(PauseBar, ResumeBringsBackExactlyTheBarOfBeforeThePause) {
    using B = ButtonSprite;
    // The bars of the modes: feed (Traditional, Revealer), scroll (Strategery), hint and
    // restart (Enigma), each with the pause and quit buttons.
    const struct {
        const char* mode;
        bool feed, scroll, enigma;
    } bars[] = {{"Traditional", true, false, false},
                {"Strategery", false, true, false},
                {"Enigma", false, false, true},
                {"a hovered button", true, false, false}};
    for (const auto& m : bars) {
        SCOPED_TRACE(m.mode);
        Ref<B> feed = button(m.feed ? B::NORMAL : B::DISABLED, m.feed);
        Ref<B> scroll = button(m.scroll ? B::NORMAL : B::DISABLED, m.scroll);
        Ref<B> hint = button(m.enigma ? B::NORMAL : B::DISABLED, m.enigma);
        Ref<B> reset = button(m.enigma ? B::NORMAL : B::DISABLED, m.enigma);
        Ref<B> pause = button(B::NORMAL, true);
        Ref<B> resume = button(B::DISABLED, false);
        Ref<B> quit = button(std::string(m.mode) == "a hovered button" ? B::HOVER : B::NORMAL, true);
        std::vector<B*> all = {feed.get(), scroll.get(), hint.get(), reset.get(), pause.get(), resume.get(), quit.get()};
        std::vector<bool> shown;
        for (B* b : all) shown.push_back(b->isVisible());

        // Pausing as the game does: remember, swap pause for resume, grey out hint and restart.
        PauseBar bar;
        bar.remember(all);
        EXPECT_TRUE(bar.holds());
        pause->setEnabled(false);
        pause->setVisible(false);
        resume->setEnabled(true);
        PauseBar::disableInPlace(hint.get());
        PauseBar::disableInPlace(reset.get());
        EXPECT_EQ(hint->isVisible(), m.enigma);  // greyed out where shown, still hidden elsewhere
        EXPECT_EQ(hint->getState(), B::DISABLED);
        EXPECT_TRUE(resume->isVisible());

        EXPECT_TRUE(bar.restore());
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->isVisible(), shown[i]) << "button " << i;
        EXPECT_EQ(feed->getState(), m.feed ? B::NORMAL : B::DISABLED);
        EXPECT_EQ(scroll->getState(), m.scroll ? B::NORMAL : B::DISABLED);
        EXPECT_EQ(hint->getState(), m.enigma ? B::NORMAL : B::DISABLED);
        EXPECT_EQ(reset->getState(), m.enigma ? B::NORMAL : B::DISABLED);
        EXPECT_EQ(pause->getState(), B::NORMAL);
        EXPECT_EQ(resume->getState(), B::DISABLED);
        EXPECT_EQ(quit->getState(), B::NORMAL);  // a hover look comes back as the plain look
        // Forgotten once restored.
        EXPECT_FALSE(bar.holds());
        EXPECT_FALSE(bar.restore());
    }
}

TEST(PauseBar, ASelectedToggleStaysSelectedAndNullButtonsAreSkipped) {
    Ref<ButtonSprite> toggle = button(ButtonSprite::SELECTED, true);
    toggle->setStateFrames(0, 0, 0, 1, 1);
    toggle->setState(ButtonSprite::SELECTED);
    PauseBar bar;
    bar.remember({nullptr, toggle.get()});
    PauseBar::disableInPlace(toggle.get());
    PauseBar::disableInPlace(nullptr);
    EXPECT_TRUE(bar.restore());
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_EQ(toggle->getState(), ButtonSprite::SELECTED);
}

TEST(EnigmaClock, TicksOfPlayAreRealSeconds) {
    const struct {
        int ticks, ms, seconds;
    } cases[] = {
        {0, 40, 0},     {24, 40, 0},      {25, 40, 1},     {500, 40, 20},  {1425, 40, 57},
        {1650, 40, 66}, {-5, 40, 0},      {500, 0, 20},    {500, -3, 20},  {100, 20, 2},
        {2147483647, 40, 85899345},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enigma_clock::seconds(c.ticks, c.ms), c.seconds) << c.ticks << " ticks of " << c.ms << " ms";
}

}  // namespace
