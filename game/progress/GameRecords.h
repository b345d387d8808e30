#pragma once
// The player's progress and statistics, kept as values of the settings store (User).  Every
// path of a mode starts with "SOMEBODY\MODE" and the mode number; below it:
//
//   HIGHESTLVL                    the level reached (1 when absent)
//   LVL<n>\SCORE1, LVL<n>\NAME1   the score of the finished level n and the name "Somebody"
//   COINS, WANDS, HAMMERS, TIMEPLAYED, HINTS, NODISCARD     running counters
//   MOSTPOINTS, MOSTPIECES, LEASTPIECES, HIGHESTSCORE, ENIGMATIME   records, each with a
//                                 "...LVL" value holding the level the record was set on
//   COMPLETE                      1 once the mode's last level was won
//   LVL<n>\FORMATION              a saved board (see saveFormation)
//
// The counters live here between the moments the canvas saves them: a level start loads
// them, game over, level complete and ending a game save them.  Nothing here knows the canvas:
// it hands over the facts of the level that ends.
//
// Every value is checked against its range where it is read (readValue): levels lie within
// 1 ... the mode's level count (HIGHESTLVL one past it), counters, times, scores and stone
// counts within 0 ... kMaxCount.  A value outside is taken at the nearer end, and standard error
// says so once per value.  Sums on the counters stop at kMaxCount.  A value that exists but
// cannot be read as an integer is left in the store as it is: nothing is written over it.
#include <cstdint>  // uint8_t
#include <vector>

#include "core/Ref.h"     // user
#include "core/String.h"  // paths

class User;

// The largest counter, time (in ticks), score or stone count kept; sums stop here.
constexpr int kMaxCount = 999999999;

// A counter whose sums stop at kMaxCount (and at 0 going down).
class Count {
public:
    Count() = default;
    explicit Count(int v) : value(clamp(v)) {}
    Count& operator=(int v) {
        value = clamp(v);
        return *this;
    }
    operator int() const { return value; }
    Count& operator++() { return *this += 1; }
    Count operator++(int) {
        Count before = *this;
        *this += 1;
        return before;
    }
    Count& operator+=(int n) {
        value = clamp((long long)value + n);
        return *this;
    }

private:
    static int clamp(long long v) { return v < 0 ? 0 : v > kMaxCount ? kMaxCount : int(v); }
    int value = 0;
};

// What saveStatistics needs to know about the level that ends.
struct LevelFacts {
    int mode = 0;
    int level = 1;
    bool levelComplete = false;  // the state is LevelComplete (false for game over and "endcurrent")
    int score = 0;
    int scoreAtStart = 0;        // the score when the level started
    int stonesLaid = 0;          // stones in placedStones
    bool discardUsed = false;
    int enigmaTicks = 0;         // ticks the Enigma puzzle took
};

class GameRecords {
public:
    // The counters of the current mode; the canvas counts into them while a level runs.
    Count coins;        // stars: bonus overlays collected
    Count wands;
    Count hammers;
    Count ticksPlayed;  // ticks spent playing in this mode
    Count hints;
    Count noDiscard;    // levels completed without using the discard

    // Keeps a reference to the store; null makes every operation do nothing (reads give
    // their defaults).
    explicit GameRecords(User* user = nullptr);
    void setUser(User* user);
    User* getUser() const { return user.get(); }

    // "SOMEBODY\MODE" + mode.
    static String modePrefix(int mode);
    // modePrefix(mode) + "\" + name.
    static String path(int mode, const char* name);
    // modePrefix(mode) + "\LVL" + level + "\" + name.
    static String levelPath(int mode, int level, const char* name);

    // The number of levels of a mode (36 for Enigma, 30 for the others).
    static int levelCount(int mode);
    // The value `name` of the mode (a name of the list above), or def when it is absent or
    // unreadable, kept within its range.
    static int readValue(User* user, int mode, const char* name, int def);
    // The same for LVL<level>\name.
    static int readLevelValue(User* user, int mode, int level, const char* name, int def);

    // Reads TIMEPLAYED, COINS, WANDS, HAMMERS, NODISCARD and HINTS (default 0) of the mode into
    // the counters.
    void loadStatistics(int mode);
    // Writes the counters COINS, WANDS, HAMMERS, TIMEPLAYED, HINTS; then, for a completed
    // level, the MOSTPOINTS record (only when the score rose), NODISCARD + 1 when the discard
    // was not used, the MOSTPIECES and LEASTPIECES records; always the HIGHESTSCORE record;
    // and for a completed Enigma level the ENIGMATIME record.
    void saveStatistics(const LevelFacts& facts);
    // LVL<level>\NAME1 = "Somebody", LVL<level>\SCORE1 = score.
    void saveLevelResult(int mode, int level, int score);
    // HIGHESTLVL := finishedLevel + 1 when the stored value (default 1) is lower.
    void raiseHighestLevel(int mode, int finishedLevel);
    int highestLevel(int mode) const;
    // The score a level starts with: 0 on level 1; otherwise, when the player did not just
    // finish the level before (levelFinished off) and the stored score of level - 1 is
    // above 0, that score; else the running score.
    int carriedScore(int mode, int level, bool levelFinished, int runningScore) const;
    // COMPLETE of the mode := 1; isModeComplete reads it (missing = not complete).
    void markModeComplete(int mode);
    bool isModeComplete(int mode) const;

    // Settings the canvas reads when it loads its resources and enters the main menu (the
    // options dialog writes the volumes): "VOLUMEMUSIC" (128) and "VOLUMEFX" (255), kept
    // within 0...255, and whether "SHOWLINK" (1) asks for the "MoreGames" button.
    static int musicVolume(User* user);
    static int effectsVolume(User* user);
    static bool showLink(User* user);

private:
    // Writes value under name when `better` holds against the stored one (default def), and
    // the level beside it.
    void record(int mode, const char* name, int value, int def, bool larger, int level);
    // Writes the value unless the one stored there cannot be read (it is then left alone).
    void put(const String& path, int value);

    Ref<User> user;
};

// One laid stone of a saved board: its stone type, position and the slot it covers.
struct FormationRecord {
    int type = 0;
    int x = 0;
    int y = 0;
    int slot = 0;
    bool operator==(const FormationRecord& o) const {
        return type == o.type && x == o.x && y == o.y && slot == o.slot;
    }
};

// The byte string of a saved board: "TFM1", the record count, the records (type, x, y, slot)
// and a checksum, every number a whole 32-bit little-endian value.
std::vector<uint8_t> encodeFormation(const std::vector<FormationRecord>& stones);
// The records of a byte string made by encodeFormation; false (out emptied) when the bytes
// are damaged in any way: wrong tag, wrong length, a count out of range, a negative type or
// slot, or a checksum that does not match.
bool decodeFormation(const uint8_t* bytes, int length, std::vector<FormationRecord>& out);
// Store the board at LVL<level>\FORMATION of the mode, and read it back; loadFormation is
// false (out emptied) when nothing is stored or the value is damaged.
void saveFormation(User* user, int mode, int level, const std::vector<FormationRecord>& stones);
bool loadFormation(User* user, int mode, int level, std::vector<FormationRecord>& out);
