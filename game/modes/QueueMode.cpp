// Traditional and Revealer: the moving queue, the feed button, the discard and its door, the two
// tools, the jewel sprinkle, the floating hit messages and the end-of-level sparkle.  (Members of
// the game canvas; the numbers behind them are in QueueRules and BonusRules.)
#include <algorithm>  // min

#include "game/SkeletonCanvas.h"
#include "game/modes/BonusRules.h"
#include "game/modes/QueueRules.h"
#include "game/modes/StrategeryRules.h"
#include "sprites/MagnifySprite.h"
#include "sprites/MeltSprite.h"
#include "sprites/MessageSprite.h"

namespace {

// Runs the canvas's queue play and its tools. tickQueue copies each queued stone's left edge and
// width into queue_rules entries, lets queue_rules::walk slide them, writes moved positions back,
// and turns the outcome into a state change or a warning sound; its feed timer and feedStone both
// call dealStone and restart feedCountdown. The discard, the wand and the hammer on a queued stone
// take a stone out of stoneQueue through dropEntry, which erases the first entry holding the given
// pointer and reports whether it found one, then release heldStone. boostCounter, raised by
// feedStone and hurryScroll and spent one per tick, ties those buttons to the queue's speed.
bool dropEntry(std::vector<Ref<StoneEntry>>& list, const StoneEntry* e) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == e) {
            list.erase(it);
            return true;
        }
    return false;
}

}  // namespace

// One tick of the moving queue. With lossTest false the walk still slides the stones but cannot
// end the level; the warning sound and the feed timer run either way.
void SkeletonCanvas::tickQueue(bool lossTest) {
    // 1. The door's flash dies down.
    if (doorBrightness > 128) doorBrightness = std::max(128, doorBrightness - 2);
    // The flash decays 2 per tick down to 128 and stays there: 140 goes 138, 136 and on to 128 in
    // six ticks. The blend is set on every tick, even at rest.
    if (Sprite* door = namedSprite("DiscardDoor")) door->setBlend(doorBrightness, doorBrightness, doorBrightness, doorBrightness);
    // 2. The speed.
    const bool boosted = boostCounter > 0;
    // feedStone and hurryScroll each add 10, so one press gives ten ticks at 2 px more speed: at
    // level 12 the queue moves 5 px per tick instead of 3.
    if (boosted) --boostCounter;
    const double v = queue_rules::speed(level, boosted);
    // 3-4. The walk.
    Sprite* discard = namedSprite("Discard");
    // Entry 0 stops at the discard's width plus the gap; without a Discard sprite only the gap is
    // left.
    const double firstLimit = (discard ? discard->getWidth() : 0) + queueGap;
    std::vector<queue_rules::Entry> entries;
    entries.reserve(stoneQueue.size());
    // Entries follow stoneQueue's order, so index i maps back to stoneQueue[i] below; the held
    // stone is flagged so the walk neither moves it nor lets it block the stone behind it.
    for (const Ref<StoneEntry>& e : stoneQueue)
        entries.push_back({e->sprite->getPosX(), double(e->sprite->getWidth()), e.get() == heldStone.get()});
    // Outside the loss test the walk is given a countdown of 100, well above the 1 that kLevelEnds
    // needs, so that outcome cannot arise.
    queue_rules::Step step{firstLimit, level, lossTest ? feedCountdown : 100, gameTicks};
    const queue_rules::Outcome outcome = queue_rules::walk(entries, step, v);
    for (size_t i = 0; i < entries.size(); ++i) {
        FishkaSprite* s = stoneQueue[i]->sprite.get();
        // The held stone's sprite stays where the player has it; the others are moved only when
        // the walk changed their x.
        if (!entries[i].held && entries[i].x != s->getPosX()) s->moveToExact(entries[i].x, s->getPosY());
    }
    if (outcome == queue_rules::Outcome::kLevelEnds && lossTest) {
        // A board that is already complete when the jam is reached counts as a finished level
        // rather than a lost game.
        setState(boardComplete() ? kLevelComplete : kGameOver);
        return;
    }
    // The walk reports a warning only on ticks that are multiples of 45, so the sound repeats at
    // that pace while the queue stays jammed.
    if (outcome == queue_rules::Outcome::kWarning) playSound(5);
    // 5. The feed timer.
    if (--feedCountdown < 1) {
        dealStone();
        feedCountdown = queue_rules::feedInterval(level);
    }
}

// The feed button: refused with no score when the bar is full, otherwise 50 points, a sound, ten
// boosted ticks and an immediate deal; restarting feedCountdown keeps the timer from dealing again
// soon after.
void SkeletonCanvas::feedStone() {
    Sprite* discard = namedSprite("Discard");
    std::vector<queue_rules::Entry> entries;
    for (const Ref<StoneEntry>& e : stoneQueue)
        entries.push_back({0, double(e->sprite->getWidth()), e.get() == heldStone.get()});
    // queueFull adds up only widths, so every x is left at 0 here; the held stone is flagged so
    // its width is not counted.
    if (queue_rules::queueFull((discard ? discard->getWidth() : 0) + queueGap, entries)) return;
    score += 50;
    playSound(7);
    boostCounter += 10;
    dealStone();
    feedCountdown = queue_rules::feedInterval(level);
}

// Gives the same 50 points and boost as feeding but deals nothing; it sets hurry, which
// strategery_rules::scrollAmount reads as 2 px more leftward scroll per tick, and nothing here
// clears it.
void SkeletonCanvas::hurryScroll() {
    score += 50;
    boostCounter += 10;
    hurry = true;
    playSound(7);
}

// Sends the held stone, or else the queue's front stone, to the discard. The sound, doorCounter,
// discardUsed, the door's glide and Strategery's discard debt (e.g. (7 − 1) mod 5 + 5 = 6 at level
// 7) all happen even when there is no stone to send.
void SkeletonCanvas::discardStone() {
    doorCounter = 0;
    discardUsed = true;
    playSound(8);
    Sprite* discard = namedSprite("Discard");
    AnimateSprite* door = namedAnimate("DiscardDoor");
    if (discard && door) door->glideTo(discard->getX(), discard->getY(), 5);
    if (mode == geometry::kStrategery) scrollDebt += strategery_rules::debtPerDiscard(level);
    // Only the latest discarded stone stays on view; the one shown before it is hidden.
    if (discardShown && discardShown->sprite) discardShown->sprite->setVisible(false);
    // The held stone takes precedence; an empty queue with nothing held stops here.
    Ref<StoneEntry> gone = heldStone ? heldStone : (stoneQueue.empty() ? Ref<StoneEntry>() : stoneQueue.front());
    if (!gone) return;
    dropEntry(stoneQueue, gone.get());
    heldStone.reset();
    FishkaSprite* s = gone->sprite.get();
    if (discard) {
        // Centres the stone on a fixed point of the discard: a 40 px wide stone gets cx = discard
        // x + 61 − 20 = discard x + 41.
        const double cx = discard->getX() + 61 - s->getWidth() / 2.0;
        const double cy = discard->getY() + 57 - s->getHeight() / 2.0;
        s->moveToExact(cx, cy);
        // (0, 0) is the value scrollBoard treats as no glide target, so the discarded stone is
        // left with none.
        s->setGlideTarget(0, 0);
    }
    s->setVisible(true);
    // Placed under the door sprite, so the door draws over the stone.
    moveBelow(s, "DiscardDoor");
    discardShown = gone;
    if (mode == geometry::kStrategery) {
        // Only Strategery deals a replacement stone here.
        dealStone();
        doorCounter = 115;
    }
}

// Smashes the stone under the point: in Traditional, placed stones are tried first, then queued
// stones other than the held one. A miss on both changes nothing.
void SkeletonCanvas::useHammer(int x, int y) {
    // Counts the smash, starts a melt of the stone's image at its place, inserted at the MapScreen
    // layer (or at −1 when that layer is absent), keeps the melt in effects, and hides the stone.
    auto smash = [&](StoneEntry* e) {
        ++records.hammers;
        Ref<MeltSprite> melt = adopt(new MeltSprite());
        melt->moveTo(e->sprite->getX(), e->sprite->getY());
        melt->startMelt(e->sprite->getImage(), 0.0f, 0.0f, 4, nullptr);
        melt->setVisible(true);
        const int below = layerAt("MapScreen");
        insertSprite(String(), melt.get(), below < 0 ? -1 : below);
        effects.push_back(Ref<SpriteBase>(melt.get()));
        e->sprite->setVisible(false);
    };
    if (mode == geometry::kTraditional) {
        for (const Ref<StoneEntry>& e : placedStones) {
            if (!e->sprite->isVisible() || !e->sprite->hitTest(x, y)) continue;
            // A Ref keeps the entry alive through removeStone; the loop returns straight after.
            Ref<StoneEntry> keep = e;
            smash(keep.get());
            removeStone(keep.get());  // also uses up the hammer and deals a stone
            playSound(12);
            return;
        }
    }
    for (const Ref<StoneEntry>& e : stoneQueue) {
        if (e.get() == heldStone.get() || !e->sprite->isVisible() || !e->sprite->hitTest(x, y)) continue;
        // The Ref keeps the entry alive after dropEntry erases it from stoneQueue, the list being
        // walked; returning right after means the loop never advances past that erase.
        Ref<StoneEntry> keep = e;
        smash(keep.get());
        dropEntry(stoneQueue, keep.get());
        // Then the held stone is hidden, dropped from the queue and released, as at the end of
        // useWand.
        heldStone->sprite->setVisible(false);
        dropEntry(stoneQueue, heldStone.get());
        heldStone.reset();
        playSound(12);
        return;
    }
}

// Fills every empty (visible) slot whose centre lies within wandReach of the point, but only when
// the point hits some empty slot. Once a slot is hit, the held stone is used up and the wand
// counted even when no chosen slot takes a stone.
void SkeletonCanvas::useWand(int x, int y) {
    std::vector<Ref<FishkaSprite>>& slots = board.slotSprites();
    bool hit = false;
    for (const Ref<FishkaSprite>& s : slots)
        if (s->isVisible() && s->hitTest(x, y)) hit = true;
    if (!hit) return;  // a miss keeps the wand
    // The slots to fill, chosen before any is filled.
    std::vector<Ref<FishkaSprite>> chosen;
    for (const Ref<FishkaSprite>& s : slots) {
        if (!s->isVisible()) continue;
        const double cx = s->getPosX() + s->getWidth() / 2.0, cy = s->getPosY() + s->getHeight() / 2.0;
        // A slot at x 100 that is 40 px wide has its centre at x 120.
        if (bonus_rules::withinReach(cx, cy, x, y, wandReach)) chosen.push_back(s);
    }
    const geometry::LandTables& tables = board.tables();
    for (const Ref<FishkaSprite>& slot : chosen) {
        if (!slot->isVisible()) continue;  // filled by an earlier stone of this wand
        // Fish types count from 1 here: f matches a cell's fishType, while f − 1 is the stone type
        // used as the rotation cycle's key and for the single-cell image.
        const int f = board.fishTypeOfSlot(slot->slotIndex);
        Ref<FishkaSprite> sprite = adopt(new FishkaSprite());
        Ref<StoneEntry> e = adopt(new StoneEntry(kNormal, f - 1, sprite.get()));
        bool fits = false;
        if (land == 3) {
            // Land 3 tries each type of the rotation cycle in turn and keeps the first that fitsAt
            // accepts with its first matching cell over the slot.
            for (int t : tables.rotationCycle(f - 1)) {
                const geometry::StoneType* st = tables.stone(t);
                if (!st) continue;
                for (const geometry::StoneCell& c : st->cells) {
                    if (c.fishType != f) continue;
                    e->type = t;
                    sprite->setFrames(loadImage(stoneImageName(t)), 1, 1);
                    // The offset puts that cell on the slot: a slot at (200, 300) with the cell at
                    // dx 40, dy 0 places the stone at (160, 300).
                    sprite->moveToExact(slot->getPosX() - c.dx, slot->getPosY() - c.dy);
                    fits = fitsAt(e.get());
                    break;  // the type's first component of that fish type
                }
                if (fits) break;
            }
        } else {
            sprite->setFrames(loadImage(stoneImageName(f - 1)), 1, 1);
            sprite->moveToExact(slot->getPosX(), slot->getPosY());
            // Other lands lay a one-cell stone straight on the slot; its slot index is the slot's
            // position in slots, and a slot not found there is skipped.
            e->slot = -1;
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].get() == slot.get()) e->slot = int(i);
            fits = e->slot >= 0;
        }
        if (!fits) continue;
        sprite->trayType = e->type;
        const int at = layerAt("InterfaceRight");
        insertSprite(String(), sprite.get(), at < 0 ? -1 : at);
        placeStone(e.get());
        placedStones.push_back(e);
        // Revealer fades the new stone out; the other modes give it the bright blend that
        // finishTraditional's sparkle also uses.
        if (mode == geometry::kRevealer) fadeOut(sprite.get(), 0, 15);
        else sprite->setBlend(128, 250, 250, 250);
    }
    heldStone->sprite->setVisible(false);
    dropEntry(stoneQueue, heldStone.get());
    heldStone.reset();
    // Traditional gets no replacement stone here.
    if (mode == geometry::kRevealer || mode == geometry::kStrategery) dealStone();
    ++records.wands;
    playSound(10);
}

// Lays jewel overlays on empty slots, and in Strategery may lay the rewind overlay instead.
// Enigma, an empty board or a missing jewel overlay stops it before any draw; after that it goes
// on only when nextInt(4) returns 1, then draws the number of tries k and needs sprinkleAllowed's
// timing, which restarts from this tick.
void SkeletonCanvas::sprinkleJewels() {
    if (mode == geometry::kEnigma || board.slotSprites().empty() || !jewelOverlay) return;
    if (random.nextInt(4) != 1) return;
    // k is drawn before the timing check, so a refused sprinkle has still used that draw.
    const int k = random.nextInt(5);
    if (!bonus_rules::sprinkleAllowed(gameTicks, lastSprinkle)) return;
    lastSprinkle = gameTicks;
    std::vector<Ref<FishkaSprite>>& slots = board.slotSprites();
    // Few enough for the board: the overlays already shown count against its room (the draws
    // below stay the same either way).
    int empty = 0, carried = 0;
    for (const Ref<FishkaSprite>& s : slots)
        if (s->isVisible()) {
            ++empty;
            carried += s->getOverlay() ? 1 : 0;
        }
    // room caps the total: with room 3 and carried 2, the first free slot drawn takes an overlay
    // and later tries fall into the full branch below.
    const int room = bonus_rules::overlayRoom(empty);
    for (int i = 0; i < k; ++i) {
        // A slot that is filled or already carries an overlay wastes the try; no new slot is drawn
        // for it.
        FishkaSprite* s = slots[size_t(random.nextInt(int(slots.size()) - 1))].get();
        if (!s->isVisible() || s->getOverlay()) continue;
        if (carried >= room) {
            // The rewind's chance still takes its draw, as it would have.
            if (mode == geometry::kStrategery && rewindCredit > 0 && rewindOverlay) {
                random.nextInt(3 * level + 120);
                rewindCredit = 0;
            }
            continue;
        }
        ++carried;
        AnimateSprite* overlay = jewelOverlay.get();
        if (mode == geometry::kStrategery && rewindCredit > 0 && rewindOverlay) {
            // The credit pays for one try only: with credit 10, a draw below 20 gives the rewind
            // overlay and any other gives the jewel, and the credit is cleared either way.
            if (strategery_rules::rewindWins(random.nextInt(3 * level + 120), rewindCredit)) overlay = rewindOverlay.get();
            rewindCredit = 0;
        }
        s->attachOverlay(overlay);
    }
}

// Floats a hit message at a point: type 0 clones the HitMessages model and pays 10 points; any
// other type clones MessagesT, pays 250, plays sound 4 and, when the jewel overlay exists, adds a
// magnifying green star. clearGroups calls it with type 0 for each stone whose countdown ends.
void SkeletonCanvas::showHitMessage(int type, int x, int y) {
    Sprite* model = namedSprite(type == 0 ? "HitMessages" : "MessagesT");
    if (!model || !model->instanceOf("MessageSprite")) return;
    Ref<Sprite> copy = adopt(model->clone());
    // Checked again on the clone, so the static_cast below only ever sees a MessageSprite.
    if (!copy || !copy->instanceOf("MessageSprite")) return;
    MessageSprite* m = static_cast<MessageSprite*>(copy.get());
    m->restart();
    m->setBlend(128, 128, 128, 128);
    // x is moved left 10 px and then right by random.nextInt(20); y is moved up 10 px.
    m->moveTo(x - 10 + random.nextInt(20), y - 10);
    // The frame index is the type itself, so the type picks which message shows.
    m->setFrame(type);
    // An odd coin count sways the message one way (5), an even count the other (−5).
    m->setSway(records.coins % 2 == 1 ? 5 : -5);
    m->setVisible(true);
    insertSprite(String(), m, -1);
    floatingMessages.push_back(Ref<SpriteBase>(m));
    if (type == 0) {
        score += 10;
        return;
    }
    score += 250;
    if (jewelOverlay) {
        if (Sprite* star = namedSprite("GreenStar"); star && star->instanceOf("MagnifySprite")) {
            Ref<Sprite> zoom = adopt(star->clone());
            zoom->moveTo(x - 7, y - 3);
            zoom->setVisible(true);
            static_cast<MagnifySprite*>(zoom.get())->startMagnify(25, true, 128, 0, 0.0, 300, false, 100);
            insertSprite(String(), zoom.get(), -1);
            floatingMessages.push_back(Ref<SpriteBase>(zoom.get()));
        }
    }
    playSound(4);
}

// Turns the first count stones of the queue, in queue order and the held one included, into wands
// with the wand picture, each resting on queueBaseline: a 40 px tall stone with the baseline at
// 590 gets y 550. A count of 0 or less, or a missing wandSprite, changes nothing.
void SkeletonCanvas::turnQueueIntoWands(int count) {
    if (!wandSprite) return;
    int n = 0;
    for (const Ref<StoneEntry>& e : stoneQueue) {
        if (n >= count) break;
        ++n;
        e->kind = kWand;
        e->sprite->setFrames(wandSprite->getImage(), 1, 1);
        e->sprite->moveToExact(e->sprite->getPosX(), queueBaseline - e->sprite->getHeight());
    }
}

// Runs on the ticks after the board is done: Traditional and Revealer keep sliding the queue with
// no loss test, and Strategery keeps clearing groups. It always returns true.
bool SkeletonCanvas::finishTraditional() {
    if (mode == geometry::kTraditional) {
        tickQueue(false);
        // On every 7th tick, Traditional brightens three randomly drawn placed stones not marked
        // bright; the same stone may be drawn twice.
        if (gameTicks % 7 == 0 && !placedStones.empty()) {
            for (int i = 0; i < 3; ++i) {
                FishkaSprite* s = placedStones[size_t(random.nextInt(int(placedStones.size()) - 1))]->sprite.get();
                if (!s->bright) s->setBlend(128, 250, 250, 250);
            }
        }
    } else if (mode == geometry::kRevealer) {
        tickQueue(false);
    } else if (mode == geometry::kStrategery) {
        clearGroups();
    }
    return true;
}
