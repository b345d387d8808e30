/*
 * Tracks one press-drag-release gesture: press records the origin and whether a stone was picked
 * up, drag latches a move past the threshold, and release decides the drop and resets.
 */
#include "game/flow/DragRule.h"

void DragRule::press(int x, int y, bool pickedUp) {
    armed = pickedUp;
    moved = false;
    fromX = x;
    fromY = y;
}

bool DragRule::far(int x, int y) const {
    // Widened to long long so that extreme coordinates cannot overflow the subtraction.
    const long long dx = (long long)x - fromX, dy = (long long)y - fromY;
    return dx > kThreshold || dx < -kThreshold || dy > kThreshold || dy < -kThreshold;
}

void DragRule::drag(int x, int y) {
    if (armed && far(x, y)) moved = true;
}

bool DragRule::release(int x, int y) {
    // The release point counts as a last move, so a release far from the press drops the stone
    // even when no drag event came first.
    drag(x, y);
    const bool drop = armed && moved;
    cancel();
    return drop;
}
