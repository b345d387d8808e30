// The level data items: land tables, formation and puzzle texts, level offsets.
#include <string>  // text building

#include "levelmaker/Boards.h"        // plans
#include "tools/contentgen/levels/LevelContent.h"  // the API
#include "levelmaker/Lands.h"         // tables
#include "levelmaker/TableWriter.h"   // record layouts

namespace contentgen::levels {
using namespace ::levelmaker;  // lands, boards, encoders

namespace {

// Level texts end lines with CR LF and hold no comments.
const char* const kEol = "\r\n";

// Copies the text's characters one to one into bytes, with no terminating zero, so an item holds
// exactly its text.
std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Item name stems by plan mode: 0 is Traditional, 2 Revealer ("mosaicLevel") and 3 Strategery
// ("actionLevel"). Mode 1 is Enigma, whose levels come from the puzzle plans as "Puzzle" items, so
// its entry stays empty.
const char* const kFormationPrefix[4] = {"traditionalLevel", "", "mosaicLevel", "actionLevel"};

}  // namespace

// For each of lands 1..3 this writes four tables in the order Points, Fishes, FishType,
// FishkaTypes, giving twelve items. Every row is a plain copy of the land's own definition and
// keeps the land's order.
std::vector<GeneratedItem> generateLandTables() {
    std::vector<GeneratedItem> items;
    for (int n = 1; n <= 3; ++n) {
        const Land& L = land(n);
        std::vector<PointRow> points;
        for (const PixelPoint& p : L.points) points.push_back({p.x, p.y});
        std::vector<FishRow> fishes;
        for (const LandCell& c : L.cells) {
            FishRow r;
            r.fishType = c.fishType;
            for (int k = 0; k < 4; ++k) r.corners[k] = c.corners[k];
            fishes.push_back(r);
        }
        std::vector<FishTypeRow> fishTypes;
        const TilingDef& def = L.tiling.definition();
        // One row per fish type holds the type's top and left corner and its image file name,
        // which is the type's stem with ".png" added.
        for (int k = 0; k < L.fishTypes(); ++k)
            fishTypes.push_back({def.topCorner[size_t(k)], def.leftCorner[size_t(k)], def.stems[size_t(k)] + ".png"});
        std::vector<StoneTypeRow> stones;
        for (const StoneDef& s : L.stones) {
            StoneTypeRow r;
            r.name = s.name;
            r.rotationName = s.rotationName;
            // Each stone component keeps its fish type and its offset from the stone's origin.
            for (const StoneComponentDef& c : s.cells) r.cells.push_back({c.fishType, c.dx, c.dy});
            stones.push_back(r);
        }
        items.push_back({L.name + "Points", writePoints(points)});
        items.push_back({L.name + "Fishes", writeFishes(fishes)});
        items.push_back({L.name + "FishType", writeFishTypes(fishTypes)});
        items.push_back({L.name + "FishkaTypes", writeStoneTypes(stones)});
    }
    return items;
}

std::vector<GeneratedItem> generateFormations() {
    std::vector<GeneratedItem> items;
    // The name joins the mode's stem and the level number; mode 2 level 7 gives "mosaicLevel7".
    for (const FormationPlan& p : formationPlans()) items.push_back({kFormationPrefix[p.mode] + std::to_string(p.level), bytesOf(formationText(p))});
    return items;
}

std::vector<GeneratedItem> generatePuzzles() {
    std::vector<GeneratedItem> items;
    for (const PuzzlePlan& p : puzzlePlans()) {
        const Land& L = land(p.land);
        // The text is a header line with the land number, two spaces and the puzzle position, then
        // seven cover lines (word and position), the cell numbers, "/solution" and one line per
        // piece.
        std::string text = std::to_string(p.land) + "  " + std::to_string(p.puzzleX) + " " + std::to_string(p.puzzleY) + kEol;
        for (int i = 0; i < 7; ++i)
            text += p.coverWord[i] + " " + std::to_string(p.coverX[i]) + " " + std::to_string(p.coverY[i]) + kEol;
        appendCellNumbers(text, p.cells);
        text += "/solution";
        text += kEol;
        for (const PuzzlePiece& piece : p.pieces) {
            // The hint shows the stone exactly where it belongs: its first cell on the anchor.
            const StoneDef& d = L.stones[size_t(piece.shownType)];
            const PixelBox& a = L.cells[size_t(piece.anchorCell)].box;
            // This puts the stone's first component on the anchor cell's box corner. With puzzleX
            // 100, box x0 40 and a first component dx of 20, x = 100 + 40 - 20 + 5 = 125.
            int x = p.puzzleX + a.x0 - d.cells[0].dx + 5;
            int y = p.puzzleY + a.y0 - d.cells[0].dy + 5;
            text += std::to_string(piece.trayType) + " " + std::to_string(piece.shownType) + " " + std::to_string(x) + " " +
                    std::to_string(y) + kEol;
        }
        items.push_back({"Puzzle" + std::to_string(p.level), bytesOf(text)});
    }
    return items;
}

std::vector<GeneratedItem> generateLevelOffsets() {
    // There is one slot per mode 0..3 and per level 0..40. Slot 0 is never written out, and any
    // level that no plan sets stays 0. Plan modes must lie in 0..3 and plan levels in 1..40.
    int x[4][41] = {}, y[4][41] = {};
    for (const FormationPlan& p : formationPlans()) {
        x[p.mode][p.level] = p.offsetX;
        y[p.mode][p.level] = p.offsetY;
    }
    // Puzzle plans fill mode 1 (Enigma) after the formations, so they override any mode-1
    // formation plan with the same level.
    for (const PuzzlePlan& p : puzzlePlans()) {
        x[1][p.level] = p.levelOffsetX;
        y[1][p.level] = p.levelOffsetY;
    }
    std::string text;
    // The lines go mode by mode, with levels 1..40 each: 4 x 40 = 160 lines of "x y".
    for (int mode = 0; mode < 4; ++mode)
        for (int level = 1; level <= 40; ++level)
            text += std::to_string(x[mode][level]) + " " + std::to_string(y[mode][level]) + kEol;
    return {{"LevelOffsets", bytesOf(text)}};
}

}  // namespace contentgen::levels
