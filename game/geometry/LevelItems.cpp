/*
 * Builds archive item names from mode, level and land by joining fixed prefixes with decimal
 * numbers, taking land names from LandTables and picture numbers from LevelTables.
 */
#include "game/geometry/LevelItems.h"

#include "game/geometry/LandTables.h"   // land names
#include "game/geometry/LevelTables.h"  // background pictures
#include "game/geometry/LevelText.h"    // mode numbers

namespace geometry {

std::string levelItemName(int mode, int level) {
    static const char* const kPrefix[4] = {"traditionalLevel", "Puzzle", "mosaicLevel", "actionLevel"};
    // Modes outside 0..3 name no board; the level itself is not range-checked.
    if (mode < 0 || mode > 3) return std::string();
    return kPrefix[mode] + std::to_string(level);
}

std::vector<std::string> landItemNames(int land) {
    const std::string base = landName(land);
    if (base.empty()) return {};
    return {base + "Points", base + "Fishes", base + "FishType", base + "FishkaTypes"};
}

std::string backgroundItemName(int mode, int level) {
    const int picture = backgroundPicture(mode, level);
    // Covers modes that backgroundPicture does not handle and levels outside 1..kFormationLevels,
    // for which it returns 0.
    if (picture <= 0) return std::string();
    return (mode == kRevealer ? "iMosaic" : "iAction") + std::to_string(picture);
}

// Levels cycle through three modules: level 1 gives "music2", level 2 "music3", level 3 "music1".
std::string levelMusicItemName(int level) { return "music" + std::to_string(level % 3 + 1); }

std::string pictureItemName(int mode, const std::string& stem) {
    return mode == kRevealer && stem.find("Frag") != std::string::npos ? stem + "b" : stem;
}

}  // namespace geometry
