#pragma once
// Press-drag-release with a stone: a left press that picks a stone up arms the gesture; once
// the pointer has gone more than kThreshold pixels from the press point (in either direction)
// while the button is held, the release lays the stone where it was let go.  A press and a
// release that stay within the threshold are a click: the stone stays in hand and the next
// click lays it, as before.  The stone may be turned on the way (right button, space bar).
class DragRule {
public:
    // Pixels the pointer must leave the press point by (on either axis) to count as a drag.
    static constexpr int kThreshold = 4;

    // A left press at (x, y); `pickedUp` tells whether it put a stone in hand (a press that
    // did not disarms the gesture).  The canvas leaves right presses (turning the stone) out.
    void press(int x, int y, bool pickedUp);
    // The pointer moved with the button held.
    void drag(int x, int y);
    // The button was let go at (x, y): true when the stone picked up by the press is to be
    // dropped there.  The gesture ends either way.
    bool release(int x, int y);
    // Forgets the gesture (the stone left the hand some other way, the state changed).
    void cancel() { armed = moved = false; }

    bool isArmed() const { return armed; }
    bool hasMoved() const { return moved; }

private:
    bool far(int x, int y) const;

    bool armed = false;
    bool moved = false;
    int fromX = 0, fromY = 0;
};
