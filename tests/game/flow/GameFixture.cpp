/*
 * Drives the real game canvas in a headless session for flow tests. Suite setup installs the
 * loader hooks and opens the archive once. Each test then gets a fresh settings directory, a user,
 * and a recording canvas with a fixed seed, started and run for one frame with its sounds cleared.
 * The helpers find sprites by name, turn them into screen centres, and send clicks and moves
 * through the session. startMode reaches a playing level; waitForStone, pickUp and aimHeldStone
 * then take a queued stone and place it.
 */
#include "tests/game/flow/GameFixture.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "core/Exception.h"
#include "resources/ResourceFile.h"
#include "shell/Cursor.h"
#include "shell/ProgramHooks.h"
#include "sprites/DialogSprite.h"

void GameFixture::SetUpTestSuite() {
    installProgramLoaderHooks();
    try {
        openArchive(String(TESSELAR_ARCHIVE_FILE));
    } catch (Exception* e) {
        ADD_FAILURE() << "cannot open " << TESSELAR_ARCHIVE_FILE << ": " << e->toString().c_str();
        e->release();
    }
}

void GameFixture::TearDownTestSuite() { closeArchives(); }

void GameFixture::SetUp() {
    // A settings store of this test alone.
    char dirTemplate[] = "/tmp/tesselar-game-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so dirTemplate then holds the created path. A failed
    // ASSERT returns from SetUp early.
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    configDir = dirTemplate;
    // Set before the user is opened, so anything it reads from these variables points at this
    // test's directory.
    setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    setenv("XDG_DATA_HOME", (configDir + "/data").c_str(), 1);  // the player's pictures
    user = adopt(new User());
    user->open(String("Tesselar"));
    canvas = adopt(new RecordingCanvas());
    session = new HeadlessSession(Ref<GameCanvas>(canvas.get()), 800, 600, false);
    canvas->init(String("."), user.get(), String("+datfile"), 0);
    // A fixed seed makes the stone sequence the same on every run.
    canvas->getRandom().setSeed(1234);
    ASSERT_TRUE(canvas->loadResources());
    ASSERT_TRUE(canvas->loadData());
    canvas->start();
    // One frame runs and then the sounds are cleared, so played() counts only what the test itself
    // causes.
    session->frames(1);
    clearSounds();
}

void GameFixture::TearDown() {
    // The session goes first because it was built on the canvas.
    delete session;
    session = nullptr;
    canvas.reset();
    user.reset();
    std::error_code ignored;
    std::filesystem::remove_all(configDir, ignored);
}

Sprite* GameFixture::sprite(const char* name) {
    Sprite* s = canvas->namedSprite(name);
    EXPECT_NE(s, nullptr) << name;
    return s;
}

bool GameFixture::visible(const char* name) {
    SpriteBase* s = canvas->findSprite(name);
    EXPECT_NE(s, nullptr) << name;
    return s && s->isVisible();
}

void GameFixture::centreOf(const char* name, int& x, int& y) {
    Sprite* s = sprite(name);
    ASSERT_NE(s, nullptr);
    x = s->getX() + s->getWidth() / 2;
    y = s->getY() + s->getHeight() / 2;
}

void GameFixture::childCentre(const char* dialog, const char* child, int& x, int& y) {
    DialogSprite* d = canvas->namedDialog(dialog);
    ASSERT_NE(d, nullptr) << dialog;
    Sprite* c = d->findChild(child);
    ASSERT_NE(c, nullptr) << dialog << "/" << child;
    // Child coordinates are relative to the dialog. For example, a dialog at (200,100) with a
    // 60x20 child at (30,40) gives (260,150).
    x = d->getX() + c->getX() + c->getWidth() / 2;
    y = d->getY() + c->getY() + c->getHeight() / 2;
}

void GameFixture::clickOn(const char* name, int button) {
    int x = 0, y = 0;
    centreOf(name, x, y);
    session->click(x, y, button);
}

int GameFixture::played(int index) const {
    // Counts every recorded request for the index, repeats included.
    return static_cast<int>(std::count(canvas->sounds.begin(), canvas->sounds.end(), index));
}

void GameFixture::startMode(int mode, int level) {
    static const char* const kButtons[] = {"StartTraditional", "StartPuzzle", "StartStrategy", "StartAction"};
    // The mode indexes the table directly, so only 0 to 3 are valid.
    clickOn(kButtons[mode]);
    // The map opens on the mode's first level; its "Start" begins it.  (A build whose screens
    // are not linked into the tests has a plain stand-in there, and the level begins at once.)
    if (canvas->getState() != kPlaying) {
        ASSERT_TRUE(visible("MapScreen"));
        int x = 0, y = 0;
        childCentre("MapScreen", "Start", x, y);
        session->click(x, y);
    }
    ASSERT_EQ(canvas->getState(), kPlaying);
    ASSERT_EQ(canvas->getMode(), mode);
    // beginLevel jumps straight to the level without going back through the map.
    if (level > 1) canvas->beginLevel(level);
    ASSERT_EQ(canvas->getLevel(), level);
    clearSounds();
}

StoneEntry* GameFixture::waitForStone(int limit) {
    for (int i = 0; i < limit; ++i) {
        for (const Ref<StoneEntry>& e : canvas->getStoneQueue()) {
            FishkaSprite* s = e->sprite.get();
            // The stone must not be held, must be visible, and must be of the normal kind. It must
            // also lie within 800x600: the left edge may sit at 0, while the right and bottom
            // edges must be strictly inside.
            if (e.get() != canvas->getHeldStone() && s->isVisible() && e->kind == kNormal && s->getX() >= 0 &&
                s->getX() + s->getWidth() < 800 && s->getY() + s->getHeight() < 600)
                return e.get();
        }
        session->frames(1);
    }
    return nullptr;
}

void GameFixture::pickUp(StoneEntry* e, int button) {
    Rectangle b = e->sprite->getBounds();
    session->click(b.x + b.width / 2, b.y + b.height / 2, button);
}

bool GameFixture::aimHeldStone(int& x, int& y) {
    StoneEntry* held = canvas->getHeldStone();
    if (!held) return false;
    Board& board = canvas->getBoard();
    const geometry::StoneType* st = board.tables().stone(held->type);
    if (!st) return false;
    for (const Ref<FishkaSprite>& slot : board.slotSprites()) {
        if (!slot->isVisible()) continue;
        const int fish = board.fishTypeOfSlot(slot->slotIndex);
        for (const geometry::StoneCell& c : st->cells) {
            if (c.fishType != fish) continue;
            FishkaSprite* s = held->sprite.get();
            // Places the pointer, which is the stone's centre, so that cell c lands on the slot.
            // For example, a slot at (300,200), a cell at (20,10) and a 60x40 stone give
            // (310,210).
            x = int(slot->getPosX()) - c.dx + s->getWidth() / 2;
            y = int(slot->getPosY()) - c.dy + s->getHeight() / 2;
            // Pointer positions outside 800 by 543 are skipped.
            if (x < 0 || y < 0 || x >= 800 || y >= 543) continue;
            session->mouseMove(x, y);
            // The fit is checked after the move, so the first fitting place wins. On failure, x
            // and y keep the last place tried.
            if (canvas->fitsAt(held)) return true;
        }
    }
    return false;
}

FishkaSprite* GameFixture::someEmptySlot() {
    for (const Ref<FishkaSprite>& slot : canvas->getBoard().slotSprites())
        if (slot->isVisible() && slot->getX() > 0 && slot->getX() + slot->getWidth() < 800) return slot.get();
    return nullptr;
}
