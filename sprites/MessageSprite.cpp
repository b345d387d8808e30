/*
 * Starts the next swing whenever the previous glide has arrived (targetX equals x), then lets
 * AnimateSprite move and fade.
 */
#include "sprites/MessageSprite.h"

#include "core/Class.h"     // DEFINE_CREATABLE_CLASS

DEFINE_CREATABLE_CLASS(MessageSprite, AnimateSprite)

MessageSprite::MessageSprite() = default;

bool MessageSprite::update(int tick, Rectangle& out) {
    ticks += 1;
    if (isVisible() && getAlpha() > 0 && targetX == x) {
        if (swings == 0) fadeTo(0, 50);
        // Even-numbered swings go to x - sway, odd ones to x + sway.
        glideTo(swings % 2 == 0 ? x - sway : x + sway, y - 10, 5);
        if (swings >= 15) setVisible(false);
        swings += 1;
    }
    return animateStep(tick, out);
}

Sprite* MessageSprite::clone() {
    auto* s = new MessageSprite();
    copyAnimationTo(*s);
    s->sway = sway;
    return s;
}
