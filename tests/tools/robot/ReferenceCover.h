#pragma once
// A plain exact-cover search that makes the same choices as robot::CoverSearch and counts the
// same nodes, written for clarity, not speed: every node looks at every required cell and every
// move under it afresh, and a move is checked cell by cell.  The tests hold the robot's search
// against its choices, the benchmark against its time.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "tools/robot/Cover.h"

namespace reference {

class Cover {
public:
    using Result = robot::CoverSearch::Result;

    Cover(int cellCount, std::vector<bool> required, const std::vector<robot::Move>& moves, std::vector<int> family,
          std::vector<int> limit)
        : cells(cellCount), required(std::move(required)), family(std::move(family)), limit(std::move(limit)) {
        this->required.resize(size_t(cells), false);
        this->family.resize(moves.size(), -1);
        // Each move's cells, each named once.
        for (const robot::Move& m : moves) {
            cellsOf.emplace_back();
            for (int c : m.cells)
                if (std::find(cellsOf.back().begin(), cellsOf.back().end(), c) == cellsOf.back().end())
                    cellsOf.back().push_back(c);
        }
        movesOfCell.resize(size_t(cells));
        for (size_t m = 0; m < cellsOf.size(); ++m)
            for (int c : cellsOf[m])
                if (c >= 0 && c < cells) movesOfCell[size_t(c)].push_back(int(m));
    }

    Result solve(int64_t nodeBudget) {
        budget = nodeBudget;
        spent = 0;
        outOfBudget = false;
        chosen.clear();
        left = limit;
        coveredBy.assign(size_t(cells), -1);
        if (search()) return Result::kYes;
        return outOfBudget ? Result::kUnknown : Result::kNo;
    }
    const std::vector<int>& solution() const { return chosen; }
    int64_t nodes() const { return spent; }

private:
    bool limited(int m) const {
        const int f = family[size_t(m)];
        return f >= 0 && f < int(left.size());
    }
    bool usable(int m) const {
        if (limited(m) && left[size_t(family[size_t(m)])] == 0) return false;
        for (int c : cellsOf[size_t(m)])
            if (c < 0 || c >= cells || coveredBy[size_t(c)] >= 0) return false;
        return true;
    }
    bool search() {
        if (++spent > budget) {
            outOfBudget = true;
            return false;
        }
        // The required empty cell with the fewest usable moves (counting stops once a cell
        // cannot beat the best so far), the first of equals; none at all ends the branch.
        int best = -1, bestCount = std::numeric_limits<int>::max();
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
            const bool counted = limited(m) && left[size_t(f)] > 0;
            if (counted) --left[size_t(f)];
            for (int d : cellsOf[size_t(m)]) coveredBy[size_t(d)] = m;
            chosen.push_back(m);
            if (search()) return true;
            chosen.pop_back();
            for (int d : cellsOf[size_t(m)]) coveredBy[size_t(d)] = -1;
            if (counted) ++left[size_t(f)];
            if (outOfBudget) return false;
        }
        return false;
    }

    int cells;
    std::vector<bool> required;
    std::vector<std::vector<int>> cellsOf;
    std::vector<std::vector<int>> movesOfCell;  // ascending move indices
    std::vector<int> family, limit, left, coveredBy, chosen;
    int64_t spent = 0, budget = 0;
    bool outOfBudget = false;
};

}  // namespace reference
