#include "tools/robot/Cover.h"

#include <algorithm>  // sort, unique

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
                         std::vector<int> familyOfMove, std::vector<int> limit)
    : cells(cellCount), required(std::move(req)), moves(all), family(std::move(familyOfMove)), left(std::move(limit)) {
    movesOfCell.resize(size_t(cells));
    for (size_t m = 0; m < moves.size(); ++m)
        for (int c : moves[m].cells)
            if (c >= 0 && c < cells) movesOfCell[size_t(c)].push_back(int(m));
    coveredBy.assign(size_t(cells), -1);
}

CoverSearch::Result CoverSearch::solve(int64_t nodeBudget) {
    budget = nodeBudget;
    spent = 0;
    outOfBudget = false;
    chosen.clear();
    std::fill(coveredBy.begin(), coveredBy.end(), -1);
    if (search()) return Result::kYes;
    return outOfBudget ? Result::kUnknown : Result::kNo;
}

bool CoverSearch::search() {
    if (++spent > budget) {
        outOfBudget = true;
        return false;
    }
    auto usable = [&](int m) {
        const int f = family[size_t(m)];
        if (f >= 0 && f < int(left.size()) && left[size_t(f)] == 0) return false;
        for (int c : moves[size_t(m)].cells)
            if (coveredBy[size_t(c)] >= 0) return false;
        return true;
    };
    // The required empty cell with the fewest usable moves.
    int best = -1, bestCount = 1 << 30;
    for (int c = 0; c < cells; ++c) {
        if (!required[size_t(c)] || coveredBy[size_t(c)] >= 0) continue;
        int n = 0;
        for (int m : movesOfCell[size_t(c)])
            if (usable(m) && ++n >= bestCount) break;
        if (n < bestCount) {
            best = c;
            bestCount = n;
            if (n == 0) return false;
        }
    }
    if (best < 0) return true;
    for (int m : movesOfCell[size_t(best)]) {
        if (!usable(m)) continue;
        const int f = family[size_t(m)];
        const bool counted = f >= 0 && f < int(left.size()) && left[size_t(f)] > 0;
        if (counted) --left[size_t(f)];
        for (int c : moves[size_t(m)].cells) coveredBy[size_t(c)] = m;
        chosen.push_back(m);
        if (search()) return true;
        chosen.pop_back();
        for (int c : moves[size_t(m)].cells) coveredBy[size_t(c)] = -1;
        if (counted) ++left[size_t(f)];
        if (outOfBudget) return false;
    }
    return false;
}

}  // namespace robot
