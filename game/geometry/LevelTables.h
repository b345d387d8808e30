#pragma once
// The level tables built into the game: which land each formation level is drawn from, which
// background picture each level shows, and the bag recipe of stones per land and level.
#include <vector>  // recipes

namespace geometry {

// Levels per formation mode and in Enigma.
constexpr int kFormationLevels = 30;
constexpr int kPuzzleLevels = 36;

// The land (1..3) of formation level `level` (1..30) of mode 0, 2 or 3; 0 for Enigma or a
// level outside the table.
int landOfLevel(int mode, int level);

// The background picture number: Traditional "iAction" + P0[level], Revealer "iMosaic" + level,
// Strategery "iAction" + P3[level]; 0 when the mode or level has none.
int backgroundPicture(int mode, int level);

// One bag entry: `count` stones starting with type `type`, each next one the rotation of the
// one before.
struct BagEntry {
    int count = 0;
    int type = 0;
};

// The bag recipe of `land` at `level`, in filling order (before the shuffle). Empty for a
// land outside 1..3.
std::vector<BagEntry> bagRecipe(int land, int level);

}  // namespace geometry
