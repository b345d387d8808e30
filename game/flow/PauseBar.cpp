#include "game/flow/PauseBar.h"

#include "sprites/ButtonSprite.h"

bool PauseBar::isEnabled(const ButtonSprite* b) { return b && b->getState() != ButtonSprite::DISABLED; }

void PauseBar::disableInPlace(ButtonSprite* b) {
    if (!b) return;
    const bool shown = b->isVisible();
    b->setEnabled(false);
    if (b->isVisible() != shown) b->setVisible(shown);
}

void PauseBar::remember(const std::vector<ButtonSprite*>& buttons) {
    saved.clear();
    for (ButtonSprite* b : buttons) {
        if (!b) continue;
        saved.push_back({Ref<ButtonSprite>(b), b->isVisible(), isEnabled(b)});
    }
}

bool PauseBar::restore() {
    if (saved.empty()) return false;
    for (const Saved& s : saved) {
        s.button->setEnabled(s.enabled);
        if (s.button->isVisible() != s.visible) s.button->setVisible(s.visible);
    }
    saved.clear();
    return true;
}
