/*
 * Computes the queue's motion for the canvas: speed gives pixels per tick from level and boost,
 * walk moves each unheld entry among the first 100 by v without passing its limit and reports what
 * a jam means, and queueFull sums widths against the bar's end. An entry already at its limit can
 * end the level or sound a warning, but only in a queue longer than 5 and only while the stones
 * before it have not moved this tick.
 */
#include "game/modes/QueueRules.h"

#include <algorithm>  // max

namespace queue_rules {

namespace {
const int kMaxWalked = 100;
const double kRightEdge = 800.0;
const double kWarnEdge = 680.0;
const double kBarEnd = 780.0;
const int kWarnPeriod = 45;
const size_t kLongQueue = 5;
}  // namespace

double speed(int level, bool boosted) {
    double v = -2.0;
    if (level > 24) v = -4.0;
    else if (level > 9) v = -3.0;
    if (boosted) v -= 2.0;
    return v;
}

Outcome walk(std::vector<Entry>& entries, const Step& step, double v) {
    const size_t n = std::min(entries.size(), static_cast<size_t>(kMaxWalked));
    const bool longQueue = entries.size() > kLongQueue;
    bool anyMoved = false;       // some entry before the current one moved
    bool movedSinceOne = false;  // some entry from index 1 on moved
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries[i];
        if (e.held) continue;
        // A stone right after the held one closes up to the discard; any other stops 2 px after
        // the one before it: a previous entry at x 300, 40 px wide, gives limit 342, so an entry
        // at 344 with v −3 moves to 342, not 341.
        double limit = (i == 0 || entries[i - 1].held) ? step.firstLimit : entries[i - 1].x + entries[i - 1].width + 2.0;
        if (e.x > limit) {
            e.x = std::max(e.x + v, limit);
            anyMoved = true;
            if (i >= 1) movedSinceOne = true;
            continue;
        }
        // The level ends when the feed is due this tick, the stopped entry's left edge is at 800
        // or beyond, and no entry before it moved.
        if (longQueue && step.feedCountdown <= 1 && e.x >= kRightEdge && !anyMoved) return Outcome::kLevelEnds;
        // The warning needs only that no entry from index 1 on has moved, so a moving entry 0 does
        // not silence it.
        if (e.x >= kWarnEdge && longQueue && !movedSinceOne) {
            if (step.tick % kWarnPeriod == 0) return Outcome::kWarning;
        }
    }
    return Outcome::kNone;
}

bool queueFull(double firstLimit, const std::vector<Entry>& entries) {
    double used = firstLimit;
    for (const Entry& e : entries)
        if (!e.held) used += e.width + 3.0;
    return used >= kBarEnd;
}

}  // namespace queue_rules
