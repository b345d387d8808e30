/*
 * Implements the stone placement rule over a list of board spots. A hash grid of 16-pixel buckets
 * maps each bucket to the ascending indices of the spots in it. setSpots and addSpot store spots
 * and index them, clamping their positions on the way in. spotNear, fitsAt and cellsUnder search
 * only the buckets that can hold a match, and they stop or break ties by index, so they return the
 * spot a front-to-back scan of the list would. fitsAt picks the anchor for the first cell and
 * checks the other cells with spotNear; align, fill and remove then lay and lift a stone. Bucket
 * keys are computed once, when a spot is indexed.
 */
#include "game/geometry/Placement.h"

#include <algorithm>  // sort

#include "core/DataRange.h"  // clampCoordinate

namespace geometry {

Placement::Placement(std::vector<Spot> spots) { setSpots(std::move(spots)); }

void Placement::setSpots(std::vector<Spot> spots) {
    list = std::move(spots);
    // Stale buckets of the previous list are dropped before reindexing.
    grid.clear();
    for (int i = 0; i < int(list.size()); ++i) indexSpot(i);
}

int Placement::addSpot(const Spot& spot) {
    list.push_back(spot);
    indexSpot(int(list.size()) - 1);
    return int(list.size()) - 1;
}

void Placement::indexSpot(int index) {
    Spot& s = list[size_t(index)];
    // The stored spot itself is clamped, so spots() reports clamped positions.
    s.x = clampCoordinate(int64_t(s.x));
    s.y = clampCoordinate(int64_t(s.y));
    grid[key(bucketOf(s.x), bucketOf(s.y))].push_back(index);  // indices arrive ascending
}

int Placement::spotNear(int x, int y, int fishType, bool needEmpty) const {
    x = clampCoordinate(int64_t(x));
    y = clampCoordinate(int64_t(y));
    // |sx - x| < 2 means sx in x-1 .. x+1: at most two buckets per axis.
    int best = -1;
    // The window x-1..x+1 spans at most two buckets, because a bucket is 16 wide. For example, x =
    // 16 gives buckets 0 and 1.
    for (int bx = bucketOf(x - 1); bx <= bucketOf(x + 1); ++bx) {
        for (int by = bucketOf(y - 1); by <= bucketOf(y + 1); ++by) {
            auto it = grid.find(key(bx, by));
            if (it == grid.end()) continue;
            for (int i : it->second) {
                // Buckets are visited in bucket order, not index order, so a later bucket can
                // still hold a smaller index. Within one ascending bucket, nothing from an index ≥
                // best can improve the result.
                if (best >= 0 && i >= best) break;
                const Spot& s = list[size_t(i)];
                if (needEmpty && !s.empty) continue;
                if (s.fishType != fishType) continue;
                int ddx = s.x - x, ddy = s.y - y;
                // With a tolerance of 2, only |Δ| ≤ 1 on each axis matches; both values are
                // clamped, so the differences cannot overflow.
                if (ddx > -kCellTolerance && ddx < kCellTolerance && ddy > -kCellTolerance && ddy < kCellTolerance) {
                    best = i;
                    break;
                }
            }
        }
    }
    return best;
}

Fit Placement::fitsAt(const StoneType& stone, int sx, int sy, int snap) const {
    Fit fit;
    // A returned Fit with anchor -1 means no fit.
    if (stone.cells.empty() || snap <= 0) return fit;
    const StoneCell& c0 = stone.cells[0];
    // Everything enters clamped to the coordinate range, so no sum below can overflow.
    sx = clampCoordinate(int64_t(sx));
    sy = clampCoordinate(int64_t(sy));
    snap = clampCoordinate(int64_t(snap));
    int ax = clampCoordinate(int64_t(sx) + c0.dx), ay = clampCoordinate(int64_t(sy) + c0.dy);
    // A spot qualifies only when d2 < snap², since the tie clause needs an existing best. For
    // example, with snap 10 a spot at squared distance 100 is rejected and one at 99 is accepted.
    int64_t best2 = int64_t(snap) * snap;
    int best = -1;
    auto consider = [&](int i) {
        const Spot& s = list[size_t(i)];
        if (!s.empty || s.fishType != c0.fishType) return;
        int64_t ddx = int64_t(s.x) - ax, ddy = int64_t(s.y) - ay;
        int64_t d2 = ddx * ddx + ddy * ddy;
        // The scan keeps the first strictly smaller distance: among equal distances the
        // earliest spot wins.
        if (d2 < best2 || (d2 == best2 && best >= 0 && i < best)) {
            best2 = d2;
            best = i;
        }
    };
    // Candidates lie closer than `snap` on both axes. A window of more buckets than there are
    // spots (a huge snap distance) is slower than the plain scan, which gives the same result.
    const int bx0 = bucketOf(ax - snap), bx1 = bucketOf(ax + snap);
    const int by0 = bucketOf(ay - snap), by1 = bucketOf(ay + snap);
    // For example, snap 1000 spans about 126 buckets per axis, roughly 16000 buckets in all, so a
    // list of 200 spots is scanned directly.
    if (int64_t(bx1 - bx0 + 1) * (by1 - by0 + 1) > int64_t(list.size())) {
        for (int i = 0; i < int(list.size()); ++i) consider(i);
    } else {
        for (int bx = bx0; bx <= bx1; ++bx) {
            for (int by = by0; by <= by1; ++by) {
                auto it = grid.find(key(bx, by));
                if (it == grid.end()) continue;
                for (int i : it->second) consider(i);
            }
        }
    }
    if (best < 0) return fit;
    // Each other cell is looked up at its own position minus this offset, that is, where it lands
    // once the stone snaps onto the anchor.
    int ox = ax - list[size_t(best)].x, oy = ay - list[size_t(best)].y;
    for (size_t k = 1; k < stone.cells.size(); ++k) {
        const StoneCell& c = stone.cells[k];
        // spotNear does not exclude the anchor or spots matched by other cells, so cells of one
        // fish type may match the same spot.
        if (spotNear(clampCoordinate(int64_t(sx) + c.dx - ox), clampCoordinate(int64_t(sy) + c.dy - oy), c.fishType,
                     true) < 0)
            return fit;
    }
    fit.anchor = best;
    fit.offsetX = ox;
    fit.offsetY = oy;
    fit.distance2 = best2;
    return fit;
}

void Placement::align(const StoneType& stone, const Spot& anchor, int& sx, int& sy) {
    if (stone.cells.empty()) return;
    // The stone's top-left ends at the anchor minus the first cell's offset.
    sx = clampCoordinate(int64_t(anchor.x) - stone.cells[0].dx);
    sy = clampCoordinate(int64_t(anchor.y) - stone.cells[0].dy);
}

std::vector<int> Placement::cellsUnder(const StoneType& stone, int sx, int sy) const {
    std::vector<int> out;
    // `taken` lets each spot be claimed by one cell only, even when it lies within the tolerance
    // of two cells.
    std::vector<char> taken(list.size(), 0);
    for (const StoneCell& c : stone.cells) {
        int ex = clampCoordinate(int64_t(sx) + c.dx), ey = clampCoordinate(int64_t(sy) + c.dy);
        size_t first = out.size();
        for (int bx = bucketOf(ex - 1); bx <= bucketOf(ex + 1); ++bx)
            for (int by = bucketOf(ey - 1); by <= bucketOf(ey + 1); ++by) {
                auto it = grid.find(key(bx, by));
                if (it == grid.end()) continue;
                for (int i : it->second) {
                    const Spot& s = list[size_t(i)];
                    if (!s.empty || taken[size_t(i)] || s.fishType != c.fishType) continue;
                    int ddx = s.x - ex, ddy = s.y - ey;
                    if (ddx > -kCellTolerance && ddx < kCellTolerance && ddy > -kCellTolerance && ddy < kCellTolerance) {
                        taken[size_t(i)] = 1;
                        out.push_back(i);
                    }
                }
            }
        // Only the part added for this cell is sorted, so cells stay in stone-cell order while
        // each cell's spots follow list order.
        std::sort(out.begin() + long(first), out.end());  // list order within one cell
    }
    return out;
}

std::vector<int> Placement::fill(const StoneType& stone, int sx, int sy) {
    std::vector<int> filled = cellsUnder(stone, sx, sy);
    // The filled indices come back in the same order cellsUnder gives them.
    for (int i : filled) list[size_t(i)].empty = false;
    return filled;
}

std::vector<int> Placement::remove(const StoneType& stone, int sx, int sy, const std::vector<int>& cellWidth,
                                   const std::vector<int>& cellHeight) {
    std::vector<int> freed;
    for (const StoneCell& c : stone.cells) {
        int w = c.fishType >= 1 && c.fishType < int(cellWidth.size()) ? cellWidth[size_t(c.fishType)] : 0;
        int h = c.fishType >= 1 && c.fishType < int(cellHeight.size()) ? cellHeight[size_t(c.fishType)] : 0;
        // For example, sx 100, dx 20 and w 30 give cx = 135. With a fish type of 0 or out of
        // range, the centre is the cell's corner.
        double cx = double(sx) + c.dx + w / 2.0, cy = double(sy) + c.dy + h / 2.0;
        int found = -1;
        // Full scan with no grid. The empty flag is not checked, so a spot may be freed twice or
        // freed while already empty.
        for (int i = 0; i < int(list.size()); ++i) {
            const Spot& s = list[size_t(i)];
            double scx = s.x + s.width / 2.0, scy = s.y + s.height / 2.0;  // doubles: no overflow
            double d2 = (scx - cx) * (scx - cx) + (scy - cy) * (scy - cy);
            // The test is strict, so centres exactly 10 px apart do not match.
            if (d2 < kRemoveRadius2) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            list[size_t(found)].empty = true;
            freed.push_back(found);
        }
    }
    return freed;
}

}  // namespace geometry
