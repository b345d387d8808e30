// The board's rules over a hand-made land: the snap distance, ties, the one-pixel tolerance of
// the other cells, laying and scoring, Enigma's count of stones still to lay, taking stones
// back, indices out of range, and building a board from a formation.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/board/Board.h"
#include "game/board/ScoreCounter.h"
#include "tests/game/board/BoardFixture.h"

using fixture::FishDef;

namespace {

struct TestBoard {
    Board board;
    fixture::Images images;
    // One slot per cell, in order, on a board at offset (0, 0).
    explicit TestBoard(const std::vector<FishDef>& cells) {
        fixture::readLand(board.tables(), cells);
        board.reset(Board::kFormationCapacity);
        std::vector<geometry::FormationSlot> list;
        for (int i = 0; i < int(cells.size()); ++i) list.push_back({i, 0});
        board.buildFormation(geometry::kRevealer, list, 0, 0, images.source());
    }
    Ref<StoneEntry> stone(int type, double x, double y) {
        Ref<FishkaSprite> s = adopt(new FishkaSprite());
        s->setFrames(images.source()("stone"), 1, 1);
        s->moveToExact(x, y);
        s->trayType = type;
        return adopt(new StoneEntry(kNormal, type, s.get()));
    }
    std::vector<int> occupants() const {
        std::vector<int> o;
        for (const BoardSlot& s : board.slots()) o.push_back(s.occupant);
        return o;
    }
};

TEST(Board, SnapDistanceIsStrict) {
    struct Case {
        double x, y;
        int snap;
        bool fits;
    } cases[] = {
        {103, 100, 10, true},     // 3 px off
        {110, 100, 10, false},    // exactly the snap distance
        {100, 90, 10, false},
        {107, 107, 10, true},     // d² = 98
        {108, 106, 10, false},    // d² = 100
        {100.9, 100.9, 1, true},  // positions are truncated first
        {101, 100, 1, false},
        {100, 100, 0, false},     // no snap distance: nothing fits
    };
    for (const Case& c : cases) {
        TestBoard t({{1, 100, 100}});
        Ref<StoneEntry> e = t.stone(0, c.x, c.y);
        EXPECT_EQ(t.board.fitsAt(*e, c.snap), c.fits) << c.x << "," << c.y << " snap " << c.snap;
        EXPECT_EQ(e->slot, c.fits ? 0 : -1);
    }
}

TEST(Board, TiesKeepTheEarlierSlot) {
    // Two matching slots 10 px either side of the stone.
    TestBoard a({{1, 100, 100}, {1, 120, 100}});
    Ref<StoneEntry> e = a.stone(0, 110, 100);
    ASSERT_TRUE(a.board.fitsAt(*e, 16));
    EXPECT_EQ(e->slot, 0);
    TestBoard b({{1, 120, 100}, {1, 100, 100}});
    Ref<StoneEntry> f = b.stone(0, 110, 100);
    ASSERT_TRUE(b.board.fitsAt(*f, 16));
    EXPECT_EQ(f->slot, 0);
    // A nearer one wins over an earlier one.
    TestBoard c({{1, 100, 100}, {1, 120, 100}});
    Ref<StoneEntry> g = c.stone(0, 112, 100);
    ASSERT_TRUE(c.board.fitsAt(*g, 16));
    EXPECT_EQ(g->slot, 1);
}

TEST(Board, OtherCellsMustLieWithinOnePixel) {
    // "Two": cells at (0, 0) and (20, 0).  The second slot is moved off its place.
    struct Case {
        int x2, y2;
        bool fits;
    } cases[] = {
        {120, 100, true}, {121, 100, true}, {119, 100, true}, {120, 101, true},
        {122, 100, false}, {118, 100, false}, {120, 102, false}, {121, 101, true},
    };
    for (const Case& c : cases) {
        TestBoard t({{1, 100, 100}, {1, 0, 0}});
        // The second slot's sprite is moved to its case position (slots lie on a 10 px grid).
        t.board.slotSprites()[1]->moveToExact(c.x2, c.y2);
        Ref<StoneEntry> e = t.stone(1, 103, 100);
        EXPECT_EQ(t.board.fitsAt(*e, 10), c.fits) << c.x2 << "," << c.y2;
    }
}

TEST(Board, OnlyEmptySlotsOfTheRightShapeMatch) {
    struct Case {
        int fishType;
        int occupant;
        int slotIndex;  // the sprite's slot index (out of range: matches nothing)
        bool fits;
    } cases[] = {
        {1, -1, 0, true},
        {2, -1, 0, false},   // another shape
        {1, 3, 0, false},    // taken
        {1, -1, 7, false},   // slot index past the table
        {1, -1, -2, false},
    };
    for (const Case& c : cases) {
        TestBoard t({{c.fishType, 100, 100}});
        t.board.slots()[0].occupant = c.occupant;
        t.board.slotSprites()[0]->slotIndex = c.slotIndex;
        Ref<StoneEntry> e = t.stone(0, 100, 100);
        EXPECT_EQ(t.board.fitsAt(*e, 10), c.fits) << c.fishType << " " << c.occupant << " " << c.slotIndex;
    }
    // Stone types outside the table never fit.
    TestBoard t({{1, 100, 100}});
    for (int type : {-1, 11, 100}) {
        Ref<StoneEntry> e = t.stone(type, 100, 100);
        EXPECT_FALSE(t.board.fitsAt(*e, 10)) << type;
    }
}

TEST(Board, PlacingAlignsFillsAndScoresByCellCount) {
    struct Case {
        int type;
        int cells;
        int points;
    } cases[] = {{0, 1, 5}, {1, 2, 15}, {7, 3, 25}, {3, 4, 50}, {4, 7, 200}};
    for (const Case& c : cases) {
        std::vector<FishDef> cells;
        for (int k = 0; k < 7; ++k) cells.push_back({1, 100 + 20 * k, 100});
        cells.push_back({1, 100, 120});  // under the first cell: for "Ell1"
        cells.push_back({1, 120, 120});
        TestBoard t(cells);
        Ref<StoneEntry> e = t.stone(c.type, 104.5, 97.25);
        ASSERT_TRUE(t.board.fitsAt(*e, 16)) << c.type;
        Board::Laid laid = t.board.placeStone(*e, geometry::kTraditional);
        EXPECT_EQ(laid.points, c.points) << c.type;
        EXPECT_TRUE(laid.scored);
        EXPECT_EQ(int(laid.covered.size()), c.cells) << c.type;
        EXPECT_TRUE(e->sprite->laid);
        // Aligned: the first cell exactly on the anchor slot (fractions are kept).
        EXPECT_EQ(e->sprite->getX(), 100);
        EXPECT_EQ(e->sprite->getY(), 100);
        EXPECT_DOUBLE_EQ(e->sprite->getPosX(), 100.5);
        int taken = 0;
        for (size_t i = 0; i < t.board.slots().size(); ++i) {
            const bool full = t.board.slots()[i].occupant == c.type;
            taken += full ? 1 : 0;
            EXPECT_EQ(t.board.slotSprites()[i]->isVisible(), !full);
        }
        EXPECT_EQ(taken, c.cells);
        EXPECT_EQ(e->sprite->getRed(), 225);  // the flash
    }
    const int byCells[13] = {0, 5, 15, 25, 50, 100, 200, 200, 200, 200, 200, 200, 200};
    for (int n = 0; n <= 12; ++n) EXPECT_EQ(Board::pointsFor(n), byCells[n]) << n;
}

TEST(Board, RevealerFadesTheLaidStoneInsteadOfFlashing) {
    TestBoard t({{1, 100, 100}});
    Ref<StoneEntry> e = t.stone(0, 100, 100);
    ASSERT_TRUE(t.board.fitsAt(*e, 10));
    e->sprite->setVisible(true);
    t.board.placeStone(*e, geometry::kRevealer);
    EXPECT_EQ(e->sprite->getRed(), 128);
    EXPECT_EQ(e->sprite->getTargetAlpha(), 0);
    EXPECT_EQ(e->sprite->getFadeSteps(), 15);
    // The fade really runs (a stone dealt without a blend gets one): gone after 15 ticks.
    Rectangle out;
    e->sprite->update(0, out);
    EXPECT_LT(e->sprite->getAlpha(), 128);
    for (int i = 1; i < 15; ++i) e->sprite->update(i, out);
    EXPECT_EQ(e->sprite->getAlpha(), 0);
    EXPECT_FALSE(e->sprite->isVisible());
}

TEST(Board, EnigmaScoresOnlyStonesStillToLay) {
    struct Case {
        int stillToLay;
        bool scored;
        int after;
    } cases[] = {{0, false, 0}, {-1, false, -1}, {1, true, 0}, {3, true, 2}};
    for (const Case& c : cases) {
        TestBoard t({{1, 100, 100}, {1, 120, 100}});
        t.board.setStillToLay(1, c.stillToLay);
        Ref<StoneEntry> e = t.stone(1, 100, 100);
        ASSERT_TRUE(t.board.fitsAt(*e, 10));
        Board::Laid laid = t.board.placeStone(*e, geometry::kEnigma);
        EXPECT_EQ(laid.scored, c.scored) << c.stillToLay;
        EXPECT_EQ(laid.points, c.scored ? 15 : 0);
        EXPECT_EQ(e->sprite->laid, c.scored);
        EXPECT_EQ(t.board.stillToLay(1), c.after);
        // Laid all the same.
        EXPECT_EQ(t.occupants(), (std::vector<int>{1, 1}));
        EXPECT_TRUE(t.board.complete());
    }
}

TEST(Board, RemovingFreesTheSlotsUnderTheStone) {
    // Slots: 0 1 2 in a row, 3 below 0.
    TestBoard t({{1, 100, 100}, {1, 120, 100}, {1, 140, 100}, {1, 100, 120}});
    Ref<StoneEntry> two = t.stone(1, 120, 100);  // covers 1 and 2
    ASSERT_TRUE(t.board.fitsAt(*two, 10));
    t.board.placeStone(*two, geometry::kTraditional);
    Ref<StoneEntry> tall = t.stone(2, 100, 100);  // covers 0 and 3
    ASSERT_TRUE(t.board.fitsAt(*tall, 10));
    t.board.placeStone(*tall, geometry::kTraditional);
    EXPECT_EQ(t.occupants(), (std::vector<int>{2, 1, 1, 2}));
    EXPECT_TRUE(t.board.complete());
    std::vector<FishkaSprite*> freed = t.board.removeStone(*two);
    EXPECT_EQ(t.occupants(), (std::vector<int>{2, -1, -1, 2}));
    ASSERT_EQ(freed.size(), 2u);
    EXPECT_EQ(freed[0]->slotIndex, 1);
    EXPECT_EQ(freed[1]->slotIndex, 2);
    EXPECT_TRUE(t.board.slotSprites()[1]->isVisible());
    EXPECT_FALSE(t.board.slotSprites()[0]->isVisible());
    EXPECT_FALSE(t.board.complete());
    // A stone standing nowhere near a slot frees nothing.
    Ref<StoneEntry> far = t.stone(1, 500, 300);
    EXPECT_TRUE(t.board.removeStone(*far).empty());
    EXPECT_EQ(t.occupants(), (std::vector<int>{2, -1, -1, 2}));
}

TEST(Board, BuildsSlotsFromAFormation) {
    // Fish 2 names a fish type past the table and fish 9 does not exist: both are left out.
    std::vector<FishDef> cells = {{1, 100, 100}, {2, 120, 100}, {3, 140, 100}, {1, 900, 100}};
    Board b;
    fixture::readLand(b.tables(), cells);
    fixture::Images images;
    struct Case {
        int mode;
        std::vector<int> spriteX;  // where each sprite starts
        int pending;
        int alpha;
    } cases[] = {
        {geometry::kTraditional, {100, 120, 900}, 0, 0},
        {geometry::kRevealer, {100, 120, 900}, 0, 128},
        {geometry::kStrategery, {400, 420}, 1, 128},
    };
    for (const Case& c : cases) {
        b.reset(Board::kFormationCapacity);
        std::vector<geometry::FormationSlot> list = {{0, 0}, {1, 0}, {2, 1}, {9, 1}, {3, 1}};
        std::vector<FishkaSprite*> made = b.buildFormation(c.mode, list, 0, 0, images.source());
        ASSERT_EQ(b.slots().size(), 3u) << c.mode;
        EXPECT_EQ(b.slots()[2].fish, 3);
        EXPECT_EQ(b.slots()[2].group, 1);
        ASSERT_EQ(made.size(), c.spriteX.size()) << c.mode;
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->getX(), c.spriteX[i]) << c.mode;
            EXPECT_EQ(made[i]->getY(), 100);
            EXPECT_EQ(made[i]->slotIndex, int(i));
            EXPECT_EQ(made[i]->getAlpha(), c.alpha);
            EXPECT_EQ(made[i]->getWidth(), 20);
        }
        EXPECT_EQ(int(b.pendingSlots().size()), c.pending);
        if (c.mode == geometry::kStrategery) {
            EXPECT_EQ(b.pendingSlots()[0].x, 900.0);
            EXPECT_EQ(b.pendingSlots()[0].slot, 2);
            EXPECT_EQ(made[0]->getGlideTargetX(), 100.0);
        }
        if (c.mode == geometry::kTraditional) {
            EXPECT_EQ(made[0]->getTargetAlpha(), 128);
        }
    }
    EXPECT_EQ(images.asked.front(), "cellA1");
    // The table's capacity bounds the slots.
    b.reset(2);
    std::vector<geometry::FormationSlot> many = {{0, 0}, {1, 0}, {0, 0}, {1, 0}};
    b.buildFormation(geometry::kRevealer, many, 0, 0, images.source());
    EXPECT_EQ(b.slots().size(), 2u);
}

TEST(Board, TheRuleSeesTheSlotsAsTheyStandNow) {
    // The rule's index is kept between calls: moves, changed occupants and new sprites must
    // still count.
    TestBoard t({{1, 100, 100}, {1, 300, 100}});
    Ref<StoneEntry> e = t.stone(0, 102, 100);
    ASSERT_TRUE(t.board.fitsAt(*e, 10));
    EXPECT_EQ(e->slot, 0);
    t.board.slotSprites()[0]->moveToExact(150, 100);  // scrolled away
    EXPECT_FALSE(t.board.fitsAt(*e, 10));
    t.board.slotSprites()[1]->moveToExact(101, 100);  // another one came
    ASSERT_TRUE(t.board.fitsAt(*e, 10));
    EXPECT_EQ(e->slot, 1);
    t.board.slots()[1].occupant = 4;  // filled elsewhere
    EXPECT_FALSE(t.board.fitsAt(*e, 10));
    t.board.slots()[1].occupant = -1;
    Board::Laid laid = t.board.placeStone(*e, geometry::kTraditional);
    ASSERT_EQ(laid.covered.size(), 1u);
    Ref<StoneEntry> again = t.stone(0, 101, 100);
    EXPECT_FALSE(t.board.fitsAt(*again, 10));  // the slot is taken now
    t.board.removeStone(*e);
    EXPECT_TRUE(t.board.fitsAt(*again, 10));
}

TEST(Board, OffsetsFromDataCannotOverflow) {
    TestBoard t({{1, 100, 100}});
    int x = 0, y = 0;
    ASSERT_TRUE(t.board.slotPosition(0, INT_MAX, INT_MIN, x, y));
    EXPECT_EQ(x, kCoordinateLimit);
    EXPECT_EQ(y, -kCoordinateLimit);
    EXPECT_EQ(Board::clampCoordinate(-5), -5);
    EXPECT_FALSE(t.board.slotPosition(1, 0, 0, x, y));   // no such cell
    EXPECT_FALSE(t.board.slotPosition(-1, 0, 0, x, y));
}

TEST(Board, EmptyBoardIsComplete) {
    Board b;
    b.reset(10);
    EXPECT_TRUE(b.complete());
}

TEST(ScoreCounter, RunsUpToTheScoreInGrowingSteps) {
    ScoreCounter c;
    std::vector<int> shown;
    for (int i = 0; i < 13; ++i) shown.push_back(c.advance(100));
    EXPECT_EQ(shown, (std::vector<int>{1, 3, 6, 10, 15, 22, 31, 42, 56, 73, 94, 100, 100}));
    // A lower score is shown at once and the steps start small again.
    EXPECT_EQ(c.advance(40), 40);
    EXPECT_EQ(c.getStep(), 1);
    EXPECT_EQ(c.advance(41), 41);
    EXPECT_EQ(c.advance(1000), 43);
}

}  // namespace
