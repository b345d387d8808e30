#pragma once
// The game's level content, generated from code: the three lands' tables and images, the
// formations of the timed modes, the Enigma puzzles with their cover pictures, the level
// offsets, the background pictures and the Enigma tray images.
//
// Every call produces the same bytes on every run (fixed seeds, own random numbers, own
// rasteriser; PNG through libpng and JPEG through libjpeg with fixed settings).
//
// Item names carry no "+" (the game puts it in front when it looks them up).
#include <cstdint>  // uint8_t, uint32_t
#include <string>   // item names
#include <vector>   // item lists and bytes

#include "levelmaker/Layout.h"  // BoardLayout

namespace contentgen::levels {

// The level-making library (lands, boards, encoders) is used here as if it were part of this
// namespace.
using namespace ::levelmaker;

// One archive item: its name and its bytes.
struct GeneratedItem {
    std::string name;
    std::vector<uint8_t> bytes;
};

// "DragonLandPoints", "DragonLandFishes", "DragonLandFishType", "DragonLandFishkaTypes" and the
// same for "FairyIsles" and "FantasyValley": 12 binary tables.
std::vector<GeneratedItem> generateLandTables();

// Cell images (fish type stem + land digit, e.g. "FragTriUp1"), their covered variants for
// Revealer (the same + "b", e.g. "FragTriUp1b": the game loads the "b" variant of stems with
// "Frag" in them) and stone images (stone name + land digit, e.g. "Ember4bC1"): PNG with
// alpha, transparent outside the cells.
std::vector<GeneratedItem> generateLandImages();

// "traditionalLevel1".."30", "mosaicLevel1".."30", "actionLevel1".."30": formation texts.
std::vector<GeneratedItem> generateFormations();

// "Puzzle1".."Puzzle36": puzzle texts.
std::vector<GeneratedItem> generatePuzzles();

// The Enigma cover pictures the puzzles name: per group of six puzzles one picture (cover 0)
// and six veils over parts of it (covers 1..6). JPEG.
std::vector<GeneratedItem> generateCoverPictures();

// "LevelOffsets": 160 pairs "x y" for Traditional, Enigma, Revealer and Strategery levels 1..40.
std::vector<GeneratedItem> generateLevelOffsets();

// "iAction1".."iAction30" and "iMosaic1".."iMosaic30": 800 x 600 JPEG pictures.
std::vector<GeneratedItem> generateBackgrounds();

// "iPieceBack" (PNG with alpha) and "inEnigmaNumbers" (a 10-cell strip of the digits 0-9).
std::vector<GeneratedItem> generateTrayImages();

// Everything above, in that order.
std::vector<GeneratedItem> generateAll();

// Everything the level checker reads: the land tables, formations, puzzles, level offsets and
// the cell and stone images (the checker takes cell sizes from the images). Cheaper than
// generateAll: no pictures.
std::vector<GeneratedItem> generateLevelData();


// A picture for the contact sheet: width x height pixels 0xAARRGGBB, rows top to bottom.
struct PreviewImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// One sheet per land (its cells and every stone type, labelled by type number) and one
// thumbnail per board (every formation and puzzle, its cells in the land's colours).
std::vector<PreviewImage> contactSheetPanels();

}  // namespace contentgen::levels
