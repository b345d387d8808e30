/*
 * Fills the bag from the land's and level's recipe, shuffles it, and hands types out front first;
 * take gives -1 once empty.
 */
#include "game/board/StoneBag.h"

#include <utility>  // swap

#include "core/Random.h"                // the shuffle
#include "game/geometry/LevelTables.h"  // recipes

void StoneBag::fill(const geometry::LandTables& tables, int land, int level, Random& random) {
    bag.clear();
    for (const geometry::BagEntry& e : geometry::bagRecipe(land, level)) {
        if (!tables.stone(e.type)) continue;  // a type the table does not hold
        int t = e.type;
        for (int k = 0; k < e.count; ++k) {
            bag.push_back(t);
            // Each copy is the next rotation of the previous one; with no rotation the sequence
            // restarts at the recipe's type.
            const int next = tables.rotationOf(t);
            t = next < 0 ? e.type : next;
        }
    }
    shuffle(random);
}

void StoneBag::shuffle(Random& random) {
    const int n = int(bag.size());
    if (n == 0) return;
    // Swaps 6 * n randomly drawn pairs of positions.
    for (int k = 0; k < 6 * n; ++k) {
        const int i = random.nextInt(n - 1);
        const int j = random.nextInt(n - 1);
        std::swap(bag[size_t(i)], bag[size_t(j)]);
    }
}

int StoneBag::take() {
    if (bag.empty()) return -1;
    const int t = bag.front();
    bag.pop_front();
    return t;
}
