#pragma once
// The numbers of Strategery's scrolling board: what each stone and discard owes in scrolling,
// how far the board moves on a tick, the danger pulse and its floor.
#include <vector>  // cells per kind

namespace strategery_rules {

// Ticks of forced scrolling a laid stone adds: ((level - 1) mod 5) + 2 ((level - 1) / 10) + 10.
inline int debtPerStone(int level) { return (level - 1) % 5 + 2 * ((level - 1) / 10) + 10; }
// ... and a discard: ((level - 1) mod 5) + 5.
inline int debtPerDiscard(int level) { return (level - 1) % 5 + 5; }
// The pace every level's data keeps. A group's cells take about cells / (mean cells per dealt
// stone) laid stones, each scrolling the board debtPerStone(level) pixels. Yet the bag must
// deal enough stones for every kind of cell: for each kind, its cells / (mean cells of that
// kind per dealt stone), the largest of these (land 3's diamonds come only on a few stones);
// the stones dealt beyond those laid are discarded, debtPerDiscard(level) pixels each, and
// kDiscardWaste times as many of them as the bag's proportions force (the bag comes in random
// order and the bar holds few stones: a player throws away about twice that many on land 3).
// With kPaceMargin more for imperfect play, that scrolling is the room the group needs before it
// reaches the loss line: its left edge minus the loss line for the first group, the distance
// from the start of the group before it for every later one.
//   cellsOfKind[k]:  the group's cells of kind (fish type) k
//   kindPerStone[k]: mean cells of kind k per stone the bag deals (weighted by its counts)
// A kind the bag never deals makes the room infinite.
const double kPaceMargin = 1.3;
const double kDiscardWaste = 2.0;
struct Pace {
    double laid = 0;    // stones laid on the group
    double dealt = 0;   // stones the bag's proportions make it deal for it (at least laid)
    double room = 0;    // pixels, with the margin
};
Pace pace(int level, const std::vector<int>& cellsOfKind, const std::vector<double>& kindPerStone);

// What a rewind bonus takes off the debt.
const int kRewind = 50;

// The scrolling state a tick changes.
struct Scroll {
    int debt = 0;     // ticks still owed (negative: rewind)
    int boost = 0;    // ticks of boost left
    bool hurry = false;
};

// The scroll amount of this tick (pixels, negative to the left), paying the debt and the boost.
int scrollAmount(Scroll& s);

// The danger pulse: flash value, step and floor (-1: no pulse).
struct Pulse {
    int value = 128;
    int step = -1;
    int floor = -1;
};
// One tick of the pulse (nothing while the floor is -1).
void pulse(Pulse& p);
// The floor for the smallest right edge m of the endangered slots.
int floorFor(int m);

// Sprinkle bonus draw: a rewind overlay when the draw in 0..(3 level + 120) falls below
// 2 x credit.
inline bool rewindWins(int draw, int credit) { return draw < 2 * credit; }

}  // namespace strategery_rules
