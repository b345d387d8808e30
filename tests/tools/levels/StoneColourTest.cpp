// The colour measures against published figures, and the stone colours of every level: any two
// colours the stones of one level show are far apart (CIEDE2000 at least 20).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/geometry/LevelTables.h"
#include "levelmaker/Boards.h"
#include "tools/contentgen/levels/ColourMeasure.h"
#include "levelmaker/Lands.h"
#include "tools/contentgen/levels/TileArt.h"

using namespace contentgen::levels;

namespace {

Rgb8 rgb8(const Col& c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

// The smallest distance between two different colours of the set, and the pair.
double closestPair(const std::set<std::vector<int>>& colours, std::string& pair) {
    double best = 1e9;
    for (auto i = colours.begin(); i != colours.end(); ++i)
        for (auto j = std::next(i); j != colours.end(); ++j) {
            const double d = ciede2000({(*i)[0], (*i)[1], (*i)[2]}, {(*j)[0], (*j)[1], (*j)[2]});
            if (d < best) {
                best = d;
                char text[64];
                std::snprintf(text, sizeof text, "#%02X%02X%02X/#%02X%02X%02X", (*i)[0], (*i)[1], (*i)[2], (*j)[0], (*j)[1], (*j)[2]);
                pair = text;
            }
        }
    return best;
}

std::vector<int> key(const Col& c) {
    const Rgb8 v = rgb8(c);
    return {v.r, v.g, v.b};
}

}  // namespace

TEST(ColourMeasure, MatchesPublishedFigures) {
    // CIEDE2000: pairs from Sharma, Wu and Dalal's test data (L a b, L a b, difference).
    struct Case {
        double l1, a1, b1, l2, a2, b2, want;
    } const cases[] = {
        {50.0, 2.6772, -79.7751, 50.0, 0.0, -82.7485, 2.0425},
        {50.0, -1.3802, -84.2814, 50.0, 0.0, -82.7485, 1.0000},
        {50.0, 2.49, -0.001, 50.0, -2.49, 0.0009, 7.1792},
        {50.0, 0.0, 0.0, 50.0, -1.0, 2.0, 2.3669},
        {50.0, 2.5, 0.0, 73.0, 25.0, -18.0, 27.1492},
        {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
        {22.7233, 20.0904, -46.694, 23.0331, 14.973, -42.5619, 2.0373},
        {2.0776, 0.0795, -1.135, 0.9033, -0.0636, -0.5514, 0.9082},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ciede2000Lab(c.l1, c.a1, c.b1, c.l2, c.a2, c.b2), c.want, 1e-4);
        EXPECT_NEAR(ciede2000Lab(c.l2, c.a2, c.b2, c.l1, c.a1, c.b1), c.want, 1e-4);  // symmetric
    }
    EXPECT_NEAR(ciede2000({10, 20, 30}, {10, 20, 30}), 0.0, 1e-9);
    // WCAG: black on white is 21:1, a colour on itself 1:1, mid grey #767676 on white 4.54:1.
    EXPECT_NEAR(contrastRatio(relativeLuminance({0, 0, 0}), relativeLuminance({255, 255, 255})), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(relativeLuminance({90, 40, 200}), relativeLuminance({90, 40, 200})), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(relativeLuminance({0x76, 0x76, 0x76}), 1.0), 4.54, 0.01);
}

TEST(StoneColours, EveryLevelsStonesAreFarApart) {
    const double kMinimum = 20;
    double worst = 1e9;
    std::string worstAt;
    auto check = [&](const std::string& where, int landNumber, const std::set<int>& types) {
        std::set<std::vector<int>> colours;
        for (int t : types) colours.insert(key(stoneColour(landNumber, t)));
        std::string pair;
        const double d = closestPair(colours, pair);
        EXPECT_GE(d, kMinimum) << where << ": " << pair;
        if (d < worst) {
            worst = d;
            worstAt = where + " " + pair;
        }
    };
    static const char* const modeNames[] = {"Traditional", "Enigma", "Revealer", "Strategery"};
    for (const FormationPlan& p : formationPlans()) {
        const Land& L = land(p.land);
        std::set<int> types;  // every stone the bag deals, in every turn
        for (const geometry::BagEntry& e : geometry::bagRecipe(p.land, p.level))
            for (int t : L.cycles[size_t(L.stones[size_t(e.type)].cycleIndex)]) types.insert(t);
        check(std::string(modeNames[p.mode]) + " " + std::to_string(p.level), p.land, types);
    }
    for (const PuzzlePlan& p : puzzlePlans()) {
        std::set<int> types;
        for (const PuzzlePiece& piece : p.pieces) types.insert(piece.shownType);
        if (types.size() < 2) continue;
        check("Enigma " + std::to_string(p.level), p.land, types);
    }
    // The figure for the record: the closest two colours of any level.
    std::printf("closest stone colours on one level: CIEDE2000 %.1f (%s)\n", worst, worstAt.c_str());
}
