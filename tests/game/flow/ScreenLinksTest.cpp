// The canvas with screens that speak the game's screen interfaces: a map and a trophy room of
// the test's own stand in for the named sprites "MapScreen" and "trophy", and record what the
// game asks of them.
#include "game/flow/ScreenLinks.h"
#include "sprites/DialogSprite.h"
#include "tests/game/flow/GameFixture.h"

namespace {

class RecordingMap : public DialogSprite, public MapScreenLink {
public:
    RecordingMap() { setVisible(false); }
    void showForMode(int m) override { shownMode = m; }
    void startAdvance(int completed) override { advancedFrom = completed; }
    bool isAdvanceEnding() const override { return ending; }
    int getSelectedLevel() const override { return selected; }
    void setUser(User* u) override { user = u; }
    // Every click on the visible map is its "Start" button.
    int hitButton(SpriteEvent*) override {
        clickedName = "Start";
        return BUTTON;
    }
    int shownMode = -1, advancedFrom = -1, selected = 1;
    bool ending = false;
    User* user = nullptr;
};

class RecordingTrophy : public DialogSprite, public TrophyRoomLink {
public:
    RecordingTrophy() { setVisible(false); }
    void openRoom(User*, int m) override { openedFor = m; }
    bool isClosing() const override { return closing; }
    bool isDone() const override { return done; }
    int openedFor = -1;
    bool closing = false, done = false;
};

class ScreenLinks : public GameFixture {
protected:
    // Puts the sprite in the place of the named one.
    template <class T>
    T* replace(const char* name) {
        SpriteBase* old = canvas->findSprite(name);
        EXPECT_NE(old, nullptr) << name;
        Ref<T> fresh = adopt(new T());
        canvas->insertSprite(String(name), fresh.get(), canvas->layerOf(old));
        canvas->removeSprite(old);
        session->frames(1);
        return fresh.get();
    }
};

TEST_F(ScreenLinks, TheMapOpensForTheModeStartsTheChosenLevelAndWalksOn) {
    RecordingMap* map = replace<RecordingMap>("MapScreen");
    clickOn("StartAction");
    EXPECT_EQ(map->shownMode, geometry::kStrategery);
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(canvas->getState(), kMainMenu);
    map->selected = 4;
    session->click(400, 300);
    EXPECT_EQ(played(2), 1);
    EXPECT_EQ(canvas->getState(), kPlaying);
    EXPECT_EQ(canvas->getLevel(), 4);
    EXPECT_EQ(canvas->getMode(), geometry::kStrategery);

    map->setVisible(false);
    session->type("zb4m");
    ASSERT_EQ(canvas->getState(), kLevelComplete);
    for (int i = 0; i < 200 && map->advancedFrom < 0; ++i) session->frames(1);
    EXPECT_EQ(map->advancedFrom, 4);
    EXPECT_TRUE(map->isVisible());
    session->frames(10);
    EXPECT_EQ(canvas->getState(), kLevelComplete);  // the walk goes on
    map->ending = true;
    session->frames(1);
    EXPECT_EQ(canvas->getState(), kPlaying);
    EXPECT_EQ(canvas->getLevel(), 5);
}

TEST_F(ScreenLinks, TheLastLevelOpensTheTrophyRoomThenTheMenu) {
    RecordingTrophy* room = replace<RecordingTrophy>("trophy");
    startMode(geometry::kTraditional);
    const int last = canvas->getLevelLimit(geometry::kTraditional) - 1;
    canvas->beginLevel(last);
    ASSERT_EQ(canvas->getLevel(), last);
    session->type("zb4m");
    for (int i = 0; i < 200 && room->openedFor < 0; ++i) session->frames(1);
    EXPECT_EQ(room->openedFor, geometry::kTraditional);
    EXPECT_TRUE(room->isVisible());
    session->frames(5);
    EXPECT_EQ(canvas->getState(), kLevelComplete);
    EXPECT_FALSE(visible("InterfaceTop"));  // the board is cleared behind the room
    room->done = true;
    session->frames(1);
    EXPECT_EQ(canvas->getState(), kMainMenu);
}

TEST_F(ScreenLinks, EverySixthPuzzleGoesThroughTheMap) {
    RecordingMap* map = replace<RecordingMap>("MapScreen");
    const struct {
        int level;
        bool map;
    } cases[] = {{5, false}, {6, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.level);
        map->setVisible(false);
        map->advancedFrom = -1;
        canvas->setMode(geometry::kEnigma);
        canvas->beginLevel(c.level);
        session->type("zb4m");
        ASSERT_EQ(canvas->getState(), kLevelComplete);
        for (int i = 0; i < 300 && canvas->getState() == kLevelComplete && map->advancedFrom < 0; ++i) session->frames(1);
        if (c.map) {
            EXPECT_EQ(map->advancedFrom, c.level);
            EXPECT_TRUE(map->isVisible());
            EXPECT_EQ(canvas->getState(), kLevelComplete);
        } else {
            EXPECT_EQ(map->advancedFrom, -1);
            EXPECT_EQ(canvas->getState(), kPlaying);
            EXPECT_EQ(canvas->getLevel(), c.level + 1);
        }
    }
}

// The dialog buttons' table: from a state inside a game, the button, and where it leads.
TEST_F(ScreenLinks, DialogButtonsDuringAGame) {
    const struct {
        int from;
        const char* button;
        int to;
        bool gameGoesOn;  // the board is still there
    } cases[] = {
        {kExitDialog, "endcurrent", kMainMenu, false}, {kExitDialog, "bno", kPlaying, true},
        {kGameOver, "OverMenu", kMainMenu, false},     {kGameOver, "retry", kPlaying, true},
        {kExitDialog, "exitoptions", kOptions, true},  {kExitDialog, "exitinstruct", kInstructions, true},
        {kPlaying, "bexit", kExitDialog, true},        {kPlaying, "menu", kPlaying, true},
        {kPlaying, "bmute", kPlaying, true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.button);
        // The dialogs close themselves when their buttons are clicked; here the action comes
        // alone, so the previous case's dialog is closed by hand.
        for (const char* d : {"ExitDialog", "GameOver", "Options", "Instructions"}) canvas->findSprite(d)->setVisible(false);
        canvas->setState(kMainMenu);
        startMode(geometry::kTraditional);
        const int level = canvas->getLevel();
        canvas->setState(c.from);
        canvas->dialogAction(String(c.button));
        EXPECT_EQ(canvas->getState(), c.to);
        EXPECT_EQ(visible("InterfaceTop"), c.gameGoesOn);
        if (c.gameGoesOn) {
            EXPECT_EQ(canvas->getLevel(), level);
        }
    }
}

}  // namespace
