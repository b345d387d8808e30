// The modes' rules as numbers: queue speeds and the jammed queue, the full bar, the discard
// door, the sprinkle spacing, the wand's reach, Strategery's scroll debt and pulse, and the
// sparkles of the Enigma cover.
#include <gtest/gtest.h>

#include <cmath>

#include "game/modes/BonusRules.h"
#include "game/modes/QueueRules.h"
#include "game/modes/StrategeryRules.h"

namespace {

using queue_rules::Entry;
using queue_rules::Outcome;

TEST(QueueRules, SpeedPerLevelAndBoost) {
    const struct {
        int level;
        bool boosted;
        double v;
    } cases[] = {{1, false, -2}, {9, false, -2}, {10, false, -3}, {10, true, -5}, {24, false, -3},
                 {25, false, -4}, {30, true, -6}, {1, true, -4}};
    for (auto c : cases) EXPECT_EQ(queue_rules::speed(c.level, c.boosted), c.v) << c.level << " " << c.boosted;
}

TEST(QueueRules, StonesSlideUpToTheOneBefore) {
    // Entry 0 stops at the discard's limit, the next ones 2 px after their predecessor; the held
    // stone neither moves nor blocks, so the one after it stops at the discard's limit too.
    std::vector<Entry> q = {{135, 40}, {300, 30}, {500, 20, true}, {150, 10}};
    queue_rules::Step step{130, 10, 50, 1};
    EXPECT_EQ(queue_rules::walk(q, step, -3.0), Outcome::kNone);
    EXPECT_EQ(q[0].x, 132);
    EXPECT_EQ(q[1].x, 297);
    EXPECT_EQ(q[2].x, 500);
    EXPECT_EQ(q[3].x, 147);
    for (int i = 0; i < 100; ++i) queue_rules::walk(q, step, -3.0);
    EXPECT_EQ(q[0].x, 130);
    EXPECT_EQ(q[1].x, 130 + 40 + 2);
    EXPECT_EQ(q[3].x, 130);
}

// A jammed queue of n stones, the last one at x; what the walk decides.
struct JamCase {
    int stones;
    double lastX;
    int feedCountdown;
    int tick;
    Outcome outcome;
};

TEST(QueueRules, AJammedQueueWarnsThenEndsTheLevel) {
    const JamCase cases[] = {
        {7, 800, 1, 3, Outcome::kLevelEnds},   // past the edge with a stone due: the level ends
        {7, 800, 0, 3, Outcome::kLevelEnds},
        {7, 800, 2, 45, Outcome::kWarning},    // a stone not yet due: only the warning
        {7, 800, 2, 46, Outcome::kNone},       // ... and only on multiples of 45
        {7, 700, 1, 90, Outcome::kWarning},
        {7, 679, 1, 90, Outcome::kNone},
        {5, 800, 1, 45, Outcome::kNone},       // five stones are never too many
    };
    for (const JamCase& c : cases) {
        // Packed from the last stone back, 2 px apart, the first at its own limit: nothing moves.
        std::vector<Entry> q(c.stones, Entry{0, 10});
        q.back().x = c.lastX;
        for (int i = c.stones - 2; i >= 0; --i) q[i].x = q[i + 1].x - 12;
        EXPECT_EQ(queue_rules::walk(q, {q[0].x, 10, c.feedCountdown, c.tick}, -3.0), c.outcome)
            << c.stones << " " << c.lastX << " " << c.feedCountdown << " " << c.tick;
        EXPECT_EQ(q.back().x, c.lastX);
    }
}

TEST(QueueRules, AMovingStoneBeforeTheJamKeepsTheLevelGoing) {
    std::vector<Entry> q;
    for (int i = 0; i < 7; ++i) q.push_back({800.0 + 12 * i, 10});
    q[0].x = 200;  // far from its limit: it moves this tick
    EXPECT_EQ(queue_rules::walk(q, {130, 10, 1, 45}, -3.0), Outcome::kNone);
}

TEST(QueueRules, FullBar) {
    std::vector<Entry> q = {{0, 97}, {0, 97}, {0, 97}, {0, 97}, {0, 97}, {0, 97}};  // 6 x 100
    EXPECT_FALSE(queue_rules::queueFull(179, q));
    EXPECT_TRUE(queue_rules::queueFull(180, q));
    q[0].held = true;  // the held stone takes no room
    EXPECT_FALSE(queue_rules::queueFull(200, q));
    EXPECT_EQ(queue_rules::feedInterval(10), 95);
}

TEST(BonusRules, DoorSprinkleAndReach) {
    const struct {
        int counter;
        bool ready, returns;
    } doors[] = {{100, false, false}, {120, false, false}, {121, false, true},
                 {125, false, true},  {126, true, false},  {200, true, false}};
    for (auto d : doors) {
        EXPECT_EQ(bonus_rules::discardReady(d.counter), d.ready) << d.counter;
        EXPECT_EQ(bonus_rules::doorReturns(d.counter), d.returns) << d.counter;
    }
    const struct {
        int now, last;
        bool allowed;
    } sprinkles[] = {{0, -1, true}, {250, 0, false}, {251, 0, true}, {1000, 900, false}, {1151, 900, true}};
    for (auto s : sprinkles) EXPECT_EQ(bonus_rules::sprinkleAllowed(s.now, s.last), s.allowed) << s.now << " " << s.last;
    // Overlays at once: one per twelve empty cells, at least one.
    const struct {
        int empty, room;
    } rooms[] = {{0, 1}, {11, 1}, {23, 1}, {24, 2}, {47, 3}, {180, 15}};
    for (auto r : rooms) EXPECT_EQ(bonus_rules::overlayRoom(r.empty), r.room) << r.empty;
    // Reach 2500: within 50 px of the click.
    EXPECT_TRUE(bonus_rules::withinReach(150, 100, 100, 100, 2500));
    EXPECT_TRUE(bonus_rules::withinReach(130, 140, 100, 100, 2500));
    EXPECT_FALSE(bonus_rules::withinReach(150.5, 100, 100, 100, 2500));
    EXPECT_FALSE(bonus_rules::withinReach(136, 136, 100, 100, 2500));
}

TEST(StrategeryRules, DebtPerStoneAndDiscard) {
    const struct {
        int level, stone, discard;
    } cases[] = {{1, 10, 5}, {5, 14, 9}, {6, 10, 5}, {11, 12, 5}, {12, 13, 6}, {21, 14, 5}, {30, 18, 9}};
    for (auto c : cases) {
        EXPECT_EQ(strategery_rules::debtPerStone(c.level), c.stone) << c.level;
        EXPECT_EQ(strategery_rules::debtPerDiscard(c.level), c.discard) << c.level;
    }
}

TEST(StrategeryRules, ScrollAmountPaysDebtAndBoost) {
    const struct {
        int debt, boost;
        bool hurry;
        int w, debtAfter, boostAfter;
    } cases[] = {
        {0, 0, false, 0, 0, 0},   {13, 0, false, -1, 12, 0}, {0, 10, false, -2, 0, 9},
        {5, 3, true, -5, 4, 2},   {-50, 4, true, 1, -49, 4}, {0, 0, true, -2, 0, 0},
    };
    for (auto c : cases) {
        strategery_rules::Scroll s{c.debt, c.boost, c.hurry};
        EXPECT_EQ(strategery_rules::scrollAmount(s), c.w) << c.debt << " " << c.boost << " " << c.hurry;
        EXPECT_EQ(s.debt, c.debtAfter);
        EXPECT_EQ(s.boost, c.boostAfter);
    }
}

TEST(StrategeryRules, DangerPulse) {
    const struct {
        int m, floor;
    } floors[] = {{0, 20}, {50, 20}, {51, 40}, {75, 40}, {125, 60}, {175, 80}, {176, -1}, {500, -1}};
    for (auto f : floors) EXPECT_EQ(strategery_rules::floorFor(f.m), f.floor) << f.m;

    strategery_rules::Pulse p;  // no floor: nothing moves
    strategery_rules::pulse(p);
    EXPECT_EQ(p.value, 128);
    p.floor = 120;
    for (int i = 0; i < 7; ++i) strategery_rules::pulse(p);
    EXPECT_EQ(p.value, 121);
    strategery_rules::pulse(p);
    EXPECT_EQ(p.value, 120);
    EXPECT_EQ(p.step, 3);
    strategery_rules::pulse(p);
    strategery_rules::pulse(p);
    strategery_rules::pulse(p);
    EXPECT_EQ(p.value, 128);
    EXPECT_EQ(p.step, -3);
}

TEST(StrategeryRules, PaceRoomIsTheStonesScrollWithTheMargin) {
    const struct {
        int level, cells;
        double perStone, room;
    } cases[] = {
        {15, 30, 3.0, 1.3 * 10 * 16},   // 10 stones of 16 px
        {1, 27, 2.7, 1.3 * 10 * 10},    // 10 stones of 10 px
        {30, 36, 4.0, 1.3 * 9 * 18},    // 9 stones of 18 px
        {15, 0, 3.0, 0},                // an empty group
        {15, 30, 0, 0},                 // no stones: nothing to count (the checker reports the bag)
    };
    for (const auto& c : cases)
        EXPECT_NEAR(strategery_rules::paceRoom(c.level, c.cells, c.perStone), c.room, 1e-9) << c.level << " " << c.cells << " " << c.perStone;
}

TEST(BonusRules, CoverSparklesRingTheCentre) {
    // A 150 x 80 cover: r = 85, n = 85 * 6 / 15 = 34; a small one still gets six.
    auto big = bonus_rules::sparkleTargets(400, 300, 150, 80);
    ASSERT_EQ(big.size(), 34u);
    EXPECT_EQ(big[0].x, 400);
    EXPECT_EQ(big[0].y, 300 + 85);
    for (auto p : big) EXPECT_LE(std::hypot(p.x - 400, p.y - 300), 85.0 + 1.5);
    EXPECT_EQ(bonus_rules::sparkleTargets(0, 0, 10, 10).size(), 6u);
}

}  // namespace
