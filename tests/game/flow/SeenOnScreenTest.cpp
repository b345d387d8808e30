// What the player sees and does, through the canvas as in the game: a stone pressed, dragged and
// let go is laid (a click still picks up and a second click drops); a refused drop turns the
// stone red for a moment; the button bar is the same after a pause in every mode; Revealer's
// covered cells hide the picture and a laid stone fades to uncover it; the finished level's
// banner stands over the board with the points until a click or its time-out; the Enigma clock
// counts seconds of play.
#include <vector>

#include "game/geometry/LevelTables.h"
#include "gfx/Image.h"
#include "platform/Window.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/NumberSprite.h"
#include "tests/game/flow/GameFixture.h"

namespace {

using SeenOnScreen = GameFixture;

// The place where the held stone fits, as the pointer that puts it there; the stone is put
// back where it was.
bool placeForHeld(SkeletonCanvas* canvas, int& x, int& y) {
    StoneEntry* held = canvas->getHeldStone();
    const double hx = held->sprite->getPosX(), hy = held->sprite->getPosY();
    int ax = 0, ay = 0;
    const Board& board = canvas->getBoard();
    const geometry::StoneType* st = board.tables().stone(held->type);
    if (!st) return false;
    for (const Ref<FishkaSprite>& slot : canvas->getBoard().slotSprites()) {
        if (!slot->isVisible()) continue;
        const int fish = board.fishTypeOfSlot(slot->slotIndex);
        for (const geometry::StoneCell& c : st->cells) {
            if (c.fishType != fish) continue;
            FishkaSprite* s = held->sprite.get();
            ax = int(slot->getPosX()) - c.dx + s->getWidth() / 2;
            ay = int(slot->getPosY()) - c.dy + s->getHeight() / 2;
            if (ax < 0 || ay < 0 || ax >= 800 || ay >= 543) continue;
            s->moveToExact(ax - s->getWidth() / 2, ay - s->getHeight() / 2);
            const bool fits = canvas->fitsAt(held);
            s->moveToExact(hx, hy);
            if (fits) {
                x = ax;
                y = ay;
                return true;
            }
        }
    }
    return false;
}

TEST_F(SeenOnScreen, APressDragAndReleaseLaysTheStoneWhereItIsLetGo) {
    const int modes[] = {geometry::kTraditional, geometry::kEnigma};
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        canvas->setState(kMainMenu);
        startMode(mode);
        StoneEntry* e = mode == geometry::kEnigma ? canvas->getTray().front().get() : waitForStone();
        ASSERT_NE(e, nullptr);
        Rectangle b = e->sprite->getBounds();
        const int px = b.x + b.width / 2, py = b.y + b.height / 2;
        // The press picks the stone up; the stone follows the dragging pointer.
        session->mouseDown(px, py);
        StoneEntry* held = canvas->getHeldStone();
        ASSERT_NE(held, nullptr);
        int x = 0, y = 0;
        ASSERT_TRUE(placeForHeld(canvas.get(), x, y));
        session->mouseMove((px + x) / 2, (py + y) / 2);
        session->mouseMove(x, y);
        EXPECT_EQ(int(held->sprite->getPosX()), x - held->sprite->getWidth() / 2);
        const size_t laid = canvas->getPlacedStones().size();
        const int score = canvas->getScore();
        // Let go: laid there, no click needed.
        session->mouseUp(x, y);
        EXPECT_EQ(canvas->getHeldStone(), nullptr);
        EXPECT_EQ(canvas->getPlacedStones().size(), laid + 1);
        EXPECT_GT(canvas->getScore(), score);
        EXPECT_EQ(played(3), 1);
    }
}

TEST_F(SeenOnScreen, AClickStillPicksUpAndASecondClickDrops) {
    startMode(geometry::kTraditional);
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    pickUp(e);  // press and release in place
    StoneEntry* held = canvas->getHeldStone();
    ASSERT_EQ(held, e);
    // Shaking within the threshold while pressing does not make a drag either.
    session->mouseMove(500, 300);
    session->mouseDown(500, 300);
    ASSERT_EQ(canvas->getHeldStone(), held);  // a missed drop: still in hand
    session->mouseMove(500 + DragRule::kThreshold, 300);
    session->mouseUp(500 + DragRule::kThreshold, 300);
    EXPECT_EQ(canvas->getHeldStone(), held);
    int x = 0, y = 0;
    ASSERT_TRUE(aimHeldStone(x, y));
    session->click(x, y);
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    EXPECT_EQ(canvas->getPlacedStones().size(), 1u);
}

TEST_F(SeenOnScreen, ARefusedDropTurnsTheStoneRedForAMomentAndKeepsItInHand) {
    startMode(geometry::kTraditional);
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    Rectangle b = e->sprite->getBounds();
    // Dragged to the top-left corner, where nothing fits, and let go.
    session->drag(b.x + b.width / 2, b.y + b.height / 2, 30, 60, 6);
    ASSERT_EQ(canvas->getHeldStone(), e);
    ASSERT_FALSE(canvas->fitsAt(e));
    EXPECT_EQ(played(9), 1);
    FishkaSprite* s = e->sprite.get();
    EXPECT_EQ(s->getRefusalTicks(), FishkaSprite::kRefusalTicks);
    EXPECT_EQ(s->getRed(), FishkaSprite::kRefusalRed);
    EXPECT_EQ(s->getGreen(), FishkaSprite::kRefusalOther);
    EXPECT_EQ(s->getBlue(), FishkaSprite::kRefusalOther);
    EXPECT_FALSE(s->bright);
    // The tint goes back step by step to the stone's own colours.
    int lastRed = s->getRed();
    for (int i = 0; i < FishkaSprite::kRefusalTicks; ++i) {
        session->frames(1);
        EXPECT_LT(s->getRed(), lastRed) << i;
        lastRed = s->getRed();
    }
    EXPECT_EQ(s->getRed(), 128);
    EXPECT_EQ(s->getGreen(), 128);
    EXPECT_EQ(s->getBlue(), 128);
    EXPECT_TRUE(s->isVisible());
    // Put down over the bar, where no stone is laid: no refusal.
    clearSounds();
    session->click(400, 560);
    EXPECT_EQ(canvas->getHeldStone(), e);
    EXPECT_EQ(played(9), 0);
    EXPECT_EQ(s->getRefusalTicks(), 0);
}

TEST_F(SeenOnScreen, AfterAPauseTheButtonBarIsAsItWasInEveryMode) {
    const char* const bar[] = {"bFeed", "bScroll", "bHint", "bResetPuzzle", "bPause", "bResume", "bQuit"};
    struct Look {
        bool visible;
        int state;
        bool operator==(const Look& o) const { return visible == o.visible && state == o.state; }
    };
    auto looks = [&] {
        std::vector<Look> out;
        for (const char* name : bar) {
            ButtonSprite* b = canvas->namedButton(name);
            out.push_back(b ? Look{b->isVisible(), b->getState()} : Look{false, -1});
        }
        return out;
    };
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        canvas->setState(kMainMenu);
        startMode(mode);
        session->mouseMove(400, 300);  // no button under the pointer
        const std::vector<Look> before = looks();
        // By the pause button and a click anywhere; by the key and a key; through the exit
        // dialog opened over the pause and closed again.
        clickOn("bPause");
        ASSERT_EQ(canvas->getState(), kPaused);
        if (mode == geometry::kEnigma) {
            EXPECT_EQ(canvas->namedButton("bHint")->getState(), ButtonSprite::DISABLED);
        }
        EXPECT_EQ(visible("bHint"), mode == geometry::kEnigma);
        EXPECT_EQ(visible("bResetPuzzle"), mode == geometry::kEnigma);
        session->click(400, 300);
        ASSERT_EQ(canvas->getState(), kPlaying);
        for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(looks()[i] == before[i]) << bar[i];
        session->pressKey(platform::KEY_ESCAPE);
        session->type("x");
        ASSERT_EQ(canvas->getState(), kPlaying);
        for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(looks()[i] == before[i]) << bar[i];
        session->pressKey(platform::KEY_ESCAPE);
        clickOn("bQuit");
        ASSERT_EQ(canvas->getState(), kExitDialog);
        int nx = 0, ny = 0;
        childCentre("ExitDialog", "bno", nx, ny);
        session->click(nx, ny);
        ASSERT_EQ(canvas->getState(), kPaused);
        session->mouseMove(400, 300);
        session->click(400, 300);
        ASSERT_EQ(canvas->getState(), kPlaying);
        for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(looks()[i] == before[i]) << bar[i];
    }
}

TEST_F(SeenOnScreen, RevealerCellsHideThePictureAndALaidStoneUncoversIt) {
    startMode(geometry::kRevealer);
    // Every cell is the covered look: opaque where the cell is.
    ASSERT_FALSE(canvas->getBoard().slotSprites().empty());
    for (const Ref<FishkaSprite>& slot : canvas->getBoard().slotSprites()) {
        Image* img = slot->getImage();
        ASSERT_TRUE(img && img->isLoaded());
        const uint32_t centre = img->pixels()[size_t(img->getHeight() / 2) * size_t(img->getWidth()) + size_t(img->getWidth() / 2)];
        EXPECT_EQ(centre >> 24, 0xFFu);
    }
    StoneEntry* e = waitForStone();
    ASSERT_NE(e, nullptr);
    pickUp(e);
    int x = 0, y = 0;
    ASSERT_TRUE(aimHeldStone(x, y));
    // No jewel to collect (its "+250" would float over the place).
    for (const Ref<FishkaSprite>& slot : canvas->getBoard().slotSprites()) slot->dropOverlay();
    session->click(x, y);
    ASSERT_EQ(canvas->getPlacedStones().size(), 1u);
    FishkaSprite* s = canvas->getPlacedStones().front()->sprite.get();
    // Where the stone lies (well inside it, away from the cells' blended edges) the screen
    // shows the stone, then, faded out, the level's picture.
    int sx = -1, sy = -1;
    Image* img = s->getImage();
    auto opaque = [&](int xx, int yy) {
        return xx >= 0 && yy >= 0 && xx < img->getWidth() && yy < img->getHeight() &&
               (img->pixels()[size_t(yy) * size_t(img->getWidth()) + size_t(xx)] >> 24) == 0xFFu;
    };
    for (int yy = 0; yy < img->getHeight() && sx < 0; ++yy)
        for (int xx = 0; xx < img->getWidth() && sx < 0; ++xx) {
            bool inside = true;
            for (int d = -4; d <= 4 && inside; ++d) inside = opaque(xx + d, yy) && opaque(xx, yy + d);
            if (inside) {
                sx = s->getX() + xx;
                sy = s->getY() + yy;
            }
        }
    ASSERT_GE(sx, 0);
    const uint32_t stoneColour = session->pixel(sx, sy);
    Sprite* bg = sprite("TraditionalBG");
    ASSERT_TRUE(bg && bg->isVisible() && bg->getImage());
    const uint32_t picture = bg->getImage()->pixels()[size_t(sy - bg->getY()) * size_t(bg->getImage()->getWidth()) + size_t(sx - bg->getX())] & 0xFFFFFFu;
    session->frames(1);
    EXPECT_TRUE(s->isVisible());
    EXPECT_LT(s->getAlpha(), 128);
    session->frames(15);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->getAlpha(), 0);
    EXPECT_EQ(session->pixel(sx, sy), picture);
    EXPECT_NE(stoneColour, picture);
}

TEST_F(SeenOnScreen, TheFinishedLevelsBannerHoldsWithThePointsUntilAClickOrItsTimeOut) {
    for (bool click : {true, false}) {
        SCOPED_TRACE(click ? "let go by a click" : "let go by the time-out");
        canvas->setState(kMainMenu);
        startMode(geometry::kTraditional, click ? 1 : 2);  // the first game opened level 2
        StoneEntry* e = waitForStone();
        ASSERT_NE(e, nullptr);
        pickUp(e);
        int x = 0, y = 0;
        ASSERT_TRUE(aimHeldStone(x, y));
        session->click(x, y);
        const int points = canvas->getLevelPoints();
        ASSERT_GT(points, 0);
        session->type("zb4m");
        ASSERT_EQ(canvas->getState(), kLevelComplete);
        for (int i = 0; i < 20 && canvas->getBannerPhase() < 2; ++i) session->frames(1);
        ASSERT_EQ(canvas->getBannerPhase(), 2);
        AnimateSprite* banner = static_cast<AnimateSprite*>(sprite("LevelComplete"));
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->getAlpha(), 128);
        EXPECT_EQ(banner->getFrame(), 0);
        // Above every sprite of the board and the playing screen's frame.
        const int at = canvas->layerOf(banner);
        EXPECT_GT(at, canvas->layerOf(canvas->findSprite("InterfaceTop")));
        EXPECT_GT(at, canvas->layerOf(canvas->getPlacedStones().front()->sprite.get()));
        for (const Ref<FishkaSprite>& slot : canvas->getBoard().slotSprites()) EXPECT_GT(at, canvas->layerOf(slot.get()));
        // The level's points on it.
        SpriteBase* pointsSprite = canvas->findSprite("LevelPoints");
        ASSERT_TRUE(pointsSprite && pointsSprite->instanceOf("NumberSprite"));
        EXPECT_TRUE(pointsSprite->isVisible());
        EXPECT_EQ(static_cast<NumberSprite*>(pointsSprite)->getValue(), points);
        EXPECT_GT(canvas->layerOf(pointsSprite), at);
        // A click too soon after it showed does nothing.
        session->click(400, 300);
        session->frames(1);
        EXPECT_EQ(canvas->getBannerPhase(), 2);
        int held = 0;
        if (click) {
            session->frames(SkeletonCanvas::kBannerMinHold);
            session->click(400, 300);
            held = canvas->getBannerHeld();
            session->frames(1);
            EXPECT_EQ(canvas->getBannerPhase(), 3);
        } else {
            for (; held < 1000 && canvas->getBannerPhase() == 2; ++held) session->frames(1);
            EXPECT_EQ(canvas->getBannerHeld(), SkeletonCanvas::kBannerMaxHold);
        }
        for (int i = 0; i < 20 && banner->isVisible(); ++i) session->frames(1);
        EXPECT_FALSE(banner->isVisible());
        EXPECT_FALSE(pointsSprite->isVisible());
        EXPECT_TRUE(visible("MapScreen"));
        EXPECT_GE(held, SkeletonCanvas::kBannerMinHold);
    }
}

TEST_F(SeenOnScreen, AFinishedPuzzleGetsItsOwnBannerBeforeTheNext) {
    startMode(geometry::kEnigma);
    session->type("zb4m");
    ASSERT_EQ(canvas->getState(), kLevelComplete);
    AnimateSprite* banner = static_cast<AnimateSprite*>(sprite("LevelComplete"));
    bool shown = false;
    for (int i = 0; i < 600 && canvas->getLevel() == 1; ++i) {
        session->frames(1);
        if (banner->isVisible()) {
            shown = true;
            EXPECT_EQ(banner->getFrame(), 1);  // the puzzle's word, not the level's
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(canvas->getLevel(), 2);
    EXPECT_EQ(canvas->getState(), kPlaying);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(SeenOnScreen, TheEnigmaClockCountsSecondsOfPlay) {
    startMode(geometry::kEnigma);
    SpriteBase* s = canvas->findSprite("TimePlayed");
    ASSERT_TRUE(s && s->instanceOf("NumberSprite"));
    NumberSprite* clock = static_cast<NumberSprite*>(s);
    EXPECT_EQ(clock->getMode(), NumberSprite::CLOCK);
    EXPECT_EQ(clock->getClockDigits(), 3);  // "0:00" from the start
    const struct {
        int frames, shown;  // frames more, then the value shown (minutes * 100 + seconds)
    } steps[] = {{24, 0}, {1, 1}, {475, 20}, {925, 57}, {225, 106}};
    for (const auto& st : steps) {
        session->frames(st.frames);
        EXPECT_EQ(clock->getValue(), st.shown) << "after " << canvas->getEnigmaTicks() << " ticks";
    }
    // Paused, the clock stands still.
    session->pressKey(platform::KEY_ESCAPE);
    session->frames(100);
    EXPECT_EQ(clock->getValue(), 106);
    session->type("x");
    session->frames(25);
    EXPECT_EQ(clock->getValue(), 107);
    EXPECT_EQ(canvas->getEnigmaSeconds(), 67);
}

}  // namespace
