#pragma once
// The moving queue of Traditional and Revealer: stones slide left along the bottom bar towards
// the discard, each stopping against the one before it; the feed timer adds stones; a queue
// that stays jammed past the right edge ends the level.
//
// Plain numbers in, plain numbers out: the canvas copies its stone positions in and out.
#include <vector>

namespace queue_rules {

// One queued stone: its left edge and width; the held stone keeps its place in the list but
// neither moves nor blocks.
struct Entry {
    double x = 0;
    double width = 0;
    bool held = false;
};

// What a tick of the queue decided.
enum class Outcome { kNone, kWarning, kLevelEnds };

// The walk's constants and inputs for one tick.
struct Step {
    double firstLimit = 0;  // the discard's width plus the queue gap: where entry 0 stops
    int level = 1;
    int feedCountdown = 100;  // before this tick's decrement
    int tick = 0;             // the game clock (the warning sounds on multiples of 45)
};

// Pixels per tick (negative: to the left) at a level: 2, 3 above level 9, 4 above level 24,
// and 2 more while boosted.
double speed(int level, bool boosted);

// Moves the entries by v (at most the first 100) and tells what the jammed queue means.
Outcome walk(std::vector<Entry>& entries, const Step& step, double v);

// True when no further stone fits on the bar: the discard, the gap and every queued stone but
// the held one (each with 3 px of room) reach 780 px.
bool queueFull(double firstLimit, const std::vector<Entry>& entries);

// The feed timer's value after a deal at that level.
inline int feedInterval(int level) { return 115 - 2 * level; }

}  // namespace queue_rules
