#pragma once
// The three lands: their tilings, the cells of each land's picture, and their stone types.
//
//  1 DragonLand    triangles (pointing up and down), a sixth turn per rotation step
//  2 FairyIsles    squares, a quarter turn per step
//  3 FantasyValley octagons with small diamonds between them, a quarter turn per step
//
// Stone types 0 .. F-1 are the single cells of fish types 1 .. F (F = number of cell shapes);
// the wand lays them. The other types are chosen rotation cycles of polyforms, placed so that
// every index the bag recipes name starts a cycle of the intended shape.
#include <string>  // names
#include <vector>  // tables

#include "levelmaker/Lattice.h"  // Tiling, Polyform

namespace levelmaker {

// One board cell of a land's picture.
struct LandCell {
    CellKey key;
    int fishType = 0;          // 1-based
    PixelBox box;              // in land picture coordinates (all >= 0)
    int corners[4] = {0, 0, 0, 0};  // indices into the land's points
};

struct StoneComponentDef {
    int fishType = 0;
    int dx = 0;
    int dy = 0;
    CellKey key;               // the cell in the polyform
};

struct StoneDef {
    std::string name;
    std::string rotationName;
    int rotationType = 0;      // index of the type it turns into
    int cycleIndex = 0;        // which cycle (shape class) it belongs to
    int rotationStep = 0;      // position in its cycle
    Polyform shape;
    std::vector<StoneComponentDef> cells;  // component 0 first (the anchor)
    int width = 0;             // image size: the union of the cells' boxes
    int height = 0;
};

struct Land {
    int number = 0;            // 1..3
    std::string name;          // item prefix
    std::string stonePrefix;   // prefix of stone names
    Tiling tiling;
    int regionWidth = 0;       // land picture size in pixels
    int regionHeight = 0;
    int baseX = 0;             // lattice origin in land picture coordinates
    int baseY = 0;
    std::vector<PixelPoint> points;
    std::vector<LandCell> cells;
    std::vector<StoneDef> stones;
    std::vector<std::vector<int>> cycles;  // the types of each rotation cycle, in rotation order

    explicit Land(Tiling t) : tiling(std::move(t)) {}

    int fishTypes() const { return tiling.kinds(); }
    int cellWidth(int fishType) const;     // image width of a cell of that type
    int cellHeight(int fishType) const;
    // The index of the board cell with this key, or -1 when it lies outside the picture.
    int cellIndex(const CellKey& key) const;
    // Builds the index behind cellIndex (after `cells` is filled).
    void buildLookup();

private:
    std::vector<int> cellLookup;           // dense index over (kind, n1, n2) ranges
    int minN1 = 0, minN2 = 0, spanN1 = 0, spanN2 = 0;
};

// The land with number 1..3 (built once, on first use; the same every run).
const Land& land(int number);

}  // namespace levelmaker
