/*
 * Plays the trophy room frame by frame from tick. openRoom records the mode and resets the state.
 * openingStep then counts countdown down through the darkening, the wall and the brightening, and
 * spins the big trophy in at zero. After that gleamStep shows the gleams and the finale, while
 * sparkleStep drops one sparkle on each frame the room is visible. attachNames must run first,
 * because every step touches only the children it found and skips those that are missing.
 */
#include "screens/TrophySprite.h"

#include "core/Class.h"            // DEFINE_CREATABLE_CLASS
#include "resources/DataLoader.h"  // attachNames

DEFINE_CREATABLE_CLASS(TrophySprite, DialogSprite)

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;

// Gives an empty Ref when the child is missing or is of another class, so every caller tests the
// result before use.
template <class T>
Ref<T> childAs(DialogSprite* d, const char* name, const char* cls) {
    Sprite* s = d->findChild(name);
    return Ref<T>(s && s->instanceOf(cls) ? static_cast<T*>(s) : nullptr);
}

}  // namespace

TrophySprite::TrophySprite() = default;
TrophySprite::~TrophySprite() = default;

String TrophySprite::completeKey(int m) { return concat(concat(String("SOMEBODY\\MODE"), m), String("\\COMPLETE")); }

void TrophySprite::attachNames(DataLoader* loader) {
    DialogSprite::attachNames(loader);
    bg = childAs<RectSprite>(this, "bg", "RectSprite");
    wall = childAs<Sprite>(this, "bgwall", "Sprite");
    trophy = childAs<MagnifySprite>(this, "trophy", "MagnifySprite");
    gleam = childAs<AnimateSprite>(this, "gleam", "AnimateSprite");
    closeButton = childAs<ButtonSprite>(this, "bclosetrophy", "ButtonSprite");
    sparkleTemplates[0] = childAs<AnimateSprite>(this, "sparkle1", "AnimateSprite");
    sparkleTemplates[1] = childAs<AnimateSprite>(this, "sparkle2", "AnimateSprite");
    for (int i = 0; i < 4; ++i)
        smallTrophies[i] = childAs<AnimateSprite>(this, concat(String("trophy"), i).c_str(), "AnimateSprite");
    if (trophy) trophy->setVisible(false);
    if (gleam) gleam->setVisible(false);
    childrenActive = true;
}

void TrophySprite::openRoom(User* user, int newMode) {
    // The flag is written before the four flags are read back, so the mode just won counts as
    // completed; step 64 still leaves its small trophy off the wall until the finale.
    if (user && newMode >= 0 && newMode < 4) user->writeInt(completeKey(newMode), 1);
    for (int i = 0; i < 4; ++i) {
        completed[i] = user && user->readInt(completeKey(i), 0) != 0;
        if (smallTrophies[i]) smallTrophies[i]->setVisible(false);
    }
    closing = false;
    gleamCount = 0;
    // A mode outside 0...3 still opens the room, as mode 0, but nothing is recorded for it.
    mode = newMode >= 0 && newMode < 4 ? newMode : 0;
    // The first openingStep lowers this to 125, so the darkening lasts 61 frames (125...65).
    countdown = 126;
    if (gleam) gleam->setVisible(false);
    if (wall) wall->setVisible(false);
    if (closeButton) {
        closeButton->setState(ButtonSprite::DISABLED);
        closeButton->setVisible(false);
    }
    if (bg) {
        bg->setColor(0);
        bg->invalidate();
        bg->setVisible(true);
    }
}

void TrophySprite::openingStep() {
    countdown -= 1;
    const int n = countdown;
    if (n > 64) {
        // Black, alpha 511 - 4n: darker frame by frame.
        if (bg) {
            // Example: n = 125 gives alpha 11, n = 65 gives alpha 251.
            bg->setColor(0xFF000000u - uint32_t(n) * (1u << 26));
            bg->invalidate();
        }
    } else if (n == 64) {
        if (wall) wall->setVisible(true);
        for (int i = 0; i < 4; ++i)
            if (i != mode && completed[i] && smallTrophies[i]) smallTrophies[i]->setVisible(true);
    } else if (n > 0) {
        // Black, alpha 4n: the room shows through.
        if (bg) {
            // Example: n = 63 gives alpha 252, n = 1 gives alpha 4; at 0 the rectangle is hidden
            // instead.
            bg->setColor(uint32_t(n) * (1u << 26));
            bg->invalidate();
        }
    } else {
        if (bg) bg->setVisible(false);
        if (trophy) {
            trophy->setBlend(128, 128, 128, 128);
            trophy->moveTo(kScreenWidth / 2 - trophy->getWidth() / 2, kScreenHeight / 2 - trophy->getHeight() / 2);
            trophy->startMagnify(150, false, 128, 128, 3, 100, true, 5);
            trophy->setVisible(true);
        }
    }
}

void TrophySprite::gleamStep() {
    if (!trophy || !gleam) return;
    // While a gleam is still fading out, this frame waits.
    if (gleam->isVisible() && gleam->getAlpha() != 0) return;
    // Busy while gliding or fading, and while a zoom runs.
    if (trophy->isAnimating() || (trophy->getFrames() > 0 && trophy->getCounter() != trophy->getFrames())) return;
    // Counts 0...4 each place a gleam 40...289 pixels across and 90...229 down from the trophy's
    // position; count 5 starts the finale, and tick stops calling once the count is 6.
    if (gleamCount < 5) {
        const int gx = trophy->getX() + 40 + int(rnd() * 250);
        const int gy = trophy->getY() + 90 + int(rnd() * 140);
        gleam->moveTo(gx, gy);
        gleam->setBlend(128, 128, 128, 128);
        gleam->fadeTo(0, 24);
        gleam->setFrame(rnd() > 0.5 ? 1 : 0);
        gleam->setVisible(true);
    } else {
        // The big trophy glides onto the current mode's small trophy while it fades out and that
        // one fades in; without a small trophy it shrinks and fades in place.
        AnimateSprite* small = smallTrophies[mode].get();
        trophy->startMagnify(40, true, 128, 0, 0, 40, false, 100);
        if (small) trophy->glideTo(small->getX(), small->getY(), 30);
        trophy->fadeTo(0, 30);
        if (small) {
            small->setBlend(0, 128, 128, 128);
            small->setVisible(true);
            small->fadeTo(128, 30);
        }
        if (closeButton) {
            closeButton->setVisible(true);
            closeButton->setEnabled(true);
        }
    }
    gleamCount += 1;
}

void TrophySprite::sparkleStep(int frame) {
    AnimateSprite* s = nullptr;
    const int n = childCount();
    // A sparkle that has fallen below the screen (each glide ends at y 620) is reused before a new
    // one is cloned; children below kFirstRecyclable are never taken.
    for (int i = kFirstRecyclable; i < n; ++i) {
        Sprite* c = childAt(i);
        if (c && c->getY() > kScreenHeight && c->instanceOf("AnimateSprite")) {
            s = static_cast<AnimateSprite*>(c);
            break;
        }
    }
    Ref<Sprite> made;
    if (!s) {
        AnimateSprite* model = sparkleTemplates[rnd() > 0.5 ? 0 : 1].get();
        if (!model) model = sparkleTemplates[0] ? sparkleTemplates[0].get() : sparkleTemplates[1].get();
        if (!model) return;
        made = adopt(model->clone());
        if (!made->instanceOf("AnimateSprite")) return;
        if (rnd() > 0.5) addChild(made.get(), trophy.get());
        else appendChild(made.get());
        s = static_cast<AnimateSprite*>(made.get());
        sparklesMade += 1;
    }
    const int sx = int(rnd() * kScreenWidth);
    s->moveTo(sx, -20);
    s->setFrameTiming(2, frame % 2);
    s->setStep(rnd() > 0.5 ? 1 : -1, true);
    s->setFrame(int(rnd() * 4));
    const double r = rnd();
    const int steps = 40 + int(rnd() * 80);
    // About 80 % of sparkles fall straight, 10 % drift 160 pixels right and 10 % drift 160 left,
    // over 40...119 steps.
    if (r > 0.9) s->glideTo(sx + 160, 620, steps);
    else if (r > 0.8) s->glideTo(sx - 160, 620, steps);
    else s->glideTo(sx, 620, steps);
}

// The opening advances even while the room is hidden; gleams and sparkles need it shown.
bool TrophySprite::tick(int frame, Rectangle& out, Region* region) {
    if (countdown > 0) openingStep();
    if (isVisible() && countdown == 0 && gleamCount <= 5) gleamStep();
    if (isVisible()) sparkleStep(frame);
    return DialogSprite::tick(frame, out, region);
}

int TrophySprite::hitButton(SpriteEvent* e) {
    const int result = DialogSprite::hitButton(e);
    // This only sets the flag; leaving the room is up to whoever reads isClosing.
    if (result == BUTTON && clickedName.equalsIgnoreCase("bclosetrophy")) {
        if (trophy) trophy->setVisible(false);
        closing = true;
    }
    return result;
}
