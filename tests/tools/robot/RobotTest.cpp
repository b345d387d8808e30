// The robot player: its cover search over small hand-made boards, then the robot on the real
// game: every Enigma puzzle at the first attempt, the first levels of the timed modes within
// the bound, the same report for the same seed, and the progress the settings store keeps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "core/String.h"
#include "game/geometry/LandTables.h"
#include "game/geometry/Placement.h"
#include "resources/User.h"
#include "tools/robot/Cover.h"
#include "tools/robot/Robot.h"
#include "tools/robot/RobotSession.h"
#include "tests/tools/robot/ReferenceCover.h"

namespace {

// ---- the cover search ----------------------------------------------------------------------

// A land table of stone types over fish type 1: each type a list of cell offsets.
geometry::LandTables landOf(const std::vector<std::vector<std::pair<int, int>>>& types) {
    std::vector<uint8_t> bytes(types.size() * geometry::kStoneTypeRecordSize, 0);
    for (size_t t = 0; t < types.size(); ++t) {
        uint8_t* r = bytes.data() + t * geometry::kStoneTypeRecordSize;
        const std::string name = "T" + std::to_string(t);
        r[geometry::kStoneNameLengthOffset] = uint8_t(name.size());
        r[geometry::kStoneNameOffset] = '_';
        std::memcpy(r + geometry::kStoneNameOffset + 1, name.data(), name.size());
        r[geometry::kStoneRotationOffset] = uint8_t(name.size());  // turns into itself
        std::memcpy(r + geometry::kStoneRotationOffset + 1, name.data(), name.size());
        const int n = int(types[t].size());
        std::memcpy(r + geometry::kStoneCountOffset, &n, 4);
        for (int k = 0; k < n; ++k) {
            uint8_t* c = r + geometry::kStoneComponentOffset + k * geometry::kStoneComponentSize;
            const int fish = 1, dx = types[t][size_t(k)].first, dy = types[t][size_t(k)].second;
            std::memcpy(c, &fish, 4);
            std::memcpy(c + 4, &dx, 4);
            std::memcpy(c + 8, &dy, 4);
        }
    }
    geometry::LandTables land;
    land.readStoneTypes(bytes.data(), bytes.size());
    return land;
}

geometry::Placement row(const std::vector<int>& xs) {
    std::vector<geometry::Spot> spots;
    for (int x : xs) spots.push_back({x, 100, 1, true, 20, 20});
    return geometry::Placement(spots);
}

const std::vector<std::pair<int, int>> kSingle{{0, 0}};
const std::vector<std::pair<int, int>> kDomino{{0, 0}, {20, 0}};

TEST(CoverSearch, PlacementsFollowTheGameRule) {
    const geometry::LandTables land = landOf({kSingle, kDomino});
    struct Case {
        const char* what;
        std::vector<int> xs;
        size_t singles, dominoes;
    } cases[] = {
        {"a row of three", {0, 20, 40}, 3, 2},
        {"a gap of 40 px breaks the row", {0, 20, 80}, 3, 1},
        {"a cell 1 px off still takes a domino", {0, 21}, 2, 1},
        {"a cell 2 px off does not", {0, 22}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const geometry::Placement board = row(c.xs);
        const std::vector<robot::Move> moves = robot::enumerateMoves(land, {0, 1}, board, 16);
        size_t singles = 0, dominoes = 0;
        for (const robot::Move& m : moves) (m.type == 0 ? singles : dominoes)++;
        EXPECT_EQ(singles, c.singles);
        EXPECT_EQ(dominoes, c.dominoes);
        for (const robot::Move& m : moves) {
            // Every move is a real fit of the game's rule at its position.
            const geometry::Fit fit = board.fitsAt(*land.stone(m.type), m.x, m.y, 16);
            EXPECT_GE(fit.anchor, 0);
            EXPECT_EQ(m.cells.size(), land.stone(m.type)->cells.size());
        }
    }
}

TEST(CoverSearch, AnswersTheExactCoverQuestion) {
    const geometry::LandTables land = landOf({kSingle, kDomino});
    using R = robot::CoverSearch::Result;
    struct Case {
        const char* what;
        std::vector<int> xs;
        std::vector<int> types;
        std::vector<int> limit;       // per type (family = type here); empty: none
        std::vector<bool> required;   // empty: every cell
        int64_t budget;
        R expected;
    } cases[] = {
        {"three cells, singles and dominoes", {0, 20, 40}, {0, 1}, {}, {}, 1000, R::kYes},
        {"three cells, dominoes only", {0, 20, 40}, {1}, {}, {}, 1000, R::kNo},
        {"four cells, dominoes only", {0, 20, 40, 60}, {1}, {}, {}, 1000, R::kYes},
        {"the third cell may stay empty", {0, 20, 40}, {1}, {}, {true, true, false}, 1000, R::kYes},
        {"no single left to use", {0, 20, 40}, {0, 1}, {0, -1}, {}, 1000, R::kNo},
        {"one single left", {0, 20, 40}, {0, 1}, {1, -1}, {}, 1000, R::kYes},
        {"two dominoes needed, one left", {0, 20, 40, 60}, {1}, {-1, 1}, {}, 1000, R::kNo},
        {"out of budget", {0, 20, 40, 60, 80, 100, 120, 140, 160}, {1}, {}, {}, 3, R::kUnknown},
        {"an empty board", {}, {0, 1}, {}, {}, 1, R::kYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const geometry::Placement board = row(c.xs);
        const std::vector<robot::Move> moves = robot::enumerateMoves(land, c.types, board, 16);
        std::vector<int> family;
        for (const robot::Move& m : moves) family.push_back(m.type);
        std::vector<bool> required = c.required.empty() ? std::vector<bool>(c.xs.size(), true) : c.required;
        robot::CoverSearch search(int(c.xs.size()), required, moves, family, c.limit);
        EXPECT_EQ(search.solve(c.budget), c.expected);
        if (c.expected != R::kYes) continue;
        // The solution covers every required cell exactly once.
        std::vector<int> times(c.xs.size(), 0);
        for (int m : search.solution())
            for (int cell : moves[size_t(m)].cells) ++times[size_t(cell)];
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_LE(times[i], 1) << i;
            if (required[i]) {
                EXPECT_EQ(times[i], 1) << i;
            }
        }
    }
}

// The search against the plain one on small random boards: the same answer, the same number of
// nodes (budgets cut both at the same node) and the same stones in the same order.  Families
// with and without limits (some used up from the start), cells that need no cover, moves that
// leave the board or name a cell twice, and a second solve of the same search.
TEST(CoverSearch, DecidesAsThePlainSearch) {
    using R = robot::CoverSearch::Result;
    std::mt19937 rng(20261214);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int64_t budgets[] = {1, 2, 7, 40, 300, 5000};
    int seen[3] = {0, 0, 0};
    int64_t mostNodes = 0;
    static const std::vector<std::vector<std::pair<int, int>>> kShapes{
        {{0, 0}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 0}, {0, 1}, {0, 2}}};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // A grid of up to 5 x 6 cells (now and then up to 15 x 15) and the placements of a few
        // small shapes on it, each shape in a family (limited or not).  Most rounds drop some placements and leave some cells
        // free; every fourth is a whole grid with dominoes as one family, its limit at most one
        // short (every tiling tried before the answer), and perhaps a single.
        const bool whole = round % 4 == 0, wide = round % 10 == 5;  // wide: up to 225 cells
        const int w = wide ? pick(8, 15) : pick(1, 5), h = wide ? pick(6, 15) : pick(1, 6);
        const int n = round % 50 == 1 ? 0 : w * h;
        std::vector<bool> required(static_cast<size_t>(n), false);
        for (int c = 0; c < n; ++c) required[size_t(c)] = whole || pick(0, 9) != 0;
        std::vector<std::pair<int, int>> shapes;  // shape, family
        std::vector<int> limit;
        if (whole) {
            shapes = {{1, 0}, {2, 0}};
            limit = {n / 2 - pick(0, 1)};
            if (pick(0, 1)) {
                shapes.push_back({0, 1});
                limit.push_back(pick(0, 1));
            }
        } else {
            for (int k = pick(1, 4); k > 0; --k) shapes.push_back({pick(0, int(kShapes.size()) - 1), pick(-1, 3)});
            limit.resize(static_cast<size_t>(pick(0, 3)));  // family 3 (and more) never limited
            for (int& l : limit) l = pick(-1, 4);
        }
        std::vector<robot::Move> moves;
        std::vector<int> family;
        for (auto [shape, fam] : shapes)
            for (int y = 0; y < h && n; ++y)
                for (int x = 0; x < w; ++x) {
                    robot::Move m;
                    for (auto [dx, dy] : kShapes[size_t(shape)])
                        if (x + dx < w && y + dy < h) m.cells.push_back((y + dy) * w + x + dx);
                    if (m.cells.size() != kShapes[size_t(shape)].size() || (!whole && pick(0, 5) == 0)) continue;
                    moves.push_back(m);
                    family.push_back(fam);
                }
        if (n == 0 && pick(0, 1)) {
            moves.push_back({0, 0, 0, {0}});
            family.push_back(-1);
        }
        // A rare move leaves the board or names one of its cells twice.
        for (robot::Move& m : moves) {
            if (pick(0, 60) == 0) m.cells.push_back(pick(0, 1) ? -1 : n);
            if (pick(0, 80) == 0) m.cells.push_back(m.cells.front());
        }
        robot::CoverSearch search(n, required, moves, family, limit);
        for (int again = 0; again < 2; ++again) {
            const int64_t budget = budgets[pick(whole ? 3 : 0, wide ? 4 : 5)];
            reference::Cover plain(n, required, moves, family, limit);
            const R want = plain.solve(budget);
            ASSERT_EQ(search.solve(budget), want) << "budget " << budget << " again " << again;
            ASSERT_EQ(search.nodes(), plain.nodes());
            ASSERT_EQ(search.solution(), plain.solution());
            ++seen[int(want)];
            mostNodes = std::max(mostNodes, plain.nodes());
        }
    }
    // The boards are varied enough to reach every answer and deep searches.
    EXPECT_GT(seen[int(R::kYes)], 50);
    EXPECT_GT(seen[int(R::kNo)], 50);
    EXPECT_GT(seen[int(R::kUnknown)], 50);
    EXPECT_GT(mostNodes, 1000);
    std::printf("yes %d no %d unknown %d, most nodes %lld\n", seen[0], seen[1], seen[2], (long long)mostNodes);
}

// ---- the robot on the real game --------------------------------------------------------------

class RobotGame : public ::testing::Test {
protected:
    void SetUp() override {
        char dirTemplate[] = "/tmp/tesselar-robot-test-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // A fresh game with its own settings store in a subfolder.
    std::unique_ptr<robot::RobotSession> game(int64_t seed, const std::string& sub = "a") {
        auto g = std::make_unique<robot::RobotSession>(TESSELAR_ARCHIVE_FILE, dir + "/" + sub, seed);
        EXPECT_TRUE(g->ok());
        return g;
    }
    static int stored(robot::RobotSession& g, const std::string& path, int fallback) {
        return g.settings().readInt(String(path.c_str()), fallback);
    }
    std::string dir;
};

// The bound of attempts a timed level gets (see the robot's report in the README).
const int kBound = 5;

TEST_F(RobotGame, EveryEnigmaPuzzleAtTheFirstAttemptThenTheMainMenu) {
    auto g = game(1);
    robot::Robot player(g->session(), g->canvas());
    robot::Options options;
    options.maxAttempts = 1;
    const std::vector<robot::LevelReport> r = player.playMode(1, options);
    ASSERT_EQ(r.size(), 36u) << robot::formatReport(r);
    int lastScore = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(r[i].level, int(i) + 1);
        EXPECT_TRUE(r[i].won);
        EXPECT_EQ(r[i].attempts, 1);
        EXPECT_GT(r[i].stones, 0);
        // The store keeps each puzzle's score; the running score never falls.
        const int saved = stored(*g, "SOMEBODY\\MODE1\\LVL" + std::to_string(i + 1) + "\\SCORE1", -1);
        EXPECT_GE(saved, lastScore);
        lastScore = saved;
    }
    EXPECT_EQ(stored(*g, "SOMEBODY\\MODE1\\HIGHESTLVL", 1), 37);
    EXPECT_TRUE(player.shown("StartTraditional"));  // back at the main menu
    EXPECT_EQ(robot::checkStore(g->settings(), 1, r, true), "");
    // The same values are in the settings file, read by a store opened afresh.
    g.reset();
    setenv("XDG_CONFIG_HOME", (dir + "/a").c_str(), 1);
    Ref<User> reopened = adopt(new User());
    reopened->open(String("Tesselar"));
    EXPECT_EQ(robot::checkStore(*reopened, 1, r, true), "");
    EXPECT_EQ(robot::checkStore(*reopened, 0, {}, false), "");  // no other mode touched
    std::printf("%s", robot::formatReport(r).c_str());
}

TEST_F(RobotGame, TheFirstLevelsOfTheTimedModesWithinTheBound) {
    robot::Options options;
    options.maxAttempts = kBound;
    options.levels = 4;
    for (int mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        auto g = game(1, "mode" + std::to_string(mode));
        robot::Robot player(g->session(), g->canvas());
        const std::vector<robot::LevelReport> r = player.playMode(mode, options);
        std::printf("%s", robot::formatReport(r).c_str());
        ASSERT_EQ(r.size(), 4u);
        for (const robot::LevelReport& l : r) {
            EXPECT_TRUE(l.won) << l.level;
            EXPECT_LE(l.attempts, kBound);
            EXPECT_GT(l.stones, 0);
            EXPECT_GT(l.score, 0);
        }
        EXPECT_EQ(stored(*g, "SOMEBODY\\MODE" + std::to_string(mode) + "\\HIGHESTLVL", 1), 5);
        EXPECT_EQ(robot::checkStore(g->settings(), mode, r, false), "");
    }
}

TEST_F(RobotGame, TheNaivePlayerWinsTheFirstLevelOfStrategeryAtTheFirstAttempt) {
    // A first-time player: the first stone of the queue where it first fits, else the discard;
    // no planning and never the feed button.
    robot::Options options;
    options.strategy = robot::Strategy::kNaive;
    options.maxAttempts = 1;
    options.levels = 1;
    auto g = game(1);
    robot::Robot player(g->session(), g->canvas());
    const std::vector<robot::LevelReport> r = player.playMode(3, options);
    std::printf("%s", robot::formatReport(r).c_str());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].won);
    EXPECT_EQ(r[0].attempts, 1);
    EXPECT_GT(r[0].stones, 0);
    EXPECT_EQ(robot::checkStore(g->settings(), 3, r, false), "");
}

TEST_F(RobotGame, TheSameSeedGivesTheSameReport) {
    robot::Options options;
    options.levels = 2;
    std::string first, again, other;
    {
        auto g = game(7, "first");
        robot::Robot player(g->session(), g->canvas());
        first = robot::formatReport(player.playMode(0, options));
    }
    {
        auto g = game(7, "again");
        robot::Robot player(g->session(), g->canvas());
        again = robot::formatReport(player.playMode(0, options));
    }
    {
        auto g = game(8, "other");
        robot::Robot player(g->session(), g->canvas());
        other = robot::formatReport(player.playMode(0, options));
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);  // the stones come in another order
}

TEST_F(RobotGame, TheExitDialogsQuitButtonEndsTheProgram) {
    // As a player leaves: a game started from the map, Escape pauses, "bQuit" opens the exit dialog, and its
    // "byes" ends the program (the frame is destroyed).
    auto g = game(1);
    robot::Robot player(g->session(), g->canvas());
    int x = 0, y = 0;
    ASSERT_TRUE(player.centreOf("StartTraditional", x, y));
    g->session().click(x, y);
    g->session().frames(5);
    ASSERT_TRUE(player.shown("MapScreen"));
    ASSERT_TRUE(player.childCentre("MapScreen", "Start", x, y));
    g->session().click(x, y);
    g->session().frames(5);
    g->session().pressKey(27);
    ASSERT_TRUE(player.shown("Paused"));
    ASSERT_TRUE(player.centreOf("bQuit", x, y));
    g->session().click(x, y);
    ASSERT_TRUE(player.childCentre("ExitDialog", "byes", x, y));
    EXPECT_FALSE(g->session().frame()->destroyed);
    g->session().mouseDown(x, y);  // the press acts; the window is gone before any release
    EXPECT_TRUE(g->session().frame()->destroyed);
}

}  // namespace
