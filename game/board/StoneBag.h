#pragma once
// The bag of stone types still to be dealt, in dealing order.
//
// A land's recipe (geometry::bagRecipe) fills it: an entry k x t adds k stones starting with
// type t, each next one the rotation of the one before, so the copies cycle through the
// rotations of t.  A rotation that names no stone type starts the cycle again at t.  Entries
// whose type the land's table does not hold are left out.  Then the bag is shuffled: with n
// stones, 6n swaps of two places drawn in 0..n-1 from the game's Random.
#include <deque>   // the bag
#include <vector>  // types

#include "game/geometry/LandTables.h"  // rotations

class Random;

class StoneBag {
public:
    // Empties the bag and refills it for `land` at `level`, then shuffles it with `random`.
    void fill(const geometry::LandTables& tables, int land, int level, Random& random);
    // Shuffles what the bag holds: 6n swaps.
    void shuffle(Random& random);
    bool empty() const { return bag.empty(); }
    int size() const { return int(bag.size()); }
    // Takes the first type off the bag; -1 when empty.
    int take();
    void clear() { bag.clear(); }
    void push(int type) { bag.push_back(type); }
    const std::deque<int>& contents() const { return bag; }

private:
    std::deque<int> bag;
};
