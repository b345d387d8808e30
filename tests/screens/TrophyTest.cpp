// The trophy room's sequence, frame by frame.
#include "ScreenFixture.h"

#include <vector>

#include "screens/TrophySprite.h"

using namespace screentest;

namespace {

std::string completeKey(int mode) { return "SOMEBODY\\MODE" + std::to_string(mode) + "\\COMPLETE"; }

class Trophy : public ::testing::Test {
protected:
    void SetUp() override {
        room = loadDialog<TrophySprite>("TrophySprite", "trophyList");
        ASSERT_TRUE(room);
        room->setSeed(1234);
        screen = std::make_unique<Screen>(room.get());
    }
    Sprite* child(const char* n) { return room->findChild(n); }
    RectSprite* bg() { return static_cast<RectSprite*>(child("bg")); }
    MagnifySprite* big() { return static_cast<MagnifySprite*>(child("trophy")); }
    AnimateSprite* gleam() { return static_cast<AnimateSprite*>(child("gleam")); }
    ButtonSprite* close() { return static_cast<ButtonSprite*>(child("bclosetrophy")); }
    AnimateSprite* small(int m) { return static_cast<AnimateSprite*>(child(("trophy" + std::to_string(m)).c_str())); }
    std::vector<int> smallShown() {
        std::vector<int> v;
        for (int m = 0; m < 4; ++m)
            if (small(m)->isVisible()) v.push_back(m);
        return v;
    }
    void open(int mode) {
        room->openRoom(store.user.get(), mode);
        room->setVisible(true);
    }

    Store store;
    Ref<TrophySprite> room;
    std::unique_ptr<Screen> screen;
};

}  // namespace

TEST_F(Trophy, TheWholeSequence) {
    store.set(completeKey(0), 1);  // Traditional was won before
    EXPECT_FALSE(big()->isVisible());
    EXPECT_FALSE(gleam()->isVisible());
    open(2);
    EXPECT_EQ(store.storedInt(completeKey(2), 0), 1);
    EXPECT_TRUE(room->isCompleted(0));
    EXPECT_FALSE(room->isCompleted(1));
    EXPECT_TRUE(room->isCompleted(2));
    EXPECT_FALSE(room->isClosing());
    EXPECT_TRUE(bg()->isVisible());
    EXPECT_EQ(bg()->getColor(), 0u);
    EXPECT_FALSE(child("bgwall")->isVisible());
    EXPECT_FALSE(close()->isVisible());
    EXPECT_EQ(close()->getState(), 0);
    EXPECT_EQ(smallShown(), std::vector<int>{});

    // Darkening, the wall at 64, brightening: the dimming layer's alpha per frame.
    for (int n = 125; n >= 1; --n) {
        screen->frames(1);
        ASSERT_EQ(room->getCountdown(), n);
        const uint32_t alpha = bg()->getColor() >> 24;
        if (n > 64) {
            ASSERT_EQ(alpha, uint32_t(511 - 4 * n)) << n;
        } else if (n < 64) {
            ASSERT_EQ(alpha, uint32_t(4 * n)) << n;
        }
        ASSERT_EQ(bg()->getColor() & 0xFFFFFFu, 0u) << n;
        ASSERT_EQ(child("bgwall")->isVisible(), n <= 64) << n;
        // Only the other completed modes' trophies hang on the wall.
        ASSERT_EQ(smallShown(), n <= 64 ? std::vector<int>{0} : std::vector<int>{}) << n;
        ASSERT_FALSE(big()->isVisible());
        ASSERT_FALSE(close()->isVisible());
    }
    EXPECT_EQ(bg()->getColor() >> 24, 4u);
    // Countdown 0: the trophy spins in from the middle of the screen.
    screen->frames(1);
    EXPECT_EQ(room->getCountdown(), 0);
    EXPECT_FALSE(bg()->isVisible());
    ASSERT_TRUE(big()->isVisible());
    EXPECT_EQ(big()->getFrames(), 150);
    EXPECT_LT(big()->getScale(), 10);

    // Gleams: five, none while the trophy still turns, each inside the trophy's picture.
    std::vector<int> gleamFrames;
    int frame = 0, finaleAt = -1;
    while (frame < 1200 && finaleAt < 0) {
        const bool wasShown = gleam()->isVisible() && gleam()->getAlpha() > 0;
        const int before = room->getGleamCount();
        const int tx = big()->getX(), ty = big()->getY();
        screen->frames(1);
        ++frame;
        if (room->getGleamCount() != before && room->getGleamCount() <= 5) {
            gleamFrames.push_back(frame);
            EXPECT_FALSE(wasShown);
            EXPECT_GE(gleam()->getX(), tx + 40);
            EXPECT_LT(gleam()->getX(), tx + 290);
            EXPECT_GE(gleam()->getY(), ty + 90);
            EXPECT_LT(gleam()->getY(), ty + 230);
            EXPECT_TRUE(gleam()->isVisible());
        }
        if (room->getGleamCount() == 6) finaleAt = frame;
        EXPECT_EQ(close()->isVisible(), finaleAt >= 0);
    }
    ASSERT_EQ(gleamFrames.size(), 5u);
    EXPECT_GE(gleamFrames[0], 150);  // after the spin-in
    for (size_t i = 1; i < gleamFrames.size(); ++i) EXPECT_GE(gleamFrames[i] - gleamFrames[i - 1], 24) << i;
    ASSERT_GT(finaleAt, gleamFrames.back());

    // The finale: the close button comes up, the big trophy shrinks and fades onto the wall,
    // where the new small trophy fades in.
    EXPECT_EQ(close()->getState(), 1);
    EXPECT_EQ(smallShown(), (std::vector<int>{0, 2}));
    EXPECT_LT(small(2)->getAlpha(), 128);
    screen->frames(40);
    EXPECT_EQ(small(2)->getAlpha(), 128);
    EXPECT_EQ(big()->getAlpha(), 0);
    // (it glides in 30 frames and shrinks about its middle for 40, so its middle ends on the
    // small trophy, already faded out)
    Rectangle end = big()->getBounds();
    EXPECT_TRUE(small(2)->getBounds().contains(end.x + end.width / 2, end.y + end.height / 2));

    // No further gleams; the sparkles keep falling, recycled, so their number stops growing.
    const int sparklesAtFinale = room->sparkleCount();
    EXPECT_GT(sparklesAtFinale, 10);
    const int childrenBefore = room->childCount();
    std::vector<int> counts;
    for (int i = 0; i < 400; ++i) {
        screen->frames(1);
        ASSERT_EQ(room->getGleamCount(), 6);
        ASSERT_TRUE(!gleam()->isVisible() || gleam()->getAlpha() == 0);
        if (i % 100 == 99) counts.push_back(room->sparkleCount());
    }
    EXPECT_EQ(counts.front(), counts.back());
    EXPECT_EQ(room->childCount() - childrenBefore, room->sparkleCount() - sparklesAtFinale);
    EXPECT_LT(room->sparkleCount(), 200);
    // Sparkles fall from the top: every one lies between y = -20 and 620.
    for (int i = TrophySprite::kFirstRecyclable; i < room->childCount(); ++i) {
        Sprite* s = room->childAt(i);
        EXPECT_GE(s->getY(), -20);
        EXPECT_LE(s->getY(), 620);
    }

    // "bclosetrophy" ends the room.
    EXPECT_EQ(clickOn(room.get(), close()), 1);
    EXPECT_TRUE(room->isClosing());
    EXPECT_FALSE(big()->isVisible());
    // A hidden room makes no more sparkles.
    room->setVisible(false);
    const int made = room->sparkleCount();
    screen->frames(300);
    EXPECT_EQ(room->sparkleCount(), made);
}

// An already completed mode's small trophy appears only through the finale, never at 64.
TEST_F(Trophy, AgainForACompletedModeAndWithAnEmptyWall) {
    struct Case {
        std::vector<int> storedComplete;
        int mode;
        std::vector<int> wallAt64, afterFinale;
    } cases[] = {
        {{}, 1, {}, {1}},                     // the first mode won: an empty wall
        {{3}, 3, {}, {3}},                    // won again
        {{0, 1, 3}, 1, {0, 3}, {0, 1, 3}},    // the others hang there from the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (int m = 0; m < 4; ++m) store.user->deleteValue(String(completeKey(m).c_str()));
        for (int m : c.storedComplete) store.set(completeKey(m), 1);
        open(c.mode);
        screen->frames(126 - 64);
        ASSERT_EQ(room->getCountdown(), 64);
        EXPECT_EQ(smallShown(), c.wallAt64);
        int frames = 0;
        while (room->getGleamCount() < 6 && frames < 1500) {
            screen->frames(1);
            ++frames;
            if (room->getGleamCount() < 6) {
                ASSERT_EQ(smallShown(), c.wallAt64);
            }
        }
        EXPECT_EQ(smallShown(), c.afterFinale);
        room->setVisible(false);
        screen->frames(1);
    }
}
