#pragma once
// Rules shared by the modes: the discard door's timing, the jewel sprinkle's spacing, the
// wand's reach and the sparkles of the Enigma cover dissolve.
#include <vector>

namespace bonus_rules {

// The door may open (a discard is taken) only after more than 125 ticks; it swings back beside
// the discard while its counter passes 121..125.
inline bool discardReady(int doorCounter) { return doorCounter > 125; }
inline bool doorReturns(int doorCounter) { return doorCounter >= 121 && doorCounter <= 125; }

// Jewel sprinkles are at least 250 ticks apart; last is -1 before the first.
inline bool sprinkleAllowed(int now, int last) { return last < 0 || now - last > 250; }

// Bonus overlays on the board at once: one for every twelve empty cells on it, and at least
// one, so that the cells under them stay few and the board stays readable.
inline int overlayRoom(int emptyCells) { return emptyCells / 12 > 1 ? emptyCells / 12 : 1; }

// True when a slot centre lies within the wand's reach (pixels squared) of the click.
inline bool withinReach(double cx, double cy, int x, int y, int reach) {
    double dx = cx - x, dy = cy - y;
    return dx * dx + dy * dy <= reach;
}

// Where the cover's sparkles fly: n = max(6, floor(r) 6 / 15) with r = sqrt((w^2 + h^2) / 4),
// copy k from the centre to (cx + floor(r sin t), cy + floor(r cos t)), t = 2 pi k / n.
struct Point2 {
    int x, y;
};
std::vector<Point2> sparkleTargets(int cx, int cy, int w, int h);

}  // namespace bonus_rules
