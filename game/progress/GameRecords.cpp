/*
 * Keeps the player's statistics, records, settings and saved boards in the User store, under keys
 * of the form SOMEBODY\MODEn\NAME or SOMEBODY\MODEn\LVLk\NAME. Reads go through readRanged, which
 * returns the default for a missing value and clamps one outside its name's range, noting each
 * clamped key once per run on stderr. Numeric writes go through put or record, which skip a key
 * whose stored value cannot be read. Saved boards are a tagged block of little-endian 32-bit
 * fields ending in a checksum, and decoding rejects a block whose tag, count, length, checksum or
 * values fail.
 */
#include "game/progress/GameRecords.h"

#include <cstdio>   // stderr
#include <cstring>  // memcmp, memcpy, strcmp
#include <mutex>    // the notes
#include <set>
#include <string>

#include "core/Arrays.h"     // ByteArray
#include "resources/User.h"  // the store

namespace {

// The Enigma mode's number: its completed levels keep a time record.
constexpr int kEnigma = 1;
// Boards hold at most this many slots, so no saved board has more stones.
constexpr int kMaxFormationStones = 5000;
const char kFormationTag[4] = {'T', 'F', 'M', '1'};

// Little-endian: 0x01020304 is pushed as 04 03 02 01, and getInt below reads it back in the same
// order.
void putInt(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t getInt(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// FNV-1a over the bytes: enough to tell a damaged value from a saved one.
uint32_t checksum(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

// The range of a stored value of a mode, by its name.
struct Range {
    int low, high;
};

Range rangeOf(int mode, const char* name) {
    const int levels = GameRecords::levelCount(mode);
    // The highest level may lie one past the last, e.g. 1 to 31 with 30 levels, since
    // raiseHighestLevel stores the finished level plus one.
    if (std::strcmp(name, "HIGHESTLVL") == 0) return {1, levels + 1};
    const size_t n = std::strlen(name);
    // Other names ending in LVL hold the level a record was set on, so 1 to the level count.
    if (n > 3 && std::strcmp(name + n - 3, "LVL") == 0) return {1, levels};
    if (std::strcmp(name, "COMPLETE") == 0) return {0, 1};
    return {0, kMaxCount};
}

// Says once per value and run that a stored value was out of its range.
void noteClamped(const String& path, int stored, Range r, int used) {
    static std::mutex lock;
    static std::set<std::string> noted;
    std::lock_guard<std::mutex> hold(lock);
    // insert fails for a key already in the set, so each key is written out at most once per run.
    if (!noted.insert(path.c_str()).second) return;
    std::fprintf(stderr, "tesselar: the stored value %s (%d) lies outside %d...%d; %d is used\n", path.c_str(), stored,
                 r.low, r.high, used);
}

int readRanged(User* user, const String& path, Range r, int def) {
    int v = def;
    // A missing or unreadable value gives the default, unclamped.
    if (!user || user->findInt(path, v) != User::Found::Read) return def;
    if (v >= r.low && v <= r.high) return v;
    // Clamped to the nearer end: with range 1 to 30, a stored 45 reads as 30 and −2 as 1.
    const int used = v < r.low ? r.low : r.high;
    noteClamped(path, v, r, used);
    return used;
}

}  // namespace

int GameRecords::levelCount(int mode) { return mode == kEnigma ? 36 : 30; }

int GameRecords::readValue(User* user, int mode, const char* name, int def) {
    return readRanged(user, path(mode, name), rangeOf(mode, name), def);
}

int GameRecords::readLevelValue(User* user, int mode, int level, const char* name, int def) {
    return readRanged(user, levelPath(mode, level, name), rangeOf(mode, name), def);
}

// A key whose current value cannot be read is not written over.
void GameRecords::put(const String& p, int value) {
    int stored = 0;
    if (user->findInt(p, stored) == User::Found::Unreadable) return;
    user->writeInt(p, value);
}

GameRecords::GameRecords(User* u) : user(u) {}

void GameRecords::setUser(User* u) { user = Ref<User>(u); }

String GameRecords::modePrefix(int mode) { return concat(String("SOMEBODY\\MODE"), mode); }

String GameRecords::path(int mode, const char* name) {
    String p = modePrefix(mode);
    p.append("\\");
    p.append(name);
    return p;
}

String GameRecords::levelPath(int mode, int level, const char* name) {
    String p = modePrefix(mode);
    p.append("\\LVL");
    p.append(level);
    p.append("\\");
    p.append(name);
    return p;
}

void GameRecords::loadStatistics(int mode) {
    if (!user) return;
    User* u = user.get();
    ticksPlayed = readValue(u, mode, "TIMEPLAYED", 0);
    coins = readValue(u, mode, "COINS", 0);
    wands = readValue(u, mode, "WANDS", 0);
    hammers = readValue(u, mode, "HAMMERS", 0);
    noDiscard = readValue(u, mode, "NODISCARD", 0);
    hints = readValue(u, mode, "HINTS", 0);
}

// Keeps a best value: larger makes higher better, otherwise lower. The stored value is read
// through its range, and a new best also writes the level under the name plus LVL, e.g.
// MOSTPOINTSLVL.
void GameRecords::record(int mode, const char* name, int value, int def, bool larger, int level) {
    int stored = def;
    if (user->findInt(path(mode, name), stored) == User::Found::Unreadable) return;
    stored = readValue(user.get(), mode, name, def);
    value = Count(value);
    if (larger ? value > stored : value < stored) {
        user->writeInt(path(mode, name), value);
        String lvl(name);
        lvl.append("LVL");
        put(path(mode, lvl.c_str()), level);
    }
}

void GameRecords::saveStatistics(const LevelFacts& f) {
    if (!user) return;
    const int mode = f.mode;
    put(path(mode, "COINS"), coins);
    put(path(mode, "WANDS"), wands);
    put(path(mode, "HAMMERS"), hammers);
    put(path(mode, "TIMEPLAYED"), ticksPlayed);
    put(path(mode, "HINTS"), hints);
    if (f.levelComplete) {
        // Only the points earned in this level, and only when positive.
        if (f.score > f.scoreAtStart) record(mode, "MOSTPOINTS", f.score - f.scoreAtStart, 0, true, f.level);
        // A completed level played without a discard adds one to NODISCARD.
        if (!f.discardUsed) {
            noDiscard += 1;
            put(path(mode, "NODISCARD"), noDiscard);
        }
        record(mode, "MOSTPIECES", f.stonesLaid, 0, true, f.level);
        // With 99999 as the default, the first completed level sets LEASTPIECES when nothing is
        // stored yet.
        record(mode, "LEASTPIECES", f.stonesLaid, 99999, false, f.level);
    }
    record(mode, "HIGHESTSCORE", f.score, 0, true, f.level);
    // Only Enigma keeps a fastest time, and only for completed levels.
    if (f.levelComplete && mode == kEnigma) record(mode, "ENIGMATIME", f.enigmaTicks, 99999, false, f.level);
}

void GameRecords::saveLevelResult(int mode, int level, int score) {
    if (!user) return;
    user->writeString(levelPath(mode, level, "NAME1"), String("Somebody"));
    put(levelPath(mode, level, "SCORE1"), Count(score));
}

void GameRecords::raiseHighestLevel(int mode, int finishedLevel) {
    if (!user) return;
    // Finishing level 4 raises the highest level to 5 unless it is already 5 or more.
    if (highestLevel(mode) < finishedLevel + 1) put(path(mode, "HIGHESTLVL"), finishedLevel + 1);
}

int GameRecords::highestLevel(int mode) const { return readValue(user.get(), mode, "HIGHESTLVL", 1); }

// Level 1 starts from 0. An unfinished level resumes from the positive score stored for the level
// before it; otherwise the running score carries on.
int GameRecords::carriedScore(int mode, int level, bool levelFinished, int runningScore) const {
    if (level <= 1) return 0;
    const int stored = readLevelValue(user.get(), mode, level - 1, "SCORE1", -1);
    if (!levelFinished && stored > 0) return stored;
    return runningScore;
}

void GameRecords::markModeComplete(int mode) {
    if (user) put(path(mode, "COMPLETE"), 1);
}

// Only a stored 1 counts as complete; no user means not complete.
bool GameRecords::isModeComplete(int mode) const { return user && user->readInt(path(mode, "COMPLETE"), 0) == 1; }

namespace {

int volumeSetting(User* user, const char* name, int def) {
    const int v = user ? user->readInt(String(name), def) : def;
    // Clamped to 0 to 255: a stored 300 gives 255, −5 gives 0.
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

}  // namespace

int GameRecords::musicVolume(User* user) { return volumeSetting(user, "VOLUMEMUSIC", 128); }
int GameRecords::effectsVolume(User* user) { return volumeSetting(user, "VOLUMEFX", 255); }
// Shown unless a user stores a value other than 1.
bool GameRecords::showLink(User* user) { return (user ? user->readInt(String("SHOWLINK"), 1) : 1) == 1; }

// ---- saved boards ---------------------------------------------------------------------------

std::vector<uint8_t> encodeFormation(const std::vector<FormationRecord>& stones) {
    // Layout: tag (4 bytes), count (4), 16 bytes per stone for type, x, y and slot, then the
    // checksum of everything before it; 2 stones take 12 + 32 = 44 bytes.
    std::vector<uint8_t> out(kFormationTag, kFormationTag + 4);
    putInt(out, uint32_t(stones.size()));
    for (const FormationRecord& r : stones) {
        putInt(out, uint32_t(r.type));
        // A negative coordinate goes out as its 32-bit two's-complement pattern and comes back
        // through int() on decode.
        putInt(out, uint32_t(r.x));
        putInt(out, uint32_t(r.y));
        putInt(out, uint32_t(r.slot));
    }
    putInt(out, checksum(out.data(), out.size()));
    return out;
}

bool decodeFormation(const uint8_t* bytes, int length, std::vector<FormationRecord>& out) {
    out.clear();
    // 12 bytes is the size of an empty board: tag, count and checksum.
    if (!bytes || length < 12 || std::memcmp(bytes, kFormationTag, 4) != 0) return false;
    const uint32_t count = getInt(bytes + 4);
    // The count is bounded before it sizes the length check and the reserve.
    if (count > uint32_t(kMaxFormationStones)) return false;
    if (size_t(length) != 12 + size_t(count) * 16) return false;
    // The checksum covers every byte but its own four.
    if (getInt(bytes + length - 4) != checksum(bytes, size_t(length) - 4)) return false;
    std::vector<FormationRecord> stones;
    stones.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + 8 + i * 16;
        FormationRecord r;
        r.type = int(getInt(p));
        r.x = int(getInt(p + 4));
        r.y = int(getInt(p + 8));
        r.slot = int(getInt(p + 12));
        // A negative type or slot rejects the whole block.
        if (r.type < 0 || r.slot < 0) return false;
        stones.push_back(r);
    }
    // out is filled only on success; any failure leaves it empty.
    out.swap(stones);
    return true;
}

void saveFormation(User* user, int mode, int level, const std::vector<FormationRecord>& stones) {
    if (!user) return;
    const std::vector<uint8_t> bytes = encodeFormation(stones);
    ByteArray value(int(bytes.size()));
    std::memcpy(value.data, bytes.data(), bytes.size());
    user->writeBinary(GameRecords::levelPath(mode, level, "FORMATION"), value);
}

bool loadFormation(User* user, int mode, int level, std::vector<FormationRecord>& out) {
    out.clear();
    if (!user) return false;
    ByteArray value;
    // A missing value gives false with out empty.
    if (!user->readBinary(GameRecords::levelPath(mode, level, "FORMATION"), value)) return false;
    return decodeFormation(value.data, value.size(), out);
}
