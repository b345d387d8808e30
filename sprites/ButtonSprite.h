#pragma once
// A button: an AnimateSprite whose frame follows a small state machine.  It does not act by
// itself: the owner (a dialog, or the canvas for top-level buttons) routes the pointer to
// hover, asks isHit on a click and acts on the button's name.
//
// States: 0 disabled (ignores the pointer, never hit), 1 normal, 2 hover, 3 selected (a toggle
// that is on), 4 selected with the pointer over it.  Each state shows a frame of the sheet, or
// hides the button when its frame is -1.
#include "sprites/AnimateSprite.h"  // base class

class ButtonSprite : public AnimateSprite {
    DECLARE_CLASS(ButtonSprite)
public:
    enum State { DISABLED = 0, NORMAL = 1, HOVER = 2, SELECTED = 3, SELECTED_HOVER = 4 };

    // Created hidden (visible and shown false) in state 0; states 0-2 show frame 0, 3-4 hide.
    ButtonSprite();

    // p0, p1 x, y; p2, p3 cols, rows; p4 hover frame; p5 normal frame; p6 disabled frame
    // (-1: hidden when disabled); p7 initial state (with at least 8 parameters).  Only the
    // first image is used.  A button without p7 stays hidden until its owner sets a state.
    bool configure(ImageArray& images, IntArray& params) override;
    // Drops a hover look (2 -> 1, 4 -> 3); the image stays.
    void suspend() override;

    // Shows the state's frame (showing the button) or hides it when the frame is -1.  States
    // outside 0...4 are ignored.
    void setState(int s);
    int getState() const { return state; }
    // On: normal, unless selected (3 or 4 stay).  Off: disabled.
    void setEnabled(bool on);
    // Pointer at (x, y) in owner coordinates: updates the hover look; true when inside and
    // enabled.
    bool hover(int x, int y);
    // The click test: inside the bounds (not the pixels) and not disabled.
    virtual bool isHit(int x, int y);
    void setStateFrames(int hoverFrame, int normalFrame, int disabledFrame, int selectedFrame,
                        int selectedHoverFrame);
    int getStateFrame(int s) const { return s >= 0 && s < 5 ? stateFrame[s] : -1; }

protected:
    int stateFrame[5] = {0, 0, 0, -1, -1};
    int state = 0;
};

// An invisible button whose hit area is a rectangle of its parameters: a hot spot over part of
// a picture.  It never paints and never marks anything stale.
class RectButtonSprite : public ButtonSprite {
    DECLARE_CLASS(RectButtonSprite)
public:
    // Needs p0-p3 (the hot rectangle x, y, w, h), else returns false and changes nothing; p4,
    // when present, is the initial state.  Images are ignored.
    bool configure(ImageArray& images, IntArray& params) override;
    // Moves the hot rectangle's corner too (setLocation and moveBy leave it).
    void moveTo(int x, int y) override;
    bool contains(int x, int y) override;
    Rectangle getBounds() override;
    void paint(Graphics* g) override;
    void invalidateRect(const Rectangle& r) override;

    const Rectangle& getHotRect() const { return hotRect; }

private:
    Rectangle hotRect;
};
