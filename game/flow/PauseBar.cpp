/*
 * Carries the button bar across a pause: remember snapshots each button's visibility and
 * hover-free state, restore replays that snapshot once, and disableInPlace greys a button out
 * without changing whether it is shown.
 */
#include "game/flow/PauseBar.h"

#include "sprites/ButtonSprite.h"

void PauseBar::disableInPlace(ButtonSprite* b) {
    if (!b) return;
    const bool shown = b->isVisible();
    b->setEnabled(false);
    // setEnabled can change visibility as a side effect, so the earlier visibility is put back.
    if (b->isVisible() != shown) b->setVisible(shown);
}

void PauseBar::remember(const std::vector<ButtonSprite*>& buttons) {
    saved.clear();
    for (ButtonSprite* b : buttons) {
        if (!b) continue;
        int state = b->getState();
        // Hover looks are saved as their plain counterparts, so restore never sets a hover state.
        if (state == ButtonSprite::HOVER) state = ButtonSprite::NORMAL;
        if (state == ButtonSprite::SELECTED_HOVER) state = ButtonSprite::SELECTED;
        saved.push_back({Ref<ButtonSprite>(b), b->isVisible(), state});
    }
}

bool PauseBar::restore() {
    if (saved.empty()) return false;
    for (const Saved& s : saved) {
        // The state is set first because setting it may show the button; visibility is corrected
        // after it.
        s.button->setState(s.state);
        if (s.button->isVisible() != s.visible) s.button->setVisible(s.visible);
    }
    // Clearing makes a second restore return false until remember is called again.
    saved.clear();
    return true;
}
