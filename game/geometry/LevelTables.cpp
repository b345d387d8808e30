/*
 * Maps a mode and level to its land and background picture through per-mode tables indexed by
 * level - 1, and lists the stone bag recipe of a land at a level. Levels outside
 * 1..kFormationLevels and unknown modes give 0.
 */
#include "game/geometry/LevelTables.h"

#include "game/geometry/LevelText.h"  // mode numbers

namespace geometry {

namespace {

// Per-mode tables with one entry per level: level 1 is index 0.
const int kTraditionalLand[kFormationLevels] = {3, 3, 2, 2, 2, 1, 2, 2, 1, 1, 3, 3, 3, 1, 3,
                                                1, 3, 1, 3, 3, 3, 1, 2, 3, 1, 1, 1, 2, 2, 2};
const int kRevealerLand[kFormationLevels] = {1, 1, 3, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 3, 1,
                                             1, 1, 2, 3, 1, 1, 2, 3, 3, 1, 1, 1, 1, 1, 2};
const int kStrategeryLand[kFormationLevels] = {1, 1, 1, 1, 1, 1, 2, 3, 3, 2, 1, 1, 2, 1, 3,
                                               3, 1, 1, 2, 2, 1, 1, 3, 2, 3, 3, 3, 1, 3, 2};
const int kTraditionalPicture[kFormationLevels] = {15, 11, 12, 13, 14, 20, 19, 17, 18, 16, 5, 3, 2, 4, 1,
                                                   21, 24, 25, 22, 23, 7, 9, 10, 8, 6, 28, 29, 30, 27, 26};
const int kStrategeryPicture[kFormationLevels] = {3, 5, 4, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                                  16, 17, 18, 19, 20, 21, 22, 23, 25, 24, 26, 27, 28, 29, 30};

}  // namespace

int landOfLevel(int mode, int level) {
    // The range check comes before any table is indexed, so a bad level never reads outside the
    // arrays.
    if (level < 1 || level > kFormationLevels) return 0;
    switch (mode) {
    case kTraditional: return kTraditionalLand[level - 1];
    case kRevealer: return kRevealerLand[level - 1];
    case kStrategery: return kStrategeryLand[level - 1];
    default: return 0;
    }
}

int backgroundPicture(int mode, int level) {
    if (level < 1 || level > kFormationLevels) return 0;
    switch (mode) {
    case kTraditional: return kTraditionalPicture[level - 1];
    // Revealer needs no table because its picture number equals the level.
    case kRevealer: return level;
    case kStrategery: return kStrategeryPicture[level - 1];
    default: return 0;
    }
}

// Each entry is {k, t}: k stones starting at type t, as StoneBag::fill reads them. Higher levels
// append entries to a base list.
std::vector<BagEntry> bagRecipe(int land, int level) {
    std::vector<BagEntry> r;
    switch (land) {
    case 1:
        r = {{5, 1}, {4, 2}, {4, 5}, {3, 11}, {3, 13}, {2, 14}, {2, 20}, {2, 22}, {4, 30}};
        // The thresholds are strict: in land 1, level 9 adds the first pair, level 15 the second
        // and level 21 the third.
        if (level > 8) r.insert(r.end(), {{2, 35}, {2, 38}});
        if (level > 14) r.insert(r.end(), {{2, 41}, {2, 44}});
        if (level > 20) r.insert(r.end(), {{2, 46}, {2, 52}});
        break;
    case 2:
        r = {{5, 0},  {15, 2}, {17, 5}, {6, 8},  {6, 11},  {6, 15}, {6, 20}, {6, 21},
             {6, 22}, {6, 27}, {12, 29}, {6, 32}, {6, 34}, {6, 36}, {6, 40}, {6, 42}};
        if (level > 8) r.insert(r.end(), {{4, 46}, {4, 50}});
        if (level > 15) r.push_back({7, 53});
        break;
    case 3:
        // The first count falls with the level: level 1 gives 18 - 0 = 18 copies, level 10 gives
        // 18 - 2 = 16, and level 30 gives 18 - 6 = 12.
        r = {{18 - level / 5, 0}, {7, 5}, {7, 8}, {7, 9}, {7, 11}, {6, 14}, {6, 18},
             {6, 21}, {6, 22}, {4, 26}, {4, 30}, {4, 34}, {2, 36}};
        if (level > 8) r.push_back({1, 38});
        if (level > 15) r.push_back({1, 40});
        if (level > 20) r.push_back({1, 43});
        break;
    default:
        break;
    }
    return r;
}

}  // namespace geometry
