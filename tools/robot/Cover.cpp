#include "tools/robot/Cover.h"

#include <algorithm>  // sort, unique, all_of
#include <limits>     // the first best count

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
    // A move's family counts only when it has a limit; a move that leaves the board keeps no
    // cells, so nothing ever lays it.
    family.assign(size_t(moveCount), -1);
    moveStart.assign(size_t(moveCount) + 1, 0);
    cellStart.assign(size_t(cells) + 1, 0);
    for (int m = 0; m < moveCount; ++m) {
        const std::vector<int>& under = all[size_t(m)].cells;
        const bool onBoard = std::all_of(under.begin(), under.end(), [&](int c) { return c >= 0 && c < cells; });
        if (onBoard) {
            moveCell.insert(moveCell.end(), under.begin(), under.end());
            for (int c : under) ++cellStart[size_t(c) + 1];
        }
        moveStart[size_t(m) + 1] = int(moveCell.size());
        if (size_t(m) < familyOfMove.size()) {
            const int f = familyOfMove[size_t(m)];
            if (f >= 0 && f < int(limit.size())) family[size_t(m)] = f;
        }
    }
    for (int c = 0; c < cells; ++c) cellStart[size_t(c) + 1] += cellStart[size_t(c)];
    cellMove.resize(moveCell.size());
    std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
    for (int m = 0; m < moveCount; ++m)
        for (int k = moveStart[size_t(m)]; k < moveStart[size_t(m) + 1]; ++k) cellMove[size_t(fill[size_t(moveCell[size_t(k)])]++)] = m;

    familyStart.assign(limit.size() + 1, 0);
    for (int f : family)
        if (f >= 0) ++familyStart[size_t(f) + 1];
    for (size_t f = 0; f < limit.size(); ++f) familyStart[f + 1] += familyStart[f];
    familyMove.resize(size_t(familyStart.back()));
    fill.assign(familyStart.begin(), familyStart.end() - 1);
    for (int m = 0; m < moveCount; ++m)
        if (family[size_t(m)] >= 0) familyMove[size_t(fill[size_t(family[size_t(m)])]++)] = m;

    where.assign(size_t(cells), cells);
    for (int c = 0; c < cells; ++c)
        if (size_t(c) < req.size() && req[size_t(c)]) {
            where[size_t(c)] = int(todo.size());
            todo.push_back(c);
        }
    requiredCount = int(todo.size());
}

CoverSearch::Result CoverSearch::solve(int64_t nodeBudget) {
    budget = nodeBudget;
    spent = 0;
    outOfBudget = false;
    chosen.clear();
    // Every solve starts from the board as given, whatever an earlier one left behind.
    left = limit;
    const int moveCount = int(family.size());
    blocked.assign(size_t(moveCount), 0);
    open.assign(size_t(cells), 0);
    for (int m = 0; m < moveCount; ++m) {
        const int f = family[size_t(m)];
        if (f >= 0 && left[size_t(f)] == 0) {
            blocked[size_t(m)] = 1;
            continue;
        }
        for (int k = moveStart[size_t(m)]; k < moveStart[size_t(m) + 1]; ++k) ++open[size_t(moveCell[size_t(k)])];
    }
    pending = requiredCount;
    if (search()) return Result::kYes;
    return outOfBudget ? Result::kUnknown : Result::kNo;
}

void CoverSearch::block(int m) {
    if (blocked[size_t(m)]++ != 0) return;
    for (int k = moveStart[size_t(m)]; k < moveStart[size_t(m) + 1]; ++k) --open[size_t(moveCell[size_t(k)])];
}

void CoverSearch::unblock(int m) {
    if (--blocked[size_t(m)] != 0) return;
    for (int k = moveStart[size_t(m)]; k < moveStart[size_t(m) + 1]; ++k) ++open[size_t(moveCell[size_t(k)])];
}

int CoverSearch::lay(int m) {
    int taken = 0;
    for (int k = moveStart[size_t(m)]; k < moveStart[size_t(m) + 1]; ++k) {
        const int c = moveCell[size_t(k)];
        const int at = where[size_t(c)];
        if (at < pending) {
            // Swap c to the end of the cells still to cover; lifting moves the end back.
            const int last = todo[size_t(pending) - 1];
            todo[size_t(at)] = last;
            where[size_t(last)] = at;
            todo[size_t(pending) - 1] = c;
            where[size_t(c)] = pending - 1;
            --pending;
            ++taken;
        }
        for (int j = cellStart[size_t(c)]; j < cellStart[size_t(c) + 1]; ++j) block(cellMove[size_t(j)]);
    }
    const int f = family[size_t(m)];
    if (f >= 0 && left[size_t(f)] > 0 && --left[size_t(f)] == 0)
        for (int j = familyStart[size_t(f)]; j < familyStart[size_t(f) + 1]; ++j) block(familyMove[size_t(j)]);
    chosen.push_back(m);
    return taken;
}

void CoverSearch::lift(int m, int taken) {
    chosen.pop_back();
    // A counted use left the family at 0 or more; an uncounted one found it below 0.
    const int f = family[size_t(m)];
    if (f >= 0 && left[size_t(f)] >= 0) {
        if (left[size_t(f)] == 0)
            for (int j = familyStart[size_t(f)]; j < familyStart[size_t(f) + 1]; ++j) unblock(familyMove[size_t(j)]);
        ++left[size_t(f)];
    }
    for (int k = moveStart[size_t(m)]; k < moveStart[size_t(m) + 1]; ++k) {
        const int c = moveCell[size_t(k)];
        for (int j = cellStart[size_t(c)]; j < cellStart[size_t(c) + 1]; ++j) unblock(cellMove[size_t(j)]);
    }
    pending += taken;
}

bool CoverSearch::search() {
    if (++spent > budget) {
        outOfBudget = true;
        return false;
    }
    // The required empty cell with the fewest open moves, the lowest index among equals.
    int best = -1, bestCount = std::numeric_limits<int>::max();
    for (int i = 0; i < pending; ++i) {
        const int c = todo[size_t(i)];
        const int n = open[size_t(c)];
        if (n < bestCount || (n == bestCount && c < best)) {
            best = c;
            bestCount = n;
        }
    }
    if (best < 0) return true;
    if (bestCount == 0) return false;
    for (int j = cellStart[size_t(best)]; j < cellStart[size_t(best) + 1]; ++j) {
        const int m = cellMove[size_t(j)];
        if (blocked[size_t(m)] != 0) continue;
        const int taken = lay(m);
        if (search()) return true;
        lift(m, taken);
        if (outOfBudget) return false;
    }
    return false;
}

}  // namespace robot
