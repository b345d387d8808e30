// The map screen, frame by frame: its layout for each mode, what clicks select, and the
// advance animation after a land was finished.
#include "ScreenFixture.h"

#include <vector>

#include "screens/MapSprite.h"

using namespace screentest;

namespace {

[[maybe_unused]] ::testing::Environment* const archive = ::testing::AddGlobalTestEnvironment(new ArchiveEnvironment);

struct P {
    int x, y;
};

std::string highestKey(int mode) { return "SOMEBODY\\MODE" + std::to_string(mode) + "\\HIGHESTLVL"; }

class Map : public ::testing::Test {
protected:
    void SetUp() override {
        map = loadDialog<MapSprite>("MapSprite", "MapScreenList");
        ASSERT_TRUE(map);
        map->setUser(store.user.get());
        screen = std::make_unique<Screen>(map.get());
    }
    // The visible markers in level order, with their frames.
    std::vector<std::pair<int, int>> shownMarkers() {
        std::vector<std::pair<int, int>> v;
        for (int n = 1; n <= 36; ++n)
            if (map->marker(n)->isVisible()) v.push_back({n, map->marker(n)->getFrame()});
        return v;
    }
    std::vector<std::string> shownStamps() {
        std::vector<std::string> v;
        for (int l = 0; l < 6; ++l)
            if (map->stampOfLand(l)->isVisible()) v.push_back(map->stampOfLand(l)->getName().c_str());
        return v;
    }
    bool shown(const char* name) { return map->findChild(name)->isVisible(); }
    bool ringOnMarker(int n) {
        return map->getRing()->getX() == map->marker(n)->getX() - 5 && map->getRing()->getY() == map->marker(n)->getY() - 5;
    }

    Store store;
    Ref<MapSprite> map;
    std::unique_ptr<Screen> screen;
};

std::vector<std::pair<int, int>> markers(int from, int to, int frame) {
    std::vector<std::pair<int, int>> v;
    for (int n = from; n <= to; ++n) v.push_back({n, frame});
    return v;
}

std::vector<std::pair<int, int>> join(std::vector<std::pair<int, int>> a, const std::vector<std::pair<int, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(Map, LayoutForEachModeAndReachedLevel) {
    struct Case {
        int mode;
        int stored;  // HIGHESTLVL, 0 = none
        std::vector<std::pair<int, int>> markers;
        std::vector<std::string> stamps;  // by land
        const char* background;
        P landZeroStamp;
        int reached;
    };
    const Case cases[] = {
        // A fresh profile: marker 1, the rest of land 0 not reached, the first land's stamp.
        {0, 0, join({{1, 4}}, markers(2, 5, 0)), {"Stamp3"}, "Back1", {50, 66}, 1},
        {1, 0, join({{1, 4}}, markers(2, 6, 3)), {"Stamp1"}, "Back4", {67, 73}, 1},
        {2, 0, join({{1, 4}}, markers(2, 5, 2)), {"Stamp2"}, "Back3", {35, 66}, 1},
        {3, 0, join({{1, 4}}, markers(2, 5, 1)), {"Stamp4"}, "Back2", {32, 77}, 1},
        // Within the second land.
        {0, 8, join(markers(1, 8, 4), markers(9, 10, 0)), {"Stamp3", "Stamp2"}, "Back1", {50, 66}, 8},
        {1, 13, join(markers(1, 13, 4), markers(14, 18, 3)), {"Stamp1", "Stamp2", "Stamp3"}, "Back4", {67, 73}, 13},
        // A stored 40 reads as the mode's last level; markers 31-36 never show in 30-level modes.
        {0, 40, markers(1, 30, 4), {"Stamp3", "Stamp2", "Stamp4", "Stamp5", "Stamp1", "Stamp6"}, "Back1", {50, 66}, 30},
        {1, 40, markers(1, 36, 4), {"Stamp1", "Stamp2", "Stamp3", "Stamp4", "Stamp5", "Stamp6"}, "Back4", {67, 73}, 36},
        // Damaged values stay in range.
        {2, -5, join({{1, 4}}, markers(2, 5, 2)), {"Stamp2"}, "Back3", {35, 66}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stored " << c.stored);
        if (c.stored) store.set(highestKey(c.mode), c.stored);
        map->showForMode(c.mode);
        map->setVisible(true);
        screen->frames(1);
        EXPECT_EQ(shownMarkers(), c.markers);
        EXPECT_EQ(shownStamps(), c.stamps);
        for (const char* b : {"Back1", "Back2", "Back3", "Back4"}) EXPECT_EQ(shown(b), std::string(b) == c.background) << b;
        EXPECT_EQ(map->stampOfLand(0)->getX(), c.landZeroStamp.x);
        EXPECT_EQ(map->stampOfLand(0)->getY(), c.landZeroStamp.y);
        EXPECT_EQ(map->getSelectedLevel(), c.reached);
        EXPECT_EQ(map->reachedLevel(), c.reached);
        EXPECT_TRUE(map->getRing()->isVisible());
        EXPECT_TRUE(ringOnMarker(c.reached));
        EXPECT_EQ(static_cast<ButtonSprite*>(map->findChild("Start"))->getState(), 1);
        EXPECT_EQ(static_cast<ButtonSprite*>(map->findChild("Back"))->getState(), 1);
        EXPECT_FALSE(map->isAdvancing());
        store.user->deleteValue(String(highestKey(c.mode).c_str()));
    }
    // Marker places: Enigma's sixth marker, and the unused markers off the screen.
    map->showForMode(1);
    EXPECT_EQ(map->marker(6)->getX(), 229);
    EXPECT_EQ(map->marker(36)->getX(), 740);
    map->showForMode(2);
    EXPECT_EQ(map->marker(6)->getX(), 84);
    EXPECT_EQ(map->marker(6)->getY(), 465);
    for (int n = 31; n <= 36; ++n) EXPECT_LT(map->marker(n)->getX() + map->marker(n)->getWidth(), 0) << n;
}

TEST_F(Map, ClicksSelectOnlyReachedLevelsAndLands) {
    store.set(highestKey(0), 8);  // land 1 (levels 6-10) of mode 0
    struct Case {
        const char* what;
        std::function<Sprite*(MapSprite*)> target;
        int result;
        const char* name;
        int selected;  // 0: the map stays up and nothing is selected
    };
    const Case cases[] = {
        {"a reached marker", [](MapSprite* m) { return m->marker(3); }, 1, "Start", 3},
        {"the reached level's marker", [](MapSprite* m) { return m->marker(8); }, 1, "Start", 8},
        {"a marker beyond the reached level", [](MapSprite* m) { return m->marker(9); }, 3, "", 0},
        {"a hidden marker of a later land", [](MapSprite* m) { return m->marker(12); }, 3, "", 0},
        {"the first land's stamp", [](MapSprite* m) { return m->stampOfLand(0); }, 1, "Start", 1},
        {"the reached land's stamp", [](MapSprite* m) { return m->stampOfLand(1); }, 1, "Start", 6},
        {"a land not reached", [](MapSprite* m) { return m->stampOfLand(2); }, 3, "", 0},
        {"Start", [](MapSprite* m) { return m->findChild("Start"); }, 1, "Start", 8},
        {"Back", [](MapSprite* m) { return m->findChild("Back"); }, 1, "Back", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->showForMode(0);
        map->setVisible(true);
        screen->frames(2);
        Sprite* t = c.target(map.get());
        EXPECT_EQ(clickOn(map.get(), t), c.result);
        EXPECT_STREQ(map->getClickedName().c_str(), c.name);
        if (c.selected) {
            EXPECT_FALSE(map->isVisible());
            EXPECT_EQ(map->getSelectedLevel(), c.selected);
            if (std::string(c.name) == "Start" && c.selected != 8) {
                EXPECT_TRUE(ringOnMarker(c.selected));
                for (int n = c.selected + 1; n <= 36; ++n) EXPECT_FALSE(map->marker(n)->isVisible()) << n;
            }
        } else {
            EXPECT_TRUE(map->isVisible());
            EXPECT_EQ(map->getSelectedLevel(), 8);
        }
    }
    // A hidden map answers nothing, even where its markers were.
    map->showForMode(0);
    screen->frames(1);
    EXPECT_EQ(clickOn(map.get(), map->marker(2)), 0);
    EXPECT_STREQ(map->getClickedName().c_str(), "");
    // Hovering a reached marker asks for the hand; a marker not reached does not.
    map->setVisible(true);
    screen->frames(1);
    for (auto [n, hand] : {std::pair{2, true}, std::pair{9, false}}) {
        Rectangle r = map->marker(n)->getBounds();
        SpriteEvent e(SpriteEvent::MOUSE_MOVE, r.x + 2, r.y + 2);
        EXPECT_EQ(map->mouseMove(&e), hand) << n;
    }
}

// Winning level 12 in Enigma finishes land 1: the third land's stamp fades in, its six
// markers pop up one every 7 frames, then the ring glides to marker 13.
TEST_F(Map, AdvanceAfterTheLastLevelOfALand) {
    store.set(highestKey(1), 12);
    map->showForMode(1);
    map->setVisible(true);
    screen->frames(2);
    store.set(highestKey(1), 13);  // the level-complete step raised it
    map->startAdvance(12);
    map->setVisible(true);

    Sprite* stamp = map->stampOfLand(2);
    EXPECT_EQ(map->getSelectedLevel(), 13);
    EXPECT_EQ(shownMarkers(), markers(1, 12, 4));
    EXPECT_TRUE(stamp->isVisible());
    EXPECT_EQ(stamp->getAlpha(), 0);
    EXPECT_TRUE(map->getNewStampSound()->isPlaying());
    EXPECT_FALSE(map->findChild("Back")->isVisible());
    EXPECT_FALSE(map->findChild("Start")->isVisible());
    EXPECT_TRUE(ringOnMarker(12));
    EXPECT_FALSE(map->isAdvanceEnding());

    // During the advance clicks on markers and stamps do nothing.
    EXPECT_EQ(clickOn(map.get(), map->marker(5)), 3);
    EXPECT_EQ(clickOn(map.get(), map->stampOfLand(0)), 3);
    EXPECT_TRUE(map->isVisible());

    int frame = 0, stampInAt = -1, ringMovedAt = -1, ringArrivedAt = -1, endingAt = -1, hiddenAt = -1;
    std::vector<int> pops;      // frames at which markers 13, 14, ... appeared
    std::vector<int> popFrames;  // their animation frames
    bool popSoundWithEach = true;
    const int ringX = map->marker(13)->getX() - 5, ringY = map->marker(13)->getY() - 5;
    while (map->isVisible() && frame < 400) {
        screen->frames(1);
        ++frame;
        if (stampInAt < 0 && stamp->getAlpha() == 128) stampInAt = frame;
        for (int n = 13 + int(pops.size()); n <= 18 && map->marker(n)->isVisible(); ++n) {
            pops.push_back(frame);
            popFrames.push_back(map->marker(n)->getFrame());
            popSoundWithEach = popSoundWithEach && map->getPopSound()->isPlaying();
            map->getPopSound()->stop();
        }
        if (ringMovedAt < 0 && !ringOnMarker(12)) ringMovedAt = frame;
        if (ringArrivedAt < 0 && map->getRing()->getX() == ringX && map->getRing()->getY() == ringY) ringArrivedAt = frame;
        if (endingAt < 0 && map->isAdvanceEnding()) endingAt = frame;
        if (!map->isVisible()) hiddenAt = frame;
        // No marker of a later land ever shows.
        for (int n = 19; n <= 36; ++n) ASSERT_FALSE(map->marker(n)->isVisible()) << n << " at frame " << frame;
    }
    // The stamp fades in over 50 frames before anything pops.
    EXPECT_EQ(stampInAt, 50);
    ASSERT_EQ(pops.size(), 6u);
    EXPECT_GE(pops[0], stampInAt);
    EXPECT_LE(pops[0], stampInAt + 7);
    for (size_t i = 1; i < pops.size(); ++i) EXPECT_EQ(pops[i] - pops[i - 1], 7) << i;
    EXPECT_EQ(popFrames, std::vector<int>(6, 0));
    EXPECT_TRUE(popSoundWithEach);
    // Then 90 frames of countdown: the glide starts at its 15th and takes 24; the canvas may
    // start the level when fewer than 15 remain; the map hides at the end.
    const int last = pops.back();
    EXPECT_EQ(ringMovedAt, last + 15);
    EXPECT_EQ(ringArrivedAt, last + 15 + 23);
    EXPECT_EQ(endingAt, last + 76);
    EXPECT_EQ(hiddenAt, last + 90);
    EXPECT_EQ(map->getSelectedLevel(), 13);
}

// Within a land the countdown starts at once and the next marker shows at once.
TEST_F(Map, AdvanceWithinALand) {
    store.set(highestKey(0), 3);
    map->showForMode(0);
    map->startAdvance(3);
    map->setVisible(true);
    EXPECT_EQ(shownMarkers(), join(markers(1, 3, 4), markers(4, 5, 0)));
    EXPECT_EQ(shownStamps(), std::vector<std::string>{"Stamp3"});
    EXPECT_FALSE(map->getNewStampSound()->isPlaying());
    int frames = 0;
    while (!map->isAdvanceEnding()) {
        screen->frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 76);
    EXPECT_TRUE(ringOnMarker(4));
    screen->frames(14);
    EXPECT_FALSE(map->isVisible());
    // Laid out again, the map offers its buttons.
    map->showForMode(0);
    EXPECT_TRUE(map->findChild("Start")->isVisible());
    EXPECT_EQ(static_cast<ButtonSprite*>(map->findChild("Back"))->getState(), 1);
}
