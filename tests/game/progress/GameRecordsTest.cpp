// Progress, statistics and saved boards in the settings store.  Every check reads the values
// back through a second store opened on the same database file, so what is checked is what a
// later run of the game finds.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Arrays.h"
#include "core/Ref.h"
#include "game/progress/GameRecords.h"
#include "resources/User.h"

namespace {

const int kAbsent = INT_MIN;

// Every value the recording may touch in modes 0 and 1, relative to the mode's prefix.
std::vector<std::string> watchedNames() {
    std::vector<std::string> n = {"COINS",        "WANDS",         "HAMMERS",        "TIMEPLAYED",      "HINTS",
                                  "NODISCARD",    "HIGHESTLVL",    "MOSTPOINTS",     "MOSTPOINTSLVL",   "MOSTPIECES",
                                  "MOSTPIECESLVL", "LEASTPIECES",  "LEASTPIECESLVL", "HIGHESTSCORE",    "HIGHESTSCORELVL",
                                  "ENIGMATIME",   "ENIGMATIMELVL", "COMPLETE"};
    for (int l = 1; l <= 6; ++l) n.push_back("LVL" + std::to_string(l) + "\\SCORE1");
    return n;
}

class Records : public ::testing::Test {
protected:
    void SetUp() override {
        key = "RecordsTest" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        user = adopt(new User());
        user->open(String(key.c_str()));
        records.setUser(user.get());
    }
    void TearDown() override {
        std::string path = user->getStorePath().c_str();
        user.reset();
        if (!path.empty()) std::remove(path.c_str());
    }
    // A second store on the same file: what is on disk.
    Ref<User> reopened() {
        Ref<User> u = adopt(new User());
        u->open(String(key.c_str()));
        return u;
    }
    // The watched values of a mode on disk (absent ones left out), and the level name texts.
    std::map<std::string, int> onDisk(int mode) {
        Ref<User> u = reopened();
        std::map<std::string, int> values;
        for (const std::string& n : watchedNames()) {
            int v = u->readInt(GameRecords::path(mode, n.c_str()), kAbsent);
            if (v != kAbsent) values[n] = v;
        }
        return values;
    }
    std::string key;
    Ref<User> user;
    GameRecords records;
};

// What the canvas does on entering LevelComplete, in its order.
void completeLevel(GameRecords& r, LevelFacts f) {
    f.levelComplete = true;
    r.saveStatistics(f);
    r.raiseHighestLevel(f.mode, f.level);
    r.saveLevelResult(f.mode, f.level, f.score);
}

LevelFacts facts(int mode, int level, int score, int scoreAtStart, int stones, bool discardUsed, int enigmaTicks = 0) {
    LevelFacts f;
    f.mode = mode;
    f.level = level;
    f.score = score;
    f.scoreAtStart = scoreAtStart;
    f.stonesLaid = stones;
    f.discardUsed = discardUsed;
    f.enigmaTicks = enigmaTicks;
    return f;
}

using Values = std::map<std::string, int>;

}  // namespace

// One profile through a run of events; after each, the whole set of watched values on disk in
// both modes must equal the expectation (so values that must not be written are checked too).
TEST_F(Records, StoreValuesAfterEachEvent) {
    struct Step {
        const char* event;
        std::function<void(GameRecords&, User*)> run;
        Values mode0, mode1;  // changes to the expected values
    };
    const Step steps[] = {
        {"fresh profile", [](GameRecords& r, User*) { r.loadStatistics(0); }, {}, {}},
        {"level 1 finished without the discard, 12 stones, 1200 points",
         [](GameRecords& r, User*) {
             r.loadStatistics(0);
             r.coins = 3, r.wands = 1, r.hammers = 2, r.ticksPlayed = 500, r.hints = 4;
             completeLevel(r, facts(0, 1, 1200, 0, 12, false));
         },
         {{"COINS", 3}, {"WANDS", 1}, {"HAMMERS", 2}, {"TIMEPLAYED", 500}, {"HINTS", 4},
          {"MOSTPOINTS", 1200}, {"MOSTPOINTSLVL", 1}, {"NODISCARD", 1}, {"MOSTPIECES", 12}, {"MOSTPIECESLVL", 1},
          {"LEASTPIECES", 12}, {"LEASTPIECESLVL", 1}, {"HIGHESTSCORE", 1200}, {"HIGHESTSCORELVL", 1},
          {"HIGHESTLVL", 2}, {"LVL1\\SCORE1", 1200}},
         {}},
        {"level 2 finished with the discard, 15 stones, 800 points",
         [](GameRecords& r, User*) {
             r.loadStatistics(0);
             r.ticksPlayed += 300;
             r.coins += 1;
             completeLevel(r, facts(0, 2, 2000, 1200, 15, true));
         },
         {{"COINS", 4}, {"TIMEPLAYED", 800}, {"MOSTPIECES", 15}, {"MOSTPIECESLVL", 2}, {"HIGHESTSCORE", 2000},
          {"HIGHESTSCORELVL", 2}, {"HIGHESTLVL", 3}, {"LVL2\\SCORE1", 2000}},
         {}},
        {"level 3 lost with 3 stones and a risen score",
         [](GameRecords& r, User*) {
             r.loadStatistics(0);
             r.ticksPlayed += 100;
             r.saveStatistics(facts(0, 3, 2500, 2000, 3, false));
         },
         {{"TIMEPLAYED", 900}, {"HIGHESTSCORE", 2500}, {"HIGHESTSCORELVL", 3}},
         {}},
        {"a lower score at game over is no record",
         [](GameRecords& r, User*) {
             r.loadStatistics(0);
             r.saveStatistics(facts(0, 1, 40, 0, 2, false));
         },
         {},
         {}},
        {"endcurrent without the discard",
         [](GameRecords& r, User*) {
             r.loadStatistics(0);
             r.hints += 1;
             r.saveStatistics(facts(0, 3, 2600, 2500, 9, false));
         },
         {{"HINTS", 5}, {"HIGHESTSCORE", 2600}, {"HIGHESTSCORELVL", 3}},
         {}},
        {"level 5 completed while HIGHESTLVL is 9, score unchanged in the level",
         [](GameRecords& r, User* u) {
             u->writeInt(GameRecords::path(0, "HIGHESTLVL"), 9);
             r.loadStatistics(0);
             completeLevel(r, facts(0, 5, 2600, 2600, 13, true));
         },
         {{"HIGHESTLVL", 9}, {"LVL5\\SCORE1", 2600}},
         {}},
        {"Enigma level 1 in 700 ticks, a mode of its own",
         [](GameRecords& r, User*) {
             r.loadStatistics(1);
             r.hints = 2;
             completeLevel(r, facts(1, 1, 300, 0, 20, false, 700));
         },
         {},
         {{"COINS", 0}, {"WANDS", 0}, {"HAMMERS", 0}, {"TIMEPLAYED", 0}, {"HINTS", 2}, {"MOSTPOINTS", 300},
          {"MOSTPOINTSLVL", 1}, {"NODISCARD", 1}, {"MOSTPIECES", 20}, {"MOSTPIECESLVL", 1}, {"LEASTPIECES", 20},
          {"LEASTPIECESLVL", 1}, {"HIGHESTSCORE", 300}, {"HIGHESTSCORELVL", 1}, {"ENIGMATIME", 700},
          {"ENIGMATIMELVL", 1}, {"HIGHESTLVL", 2}, {"LVL1\\SCORE1", 300}}},
        {"Enigma level 2 slower: no time record; lost Enigma level: none either",
         [](GameRecords& r, User*) {
             r.loadStatistics(1);
             completeLevel(r, facts(1, 2, 500, 300, 18, false, 900));
             r.saveStatistics(facts(1, 3, 500, 500, 2, false, 10));
         },
         {},
         {{"NODISCARD", 2}, {"LEASTPIECES", 18}, {"LEASTPIECESLVL", 2}, {"HIGHESTSCORE", 500},
          {"HIGHESTSCORELVL", 2}, {"HIGHESTLVL", 3}, {"LVL2\\SCORE1", 500}}},
        {"the mode is won", [](GameRecords& r, User*) { r.markModeComplete(1); }, {}, {{"COMPLETE", 1}}},
    };
    Values expected0, expected1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.event);
        s.run(records, user.get());
        for (auto& [k, v] : s.mode0) expected0[k] = v;
        for (auto& [k, v] : s.mode1) expected1[k] = v;
        EXPECT_EQ(onDisk(0), expected0);
        EXPECT_EQ(onDisk(1), expected1);
    }
    // The names beside the level scores, and what a later run reads.
    Ref<User> later = reopened();
    EXPECT_STREQ(later->readString(GameRecords::levelPath(0, 1, "NAME1"), String("?")).c_str(), "Somebody");
    EXPECT_STREQ(later->readString(GameRecords::levelPath(0, 3, "NAME1"), String("?")).c_str(), "?");
    GameRecords again(later.get());
    again.loadStatistics(0);
    EXPECT_EQ(again.ticksPlayed, 900);
    EXPECT_EQ(again.coins, 4);
    EXPECT_EQ(again.hints, 5);
    EXPECT_EQ(again.noDiscard, 1);
    EXPECT_EQ(again.highestLevel(0), 9);
    EXPECT_TRUE(again.isModeComplete(1));
    EXPECT_FALSE(again.isModeComplete(0));
}

// The score a level starts with.
TEST_F(Records, CarriedScoreOfALevelStart) {
    user->writeInt(GameRecords::levelPath(2, 1, "SCORE1"), 1500);
    user->writeInt(GameRecords::levelPath(2, 4, "SCORE1"), 0);
    GameRecords r(reopened().get());
    struct Case {
        int mode, level;
        bool levelFinished;
        int running, want;
    } cases[] = {
        {2, 1, false, 900, 0},       // level 1 always starts at 0
        {2, 2, false, 900, 1500},    // from the map: the score saved with level 1
        {2, 2, true, 900, 900},      // straight on after finishing level 1: the running score
        {2, 3, false, 900, 900},     // nothing stored for level 2 (default -1)
        {2, 5, false, 900, 900},     // a stored 0 is not carried
        {3, 2, false, 900, 900},     // another mode's values are not read
        {0, 2, false, 0, 0},         // a fresh profile keeps the running score
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " finished " << c.levelFinished);
        EXPECT_EQ(r.carriedScore(c.mode, c.level, c.levelFinished, c.running), c.want);
    }
}

// The settings read at start-up and in the main menu, with their defaults.
TEST_F(Records, SettingsWithTheirDefaults) {
    struct Case {
        const char* name;
        int stored;  // INT_MIN: none
        int music, effects;
        bool link;
    } cases[] = {
        {"none", kAbsent, 128, 255, true},
        {"VOLUMEMUSIC", 40, 40, 255, true},
        {"VOLUMEFX", 0, 128, 0, true},
        {"VOLUMEMUSIC", 999, 255, 255, true},
        {"VOLUMEFX", -3, 128, 0, true},
        {"SHOWLINK", 0, 128, 255, false},
        {"SHOWLINK", 1, 128, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.stored);
        for (const char* n : {"VOLUMEMUSIC", "VOLUMEFX", "SHOWLINK"}) user->deleteValue(String(n));
        if (c.stored != kAbsent) user->writeInt(String(c.name), c.stored);
        Ref<User> later = reopened();
        EXPECT_EQ(GameRecords::musicVolume(later.get()), c.music);
        EXPECT_EQ(GameRecords::effectsVolume(later.get()), c.effects);
        EXPECT_EQ(GameRecords::showLink(later.get()), c.link);
    }
    EXPECT_EQ(GameRecords::musicVolume(nullptr), 128);
    EXPECT_EQ(GameRecords::effectsVolume(nullptr), 255);
}

// Saved boards keep whole values; damaged bytes load nothing.
TEST(Formation, EncodedBoardsRoundTripAndDamageIsRefused) {
    const std::vector<FormationRecord> board = {
        {0, 12, 40, 0}, {37, 300, 511, 256}, {5, -3, 70000, 4999}, {99, 799, 599, 1000}};
    std::vector<uint8_t> good = encodeFormation(board);
    std::vector<FormationRecord> out;
    ASSERT_TRUE(decodeFormation(good.data(), int(good.size()), out));
    EXPECT_EQ(out, board);
    std::vector<uint8_t> empty = encodeFormation({});
    out = board;
    EXPECT_TRUE(decodeFormation(empty.data(), int(empty.size()), out));
    EXPECT_TRUE(out.empty());

    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    } damages[] = {
        {"cut short", [](std::vector<uint8_t>& b) { b.erase(b.end() - 5, b.end()); }},
        {"one byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"a position changed", [](std::vector<uint8_t>& b) { b[8 + 16 + 4] ^= 0x01; }},
        {"the checksum changed", [](std::vector<uint8_t>& b) { b.back() ^= 0x80; }},
        {"another tag", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"a count beyond the boards' size", [](std::vector<uint8_t>& b) { b[7] = 0x7F; }},
        {"only the tag", [](std::vector<uint8_t>& b) { b.resize(4); }},
        {"nothing", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> b = good;
        d.apply(b);
        out = board;
        EXPECT_FALSE(decodeFormation(b.data(), int(b.size()), out));
        EXPECT_TRUE(out.empty());
    }
    // A negative type or slot is no stone, even with a matching checksum.
    for (FormationRecord bad : {FormationRecord{-1, 0, 0, 0}, FormationRecord{1, 0, 0, -1}}) {
        std::vector<uint8_t> b = encodeFormation({{1, 2, 3, 4}, bad});
        EXPECT_FALSE(decodeFormation(b.data(), int(b.size()), out));
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(Records, FormationsThroughTheStore) {
    const std::vector<FormationRecord> board = {{3, 260, 300, 270}, {4, 10, 20, 1}};
    std::vector<FormationRecord> out;
    EXPECT_FALSE(loadFormation(user.get(), 0, 7, out));  // nothing saved
    saveFormation(user.get(), 0, 7, board);
    ASSERT_TRUE(loadFormation(reopened().get(), 0, 7, out));
    EXPECT_EQ(out, board);
    EXPECT_FALSE(loadFormation(reopened().get(), 1, 7, out));  // another mode
    EXPECT_FALSE(loadFormation(reopened().get(), 0, 8, out));  // another level
    // A value written by someone else (or damaged) loads nothing.
    ByteArray junk(10);
    for (int i = 0; i < 10; ++i) junk[i] = uint8_t(i * 37);
    user->writeBinary(GameRecords::levelPath(0, 7, "FORMATION"), junk);
    out = board;
    EXPECT_FALSE(loadFormation(reopened().get(), 0, 7, out));
    EXPECT_TRUE(out.empty());
    // Saving an empty board replaces the value.
    saveFormation(user.get(), 0, 7, {});
    out = board;
    EXPECT_TRUE(loadFormation(reopened().get(), 0, 7, out));
    EXPECT_TRUE(out.empty());
}
