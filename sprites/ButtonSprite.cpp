/*
 * Drives the sheet frame from the button state. setState is the only place that stores a state and
 * picks a frame or hides the sprite. configure, setEnabled, hover and suspend all go through it,
 * so a state change and the matching frame or hiding happen together. RectButtonSprite keeps the
 * same state logic but replaces the hit test, bounds and painting with a fixed rectangle.
 */
#include "sprites/ButtonSprite.h"

#include "core/Class.h"  // DEFINE_CREATABLE_CLASS

DEFINE_CREATABLE_CLASS(ButtonSprite, AnimateSprite)
DEFINE_CREATABLE_CLASS(RectButtonSprite, ButtonSprite)

ButtonSprite::ButtonSprite() {
    visible.store(false);
    shown.store(false);
}

bool ButtonSprite::configure(ImageArray& images, IntArray& params) {
    // Anything other than an Image in slot 0, or no image at all, gives null frames rather than a
    // bad cast.
    Image* first = images.size() >= 1 && images.data[0] && images.data[0]->instanceOf("Image")
                       ? static_cast<Image*>(images.data[0])
                       : nullptr;
    setFrames(first, paramAt(params, 2), paramAt(params, 3));
    moveTo(coordAt(params, 0), coordAt(params, 1));
    // The selected states get -1, so a configured button hides in states 3 and 4 until
    // setStateFrames gives them frames.
    setStateFrames(paramAt(params, 4), paramAt(params, 5), paramAt(params, 6), -1, -1);
    if (params.size() >= 8) setState(params[7]);
    return true;
}

void ButtonSprite::setStateFrames(int hoverFrame, int normalFrame, int disabledFrame, int selectedFrame,
                                  int selectedHoverFrame) {
    stateFrame[HOVER] = hoverFrame;
    stateFrame[NORMAL] = normalFrame;
    stateFrame[DISABLED] = disabledFrame;
    stateFrame[SELECTED] = selectedFrame;
    stateFrame[SELECTED_HOVER] = selectedHoverFrame;
}

void ButtonSprite::setState(int s) {
    if (s < 0 || s > 4) return;
    const int f = stateFrame[s];
    // The state is recorded even when its frame hides the button, so hover and isHit still act on
    // it.
    if (f == -1) {
        setVisible(false);
    } else {
        setFrame(f);
        if (!isVisible()) setVisible(true);
    }
    state = s;
}

void ButtonSprite::setEnabled(bool on) {
    if (on) {
        if (state != SELECTED && state != SELECTED_HOVER) setState(NORMAL);
    } else {
        setState(DISABLED);
    }
}

bool ButtonSprite::hover(int px, int py) {
    if (state == DISABLED) return false;
    const bool selected = state == SELECTED || state == SELECTED_HOVER;
    // Leaving the button drops the hover look (4 to 3, 2 to 1), and a selected button keeps its
    // selection.
    if (!contains(px, py)) {
        setState(selected ? SELECTED : NORMAL);
        return false;
    }
    if (!selected) setState(HOVER);
    else if (stateFrame[SELECTED_HOVER] != -1) setState(SELECTED_HOVER);
    return true;
}

bool ButtonSprite::isHit(int px, int py) { return contains(px, py) && state != DISABLED; }

void ButtonSprite::suspend() {
    suspendPending = false;
    if (state == HOVER) setState(NORMAL);
    else if (state == SELECTED_HOVER) setState(SELECTED);
}

bool RectButtonSprite::configure(ImageArray& images, IntArray& params) {
    (void)images;
    if (params.size() < 4) return false;
    hotRect.setBounds(coordAt(params, 0), coordAt(params, 1), coordAt(params, 2), coordAt(params, 3));
    if (params.size() >= 5) setState(params[4]);
    return true;
}

void RectButtonSprite::moveTo(int nx, int ny) {
    AnimateSprite::moveTo(nx, ny);
    hotRect.x = x;  // as clamped
    hotRect.y = y;
}

bool RectButtonSprite::contains(int px, int py) {
    // Half-open: a hot rectangle at x 10 with width 5 contains columns 10 through 14, not 15.
    return px >= hotRect.x && px < hotRect.x + hotRect.width && py >= hotRect.y && py < hotRect.y + hotRect.height;
}

Rectangle RectButtonSprite::getBounds() {
    // Also stores the hot rectangle in the inherited bounds field, so code reading that field sees
    // the hit area.
    bounds.set(hotRect);
    return hotRect;
}

void RectButtonSprite::paint(Graphics* g) { (void)g; }

void RectButtonSprite::invalidateRect(const Rectangle& r) { (void)r; }
