#pragma once
// The game canvas loaded from the generated archive in a headless session, with every sound it
// asks for recorded.  Input goes through the session as a player's would; ticks run by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/SkeletonCanvas.h"
#include "resources/User.h"
#include "shell/HeadlessSession.h"
#include "sprites/Sprite.h"

// The real canvas; only the sounds it plays are also written down.
class RecordingCanvas : public SkeletonCanvas {
public:
    void playSound(int index) override {
        sounds.push_back(index);
        SkeletonCanvas::playSound(index);
    }
    std::vector<int> sounds;
};

class GameFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The canvas's named sprite (fails the test when missing).
    Sprite* sprite(const char* name);
    bool visible(const char* name);
    // The centre of a top-level sprite, or of a dialog's child.
    void centreOf(const char* name, int& x, int& y);
    void childCentre(const char* dialog, const char* child, int& x, int& y);
    // Clicks the centre of a named top-level sprite.
    void clickOn(const char* name, int button = 1);
    // Starts a mode from the main menu with its start button and the map's "Start" (level 1),
    // then at `level` when that is above 1.
    void startMode(int mode, int level = 1);
    // Runs frames until a queued stone stands wholly on screen (at most `limit`); it or null.
    StoneEntry* waitForStone(int limit = 400);
    // Clicks the centre of a queued stone (picking it up).
    void pickUp(StoneEntry* e, int button = 1);
    // Moves the pointer so that the held stone fits on the board; false when no place fits.
    bool aimHeldStone(int& x, int& y);
    // A visible empty slot sprite's centre.
    FishkaSprite* someEmptySlot();
    // How often the sound was asked for since the last clearSounds.
    int played(int index) const;
    void clearSounds() { canvas->sounds.clear(); }

    Ref<RecordingCanvas> canvas;
    Ref<User> user;
    HeadlessSession* session = nullptr;
    std::string configDir;
};
