#pragma once
// The numbers of Strategery's scrolling board: what each stone and discard owes in scrolling,
// how far the board moves on a tick, the danger pulse and its floor.
namespace strategery_rules {

// Ticks of forced scrolling a laid stone adds: ((level - 1) mod 5) + 2 ((level - 1) / 10) + 10.
inline int debtPerStone(int level) { return (level - 1) % 5 + 2 * ((level - 1) / 10) + 10; }
// ... and a discard: ((level - 1) mod 5) + 5.
inline int debtPerDiscard(int level) { return (level - 1) % 5 + 5; }
// The pace every level's data keeps: a group of `cells` cells takes about
// cells / cellsPerStone stones (cellsPerStone: the mean of the land's bag, weighted by the
// recipe's counts), each scrolling the board debtPerStone(level) pixels; with kPaceMargin more
// for discards and imperfect play, that is the room the group needs before it reaches the
// loss line: its left edge minus the loss line for the first group, the distance from the
// start of the group before it for every later one.
const double kPaceMargin = 1.3;
inline double paceRoom(int level, int cells, double cellsPerStone) {
    return cellsPerStone > 0 ? kPaceMargin * cells / cellsPerStone * debtPerStone(level) : 0.0;
}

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
