// A scripted player in every mode: picks a stone, turns it with the right button and the space
// bar, lays it where the level's board takes it, misses a drop, pauses and resumes; then the
// rules of each mode that a player meets, each driven through the canvas as in the game; and a
// session of level after level keeps no more of what it showed than the latest frames.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "game/geometry/LevelTables.h"
#include "game/modes/BonusRules.h"
#include "game/modes/QueueRules.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "tests/game/flow/GameFixture.h"

namespace {

using Play = GameFixture;

TEST_F(Play, AScriptedPlayerInEveryMode) {
    const char* const names[] = {"Traditional", "Enigma", "Revealer", "Strategery"};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(names[mode]);
        canvas->setState(kMainMenu);
        startMode(mode);
        // Pick a stone: from the queue, or in Enigma from the tray.
        if (mode == geometry::kEnigma) {
            ASSERT_FALSE(canvas->getTray().empty());
            StoneEntry* t = canvas->getTray().front().get();
            const int before = canvas->getBoard().trayCount(t->type);
            pickUp(t);
            EXPECT_EQ(canvas->getBoard().trayCount(t->type), before - 1);
        } else {
            StoneEntry* e = waitForStone();
            ASSERT_NE(e, nullptr);
            pickUp(e);
        }
        StoneEntry* held = canvas->getHeldStone();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(played(0), 1);
        // Turn it: right button, then the space bar.  A stone whose rotation is itself keeps
        // its type; the sound says it turned.
        const int rotation = canvas->getBoard().tables().rotationOf(held->type);
        const int type0 = held->type;
        session->click(400, 300, platform::BUTTON_RIGHT);
        session->type(" ");
        if (rotation >= 0) {
            EXPECT_EQ(played(13), 2);
            const int once = canvas->getBoard().tables().rotationOf(type0);
            EXPECT_EQ(held->type, canvas->getBoard().tables().rotationOf(once));
        }
        EXPECT_EQ(canvas->getHeldStone(), held);
        // A drop where nothing fits: high above the board's top-left corner.
        session->mouseMove(3, 3);
        if (!canvas->fitsAt(held)) {
            session->click(3, 3);
            EXPECT_EQ(played(9), 1);
            EXPECT_EQ(canvas->getHeldStone(), held);
        }
        // Pause and resume: the stone in hand hides and comes back.
        session->type("p");
        EXPECT_EQ(canvas->getState(), kPaused);
        EXPECT_FALSE(held->sprite->isVisible());
        session->pressKey(platform::KEY_PAUSE);
        EXPECT_EQ(canvas->getState(), kPlaying);
        EXPECT_TRUE(held->sprite->isVisible());
        EXPECT_EQ(canvas->getHeldStone(), held);
        // Lay it where the board takes it.
        int x = 0, y = 0;
        ASSERT_TRUE(aimHeldStone(x, y));
        const int score = canvas->getScore();
        const size_t laid = canvas->getPlacedStones().size();
        session->click(x, y);
        EXPECT_EQ(canvas->getHeldStone(), nullptr);
        EXPECT_EQ(canvas->getPlacedStones().size(), laid + 1);
        EXPECT_GT(canvas->getScore(), score);
        EXPECT_EQ(played(3), 1);
        session->frames(3);
        EXPECT_EQ(canvas->getState(), kPlaying);
    }
}

TEST_F(Play, QueueSpeedAtLevelTenAndDuringABoost) {
    startMode(geometry::kTraditional, 10);
    StoneEntry* e = canvas->getStoneQueue().front().get();
    auto step = [&] {
        const double x = e->sprite->getPosX();
        session->frames(1);
        return x - e->sprite->getPosX();
    };
    EXPECT_EQ(step(), 3.0);
    EXPECT_EQ(step(), 3.0);
    const int score = canvas->getScore();
    clickOn("bFeed");
    EXPECT_EQ(played(7), 1);
    EXPECT_EQ(canvas->getScore(), score + 50);
    EXPECT_EQ(canvas->getStoneQueue().size(), 2u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(step(), 5.0) << i;
    EXPECT_EQ(step(), 3.0);
}

TEST_F(Play, FeedWithAFullBarDoesNothing) {
    startMode(geometry::kTraditional);
    while (true) {
        std::vector<queue_rules::Entry> entries;
        for (const Ref<StoneEntry>& e : canvas->getStoneQueue()) entries.push_back({0, double(e->sprite->getWidth())});
        if (queue_rules::queueFull(sprite("Discard")->getWidth() + canvas->getData()[12], entries)) break;
        canvas->dealStone();
    }
    const size_t n = canvas->getStoneQueue().size();
    const int score = canvas->getScore();
    clickOn("bFeed");
    EXPECT_EQ(canvas->getStoneQueue().size(), n);
    EXPECT_EQ(canvas->getScore(), score);
    EXPECT_EQ(played(7), 0);
    EXPECT_EQ(canvas->getBoostCounter(), 0);
}

TEST_F(Play, AJammedQueueEndsTheGame) {
    startMode(geometry::kTraditional);
    for (int i = 0; i < 14; ++i) canvas->dealStone();
    for (int i = 0; i < 3000 && canvas->getState() == kPlaying; ++i) session->frames(1);
    EXPECT_EQ(canvas->getState(), kGameOver);
    EXPECT_EQ(played(1), 1);
    EXPECT_GE(played(5), 1);  // warned before
    EXPECT_TRUE(visible("GameOver"));
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    for (const Ref<StoneEntry>& e : canvas->getStoneQueue()) EXPECT_FALSE(e->sprite->isVisible());
    // Nothing was laid: the dialog says the queue ran over early, not "so close".
    EXPECT_EQ(canvas->boardFilledPercent(), 0);
    SpriteBase* over = canvas->findSprite("GameOver");
    ASSERT_TRUE(over && over->instanceOf("DialogSprite"));
    Sprite* words = static_cast<DialogSprite*>(over)->findChild("overText");
    for (int i = 0; !words && i < static_cast<DialogSprite*>(over)->childCount(); ++i)
        if (static_cast<DialogSprite*>(over)->childAt(i)->getName() == "overText") words = static_cast<DialogSprite*>(over)->childAt(i);
    ASSERT_TRUE(words && words->instanceOf("AnimateSprite"));
    EXPECT_EQ(static_cast<AnimateSprite*>(words)->getFrame(), 0);
}

TEST_F(Play, TheDiscardNeedsMoreThan125TicksBetweenUses) {
    startMode(geometry::kTraditional);
    canvas->dealStone();
    canvas->dealStone();
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    pickUp(e);
    clickOn("Discard");
    EXPECT_EQ(played(8), 1);
    EXPECT_EQ(canvas->getDiscardShown(), e);
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    EXPECT_EQ(canvas->getDoorCounter(), 0);
    EXPECT_TRUE(canvas->isDiscardUsed());
    session->frames(100);
    StoneEntry* next = waitForStone(1);
    ASSERT_NE(next, nullptr);
    pickUp(next);
    clickOn("Discard");
    EXPECT_EQ(played(8), 1);                  // no second discard
    EXPECT_EQ(canvas->getHeldStone(), next);  // still in hand
    EXPECT_EQ(canvas->getDoorBrightness(), 175);
    session->frames(30);  // 130 ticks: open again
    clickOn("Discard");
    EXPECT_EQ(played(8), 2);
}

TEST_F(Play, HammerSmashesALaidStoneOrAQueuedOne) {
    startMode(geometry::kTraditional);
    canvas->dealStone();
    canvas->dealStone();
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    pickUp(e);
    int x = 0, y = 0;
    ASSERT_TRUE(aimHeldStone(x, y));
    session->click(x, y);
    ASSERT_EQ(canvas->getPlacedStones().size(), 1u);
    Ref<StoneEntry> laid = canvas->getPlacedStones().front();
    // A hammer in hand, used on the laid stone: gone from the board, its slots empty again.
    StoneEntry* tool = waitForStone();
    ASSERT_NE(tool, nullptr);
    pickUp(tool);
    canvas->getHeldStone()->kind = kHammer;
    int hx = 0, hy = 0;
    Rectangle b = laid->sprite->getBounds();
    for (int yy = b.y; yy < b.y + b.height && !hx; ++yy)
        for (int xx = b.x; xx < b.x + b.width && !hx; ++xx)
            if (laid->sprite->hitTest(xx, yy)) hx = xx, hy = yy;
    ASSERT_NE(hx, 0);
    session->click(hx, hy);
    EXPECT_EQ(played(12), 1);
    EXPECT_EQ(canvas->getHammers(geometry::kTraditional), 1);
    EXPECT_TRUE(canvas->getPlacedStones().empty());
    EXPECT_FALSE(laid->sprite->isVisible());
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    // In Revealer a hammer only smashes queued stones.
    canvas->setState(kMainMenu);
    startMode(geometry::kRevealer);
    for (int i = 0; i < 3; ++i) canvas->dealStone();
    session->frames(60);
    StoneEntry* h = waitForStone();
    ASSERT_NE(h, nullptr);
    pickUp(h);
    canvas->getHeldStone()->kind = kHammer;
    StoneEntry* victim = nullptr;
    for (const Ref<StoneEntry>& q : canvas->getStoneQueue())
        if (q.get() != h && q->sprite->getX() < 790) victim = q.get();
    ASSERT_NE(victim, nullptr);
    Rectangle vb = victim->sprite->getBounds();
    int vx = 0, vy = 0;
    for (int yy = vb.y; yy < vb.y + vb.height && !vx; ++yy)
        for (int xx = vb.x; xx < vb.x + vb.width && !vx; ++xx)
            if (victim->sprite->hitTest(xx, yy)) vx = xx, vy = yy;
    const size_t before = canvas->getStoneQueue().size();
    session->click(vx, vy);
    EXPECT_EQ(played(12), 1);
    EXPECT_EQ(canvas->getStoneQueue().size(), before - 2);  // the stone and the hammer
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
}

TEST_F(Play, AWandFillsEverySlotWithinItsReach) {
    startMode(geometry::kTraditional);
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    session->type("pq8t");  // every queued stone becomes a wand
    ASSERT_EQ(e->kind, kWand);
    pickUp(e);
    FishkaSprite* slot = someEmptySlot();
    ASSERT_NE(slot, nullptr);
    int cx = slot->getX() + slot->getWidth() / 2, cy = slot->getY() + slot->getHeight() / 2;
    while (!slot->hitTest(cx, cy)) ++cx;  // a point on the cell itself
    std::vector<FishkaSprite*> inReach, outside;
    for (const Ref<FishkaSprite>& s : canvas->getBoard().slotSprites()) {
        if (!s->isVisible()) continue;
        const double dx = s->getPosX() + s->getWidth() / 2.0 - cx, dy = s->getPosY() + s->getHeight() / 2.0 - cy;
        (dx * dx + dy * dy <= 2500 ? inReach : outside).push_back(s.get());
    }
    ASSERT_GE(inReach.size(), 2u);
    session->click(cx, cy);
    EXPECT_EQ(played(10), 1);
    EXPECT_EQ(canvas->getWands(geometry::kTraditional), 1);
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    for (FishkaSprite* s : inReach) EXPECT_FALSE(s->isVisible());
    for (FishkaSprite* s : outside) EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(canvas->getPlacedStones().size(), inReach.size());
}

TEST_F(Play, AWandMissKeepsTheWand) {
    startMode(geometry::kTraditional);
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    session->type("pq8t");
    pickUp(e);
    session->click(2, 2);
    EXPECT_EQ(canvas->getHeldStone(), e);
    EXPECT_EQ(played(10), 0);
}

TEST_F(Play, SprinklesAreAtLeast250TicksApart) {
    startMode(geometry::kStrategery);
    std::vector<int> times;
    int last = canvas->getLastSprinkle();
    int mostCarried = 0;
    for (int i = 0; i < 2500 && canvas->getState() == kPlaying; ++i) {
        session->frames(1);
        if (canvas->getLastSprinkle() != last) {
            last = canvas->getLastSprinkle();
            times.push_back(last);
        }
        // Never more overlays than the board has room for (one per twelve empty cells).
        int empty = 0, carried = 0;
        for (const Ref<FishkaSprite>& s : canvas->getBoard().slotSprites())
            if (s->isVisible()) {
                ++empty;
                carried += s->getOverlay() ? 1 : 0;
            }
        EXPECT_LE(carried, bonus_rules::overlayRoom(empty)) << "tick " << i;
        mostCarried = std::max(mostCarried, carried);
    }
    EXPECT_GE(mostCarried, 1);
    ASSERT_GE(times.size(), 3u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 250);
}

TEST_F(Play, StrategeryDebtOverrunAndHurry) {
    startMode(geometry::kStrategery, 12);
    session->frames(40);  // the queue glides in
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    pickUp(e);
    int x = 0, y = 0;
    ASSERT_TRUE(aimHeldStone(x, y));
    const int debt = canvas->getScrollDebt();
    session->click(x, y);
    EXPECT_EQ(canvas->getScrollDebt(), debt + 13);
    // The debt is paid one pixel a tick.
    const int total = canvas->getScrollTotal();
    session->frames(5);
    EXPECT_EQ(canvas->getScrollTotal(), total - 5);
    EXPECT_EQ(canvas->getScrollDebt(), debt + 8);
    // "bScroll" hurries while held.
    int bx = 0, by = 0;
    centreOf("bScroll", bx, by);
    session->mouseDown(bx, by);
    EXPECT_TRUE(canvas->isHurrying());
    EXPECT_EQ(played(7), 1);
    session->mouseUp(bx, by);
    EXPECT_FALSE(canvas->isHurrying());
    // The board pushed just past the loss line: the game is over at the next check.
    const int lossLine = canvas->getData()[7];
    int nearest = 100000;
    for (const Ref<FishkaSprite>& s : canvas->getBoard().slotSprites())
        if (s->isVisible()) nearest = std::min(nearest, int(s->getPosX()) + s->getWidth());
    canvas->scrollBoard(lossLine - nearest - 1);
    for (int i = 0; i < 20 && canvas->getState() == kPlaying; ++i) session->frames(1);
    EXPECT_EQ(canvas->getState(), kGameOver);
}

TEST_F(Play, EnigmaTakeBackReturnHintAndTheNextPuzzle) {
    startMode(geometry::kEnigma);
    StoneEntry* t = canvas->getTray().front().get();
    pickUp(t);
    int x = 0, y = 0;
    ASSERT_TRUE(aimHeldStone(x, y));
    session->click(x, y);
    ASSERT_EQ(canvas->getPlacedStones().size(), 1u);
    const int scored = canvas->getScore();
    EXPECT_GT(scored, 0);
    Ref<StoneEntry> laid = canvas->getPlacedStones().front();
    const int toLay = canvas->getBoard().stillToLay(laid->sprite->trayType);
    // Taken back: the points go, the stone is in hand again.
    session->click(x, y);
    EXPECT_EQ(canvas->getHeldStone(), laid.get());
    EXPECT_EQ(canvas->getScore(), 0);
    EXPECT_EQ(canvas->getBoard().stillToLay(laid->sprite->trayType), toLay + 1);
    // Back to the tray through its band.
    const int count = canvas->getBoard().trayCount(laid->sprite->trayType);
    session->click(400, 500);
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    EXPECT_EQ(canvas->getBoard().trayCount(laid->sprite->trayType), count + 1);
    EXPECT_TRUE(canvas->isDiscardUsed());
    // The hint shows the first solution record.
    ASSERT_FALSE(canvas->getSolutions().empty());
    clearSounds();
    clickOn("bHint");
    EXPECT_EQ(played(14), 1);
    EXPECT_EQ(canvas->getHints(), 1);
    EXPECT_EQ(canvas->getHintFade(), 51);
    // The ghost of the first record's stone, just above the white veil, where the record says.
    auto ghostMatches = [&](const geometry::PuzzleRecord& r) {
        SpriteBase* g = canvas->spriteAtLayer(canvas->layerOf(canvas->findSprite("HintFade")) + 1);
        if (!g || !g->instanceOf("FishkaSprite")) return false;
        FishkaSprite* f = static_cast<FishkaSprite*>(g);
        return f->getPosX() == r.x && f->getPosY() == r.y;
    };
    EXPECT_TRUE(ghostMatches(canvas->getSolutions()[0]));
    session->frames(1);
    EXPECT_EQ(canvas->getHintFade(), 50);
    if (canvas->getSolutions().size() > 1) {
        clickOn("bHint");
        EXPECT_TRUE(ghostMatches(canvas->getSolutions()[1]));
        EXPECT_EQ(canvas->getHints(), 2);
    }
    // A finished puzzle (by the code) dissolves its cover and starts the next without the map.
    session->type("zb4m");
    EXPECT_EQ(canvas->getState(), kLevelComplete);
    EXPECT_EQ(played(11), 1);
    for (int i = 0; i < 400 && canvas->getLevel() == 1; ++i) session->frames(1);
    EXPECT_EQ(canvas->getLevel(), 2);
    EXPECT_EQ(canvas->getState(), kPlaying);
}

TEST_F(Play, ACompletedTraditionalLevelSparklesThenGoesOn) {
    startMode(geometry::kTraditional);
    canvas->dealStone();
    StoneEntry* e = waitForStone();
    pickUp(e);
    int x = 0, y = 0;
    ASSERT_TRUE(aimHeldStone(x, y));
    session->click(x, y);
    session->frames(20);  // the flash of laying dies down
    ASSERT_EQ(canvas->getPlacedStones().front()->sprite->getRed(), FishkaSprite::kLaidShade);  // a laid stone rests a little darker
    session->type("zb4m");
    ASSERT_EQ(canvas->getState(), kLevelComplete);
    EXPECT_EQ(played(6), 1);
    EXPECT_EQ(user->readInt(String("SOMEBODY\\MODE0\\HIGHESTLVL"), 1), 2);
    bool bright = false, banner = false;
    for (int i = 0; i < 600 && canvas->getState() == kLevelComplete; ++i) {
        session->frames(1);
        bright = bright || canvas->getPlacedStones().front()->sprite->getRed() > 128;
        banner = banner || visible("LevelComplete");
    }
    EXPECT_TRUE(bright);
    EXPECT_TRUE(banner);
    EXPECT_EQ(canvas->getState(), kPlaying);
    EXPECT_EQ(canvas->getLevel(), 2);
}

TEST_F(Play, LevelAfterLevelTheSessionKeepsOnlyTheLatestPresents) {
    // A robot plays level after level in one session for hours: what the headless window
    // records of the frames it showed must stay bounded however long the session runs.
    startMode(geometry::kTraditional);
    const size_t limit = platform::HeadlessWindow::kPresentLogLimit;
    std::vector<size_t> logged;
    for (int level = 1; level <= 5; ++level) {
        if (level > 1) canvas->beginLevel(level);
        ASSERT_EQ(canvas->getLevel(), level);
        session->frames(300);
        ASSERT_EQ(canvas->getState(), kPlaying);
        logged.push_back(session->window().presentLog().size());
    }
    // Every level showed frames: the log grew until it held the latest `limit`, then stayed.
    for (size_t k = 1; k < logged.size(); ++k) {
        EXPECT_LE(logged[k], limit) << "level " << k + 1;
        EXPECT_TRUE(logged[k] > logged[k - 1] || logged[k] == limit) << "level " << k + 1;
    }
    EXPECT_EQ(logged.back(), limit);
}

}  // namespace

namespace {

TEST_F(Play, AFilledStrategeryGroupClearsWithItsHitMessages) {
    startMode(geometry::kStrategery);
    session->frames(40);
    // The smallest group wholly on the board.
    Board& board = canvas->getBoard();
    std::map<int, int> slotsOf;
    for (const Ref<FishkaSprite>& s : board.slotSprites())
        if (s->group >= 0 && s->group < 8) ++slotsOf[s->group];
    for (const PendingSlot& p : board.pendingSlots()) slotsOf[p.group] += 1000;  // not all on screen
    int group = -1;
    for (auto [g, n] : slotsOf)
        if (n < 1000 && (group < 0 || n < slotsOf[group])) group = g;
    ASSERT_GE(group, 0);
    // Wands fill it slot by slot.
    for (int round = 0; round < 50; ++round) {
        FishkaSprite* target = nullptr;
        for (const Ref<FishkaSprite>& s : board.slotSprites())
            if (s->group == group && s->isVisible()) target = s.get();
        if (!target) break;
        StoneEntry* e = waitForStone();
        ASSERT_NE(e, nullptr);
        e->kind = kWand;
        pickUp(e);
        int x = target->getX() + target->getWidth() / 2, y = target->getY() + target->getHeight() / 2;
        for (int dx = 0; dx < target->getWidth() && !target->hitTest(x, y); ++dx) x = target->getX() + dx;
        session->click(x, y);
        ASSERT_EQ(canvas->getHeldStone(), nullptr);
    }
    int laidInGroup = 0;
    for (const Ref<StoneEntry>& e : canvas->getPlacedStones())
        if (e->sprite->group == group) ++laidInGroup;
    ASSERT_GT(laidInGroup, 0);
    clearSounds();
    const int score = canvas->getScore();
    session->frames(1);
    EXPECT_EQ(played(15), 1);
    for (const Ref<FishkaSprite>& s : board.slotSprites()) EXPECT_NE(s->group, group);
    session->frames(40);
    // Every stone of the group counted down and scored its "+10".
    EXPECT_GE(canvas->getScore() - score, 10 * laidInGroup);
    EXPECT_EQ((canvas->getScore() - score) % 10, 0);
}

}  // namespace

namespace {

TEST_F(Play, InLandThreeAWandLeavesASlotNoRotationFitsButIsUsedUp) {
    int level = 0;
    for (int l = 1; l < 31 && !level; ++l)
        if (geometry::landOfLevel(geometry::kTraditional, l) == 3) level = l;
    ASSERT_GT(level, 0);
    startMode(geometry::kTraditional, level);
    ASSERT_EQ(canvas->getLand(), 3);
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    session->type("pq8t");
    pickUp(e);
    ASSERT_EQ(canvas->getHeldStone()->kind, kWand);
    // A slot that shows empty but that the board holds as taken: no stone of the rotation
    // cycle fits there.  (In lands 1 and 2 the wand would lay its one-cell stone untested.)
    Board& board = canvas->getBoard();
    FishkaSprite* open = someEmptySlot();
    ASSERT_NE(open, nullptr);
    BoardSlot* slot = board.slotOf(open);
    ASSERT_NE(slot, nullptr);
    slot->occupant = 0;
    int x = open->getX() + open->getWidth() / 2, y = open->getY() + open->getHeight() / 2;
    for (int dx = 0; dx < open->getWidth() && !open->hitTest(x, y); ++dx) x = open->getX() + dx;
    session->click(x, y);
    EXPECT_TRUE(open->isVisible());
    for (const Ref<StoneEntry>& laid : canvas->getPlacedStones()) EXPECT_FALSE(laid->sprite->hitTest(x, y));
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    EXPECT_EQ(canvas->getWands(geometry::kTraditional), 1);
    EXPECT_EQ(played(10), 1);
}

}  // namespace
