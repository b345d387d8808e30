// The placement rule: snapping, the one-pixel tolerance, ties, laying and taking back.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/DataRange.h"
#include "game/geometry/Placement.h"

using namespace geometry;

namespace {

// Builds a stone whose declared cell count equals its real one. The cases read each StoneCell
// brace as fish type, dx, dy, so {1, 26, 0} is a fish-1 cell 26 px right of the stone position.
StoneType stone(std::vector<StoneCell> cells) {
    StoneType s;
    s.name = "S";
    s.cells = std::move(cells);
    s.declaredCells = int(s.cells.size());
    return s;
}

// A 26 × 26 spot of fish type 1 unless told otherwise. Its empty flag stays at the Spot default,
// which the fitting cases need to be true.
Spot spot(int x, int y, int fish = 1, int w = 26, int h = 26) {
    Spot s;
    s.x = x;
    s.y = y;
    s.fishType = fish;
    s.width = w;
    s.height = h;
    return s;
}

// The rule as written, by plain scans over the list (the reference the indexed version must
// agree with).
Fit referenceFit(const std::vector<Spot>& spots, const StoneType& s, int sx, int sy, int snap) {
    Fit fit;
    // A stone without cells never fits: the default Fit comes back, and the tests expect its
    // anchor to be -1.
    if (s.cells.empty()) return fit;
    // The first cell decides the snap, and its board point is the stone position plus its offset.
    int ax = sx + s.cells[0].dx, ay = sy + s.cells[0].dy;
    // Squared distances are kept in 64 bits so snap * snap cannot overflow. Starting at snap
    // squared, with a strict < below, a spot exactly snap px away is out (6, 8 gives 100, not
    // below 100), and snap 0 admits nothing.
    int64_t bestD = int64_t(snap) * snap;
    int best = -1;
    for (size_t i = 0; i < spots.size(); ++i) {
        if (!spots[i].empty) continue;
        int64_t dx = spots[i].x - ax, dy = spots[i].y - ay;
        int64_t d2 = dx * dx + dy * dy;
        // The strict < keeps the lowest index among equally near spots. Filled spots, and spots
        // whose fish type differs from the first cell's, are skipped.
        if (d2 < bestD && spots[i].fishType == s.cells[0].fishType) {
            bestD = d2;
            best = int(i);
        }
    }
    if (best < 0) return fit;
    // The offset runs from the chosen spot's centre to the first cell. Each further cell is
    // expected at its own point minus this same offset.
    int ox = ax - spots[size_t(best)].x, oy = ay - spots[size_t(best)].y;
    for (size_t k = 1; k < s.cells.size(); ++k) {
        // For example, a domino at 104, 97 snapped to spot 100, 100 has offset 4, -3, so its
        // second cell is expected at 126, 100.
        int ex = sx + s.cells[k].dx - ox, ey = sy + s.cells[k].dy - oy;
        bool found = false;
        // Any empty spot of the cell's fish type within 1 px on both axes (|d| < 2) will do. One
        // cell without such a spot rejects the whole stone.
        for (const Spot& p : spots)
            if (p.empty && std::abs(p.x - ex) < 2 && std::abs(p.y - ey) < 2 && p.fishType == s.cells[k].fishType) found = true;
        if (!found) return fit;
    }
    // Only a full fit fills the result, and distance2 holds the anchor's squared distance.
    fit.anchor = best;
    fit.offsetX = ox;
    fit.offsetY = oy;
    fit.distance2 = bestD;
    return fit;
}

}  // namespace

// Each case is checked against its expected anchor and against the plain-scan rule, so the two
// must also agree with each other.
TEST(Placement, FitsAtCases) {
    const StoneType single = stone({{1, 0, 0}});
    const StoneType domino = stone({{1, 0, 0}, {1, 26, 0}});
    const StoneType mixed = stone({{1, 0, 0}, {2, 26, 0}});
    struct Case {
        const char* what;
        std::vector<Spot> spots;
        const StoneType* stone;
        int sx, sy, snap;
        int anchor;
    };
    // Traced: in "nearest of two" the squared distances are 400 and 36 against a window of 256,
    // giving index 1. At x 113 both spots are 13 px off (169), so index 0 wins in either order.
    // The negative-board domino snaps to -30, -5 with offset -1, 1 and finds its second cell at
    // -4, -5 exactly.
    const std::vector<Case> cases = {
        {"3 px away with snap 10", {spot(100, 100)}, &single, 103, 100, 10, 0},
        {"exactly 10 px away does not fit (strict)", {spot(100, 100)}, &single, 110, 100, 10, -1},
        {"6,8 is 10 px: no fit", {spot(100, 100)}, &single, 106, 108, 10, -1},
        {"nearest of two", {spot(100, 100), spot(126, 100)}, &single, 120, 100, 16, 1},
        {"equal distance: the earlier spot", {spot(126, 100), spot(100, 100)}, &single, 113, 100, 16, 0},
        {"equal distance, other order", {spot(100, 100), spot(126, 100)}, &single, 113, 100, 16, 0},
        {"second cell in place", {spot(100, 100), spot(126, 100)}, &domino, 104, 97, 10, 0},
        {"second cell 1 px off fits", {spot(100, 100), spot(127, 101)}, &domino, 100, 100, 10, 0},
        {"second cell 2 px off does not", {spot(100, 100), spot(128, 100)}, &domino, 100, 100, 10, -1},
        {"second cell of another fish type", {spot(100, 100), spot(126, 100, 1)}, &mixed, 100, 100, 10, -1},
        {"first cell of another fish type", {spot(100, 100, 2)}, &single, 100, 100, 10, -1},
        {"snap 0 fits nothing", {spot(100, 100)}, &single, 100, 100, 0, -1},
        {"negative board positions", {spot(-30, -5), spot(-4, -5)}, &domino, -31, -4, 10, 0},
    };
    // Each case gets a fresh Placement, so no filled state carries over between cases.
    for (const Case& c : cases) {
        Placement p(c.spots);
        Fit f = p.fitsAt(*c.stone, c.sx, c.sy, c.snap);
        EXPECT_EQ(f.anchor, c.anchor) << c.what;
        EXPECT_EQ(f.anchor, referenceFit(c.spots, *c.stone, c.sx, c.sy, c.snap).anchor) << c.what;
    }
}

TEST(Placement, FilledAndEmptySlotsAndStonesWithoutCells) {
    Placement p({spot(100, 100), spot(126, 100)});
    const StoneType single = stone({{1, 0, 0}});
    // Spot 1 is 26 px away, and 676 is below the 900 of a 30 px window, so it becomes the anchor
    // once spot 0 is filled.
    p.setEmpty(0, false);
    EXPECT_EQ(p.fitsAt(single, 100, 100, 30).anchor, 1);  // the filled spot is passed over
    p.setEmpty(1, false);
    EXPECT_EQ(p.fitsAt(single, 100, 100, 30).anchor, -1);
    p.setEmpty(0, true);
    // Even with an empty spot right under it, a stone without cells gets no fit.
    EXPECT_EQ(p.fitsAt(stone({}), 100, 100, 30).anchor, -1);
}

TEST(Placement, AlignFillAndRemove) {
    // Two squares in a row and, 1 px off, a twin of the second (a data fault the rule fills too).
    Placement p({spot(100, 100), spot(126, 100), spot(127, 101), spot(152, 100, 2)});
    const StoneType domino = stone({{1, 0, 0}, {1, 26, 0}});
    int sx = 97, sy = 104;
    // The anchor 97, 104 lies 3² + 4² = 25 from spot 0, inside 16² = 256. The offset is the anchor
    // minus the spot centre, hence -3, 4.
    Fit f = p.fitsAt(domino, sx, sy, 16);
    ASSERT_EQ(f.anchor, 0);
    EXPECT_EQ(f.offsetX, -3);
    EXPECT_EQ(f.offsetY, 4);
    // align brings the first cell onto the spot's centre; since that cell has no offset, the stone
    // position becomes 100, 100.
    Placement::align(domino, p.spots()[size_t(f.anchor)], sx, sy);
    EXPECT_EQ(sx, 100);
    EXPECT_EQ(sy, 100);
    // The second cell's point 126, 100 matches spot 1 exactly and spot 2 within 1 px, so both lie
    // under it. Spot 3 has fish type 2 and sits 26 px further on.
    EXPECT_EQ(p.cellsUnder(domino, sx, sy), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(p.fill(domino, sx, sy), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(p.isEmpty(2));
    EXPECT_TRUE(p.isEmpty(3));
    // Taking it back frees, per cell, the first spot whose centre is within 10 px.
    std::vector<int> w{0, 26, 26}, h{0, 26, 26};
    // Two cells free only two spots although three were filled, because each cell frees just the
    // first spot that matches.
    EXPECT_EQ(p.remove(domino, 100, 100, w, h), (std::vector<int>{0, 1}));
    EXPECT_TRUE(p.isEmpty(0));
    EXPECT_TRUE(p.isEmpty(1));
    EXPECT_FALSE(p.isEmpty(2));  // the twin stays filled
    // A cell 9 px from a centre frees it, whatever its fish type; 10 px frees nothing.
    Placement q({spot(200, 200, 2)});
    q.setEmpty(0, false);
    const StoneType single = stone({{1, 0, 0}});
    // A fish-2 spot under a fish-1 stone: removal ignores fish type, and its distance test is
    // strict at 10 px.
    EXPECT_TRUE(q.remove(single, 210, 200, w, h).empty());
    EXPECT_EQ(q.remove(single, 209, 200, w, h), (std::vector<int>{0}));
}

// The fixed seed makes any failure reproducible from the reported round and probe.
TEST(Placement, IndexAgreesWithThePlainScanOnRandomBoards) {
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        // A linear congruential step. The low 8 bits, which cycle with short periods in such
        // generators, are dropped before reducing mod n.
        return int((seed >> 8) % uint32_t(n));
    };
    const StoneType shapes[] = {stone({{1, 0, 0}}), stone({{1, 0, 0}, {2, 13, 3}}), stone({{2, 5, 0}, {1, 0, 17}, {1, 20, 18}})};
    for (int round = 0; round < 40; ++round) {
        std::vector<Spot> spots;
        int count = 5 + next(60);
        for (int i = 0; i < count; ++i) {
            // Spots spread over -20..99 by -10..79, have fish type 1 or 2, and are empty four
            // times in five, so they overlap, tie and differ in type.
            Spot s = spot(next(120) - 20, next(90) - 10, 1 + next(2));
            s.empty = next(5) != 0;
            spots.push_back(s);
        }
        Placement p(spots);
        for (int probe = 0; probe < 60; ++probe) {
            const StoneType& s = shapes[next(3)];
            // Probes cover and overshoot the spot area, with snap windows of 1..20 px.
            int sx = next(130) - 25, sy = next(100) - 15, snap = 1 + next(20);
            Fit a = p.fitsAt(s, sx, sy, snap), b = referenceFit(spots, s, sx, sy, snap);
            ASSERT_EQ(a.anchor, b.anchor) << "round " << round << " probe " << probe;
            // Offsets are compared only on a fit, since a failed fit leaves them at their
            // defaults.
            if (a.anchor >= 0) {
                EXPECT_EQ(a.offsetX, b.offsetX);
                EXPECT_EQ(a.offsetY, b.offsetY);
            }
        }
    }
}

// Positions, offsets and snap distances from damaged data, at the ends of the int range: they
// are clamped to the coordinate range where they enter and the rule works on the clamped
// values, with nothing overflowing on the way (the sanitizer builds stop on any overflow).
TEST(Placement, ValuesAtTheIntLimitsAreClampedNotOverflowed) {
    const int top = INT_MAX, bottom = INT_MIN, edge = kCoordinateLimit;
    struct Case {
        const char* what;
        std::vector<StoneCell> cells;
        int sx, sy, snap;
        int anchor;
    };
    const std::vector<Case> cases = {
        {"a cell offset near 2^31", {{1, top - 5, 0}}, 10, 10, 40, -1},
        {"a cell offset of INT_MIN meets the spot written at INT_MIN", {{1, bottom, bottom}}, 0, 0, 40, 3},
        {"a stone position near 2^31 meets the spot at the range's edge", {{1, 0, 0}}, top, top, 40, 2},
        {"a stone position of INT_MIN", {{1, 0, 0}}, bottom, bottom, 40, 3},
        {"a snap window of INT_MAX takes the nearest spot", {{1, 0, 0}}, 90, 95, top, 0},
        {"a snap window of INT_MAX from INT_MIN", {{1, 0, 0}}, bottom, bottom, top, 3},
        {"a second cell at INT_MIN", {{1, 0, 0}, {1, bottom, top}}, 100, 100, 40, -1},
        {"a second cell beside the first, snap INT_MAX", {{1, 0, 0}, {1, 26, 0}}, 100, 100, top, 0},
        {"a stone near 2^31 snaps to the nearest spot, its second cell finds none", {{1, 0, 0}, {1, 26, 0}}, top - 1, 100, top, -1},
    };
    // The spots sit at ordinary positions, at kCoordinateLimit and at INT_MIN. The last check
    // shows the constructor clamps the INT_MIN one to -kCoordinateLimit.
    const std::vector<Spot> spots = {spot(100, 100), spot(126, 100), spot(edge, edge), spot(bottom, bottom)};
    for (const Case& c : cases) {
        Placement p(spots);
        const StoneType s = stone(c.cells);
        Fit f = p.fitsAt(s, c.sx, c.sy, c.snap);
        EXPECT_EQ(f.anchor, c.anchor) << c.what;
        // Laying, looking under and taking back on the same values stay defined too.
        int ax = c.sx, ay = c.sy;
        // Aligning to the edge spot must leave a position within the coordinate range on each
        // axis.
        Placement::align(s, spots[2], ax, ay);
        EXPECT_LE(std::abs(ax), kCoordinateLimit) << c.what;
        EXPECT_LE(std::abs(ay), kCoordinateLimit) << c.what;
        // No spot here has a twin, so the cells can cover at most one spot each.
        std::vector<int> under = p.cellsUnder(s, c.sx, c.sy);
        EXPECT_LE(under.size(), s.cells.size()) << c.what;
        // Only that removal runs without overflow is checked; its result is not.
        p.remove(s, c.sx, c.sy, {0, 26}, {0, 26});
    }
    // The spot written at INT_MIN sits at the range's lower corner.
    EXPECT_EQ(Placement(spots).spots()[3].x, -kCoordinateLimit);
}
