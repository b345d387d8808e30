#pragma once
// The placement rule of stones on the board, as plain code over a list of board spots.
//
// A spot is one board slot as the game shows it: the slot sprite's position truncated to int,
// the fish type of its cell, whether its slot is empty, and the size of its cell image. Spots
// are kept in the order of the game's slot sprite list; every search below returns the
// earliest matching spot in that order, exactly as a front-to-back scan of the list would.
//
// The rule:
//  * fitsAt: the stone's first cell (component 0) snaps onto the nearest empty spot of its
//    fish type closer than the snap distance (d² < S², ties keep the earlier spot); every other
//    cell k must then lie within one pixel (|Δ| < 2 on both axes) of an empty spot of its fish
//    type, at the stone position shifted by the snap offset.
//  * placing: the stone moves so that its first cell sits exactly on the anchor spot; then for
//    each cell k every empty spot of its fish type within |Δ| < 2 of that cell is filled.
//  * removing: for each cell k, the first spot whose centre lies closer than 10 pixels
//    (squared distance < 100) to the cell's centre is freed, whatever its fish type.
//
// Positions, offsets and the snap distance are clamped to the coordinate range of
// core/DataRange.h (±2^20) where they enter, so the sums of the rule cannot overflow.
//
// A grid index finds candidates quickly; results are identical to the plain scans (the tests
// compare both).
#include <cstdint>        // int64_t
#include <unordered_map>  // grid buckets
#include <vector>         // spots

#include "game/geometry/LandTables.h"  // StoneType

namespace geometry {

struct Spot {
    int x = 0;
    int y = 0;
    int fishType = 0;    // 1-based; 0 matches no stone cell
    bool empty = true;
    int width = 0;       // cell image size, for the centre test of removal
    int height = 0;
};

struct Fit {
    int anchor = -1;     // index of the spot under component 0, -1: no fit
    int offsetX = 0;     // anchor point minus spot position (what the snap moves)
    int offsetY = 0;
    int64_t distance2 = 0;
};

// Pixel tolerances of the rule.
constexpr int kCellTolerance = 2;       // |Δx| < 2 and |Δy| < 2
constexpr int kRemoveRadius2 = 100;     // centres closer than 10 px

class Placement {
public:
    Placement() = default;
    explicit Placement(std::vector<Spot> spots);

    // Replaces the spots and rebuilds the index.
    void setSpots(std::vector<Spot> spots);
    // Adds one spot at the end of the list.
    int addSpot(const Spot& spot);
    const std::vector<Spot>& spots() const { return list; }
    int size() const { return int(list.size()); }
    void setEmpty(int index, bool empty) { list[size_t(index)].empty = empty; }
    bool isEmpty(int index) const { return list[size_t(index)].empty; }

    // The placement test for a stone whose sprite stands at (sx, sy) (already truncated).
    // `snap` is the snap distance in pixels. A stone without cells never fits.
    Fit fitsAt(const StoneType& stone, int sx, int sy, int snap) const;

    // Moves (sx, sy) so that the stone's first cell lies exactly on spot `anchor`.
    static void align(const StoneType& stone, const Spot& anchor, int& sx, int& sy);

    // Fills the spots under the stone standing at (sx, sy) (after align): for every cell,
    // every empty spot of its fish type within the tolerance. Returns the filled spots in the
    // order they were filled.
    std::vector<int> fill(const StoneType& stone, int sx, int sy);
    // What fill would fill, without changing anything.
    std::vector<int> cellsUnder(const StoneType& stone, int sx, int sy) const;

    // Frees the spots under a laid stone at (sx, sy): per cell the first spot whose centre is
    // within the removal radius of the cell's centre. `cellWidth`/`cellHeight` give the image
    // size of each fish type, indexed by the 1-based fish type (out of range counts as 0). Returns the freed spots.
    std::vector<int> remove(const StoneType& stone, int sx, int sy, const std::vector<int>& cellWidth,
                            const std::vector<int>& cellHeight);

    // The first spot (in list order) with fish type `fishType`, empty when `needEmpty`, whose
    // position is within the tolerance of (x, y); -1 when none.
    int spotNear(int x, int y, int fishType, bool needEmpty) const;

private:
    static constexpr int kBucket = 16;  // grid bucket size in pixels
    static int64_t key(int bx, int by) { return (int64_t(bx) << 32) ^ int64_t(uint32_t(by)); }
    static int bucketOf(int v) { return v >= 0 ? v / kBucket : -((-v + kBucket - 1) / kBucket); }
    void indexSpot(int index);

    std::vector<Spot> list;
    std::unordered_map<int64_t, std::vector<int>> grid;  // bucket -> spot indices, ascending
};

}  // namespace geometry
