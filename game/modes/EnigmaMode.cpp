// Enigma: the tray of counted stones, taking laid stones back, the hint with its white veil, the
// puzzle clock, and the cover that dissolves in sparkles when the picture is complete.
// (Members of the game canvas; the sparkles' ring is in BonusRules.)
#include "game/SkeletonCanvas.h"
#include "game/modes/BonusRules.h"
#include "sprites/RectSprite.h"
#include "sprites/SparkleSprite.h"

namespace {

// Matches by pointer identity and erases only the first match; returns whether one was found.
bool dropEntry(std::vector<Ref<StoneEntry>>& list, const StoneEntry* e) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == e) {
            list.erase(it);
            return true;
        }
    return false;
}

// A held stone clicked strictly inside this vertical band goes back to the tray.
const int kTrayBandTop = 410, kTrayBandBottom = 545;
const int kSparkleSteps = 25;

}  // namespace

void SkeletonCanvas::tickEnigma() {
    ++enigmaTicks;
    showEnigmaClock();
    if (hintFade > 0) {
        --hintFade;
        if (SpriteBase* veil = findSprite("HintFade"); veil && veil->instanceOf("RectSprite")) {
            // hintFade starts at 51, so the first tick gives alpha 100 and it falls by 2 per tick
            // until the white veil hides at 0.
            const uint32_t alpha = uint32_t(2 * hintFade) & 0xFF;
            static_cast<RectSprite*>(veil)->setColor((alpha << 24) | 0xFFFFFFu);
            veil->setVisible(hintFade > 0);
        }
    }
}

void SkeletonCanvas::showHint() {
    if (solutions.empty()) return;
    playSound(14);
    // Hints cycle through the solutions: with 3 solutions, the fourth hint shows the first again.
    const geometry::PuzzleRecord r = solutions[size_t(records.hints % int(solutions.size()))];
    ++records.hints;
    for (const Ref<StoneEntry>& e : placedStones) {
        e->sprite->setBlend(0, 128, 128, 128);
        e->sprite->fadeTo(128, 51);  // the blend was just set
    }
    // Every slot is shown at blend 128 while the hint is up.
    for (const Ref<FishkaSprite>& s : board.slotSprites()) {
        s->setVisible(true);
        s->setBlend(128, 128, 128, 128);
    }
    hintFade = 51;
    Ref<FishkaSprite> ghost = adopt(new FishkaSprite());
    ghost->setFrames(loadImage(stoneImageName(r.shownType)), 1, 1);
    ghost->moveToExact(r.x, r.y);
    fadeOut(ghost.get(), 0, 50);
    const int veil = layerAt("HintFade");
    // The ghost goes one layer above the veil, or at -1 when no veil layer is found.
    insertSprite(String(), ghost.get(), veil < 0 ? -1 : veil + 1);
    // Keeping the ghost in `effects` makes finishEnigma wait until it has faded.
    effects.push_back(Ref<SpriteBase>(ghost.get()));
    // A hint counts its tray type as one less still to lay; taking back a laid stone adds one
    // again.
    board.setStillToLay(r.trayType, board.stillToLay(r.trayType) - 1);
}

// The click is tried in order: take back a laid stone, take from the tray, then discard a held
// stone into the tray band. Returns true when the click was used.
bool SkeletonCanvas::enigmaMouseDown(int x, int y, bool right) {
    // A laid stone taken back.
    if (!heldStone && !placedStones.empty()) {
        for (const Ref<StoneEntry>& e : placedStones) {
            if (!e->sprite->isVisible() || !e->sprite->hitTest(x, y)) continue;
            // keep holds its own reference, so the entry stays alive whatever removeStone does;
            // the loop returns right after.
            Ref<StoneEntry> keep = e;
            const bool wasLaid = keep->sprite->laid;
            removeStone(keep.get());
            keep->sprite->laid = false;
            keep->sprite->setVisible(true);
            keep->sprite->setBlend(128, 128, 128, 128);
            stoneQueue.push_back(keep);
            heldStone = keep;
            moveBelow(keep->sprite.get(), "StartStrategy");
            playSound(0);
            misplacements = 0;
            // Only a stone that was laid gives back its points, by cell count, and its
            // still-to-lay count.
            if (wasLaid) {
                if (const geometry::StoneType* st = board.tables().stone(keep->type))
                    score -= Board::pointsFor(int(st->cells.size()));
                board.setStillToLay(keep->sprite->trayType, board.stillToLay(keep->sprite->trayType) + 1);
            }
            return true;
        }
    }
    // The tray.
    for (const Ref<StoneEntry>& t : tray) {
        if (!t->sprite->isVisible() || !t->sprite->getBounds().contains(x, y)) continue;
        // The first tray slot under the click decides: a right click, an already held stone or an
        // empty count ends the search without taking anything.
        if (right || heldStone || board.trayCount(t->type) <= 0) break;
        Ref<FishkaSprite> s = adopt(new FishkaSprite());
        s->trayType = t->type;
        s->setFrames(loadImage(stoneImageName(t->type)), 1, 1);
        // The new stone is centred under the cursor.
        s->moveToExact(x - s->getWidth() / 2, y - s->getHeight() / 2);
        Ref<StoneEntry> e = adopt(new StoneEntry(kNormal, t->type, s.get()));
        stoneQueue.push_back(e);
        heldStone = e;
        const int at = layerAt("StartStrategy");
        insertSprite(String(), s.get(), at < 0 ? -1 : at);
        playSound(0);
        board.setTrayCount(t->type, board.trayCount(t->type) - 1);
        if (NumberSprite* n = getTrayNumber(t->type)) {
            n->setValue(board.trayCount(t->type));
            n->setVisible(true);
        }
        if (board.trayCount(t->type) == 0) t->sprite->setBlend(40, 128, 128, 128);
        return true;
    }
    if (!right && heldStone && y > kTrayBandTop && y < kTrayBandBottom) {
        const int type = heldStone->sprite->trayType;
        board.setTrayCount(type, board.trayCount(type) + 1);
        if (NumberSprite* n = getTrayNumber(type)) {
            n->setValue(board.trayCount(type));
            n->setVisible(true);
        }
        for (const Ref<StoneEntry>& t : tray)
            if (t->type == type) t->sprite->setBlend(board.trayCount(type) == 0 ? 10 : 128, 128, 128, 128);
        playSound(3);
        discardUsed = true;
        heldStone->sprite->setVisible(false);
        removeSprite(heldStone->sprite.get());
        dropEntry(stoneQueue, heldStone.get());
        heldStone.reset();
        // The whole queue is emptied, not just the discarded entry.
        stoneQueue.clear();
        return true;
    }
    return false;
}

bool SkeletonCanvas::finishEnigma() {
    // For example, level 7 uses cover 1 and level 12 uses cover 6. Without a cover, the puzzle
    // counts as finished.
    Sprite* cover = getCover((level - 1) % 6 + 1);
    if (!cover) return true;
    // coverSparkled makes the sparkles spawn once; later calls only fade the cover.
    if (!coverSparkled) {
        coverSparkled = true;
        const int cx = cover->getX() + cover->getWidth() / 2, cy = cover->getY() + cover->getHeight() / 2;
        if (sparkleSprite) {
            for (const bonus_rules::Point2& p : bonus_rules::sparkleTargets(cx, cy, cover->getWidth(), cover->getHeight())) {
                Ref<Sprite> copy = adopt(sparkleSprite->clone());
                if (!copy) continue;
                if (copy->instanceOf("SparkleSprite")) {
                    static_cast<SparkleSprite*>(copy.get())->startSparkle(cx, cy, p.x, p.y);
                } else if (copy->instanceOf("AnimateSprite")) {
                    // A plain animation flies out from the centre and fades on the way.
                    AnimateSprite* a = static_cast<AnimateSprite*>(copy.get());
                    a->moveTo(cx - a->getWidth() / 2, cy - a->getHeight() / 2);
                    a->glideTo(p.x - a->getWidth() / 2, p.y - a->getHeight() / 2, kSparkleSteps);
                    fadeOut(a, 0, kSparkleSteps);
                }
                copy->setVisible(true);
                insertSprite(String(), copy.get(), -1);
                effects.push_back(Ref<SpriteBase>(copy.get()));
            }
        }
    }
    int alpha = cover->getAlpha() - 3;
    // Alpha falls by 3 per call and snaps to 0 below 4; starting from 128, the 42nd call reaches
    // 0.
    if (alpha < 4) alpha = 0;
    cover->setBlend(alpha, 128, 128, 128);
    if (alpha > 0) return false;
    // Finishing waits until every visible effect sprite, hint ghosts included, has faded to alpha
    // 0.
    for (const Ref<SpriteBase>& e : effects)
        if (e->isVisible() && e->instanceOf("Sprite") && static_cast<Sprite*>(e.get())->getAlpha() > 0) return false;
    return true;
}
