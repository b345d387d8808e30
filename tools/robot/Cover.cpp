#include "tools/robot/Cover.h"

#include <algorithm>  // sort, unique, all_of, copy, min
#include <bit>       // countr_zero
#include <limits>    // the first best count

namespace robot {

std::vector<Move> enumerateMoves(const geometry::LandTables& tables, const std::vector<int>& types,
                                 const geometry::Placement& board, int snap) {
    std::vector<Move> out;
    const std::vector<geometry::Spot>& spots = board.spots();
    for (int t : types) {
        const geometry::StoneType* st = tables.stone(t);
        if (!st || st->cells.empty()) continue;
        const geometry::StoneCell& first = st->cells.front();
        for (int i = 0; i < board.size(); ++i) {
            const geometry::Spot& s = spots[size_t(i)];
            if (!s.empty || s.fishType != first.fishType) continue;
            const int x = s.x - first.dx, y = s.y - first.dy;
            const geometry::Fit fit = board.fitsAt(*st, x, y, snap);
            if (fit.anchor != i) continue;  // another cell would take the snap
            std::vector<int> under = board.cellsUnder(*st, x, y);
            std::sort(under.begin(), under.end());
            under.erase(std::unique(under.begin(), under.end()), under.end());
            if (under.size() != st->cells.size()) continue;
            out.push_back({t, x, y, std::move(under)});
        }
    }
    return out;
}

CoverSearch::CoverSearch(int cellCount, std::vector<bool> req, const std::vector<Move>& all,
                         std::vector<int> familyOfMove, std::vector<int> limits)
    : cells(std::max(cellCount, 0)), limit(std::move(limits)) {
    const int moveCount = int(all.size());
    words = std::max(1, (cells + int(limit.size()) + 63) / 64);
    const size_t w = size_t(words);
    // A move's family counts only when it has a limit; a move that leaves the board is on no
    // cell's list, so nothing ever lays it.
    family.assign(size_t(moveCount), -1);
    moveCells.assign(size_t(moveCount) * w, 0);
    cellStart.assign(size_t(cells) + 1, 0);
    std::vector<int> listStart(size_t(moveCount) + 1, 0), list;  // each move's cells, once each
    for (int m = 0; m < moveCount; ++m) {
        if (size_t(m) < familyOfMove.size()) {
            const int f = familyOfMove[size_t(m)];
            if (f >= 0 && f < int(limit.size())) family[size_t(m)] = f;
        }
        const std::vector<int>& under = all[size_t(m)].cells;
        uint64_t* const set = &moveCells[size_t(m) * w];
        if (std::all_of(under.begin(), under.end(), [&](int c) { return c >= 0 && c < cells; }))
            for (int c : under) {
                const uint64_t bit = uint64_t(1) << (c % 64);
                if (set[c / 64] & bit) continue;
                set[c / 64] |= bit;
                list.push_back(c);
                ++cellStart[size_t(c) + 1];
            }
        listStart[size_t(m) + 1] = int(list.size());
    }
    for (int c = 0; c < cells; ++c) cellStart[size_t(c) + 1] += cellStart[size_t(c)];
    cellMove.resize(size_t(cellStart.back()));
    cellSet.resize(cellMove.size() * w);
    std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
    for (int m = 0; m < moveCount; ++m)
        for (int k = listStart[size_t(m)]; k < listStart[size_t(m) + 1]; ++k) {
            const int j = fill[size_t(list[size_t(k)])]++;
            cellMove[size_t(j)] = m;
            uint64_t* const out = &cellSet[size_t(j) * w];
            std::copy(&moveCells[size_t(m) * w], &moveCells[size_t(m) * w] + w, out);
            if (family[size_t(m)] >= 0) {
                const int bit = cells + family[size_t(m)];
                out[bit / 64] |= uint64_t(1) << (bit % 64);
            }
        }
    requiredSet.assign(w, 0);
    for (int c = 0; c < cells && size_t(c) < req.size(); ++c)
        if (req[size_t(c)]) requiredSet[size_t(c) / 64] |= uint64_t(1) << (c % 64);
}

CoverSearch::Result CoverSearch::solve(int64_t nodeBudget) {
    budget = nodeBudget;
    spent = 0;
    outOfBudget = false;
    chosen.clear();
    // Every solve starts from the board as given, whatever an earlier one left behind.
    left = limit;
    state.assign(size_t(words), 0);
    for (int f = 0; f < int(left.size()); ++f)
        if (left[size_t(f)] == 0) state[size_t(cells + f) / 64] |= uint64_t(1) << ((cells + f) % 64);
    bool found = false;
    switch (words) {
        case 1: found = search<1>(1); break;
        case 2: found = search<2>(2); break;
        default: found = search<0>(words); break;
    }
    if (found) return Result::kYes;
    return outOfBudget ? Result::kUnknown : Result::kNo;
}

// kWords: the number of words when known at compile time (0: `words`).
template <int kWords>
bool CoverSearch::search(int w) {
    if (kWords) w = kWords;
    if (++spent > budget) {
        outOfBudget = true;
        return false;
    }
    const uint64_t* const now = state.data();
    const uint64_t* const sets = cellSet.data();
    auto open = [&](int j) {
        uint64_t clash = 0;
        for (int k = 0; k < w; ++k) clash |= sets[size_t(j) * size_t(w) + size_t(k)] & now[k];
        return clash == 0;
    };
    // The required empty cell with the fewest open moves, the first of equals.  A cell's moves
    // are counted eight at a time without branches; counting stops once the cell cannot beat
    // the best so far.
    int best = -1, bestCount = std::numeric_limits<int>::max();
    for (int k = 0; k < w && k * 64 < cells; ++k) {
        for (uint64_t todo = requiredSet[size_t(k)] & ~now[k]; todo; todo &= todo - 1) {
            const int c = k * 64 + std::countr_zero(todo);
            const int begin = cellStart[size_t(c)], end = cellStart[size_t(c) + 1];
            if (bestCount == 1) {
                // Only a cell without an open move can beat a count of one, and it ends the branch.
                int j = begin;
                while (j < end && !open(j)) ++j;
                if (j < end) continue;
                return false;
            }
            int n = 0;
            for (int j = begin; j < end && n < bestCount;) {
                for (const int stop = std::min(end, j + 8); j < stop; ++j) n += open(j);
            }
            if (n < bestCount) {
                if (n == 0) return false;
                best = c;
                bestCount = n;
            }
        }
    }
    if (best < 0) return true;
    for (int j = cellStart[size_t(best)], end = cellStart[size_t(best) + 1]; j < end; ++j) {
        if (!open(j)) continue;
        const int m = cellMove[size_t(j)];
        const uint64_t* const mine = &moveCells[size_t(m) * size_t(w)];
        for (int k = 0; k < w; ++k) state[size_t(k)] |= mine[k];
        // The family's last use closes its other moves.
        const int f = family[size_t(m)];
        const bool counted = f >= 0 && left[size_t(f)] > 0;
        const int bit = cells + f;
        if (counted && --left[size_t(f)] == 0) state[size_t(bit) / 64] |= uint64_t(1) << (bit % 64);
        chosen.push_back(m);
        if (search<kWords>(w)) return true;
        chosen.pop_back();
        if (counted && left[size_t(f)]++ == 0) state[size_t(bit) / 64] &= ~(uint64_t(1) << (bit % 64));
        for (int k = 0; k < w; ++k) state[size_t(k)] &= ~mine[k];
        if (outOfBudget) return false;
    }
    return false;
}

}  // namespace robot
