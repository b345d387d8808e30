#pragma once
// The robot's own search: where stones can go on the board it sees, and whether the cells that
// stay empty can still be covered exactly by stones that may come.
//
// The board is a list of empty cells as seen on screen (position, shape).  The game's own
// placement rule (geometry::Placement) decides where a stone of a type rests; the search
// below never looks at anything else.
#include <cstdint>  // node budgets
#include <vector>   // cells, placements

#include "game/geometry/LandTables.h"  // stone types
#include "game/geometry/Placement.h"   // the rule

namespace robot {

// One way to lay a stone: its type, the sprite position that rests it there, and the board
// cells (indices into the cell list) it covers.
struct Move {
    int type = -1;
    int x = 0;  // stone sprite position
    int y = 0;
    std::vector<int> cells;
};

// Every placement of each of `types` on the empty cells of `board` (indices in `board`'s
// spot list).  A placement counts only when the rule lets the stone rest there and it covers
// exactly as many cells as the stone has.
std::vector<Move> enumerateMoves(const geometry::LandTables& tables, const std::vector<int>& types,
                                 const geometry::Placement& board, int snap);

// The exact-cover question over a cell list: can every `required` cell be covered, each cell at
// most once, by the given moves?  Moves of one family (a stone and its rotations) may be used at
// most `limit[family]` times (-1: without limit).
//
// The search branches on the required empty cell with the fewest moves still open (the lowest
// index among equals) and tries its moves in index order, one node per step.  A move that names
// a cell outside the board is never laid; a cell a move names twice counts once.
//
// The board's state is a bit set: one bit per cell (covered) and one per limited family (used
// up); each move has the same kind of set (its cells and its family), so whether a move is
// still open is a few word tests.  Each cell keeps its moves' sets side by side, so counting a
// cell's open moves reads one short array.
class CoverSearch {
public:
    enum class Result { kYes, kNo, kUnknown };

    // `cellCount` cells; `required[i]` says whether cell i must be covered.  The moves are copied.
    CoverSearch(int cellCount, std::vector<bool> required, const std::vector<Move>& moves,
                std::vector<int> familyOfMove, std::vector<int> limit);

    // Searches within `budget` nodes, each call from the start; with kYes, `solution` holds the
    // chosen move indices in the order they were laid.
    Result solve(int64_t budget);
    const std::vector<int>& solution() const { return chosen; }
    int64_t nodes() const { return spent; }

private:
    template <int kWords>
    bool search(int words);

    int cells = 0;
    int words = 0;                   // 64-bit words per set
    // Cell c's moves, ascending: cellMove[cellStart[c] .. cellStart[c + 1]), their sets at
    // cellSet[j * words ..] (cells and family), the cells alone at moveCells[m * words ..].
    std::vector<int> cellStart, cellMove;
    std::vector<uint64_t> cellSet, moveCells;
    std::vector<uint64_t> requiredSet;
    std::vector<uint64_t> state;     // covered cells, used-up families
    std::vector<int> family;         // move -> limited family, or -1
    std::vector<int> limit;          // as given
    std::vector<int> left;           // uses left per family
    std::vector<int> chosen;
    int64_t spent = 0;
    int64_t budget = 0;
    bool outOfBudget = false;
};

}  // namespace robot
