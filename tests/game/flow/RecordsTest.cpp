// What a game leaves in the settings store, read back from the store's file by a second store
// object after the canvas was played through its input: the records of a finished level, a lost
// one and a game ended from the exit dialog, the reached level, the carried score; and the
// music the canvas asks for on the way.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "game/flow/ScreenLinks.h"
#include "game/progress/GameRecords.h"
#include "platform/Window.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "tests/game/flow/GameFixture.h"
#include "tests/resources/TestFiles.h"

namespace {

// Expected values that only the run knows.
const int kAbsent = INT_MIN;         // the path holds nothing
const int kScore = INT_MIN + 1;      // the canvas's score at the event
const int kTicks = INT_MIN + 2;      // the ticks played in the mode at the event
const int kCoins = INT_MIN + 3;      // the bonus overlays collected in the mode
// The Traditional level whose board takes the dozen stones.
const int kRoomyLevel = 10;
// A Strategery level whose screen shows more than one group from the start (on the first
// levels one group at a time comes into view), so that a stone on screen fits somewhere.
const int kStrategeryLevel = 4;

class Records : public GameFixture {
protected:
    // Lays `count` stones of the queue by the player's clicks.  The stone picked is one that
    // fits somewhere on the board now (tried in hand first, then put back where it stood), so
    // the board does not run out of room for the stones the queue brings.
    void layStones(int count) {
        for (int i = 0; i < count; ++i) {
            StoneEntry* chosen = nullptr;
            for (int tries = 0; tries < 6 && !chosen; ++tries) {
                canvas->dealStone();
                ASSERT_NE(waitForStone(), nullptr);
                for (const Ref<StoneEntry>& e : canvas->getStoneQueue()) {
                    FishkaSprite* s = e->sprite.get();
                    if (e->kind != kNormal || !s->isVisible() || s->getX() < 0 || s->getX() + s->getWidth() >= 800) continue;
                    const double px = s->getPosX(), py = s->getPosY();
                    canvas->setHeldStone(e.get());
                    int x = 0, y = 0;
                    const bool fits = aimHeldStone(x, y);
                    canvas->setHeldStone(nullptr);
                    s->moveToExact(px, py);
                    if (fits) {
                        chosen = e.get();
                        break;
                    }
                }
            }
            ASSERT_NE(chosen, nullptr) << "stone " << i;
            pickUp(chosen);
            ASSERT_EQ(canvas->getHeldStone(), chosen);
            int x = 0, y = 0;
            ASSERT_TRUE(aimHeldStone(x, y));
            session->click(x, y);
            ASSERT_EQ(canvas->getHeldStone(), nullptr);
        }
    }
    // Drags a knob of the options dialog by dx pixels, pressed at its middle.
    void dragKnob(const char* knob, int dx) {
        int x = 0, y = 0;
        childCentre("Options", knob, x, y);
        session->mouseDown(x, y);
        session->mouseMove(x + dx, y);
        session->mouseUp(x + dx, y);
    }
    // The value at the mode's path as the store's file holds it (kAbsent when nothing is there).
    int stored(const std::string& path) {
        Ref<User> reader = adopt(new User());
        reader->open(String("Tesselar"));
        return reader->readInt(String(path.c_str()), kAbsent);
    }
    static std::string at(int mode, const char* name) { return GameRecords::path(mode, name).c_str(); }
    static std::string atLevel(int mode, int level, const char* name) {
        return GameRecords::levelPath(mode, level, name).c_str();
    }
};

struct Row {
    const char* event;
    std::function<void()> act;
    std::vector<std::pair<std::string, int>> expected;
};

TEST_F(Records, WhatEachEventLeavesInTheStore) {
    const int T = geometry::kTraditional, S = geometry::kStrategery;
    const Row rows[] = {
        {"a fresh profile",
         [] {},
         {{at(T, "HIGHESTLVL"), kAbsent}, {at(T, "COINS"), kAbsent}, {at(T, "MOSTPIECES"), kAbsent}}},
        {"a level finished with 12 stones, the discard unused",
         [&] {
             startMode(T, kRoomyLevel);
             layStones(12);
             session->type("zb4m");  // the level is complete
             ASSERT_EQ(canvas->getState(), kLevelComplete);
         },
         {{at(T, "MOSTPIECES"), 12},
          {at(T, "MOSTPIECESLVL"), kRoomyLevel},
          {at(T, "LEASTPIECES"), 12},
          {at(T, "LEASTPIECESLVL"), kRoomyLevel},
          {at(T, "NODISCARD"), 1},
          {at(T, "MOSTPOINTS"), kScore},
          {at(T, "HIGHESTSCORE"), kScore},
          {at(T, "HIGHESTSCORELVL"), kRoomyLevel},
          {at(T, "TIMEPLAYED"), kTicks},
          {at(T, "HIGHESTLVL"), kRoomyLevel + 1},
          {atLevel(T, kRoomyLevel, "SCORE1"), kScore},
          {at(T, "ENIGMATIME"), kAbsent}}},
        {"a level finished after using the discard",
         [&] {
             startMode(T);
             layStones(1);
             canvas->dealStone();
             ASSERT_NE(waitForStone(), nullptr);
             clickOn("Discard");  // the first queued stone goes
             ASSERT_TRUE(canvas->isDiscardUsed());
             session->type("zb4m");
             ASSERT_EQ(canvas->getState(), kLevelComplete);
         },
         {{at(T, "NODISCARD"), kAbsent}, {at(T, "MOSTPIECES"), 1}, {at(T, "LEASTPIECES"), 1}, {at(T, "HIGHESTLVL"), 2}}},
        {"a lost level",
         [&] {
             startMode(S, kStrategeryLevel);
             layStones(2);
             session->frames(10);
             canvas->setState(kGameOver);  // the board ran over the line
         },
         {{at(S, "HIGHESTSCORE"), kScore},
          {at(S, "TIMEPLAYED"), kTicks},
          {at(S, "COINS"), kCoins},
          {at(S, "NODISCARD"), kAbsent},
          {at(S, "MOSTPIECES"), kAbsent},
          {at(S, "MOSTPOINTS"), kAbsent},
          {at(S, "HIGHESTLVL"), kAbsent},
          {atLevel(S, kStrategeryLevel, "SCORE1"), kAbsent}}},
        {"a game ended from the exit dialog",
         [&] {
             startMode(T);
             layStones(2);
             clickOn("bQuit");
             ASSERT_EQ(canvas->getState(), kExitDialog);
             int x = 0, y = 0;
             childCentre("ExitDialog", "endcurrent", x, y);
             session->click(x, y);
             ASSERT_EQ(canvas->getState(), kMainMenu);
         },
         {{at(T, "HIGHESTSCORE"), kScore},
          {at(T, "NODISCARD"), kAbsent},
          {at(T, "MOSTPIECES"), kAbsent},
          {at(T, "HIGHESTLVL"), kAbsent}}},
        {"a game quit from the exit dialog, then a second close request",
         [&] {
             startMode(S, kStrategeryLevel);
             layStones(2);
             session->frames(30);
             clickOn("bQuit");
             ASSERT_EQ(canvas->getState(), kExitDialog);
             int x = 0, y = 0;
             childCentre("ExitDialog", "byes", x, y);
             session->mouseDown(x, y);  // the program ends here
             canvas->requestExit();     // the window's close on the way out saves nothing twice
         },
         {{at(S, "TIMEPLAYED"), kTicks},
          {at(S, "HIGHESTSCORE"), kScore},
          {at(S, "COINS"), kCoins},
          {at(S, "NODISCARD"), kAbsent},
          {at(S, "MOSTPIECES"), kAbsent},
          {at(S, "HIGHESTLVL"), kAbsent}}},
        {"the window closed at the main menu",
         [&] { canvas->requestExit(); },
         {{at(T, "TIMEPLAYED"), kAbsent}, {at(S, "TIMEPLAYED"), kAbsent}}},
        {"level 5 finished when level 9 was reached",
         [&] {
             user->writeInt(String(at(T, "HIGHESTLVL").c_str()), 9);
             startMode(T, 5);
             layStones(1);
             session->type("zb4m");
             ASSERT_EQ(canvas->getState(), kLevelComplete);
         },
         {{at(T, "HIGHESTLVL"), 9}, {atLevel(T, 5, "SCORE1"), kScore}, {at(T, "MOSTPIECESLVL"), 5}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        TearDown();
        SetUp();
        row.act();
        if (HasFatalFailure()) return;
        const int score = canvas->getScore();
        const int ticks = canvas->getRecords().ticksPlayed;
        const int coins = canvas->getRecords().coins;
        for (const auto& [path, value] : row.expected) {
            const int want = value == kScore ? score : value == kTicks ? ticks : value == kCoins ? coins : value;
            EXPECT_EQ(stored(path), want) << path;
            // A score or a time of 0 would not tell a written value from a lost one.
            if (value == kScore || value == kTicks) {
                EXPECT_GT(want, 0) << path;
            }
        }
    }
}

TEST_F(Records, ALevelStartsWithTheScoreItCarries) {
    const int T = geometry::kTraditional;
    // A fresh profile: level 2 finds nothing stored for level 1 and keeps the running score.
    startMode(T);
    canvas->setScore(130);
    canvas->beginLevel(2);
    EXPECT_EQ(canvas->getScore(), 130);
    // A level picked on the map starts with the stored score of the level before it...
    user->writeInt(GameRecords::levelPath(T, 4, "SCORE1"), 700);
    canvas->beginLevel(5);
    EXPECT_EQ(canvas->getScore(), 700);
    // Both shown on the playing screen's top frame.
    for (auto [name, value] : {std::pair{"Level", 5}, std::pair{"Score", 700}}) {
        SpriteBase* s = canvas->findSprite(name);
        ASSERT_TRUE(s && s->instanceOf("NumberSprite")) << name;
        EXPECT_TRUE(s->isVisible()) << name;
        EXPECT_EQ(static_cast<NumberSprite*>(s)->getValue(), value) << name;
    }
    // ...but going on from a finished level keeps the running score, and level 1 starts at 0.
    session->type("zb4m");
    ASSERT_EQ(canvas->getState(), kLevelComplete);
    user->writeInt(GameRecords::levelPath(T, 5, "SCORE1"), 9999);
    canvas->setScore(820);
    canvas->beginLevel(6);
    EXPECT_EQ(canvas->getScore(), 820);
    canvas->beginLevel(1);
    EXPECT_EQ(canvas->getScore(), 0);
}

TEST_F(Records, TheCountersAreTheModesOwnFromTheStore) {
    // Counters stored earlier are where a level starts counting; game over writes them back.
    const int T = geometry::kTraditional;
    user->writeInt(GameRecords::path(T, "TIMEPLAYED"), 1000);
    user->writeInt(GameRecords::path(T, "HINTS"), 3);
    startMode(T);
    EXPECT_EQ(canvas->getRecords().hints, 3);
    const int before = canvas->getRecords().ticksPlayed;
    EXPECT_GE(before, 1000);
    session->frames(40);
    EXPECT_EQ(canvas->getRecords().ticksPlayed, before + 40);
    canvas->setState(kGameOver);
    EXPECT_EQ(stored(at(T, "TIMEPLAYED")), before + 40);
    EXPECT_EQ(stored(at(T, "HINTS")), 3);
}

// Stored values at the ends of their type, negative, or of types the reader does not expect,
// written straight into the store's file and played with: each is kept within its range (the
// sums stop at the largest count), read when its bytes are an integer, and left untouched when
// they are not.
TEST_F(Records, StoredValuesAreKeptWithinTheirRangesOrLeftAlone) {
    const int T = geometry::kTraditional, R = geometry::kRevealer;
    const std::string db = configDir + "/Velmora/Tesselar.db";
    struct Stored {
        int mode;
        const char* name;
        int tag;              // the store's type column
        const char* sqlData;  // the data column, as SQL
        int loaded;           // the counter after a level start (or -1: not a counter)
        const char* after;    // the data column after a game over, as typeof|hex (or "int:N")
    };
    const Stored rows[] = {
        {T, "TIMEPLAYED", 1, "x'FFFFFF7F'", kMaxCount, "int:999999999"},  // the largest int
        {T, "COINS", 1, "x'00000080'", 0, "int:0"},                       // the smallest
        {T, "WANDS", 1, "x'FBFFFFFF'", 0, "int:0"},                       // negative
        {T, "HAMMERS", 1, "'7'", 7, "int:7"},                             // an SQL text
        {T, "HINTS", 1, "x'0300000000000000'", 3, "int:3"},               // 8 bytes
        {T, "NODISCARD", 1, "4", 4, "integer|34"},                        // an SQL integer (kept)
        {T, "HIGHESTLVL", 1, "x'00000080'", -1, "int:-2147483648"},       // read as 1, not raised
        {R, "TIMEPLAYED", 2, "'soon'", 0, "text|736F6F6E"},               // unreadable text
        {R, "COINS", 9, "x'0102'", 0, "blob|0102"},                       // an unknown tag
        {R, "HINTS", 2, "CAST('12' AS BLOB)", 12, "int:12"},              // a text tagged as one
    };
    std::string sql;
    for (const Stored& r : rows)
        sql += "INSERT OR REPLACE INTO vals(path, name, type, data) VALUES('SOMEBODY\\MODE" + std::to_string(r.mode) +
               "', '" + r.name + "', " + std::to_string(r.tag) + ", " + r.sqlData + ");\n";
    sql += "INSERT OR REPLACE INTO vals(path, name, type, data) VALUES('SOMEBODY\\MODE0\\LVL4', 'SCORE1', 1, x'FFFFFF7F');\n";
    ASSERT_EQ(runSql(db, sql + "SELECT 1"), "1\n");

    auto rawAfter = [&](const Stored& r) {
        std::string got = runSql(db, "SELECT type, typeof(data), hex(data) FROM vals WHERE path = 'SOMEBODY\\MODE" +
                                         std::to_string(r.mode) + "' AND name = '" + r.name + "'");
        if (got.rfind("1|blob|", 0) == 0 && got.size() == 16) return "int:" + std::to_string(stored(at(r.mode, r.name)));
        return got.empty() ? got : got.substr(got.find('|') + 1, got.size() - got.find('|') - 2);
    };
    for (int mode : {T, R}) {
        SCOPED_TRACE(mode);
        canvas->setState(kMainMenu);
        testing::internal::CaptureStderr();
        startMode(mode);
        canvas->beginLevel(2);  // a second level start notes nothing again
        const std::string notes = testing::internal::GetCapturedStderr();
        GameRecords& rec = canvas->getRecords();
        const std::pair<const char*, int> counters[] = {{"TIMEPLAYED", rec.ticksPlayed}, {"COINS", rec.coins},
                                                        {"WANDS", rec.wands},           {"HAMMERS", rec.hammers},
                                                        {"HINTS", rec.hints},           {"NODISCARD", rec.noDiscard}};
        for (const Stored& r : rows)
            for (auto [name, value] : counters)
                if (r.mode == mode && r.loaded >= 0 && std::string(name) == r.name) {
                    EXPECT_EQ(value, r.loaded) << name;
                }
        if (mode == T) {
            EXPECT_EQ(rec.highestLevel(T), 1);
            size_t first = notes.find("SOMEBODY\\MODE0\\TIMEPLAYED (2147483647)");
            EXPECT_NE(first, std::string::npos) << notes;
            EXPECT_EQ(notes.find("SOMEBODY\\MODE0\\TIMEPLAYED (", first + 1), std::string::npos) << notes;
            // The stored score of level 4, at the largest int, starts level 5 at the largest count.
            canvas->beginLevel(5);
            EXPECT_EQ(canvas->getScore(), kMaxCount);
        }
        session->frames(40);  // the played time stops at the largest count
        EXPECT_EQ(canvas->getRecords().ticksPlayed, mode == T ? kMaxCount : 40);
        canvas->setState(kGameOver);
        for (const Stored& r : rows) {
            if (r.mode == mode) {
                EXPECT_EQ(rawAfter(r), r.after) << r.name;
            }
        }
    }
}

TEST_F(Records, EveryPieceOfMusicIsAModuleOnTheOnePlayer) {
    ASSERT_NE(canvas->getMusic(), nullptr);
    EXPECT_EQ(canvas->getMusic()->getName(), String("+musicmenu"));
    EXPECT_EQ(canvas->getLevelMusic(), nullptr);
    const bool engine = canvas->getMusic()->isLoaded();
    startMode(geometry::kRevealer);
    for (int level : {1, 2, 3, 4}) {
        SCOPED_TRACE(level);
        if (level > 1) canvas->beginLevel(level);
        AudioClip* m = canvas->getLevelMusic();
        ASSERT_EQ(m, canvas->getMusic());
        EXPECT_EQ(m->getName(), concat(String("+music"), level % 3 + 1));
        EXPECT_EQ(m->getKind(), int(AudioClip::kModule));
        EXPECT_TRUE(canvas->isMusicPlaying());
        // Loaded exactly when the menu's music could be: the level's item is a module as well.
        EXPECT_EQ(m->isLoaded(), engine);
        EXPECT_FALSE(m->hasLoadFailed());
    }
    session->type("p");
    EXPECT_FALSE(canvas->isMusicPlaying());
    session->type("p");
    EXPECT_TRUE(canvas->isMusicPlaying());
    canvas->setState(kMainMenu);
    EXPECT_EQ(canvas->getMusic()->getName(), String("+musicmenu"));
    EXPECT_EQ(canvas->getLevelMusic(), nullptr);
}

TEST_F(Records, EnigmaStartsLevel13WhenTheMapsWalkHasFewerThan15FramesLeft) {
    startMode(geometry::kEnigma, 12);
    session->type("zb4m");
    ASSERT_EQ(canvas->getState(), kLevelComplete);
    MapScreenLink* map = linkOf<MapScreenLink>(canvas->findSprite("MapScreen"));
    if (!map) GTEST_SKIP() << "the screens are not linked into this test";
    SpriteBase* mapSprite = canvas->findSprite("MapScreen");
    bool walked = false;
    for (int i = 0; i < 1000 && canvas->getLevel() == 12; ++i) {
        const bool ending = mapSprite->isVisible() && map->isAdvanceEnding();
        if (mapSprite->isVisible() && !ending) walked = true;
        session->frames(1);
        // The level changes on the first tick that finds the walk ending, never before.
        EXPECT_EQ(canvas->getLevel() == 13, ending) << "frame " << i;
    }
    EXPECT_TRUE(walked);
    EXPECT_EQ(canvas->getLevel(), 13);
    EXPECT_EQ(canvas->getState(), kPlaying);
}

}  // namespace

namespace {

TEST_F(Records, TheOptionsSetTheVolumeOfEveryPieceOfMusic) {
    clickOn("bOptions");
    ASSERT_EQ(canvas->getState(), kOptions);
    // The music knob dragged 40 pixels to the left of where the stored volume placed it.
    dragKnob("butmuknob", -40);
    int x = 0, y = 0;
    childCentre("Options", "bclose", x, y);
    session->click(x, y);
    const int volume = stored("VOLUMEMUSIC");
    ASSERT_NE(volume, kAbsent);
    EXPECT_LT(volume, 128);
    EXPECT_EQ(canvas->getMusic()->getVolume(), volume);  // the player the dialog was given
    session->frames(10);                                  // the dialog has faded out
    startMode(geometry::kTraditional);
    EXPECT_EQ(canvas->getLevelMusic()->getVolume(), volume);
    canvas->setState(kMainMenu);
    EXPECT_EQ(canvas->getMusic()->getVolume(), volume);
}

TEST_F(Records, OptionsLeftByEscapeOrCancelKeepNoChange) {
    const struct {
        const char* how;
        bool storedBefore;  // whether the store held the settings when the dialog opened
    } cases[] = {{"escape", false}, {"bcancel", false}, {"escape", true}, {"bcancel", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << " " << c.storedBefore);
        for (const char* name : {"VOLUMEFX", "VOLUMEMUSIC", "FULLSCREEN"}) user->deleteValue(String(name));
        if (c.storedBefore) {
            user->writeInt(String("VOLUMEFX"), 90);
            user->writeInt(String("VOLUMEMUSIC"), 60);
            user->writeInt(String("FULLSCREEN"), 0);
        }
        clickOn("bOptions");
        ASSERT_EQ(canvas->getState(), kOptions);
        auto* options = static_cast<DialogSprite*>(sprite("Options"));
        Sprite* fx = options->findChild("butfxknob");
        Sprite* music = options->findChild("butmuknob");
        ASSERT_TRUE(fx && music);
        const int fxX = fx->getX(), musicX = music->getX();
        // Both knobs moved, full screen switched on.
        dragKnob("butfxknob", -80);
        dragKnob("butmuknob", 50);
        int x = 0, y = 0;
        const Rectangle hot = options->findChild("fullscreenhotspot")->getBounds();
        session->click(options->getX() + hot.x + hot.width / 2, options->getY() + hot.y + hot.height / 2);
        session->pump();
        ASSERT_TRUE(session->frame()->isFullScreen());

        if (std::string(c.how) == "escape") {
            session->pressKey(platform::KEY_ESCAPE);
        } else {
            childCentre("Options", "bcancel", x, y);
            session->click(x, y);
        }
        session->pump();
        EXPECT_EQ(canvas->getState(), kMainMenu);
        session->frames(10);
        EXPECT_FALSE(visible("Options"));
        EXPECT_FALSE(visible("MenuDim2"));
        EXPECT_FALSE(session->frame()->isFullScreen());
        // The music plays on at the stored volume (the menu's default without one).
        EXPECT_EQ(canvas->getMusic()->getVolume(), c.storedBefore ? 60 : 128);
        EXPECT_EQ(stored("VOLUMEFX"), c.storedBefore ? 90 : kAbsent);
        EXPECT_EQ(stored("VOLUMEMUSIC"), c.storedBefore ? 60 : kAbsent);
        EXPECT_EQ(stored("FULLSCREEN"), c.storedBefore ? 0 : kAbsent);
        EXPECT_EQ(fx->getX(), fxX);
        EXPECT_EQ(music->getX(), musicX);
        session->frames(10);
    }
}

TEST_F(Records, TheHiddenCodesSaveAndLayAgainABoard) {
    startMode(geometry::kTraditional, kRoomyLevel);
    // Nothing stored yet: the load code leaves the board as it is.
    session->type("gf6x");
    EXPECT_TRUE(canvas->getPlacedStones().empty());
    layStones(3);
    if (HasFatalFailure()) return;
    struct Laid {
        int type, x, y;
    };
    std::vector<Laid> saved;
    for (const Ref<StoneEntry>& e : canvas->getPlacedStones())
        saved.push_back({e->type, int(e->sprite->getPosX()), int(e->sprite->getPosY())});
    auto emptySlots = [&] {
        int n = 0;
        for (const Ref<FishkaSprite>& s : canvas->getBoard().slotSprites()) n += s->isVisible() ? 1 : 0;
        return n;
    };
    const int emptyAtSave = emptySlots();
    session->type("tm9z");
    layStones(1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(canvas->getPlacedStones().size(), 4u);
    ASSERT_LT(emptySlots(), emptyAtSave);
    session->type("gf6x");
    ASSERT_EQ(canvas->getPlacedStones().size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        const StoneEntry* e = canvas->getPlacedStones()[i].get();
        EXPECT_EQ(e->type, saved[i].type) << i;
        EXPECT_EQ(int(e->sprite->getPosX()), saved[i].x) << i;
        EXPECT_EQ(int(e->sprite->getPosY()), saved[i].y) << i;
        EXPECT_TRUE(e->sprite->isVisible()) << i;
    }
    EXPECT_EQ(emptySlots(), emptyAtSave);
}

}  // namespace

namespace {

TEST_F(Records, TheLastLevelOfAModeEndsInTheTrophyRoomThenTheMenu) {
    const int T = geometry::kTraditional;
    const int last = canvas->getLevelLimit(T) - 1;
    startMode(T, last);
    session->type("zb4m");
    ASSERT_EQ(canvas->getState(), kLevelComplete);
    TrophyRoomLink* room = linkOf<TrophyRoomLink>(canvas->findSprite("trophy"));
    if (!room) GTEST_SKIP() << "the screens are not linked into this test";
    for (int i = 0; i < 200 && !visible("trophy"); ++i) session->frames(1);
    ASSERT_TRUE(visible("trophy"));
    EXPECT_FALSE(visible("MapScreen"));  // no walk after the last level
    EXPECT_EQ(canvas->getMusic()->getName(), String("+musicwin"));
    EXPECT_EQ(stored(at(T, "HIGHESTLVL")), last + 1);
    EXPECT_EQ(stored(at(T, "COMPLETE")), 1);  // the room records the mode as won
    // The room's close button comes with its finale; until the player presses it the room stays.
    DialogSprite* dialog = canvas->namedDialog("trophy");
    ASSERT_NE(dialog, nullptr);
    Sprite* close = dialog->findChild("bclosetrophy");
    ASSERT_NE(close, nullptr);
    for (int i = 0; i < 2000 && !close->isVisible(); ++i) session->frames(1);
    ASSERT_TRUE(close->isVisible());
    session->frames(50);
    EXPECT_EQ(canvas->getState(), kLevelComplete);
    EXPECT_TRUE(canvas->getPlacedStones().empty());  // the board behind the room is cleared
    int x = 0, y = 0;
    childCentre("trophy", "bclosetrophy", x, y);
    session->click(x, y);
    session->frames(1);
    EXPECT_EQ(canvas->getState(), kMainMenu);
    EXPECT_FALSE(visible("trophy"));
    EXPECT_EQ(canvas->getMusic()->getName(), String("+musicmenu"));
}

}  // namespace
