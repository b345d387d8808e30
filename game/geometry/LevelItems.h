#pragma once
// The names of the archive items the game reads to set up its levels.  The level start and the
// start-up check's list of needs (game/ArchiveNeeds.cpp) both take them from here, so the list
// cannot miss an item the game asks for.
#include <string>  // names
#include <vector>

namespace geometry {

// The board of a level: "traditionalLevel", "mosaicLevel" or "actionLevel" followed by the
// level for modes 0, 2 and 3; "Puzzle" followed by the level for Enigma.
std::string levelItemName(int mode, int level);
// The four tables of land 1..3: its name followed by "Points", "Fishes", "FishType" and
// "FishkaTypes", in that order; empty for any other land.
std::vector<std::string> landItemNames(int land);
// Where each level's board stands on screen.
inline const char* levelOffsetsItemName() { return "LevelOffsets"; }
// The level's background picture ("iMosaic" + picture in Revealer, "iAction" + picture in the
// other formation modes); "" when the level has none.
std::string backgroundItemName(int mode, int level);
// The level's music module.
std::string levelMusicItemName(int level);
// The picture of an image stem in a mode: Revealer shows the "b" variant of stems containing
// "Frag".
std::string pictureItemName(int mode, const std::string& stem);

}  // namespace geometry
