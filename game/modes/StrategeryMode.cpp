// Strategery: the board scrolls left under the player; filled groups clear and score; a slot
// that reaches the loss line ends the game.  (Members of the game canvas; the numbers are in
// StrategeryRules.)
#include "game/SkeletonCanvas.h"
#include "game/modes/StrategeryRules.h"

namespace {
// Moves Strategery's board each tick. tickStrategery advances the danger pulse, clears finished
// groups, takes this tick's shift from scrollAmount and hands it to scrollBoard, which moves every
// slot and placed stone and brings pending slots on once their shifted x falls below 850.
// boardOverrun marks slots whose right edge lies within 120 px of leftLimitX, picks the pulse
// floor from the nearest, and reports a slot reaching leftLimitX. clearGroups counts the empty and
// filled slots of groups 0 to 7, drops slots gone left of −40, and for each full group starts its
// stones' countdowns and removes its slots.
const int kGroups = 8;
const double kGoneLeft = -40.0;
const int kPendingEnters = 850;
const int kDangerBand = 120;
}  // namespace

void SkeletonCanvas::tickStrategery() {
    // 1. The danger pulse.
    strategery_rules::Pulse p{flashValue, flashStep, flashFloor};
    strategery_rules::pulse(p);
    flashValue = p.value;
    flashStep = p.step;
    // 2. The groups.
    clearGroups();
    // 3. The scroll.
    strategery_rules::Scroll sc{scrollDebt, boostCounter, hurry};
    int w = strategery_rules::scrollAmount(sc);
    scrollDebt = sc.debt;
    boostCounter = sc.boost;
    // A floor of −1 means no slot is in danger: the shift is applied and both the endangered blend
    // and the empty-slot check are skipped.
    if (flashFloor == -1) {
        if (w != 0) scrollBoard(w);
        return;
    }
    int emptyOnScreen = 0;
    for (const Ref<FishkaSprite>& s : board.slotSprites()) {
        if (s->isVisible() && s->getPosX() >= 0 && s->getPosX() <= rightEdgeX) ++emptyOnScreen;
        if (s->endangered) s->setBlend(128, flashValue, flashValue, flashValue);
    }
    // With no empty slot on screen the board scrolls 2 px more to the left: a shift of −1 becomes
    // −3.
    if (emptyOnScreen == 0) w -= 2;
    if (w != 0) scrollBoard(w);
}

void SkeletonCanvas::scrollBoard(int w) {
    scrollTotal += w;
    bool danger = false;
    for (const Ref<FishkaSprite>& s : board.slotSprites()) {
        s->moveToExact(s->getPosX() + w, s->getPosY());
        // (0, 0) stands for no glide target; any other target moves with the board, so a glide
        // ends where its slot now stands.
        if (s->getGlideTargetX() != 0 || s->getGlideTargetY() != 0)
            s->setGlideTarget(s->getGlideTargetX() + w, s->getGlideTargetY());
        if (s->isVisible() && s->getPosX() + s->getWidth() <= leftLimitX + kDangerBand) danger = true;
    }
    for (const Ref<StoneEntry>& e : placedStones) {
        FishkaSprite* s = e->sprite.get();
        s->moveToExact(s->getPosX() + w, s->getPosY());
        if (s->getGlideTargetX() != 0 || s->getGlideTargetY() != 0)
            s->setGlideTarget(s->getGlideTargetX() + w, s->getGlideTargetY());
    }
    // While hurrying, the danger sound plays only on every 20th tick.
    if (danger && (!hurry || gameTicks % 20 == 0)) playSound(5);
    std::vector<PendingSlot>& pending = board.pendingSlots();
    for (auto it = pending.begin(); it != pending.end();) {
        // A pending x plus scrollTotal is where the slot would stand now: x 1000 after 200 px of
        // leftward scroll is 800, below 850, so it is added and erased from pending.
        if (it->x + scrollTotal >= kPendingEnters) {
            ++it;
            continue;
        }
        if (FishkaSprite* s = board.addSlotSprite(it->slot, it->x + scrollTotal, it->y, imageSource())) {
            s->group = it->group;
            insertAboveNumbers(s);
        }
        it = pending.erase(it);
    }
}

bool SkeletonCanvas::boardOverrun() {
    bool overrun = false;
    // With no slot in the band m stays 500 and floorFor gives −1; a nearest right edge of 60 gives
    // floor 40.
    int m = 500;
    for (const Ref<FishkaSprite>& s : board.slotSprites()) {
        if (!s->isVisible()) continue;
        const int right = int(s->getPosX()) + s->getWidth();
        if (right <= leftLimitX) overrun = true;
        if (right <= leftLimitX + kDangerBand) {
            s->endangered = true;
            if (right < m) m = right;
        }
    }
    flashFloor = strategery_rules::floorFor(m);
    return overrun;
}

void SkeletonCanvas::clearGroups() {
    std::vector<Ref<FishkaSprite>>& slots = board.slotSprites();
    int empty[kGroups] = {}, filled[kGroups] = {};
    for (auto it = slots.begin(); it != slots.end();) {
        FishkaSprite* s = it->get();
        const int g = s->group;
        if (g >= 0 && g < kGroups) {
            // Visible slots count as empty, hidden ones as filled; slots of groups outside 0 to 7
            // are not counted.
            if (s->isVisible()) ++empty[g];
            else ++filled[g];
        }
        // The counts above include the slots removed here for passing −40.
        if (s->getPosX() < kGoneLeft) {
            removeSprite(s);
            it = slots.erase(it);
        } else {
            ++it;
        }
    }
    bool counting = false;
    for (int g = 0; g < kGroups; ++g) {
        // Only a group with no empty slot and at least one filled slot clears.
        if (empty[g] > 0 || filled[g] == 0) continue;
        // Countdowns are staggered: 9 filled slots give 4, then 3, then 2 for each later stone;
        // after the first stone, b never goes below 2.
        int b = filled[g] / 2;
        for (auto it = placedStones.begin(); it != placedStones.end();) {
            FishkaSprite* s = (*it)->sprite.get();
            if (s->group != g) {
                ++it;
                continue;
            }
            if (!s->isVisible()) {
                removeSprite(s);
                it = placedStones.erase(it);
                continue;
            }
            // Only a stone without a countdown (negative) gets one, so a stone already counting
            // keeps its own.
            if (s->countdown < 0) {
                s->countdown = b;
                s->setBlend(128, 225, 225, 225);
                counting = true;
                b = b - 1 < 2 ? 2 : b - 1;
            }
            ++it;
        }
        for (auto it = slots.begin(); it != slots.end();) {
            if ((*it)->group == g) {
                removeSprite(it->get());
                it = slots.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (counting) playSound(15);
    for (const Ref<StoneEntry>& e : placedStones) {
        FishkaSprite* s = e->sprite.get();
        // Each call takes one from every running countdown; a stone reaching 0 shows a type-0 hit
        // message and fades out over 10.
        if (s->countdown > 0 && --s->countdown == 0) {
            showHitMessage(0, s->getX(), s->getY());
            s->setBlend(128, 128, 128, 128);
            s->fadeTo(0, 10);  // the blend was just set
        }
    }
}
