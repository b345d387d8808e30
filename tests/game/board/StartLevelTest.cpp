// The game canvas over the generated archive: every level of every mode set up by startLevel
// (slots, land, sprites where they belong, the first stones, no loader message), the bag's
// recipes and its order for a seed, the level limit, the Enigma covers, the carried score,
// and the rules driven through the canvas (laying, taking back, rotating, dealing).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/Vector.h"
#include "game/SkeletonCanvas.h"
#include "game/geometry/LevelTables.h"
#include "platform/MessageBox.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"
#include "resources/User.h"
#include "shell/ProgramHooks.h"
#include "sprites/NumberSprite.h"
#include "tests/game/board/BoardFixture.h"

namespace {

std::vector<std::string> loaderMessages;
void recordMessage(const char* caption, const char* text) { loaderMessages.push_back(std::string(caption) + ": " + text); }

// The canvas with the few protected values the tests set directly.
class TestCanvas : public SkeletonCanvas {
public:
    // Sets the protected land and level fields directly. The bag tests use it to choose the bag's
    // recipe without going through startLevel.
    void setLandAndLevel(int l, int n) {
        land = l;
        level = n;
    }
    // Turned on by rotateStone. The rotation test reads it after a stone has turned.
    bool levelWasRotated() const { return rotatedThisLevel; }
    int getMisplacements() const { return misplacements; }
    int getScrollDebt() const { return scrollDebt; }
    // Records every sound index before the base class plays it. Tests clear the list first and
    // then count one index, for example sound 4 on collecting a bonus.
    void playSound(int index) override {
        sounds.push_back(index);
        SkeletonCanvas::playSound(index);
    }
    std::vector<int> sounds;
    // Writes the per-mode level limit directly. The missing-item test raises the limit past the
    // archive's levels and then puts it back.
    void setLevelLimit(int m, int n) { levelLimit[m] = n; }
    int getTimeCounter() const { return timeCounter; }
};

// A one-cell stone of the given slot's shape (the land's type f - 1), standing on the slot.
Ref<StoneEntry> stoneOn(SkeletonCanvas* c, FishkaSprite* slot) {
    // The slot's land type is numbered from 1 and stone types from 0, so a slot of type f takes
    // stone type f - 1. Slot type 3 therefore gives stone 2, whose image and trayType are then
    // set.
    const int type = c->getBoard().fishTypeOfSlot(slot->slotIndex) - 1;
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    s->setFrames(c->loadImage(c->stoneImageName(type)), 1, 1);
    // Moved exactly onto the slot's position, so fitsAt sees no offset at all. The laying test
    // instead drops its stone 3 px off.
    s->moveToExact(slot->getPosX(), slot->getPosY());
    s->trayType = type;
    return adopt(new StoneEntry(kNormal, type, s.get()));
}

// Copies an archive item's bytes into a vector. Returns an empty vector when findItem finds
// nothing, which the level tests assert against before parsing.
std::vector<uint8_t> item(const std::string& name) {
    Ref<ResourceItem> it = adopt(findItem(String(name.c_str())));
    if (!it) return {};
    return std::vector<uint8_t>(it->getData(), it->getData() + it->getSize());
}

class CanvasBoard : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one canvas and one user. Each test must
    // set its own mode, score, held stone and flags, and undo any limit or flag it changes. The
    // hooks and the error reporter are installed before the archive opens, so messages raised
    // while opening are recorded too.
    static void SetUpTestSuite() {
        installProgramLoaderHooks();
        setLoadErrorReporter(&recordMessage);
        openArchive(String(TESSELAR_ARCHIVE_FILE));
        user = new User();
        user->open(String("Tesselar"));
        canvas = new TestCanvas();
        canvas->init(String("."), user, String("+datfile"), 0);
        // The result is kept rather than asserted here. SetUp asserts it, so every test fails on
        // its own when loading failed.
        loaded = canvas->loadData();
    }
    // Releases the canvas before the user it was given and closes the archives. The reporter is
    // cleared last, so nothing calls recordMessage after the suite ends.
    static void TearDownTestSuite() {
        canvas->release();
        user->release();
        closeArchives();
        setLoadErrorReporter(nullptr);
    }
    void SetUp() override {
        ASSERT_TRUE(loaded);
        // Clears the messages before each test, so a test sees only the loader messages its own
        // steps caused.
        loaderMessages.clear();
    }

    // Looks up a named sprite's place in the drawing list. A sprite kept out of the list yields a
    // negative layer, which is why the tests assert a positive value before comparing layers.
    static int layer(const char* name) { return canvas->layerOf(canvas->findSprite(name)); }

    static TestCanvas* canvas;
    static User* user;
    static bool loaded;
};

TestCanvas* CanvasBoard::canvas = nullptr;
User* CanvasBoard::user = nullptr;
bool CanvasBoard::loaded = false;

// Indexed by mode number 0 to 3 and joined with a level number to form an archive item name. Mode
// 0 and level 12, for example, give "traditionalLevel12".
const char* const kPrefix[4] = {"traditionalLevel", "Puzzle", "mosaicLevel", "actionLevel"};

TEST_F(CanvasBoard, LoadingTakesTheToolsAndBonusesOutAndReadsTheParameters) {
    // After loading, the tools and the bonus overlays can no longer be found by name in the list.
    // They are instead reachable through their own getters, checked next.
    for (const char* name : {"Hammer", "Wand", "BonusJewel", "BonusRewind", "BonusSparkle"})
        EXPECT_EQ(canvas->findSprite(name), nullptr) << name;
    ASSERT_NE(canvas->getHammerSprite(), nullptr);
    ASSERT_NE(canvas->getWandSprite(), nullptr);
    ASSERT_NE(canvas->getJewelOverlay(), nullptr);
    EXPECT_TRUE(canvas->getWandSprite()->getImage()->isLoaded());
    EXPECT_GT(canvas->getJewelOverlay()->getFrameCount(), 1);
    const IntArray& p = canvas->getData();
    // Parameters up to index 12 must exist. The checks below tie entries 0, 8, 3 and 5 to the
    // queue baseline, the snap distance and two mode limits.
    ASSERT_GE(p.size(), 13);
    EXPECT_EQ(canvas->getQueueBaseline(), p[0]);
    EXPECT_EQ(canvas->getSnapDistance(), p[8]);
    EXPECT_EQ(canvas->getLevelLimit(geometry::kRevealer), p[3]);
    EXPECT_EQ(canvas->getLevelLimit(geometry::kEnigma), p[5]);
    // The per-type tray sprites sit just below "Discard", hidden.
    const int discard = layer("Discard");
    ASSERT_GT(discard, 0);
    Sprite* back = canvas->getTrayBack(0);
    ASSERT_NE(back, nullptr);
    EXPECT_LT(canvas->layerOf(back), discard);
    // The tray number sprite is fetched by type 99 and checked to be below "Discard" like the tray
    // backs.
    EXPECT_LT(canvas->layerOf(canvas->getTrayNumber(99)), discard);
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(back->getImage()->isLoaded());
    // The level offsets: the archive's pairs, by mode and level.
    geometry::LevelOffsets lo;
    std::vector<uint8_t> bytes = item("LevelOffsets");
    // 160 offset pairs were read, which matches the 4 modes of 40 levels compared in the loops
    // below.
    ASSERT_EQ(geometry::readLevelOffsets(bytes.data(), bytes.size(), lo), 160);
    for (int m = 0; m < 4; ++m)
        for (int l = 1; l <= 40; ++l) {
            EXPECT_EQ(canvas->getLevelOffsetX(m, l), lo.x[m][l]);
            EXPECT_EQ(canvas->getLevelOffsetY(m, l), lo.y[m][l]);
        }
}

TEST_F(CanvasBoard, EveryLevelOfEveryModeStarts) {
    int levels = 0;
    for (int mode = 0; mode < 4; ++mode) {
        canvas->setMode(mode);
        // The limit itself is excluded. startLevel(limit) falls back to level 1, as
        // TheLevelLimitStartsLevelOne shows, so levels 1 to limit - 1 are the playable ones.
        for (int n = 1; n < canvas->getLevelLimit(mode); ++n) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(n));
            canvas->startLevel(n);
            ++levels;
            ASSERT_EQ(canvas->getLevel(), n);
            EXPECT_EQ(canvas->getState(), kPlaying);
            Board& b = canvas->getBoard();
            // The slots the item holds, in the level's land.
            std::vector<uint8_t> bytes = item(kPrefix[mode] + std::to_string(n));
            ASSERT_FALSE(bytes.empty());
            size_t expected = 0;
            // Enigma items are puzzles with their own land and tray types. The other modes' items
            // are formations whose land follows the mode and level.
            if (mode == geometry::kEnigma) {
                geometry::Puzzle p = geometry::readPuzzle(bytes.data(), bytes.size());
                expected = p.fishes.size();
                EXPECT_EQ(canvas->getLand(), p.land);
                EXPECT_EQ(canvas->getTray().size(), p.trayTypes.size());
            } else {
                expected = geometry::readFormation(bytes.data(), bytes.size(), geometry::formationGroupLimit(mode)).size();
                EXPECT_EQ(canvas->getLand(), geometry::landOfLevel(mode, n));
            }
            EXPECT_GT(expected, 0u);
            EXPECT_EQ(b.slots().size(), expected);
            EXPECT_EQ(b.tables().land(), canvas->getLand());
            // Slots are split between sprites already on the canvas and slots still pending.
            // Together they must cover every slot in the item.
            EXPECT_EQ(b.slotSprites().size() + b.pendingSlots().size(), expected);
            // Each slot sprite where its cell lies, above "Numbers", with its cell picture.
            const int numbers = layer("Numbers");
            const int right = layer("InterfaceRight");
            // The level's offset plus the board origin give the cell origin. Enigma adds the
            // puzzle offset on top.
            int offX = canvas->getLevelOffsetX(mode, n) + canvas->getBoardOriginX();
            int offY = canvas->getLevelOffsetY(mode, n) + canvas->getBoardOriginY();
            if (mode == geometry::kEnigma) {
                offX += canvas->getPuzzleOffsetX();
                offY += canvas->getPuzzleOffsetY();
            }
            int misplaced = 0, badLayer = 0, unloaded = 0;
            for (const Ref<FishkaSprite>& s : b.slotSprites()) {
                int x = 0, y = 0;
                ASSERT_TRUE(b.slotPosition(b.slots()[size_t(s->slotIndex)].fish, offX, offY, x, y));
                // In Strategery a slot sprite starts 300 px to the right of its cell and glides
                // left to the cell's x, which the next check reads. The other modes place it at
                // the cell directly.
                const double startX = mode == geometry::kStrategery ? x + 300.0 : x;
                if (s->getPosX() != startX || s->getPosY() != y) ++misplaced;
                if (mode == geometry::kStrategery && s->getGlideTargetX() != x) ++misplaced;
                const int at = canvas->layerOf(s.get());
                // The layer must lie strictly between "Numbers" and "InterfaceRight".
                if (at <= numbers || at >= right) ++badLayer;
                if (!s->getImage() || !s->getImage()->isLoaded()) ++unloaded;
            }
            EXPECT_EQ(misplaced, 0);
            EXPECT_EQ(badLayer, 0);
            EXPECT_EQ(unloaded, 0);
            // Pending slots all lie beyond x 849.
            for (const PendingSlot& p : b.pendingSlots()) EXPECT_GT(p.x, 849.0);
            // The first stones.
            const size_t queued = mode == geometry::kStrategery ? 35 : mode == geometry::kEnigma ? 0 : 1;
            EXPECT_EQ(canvas->getStoneQueue().size(), queued);
            for (const Ref<StoneEntry>& e : canvas->getStoneQueue()) {
                EXPECT_TRUE(e->sprite->getImage() && e->sprite->getImage()->isLoaded());
                EXPECT_GT(canvas->layerOf(e->sprite.get()), numbers);
            }
            for (const Ref<StoneEntry>& e : canvas->getTray()) {
                EXPECT_TRUE(e->sprite->getImage() && e->sprite->getImage()->isLoaded());
                EXPECT_TRUE(canvas->getTrayBack(e->type)->isVisible());
                // Each tray type's number sprite shows the board's count for that type.
                EXPECT_EQ(canvas->getTrayNumber(e->type)->getValue(), b.trayCount(e->type));
            }
            EXPECT_TRUE(canvas->getPlacedStones().empty());
            EXPECT_FALSE(canvas->boardComplete());
        }
    }
    // 126 levels in total over the four modes. A change in any mode's limit or in the archive's
    // level items shows up here.
    EXPECT_EQ(levels, 126);
    // The message after << is only built when the expectation fails, so front() is only read when
    // at least one message is there.
    EXPECT_TRUE(loaderMessages.empty()) << loaderMessages.front();
}

TEST_F(CanvasBoard, EveryPuzzleIsSolvedByItsRecordsThroughTheGamesRule) {
    // What the level checker proves about the puzzles holds in the game: each solution record,
    // dropped where its hint stands, fits and is laid, and the last one completes the board.
    canvas->setMode(geometry::kEnigma);
    for (int n = 1; n < canvas->getLevelLimit(geometry::kEnigma); ++n) {
        SCOPED_TRACE("puzzle " + std::to_string(n));
        canvas->startLevel(n);
        // Zeroes the score so the points summed below can be compared with it once the board is
        // full.
        canvas->setScore(0);
        const std::vector<geometry::PuzzleRecord> records = canvas->getSolutions();
        ASSERT_FALSE(records.empty());
        int points = 0;
        for (const geometry::PuzzleRecord& r : records) {
            ASSERT_FALSE(canvas->boardComplete());
            Ref<FishkaSprite> s = adopt(new FishkaSprite());
            s->setFrames(canvas->loadImage(canvas->stoneImageName(r.shownType)), 1, 1);
            // Each record carries the position of its hint, and the stone is moved exactly there
            // before fitsAt is asked.
            s->moveToExact(r.x, r.y);
            s->trayType = r.trayType;
            Ref<StoneEntry> e = adopt(new StoneEntry(kNormal, r.shownType, s.get()));
            ASSERT_TRUE(canvas->fitsAt(e.get())) << "type " << r.shownType << " at " << r.x << "," << r.y;
            canvas->placeStone(e.get());
            EXPECT_TRUE(s->laid);
            // Each laid stone earns pointsFor of its cell count. The same sum must equal the
            // canvas score once the last record completes the board.
            points += Board::pointsFor(int(canvas->getBoard().tables().stone(r.shownType)->cells.size()));
        }
        EXPECT_TRUE(canvas->boardComplete());
        EXPECT_EQ(canvas->getScore(), points);
    }
}

TEST_F(CanvasBoard, LandThreeBagsFollowTheLevel) {
    canvas->setMode(geometry::kTraditional);
    // Loads land 3's tables once. The cases then only change the level before refilling the bag.
    canvas->loadLandTables(3);
    struct Case {
        int level;
        int zeros;
    } cases[] = {{4, 18}, {5, 17}, {10, 16}, {1, 18}};
    for (const Case& c : cases) {
        canvas->setLandAndLevel(3, c.level);
        canvas->fillBag();
        const std::deque<int>& bag = canvas->getStoneBag().contents();
        EXPECT_EQ(std::count(bag.begin(), bag.end(), 0), c.zeros) << c.level;
        // The whole recipe, rotations included.
        int total = 0;
        // The bag's size must equal the sum of all the recipe's counts for that land and level.
        for (const geometry::BagEntry& e : geometry::bagRecipe(3, c.level)) total += e.count;
        EXPECT_EQ(int(bag.size()), total);
    }
}

TEST_F(CanvasBoard, BagOrderFollowsTheSeed) {
    canvas->setMode(geometry::kTraditional);
    canvas->loadLandTables(3);
    canvas->setLandAndLevel(3, 4);
    // Same seed, same order; seed 8 gives a different order. The order therefore comes from the
    // canvas's random generator and nothing else.
    canvas->getRandom().setSeed(7);
    canvas->fillBag();
    std::deque<int> first = canvas->getStoneBag().contents();
    canvas->getRandom().setSeed(7);
    canvas->fillBag();
    EXPECT_EQ(canvas->getStoneBag().contents(), first);
    canvas->getRandom().setSeed(8);
    canvas->fillBag();
    EXPECT_NE(canvas->getStoneBag().contents(), first);
    // The order for seed 7, pinned (type numbers as the archive's land 3 numbers its stones).
    std::vector<int> head(first.begin(), first.begin() + 12);
    // The first 12 types drawn for seed 7 are pinned. This breaks if the generator, the recipe or
    // the way fillBag shuffles changes.
    EXPECT_EQ(head, (std::vector<int>{20, 11, 20, 9, 17, 9, 34, 29, 19, 11, 11, 3}));
}

TEST_F(CanvasBoard, TheLevelLimitStartsLevelOne) {
    for (int mode = 0; mode < 4; ++mode) {
        canvas->setMode(mode);
        const int limit = canvas->getLevelLimit(mode);
        // Both the limit and level 0 lie outside the range, and each falls back to level 1. limit
        // - 1, the last valid level, is kept as given.
        canvas->startLevel(limit);
        EXPECT_EQ(canvas->getLevel(), 1) << mode;
        canvas->startLevel(limit - 1);
        EXPECT_EQ(canvas->getLevel(), limit - 1) << mode;
        canvas->startLevel(0);
        EXPECT_EQ(canvas->getLevel(), 1) << mode;
    }
}

TEST_F(CanvasBoard, EnigmaHidesTheCoversOfTheRevealedPictures) {
    canvas->setMode(geometry::kEnigma);
    struct Case {
        int level;
        std::vector<bool> visible;
    } cases[] = {
        {7, {true, true, true, true, true, true, true}},
        {12, {true, false, false, false, false, false, true}},
        {2, {true, false, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        canvas->startLevel(c.level);
        const int left = layer("BonusLeft");
        for (int i = 0; i < geometry::kCoverCount; ++i) {
            Sprite* cover = canvas->getCover(i);
            ASSERT_NE(cover, nullptr);
            EXPECT_EQ(cover->isVisible(), c.visible[size_t(i)]) << c.level << " cover " << i;
            // The covers sit in index order directly above "BonusLeft". Cover 0 is at BonusLeft +
            // 1.
            EXPECT_EQ(canvas->layerOf(cover), left + i + 1);
            EXPECT_TRUE(cover->getImage()->isLoaded());
        }
    }
    // The covers of the level before leave the drawing list, and nothing piles up there.
    std::vector<Ref<Sprite>> old;
    // Holds references to the covers so their pointers stay valid while the next level's start
    // removes them from the list.
    for (int i = 0; i < geometry::kCoverCount; ++i) old.emplace_back(canvas->getCover(i));
    canvas->startLevel(3);
    Vector* list = canvas->getDrawingList();
    for (const Ref<Sprite>& c : old) EXPECT_LT(list->indexOf(c.get()), 0);
    const int size = list->size();
    // Starting the same level twice must leave the list the same size, so covers are replaced
    // rather than added again.
    canvas->startLevel(3);
    EXPECT_EQ(canvas->getDrawingList()->size(), size);
    canvas->setMode(geometry::kTraditional);
    canvas->startLevel(3);
    // Outside Enigma every cover getter returns nothing.
    for (int i = 0; i < geometry::kCoverCount; ++i) EXPECT_EQ(canvas->getCover(i), nullptr);
}

TEST_F(CanvasBoard, TheScoreIsCarriedFromTheLevelBefore) {
    canvas->setMode(geometry::kRevealer);
    // The saved score under level 2's key is what starting level 3 from the map picks up.
    user->writeInt(String("SOMEBODY\\MODE2\\LVL2\\SCORE1"), 700);
    struct Case {
        int level;
        bool finished;
        int before;
        int after;
    } cases[] = {
        {3, false, 40, 700},  // from the map: the saved score
        {3, true, 40, 40},    // going on: the running score
        {1, false, 40, 0},
        {5, false, 40, 40},   // nothing saved
    };
    for (const Case& c : cases) {
        canvas->setScore(c.before);
        canvas->setLevelFinished(c.finished);
        canvas->startLevel(c.level);
        EXPECT_EQ(canvas->getScore(), c.after) << c.level;
        // The shown score jumps straight to the carried value, with no run-up.
        EXPECT_EQ(canvas->getShownScore(), c.after);
    }
    // Clears the flag so later tests on the shared canvas start unfinished.
    canvas->setLevelFinished(false);
}

TEST_F(CanvasBoard, LayingAndTakingBackThroughTheCanvas) {
    canvas->setMode(geometry::kTraditional);
    canvas->startLevel(2);
    canvas->setScore(0);
    Board& b = canvas->getBoard();
    ASSERT_FALSE(b.slotSprites().empty());
    // The one-cell stone of the first slot's shape, dropped 3 px off.
    FishkaSprite* slot = b.slotSprites()[0].get();
    const int f = b.fishTypeOfSlot(slot->slotIndex);
    const int type = f - 1;
    // The test needs the slot's shape to be a one-cell stone. The level and slot were chosen so
    // that this holds.
    ASSERT_EQ(b.tables().stone(type)->cells.size(), 1u);
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    s->setFrames(canvas->loadImage(canvas->stoneImageName(type)), 1, 1);
    // Dropped 3 px right of the slot. The checks below show it snapped onto the slot's x when
    // laid.
    s->moveToExact(slot->getPosX() + 3, slot->getPosY());
    Ref<StoneEntry> e = adopt(new StoneEntry(kNormal, type, s.get()));
    // Puts the stone at the front of the queue, the place the held stone takes. The sprite is also
    // inserted into the drawing list so laying it can move its layer.
    canvas->getStoneQueue().insert(canvas->getStoneQueue().begin(), e);
    canvas->setHeldStone(e.get());
    canvas->insertSprite(String(), s.get(), -1);
    // Laying with 300 succeeds. In the miss below, 300 counts as above the bar and 560 as on it.
    ASSERT_TRUE(canvas->layHeldStone(300));
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    // A one-cell stone scores 5, the same base the bonus cases add their 250 to.
    EXPECT_EQ(canvas->getScore(), 5);
    ASSERT_EQ(canvas->getPlacedStones().size(), 1u);
    EXPECT_EQ(canvas->getPlacedStones()[0].get(), e.get());
    // A laid stone is moved to just below "InterfaceRight".
    EXPECT_EQ(canvas->layerOf(s.get()), layer("InterfaceRight") - 1);
    EXPECT_EQ(b.slots()[size_t(slot->slotIndex)].occupant, type);
    EXPECT_FALSE(slot->isVisible());
    // The laid stone's x equals the slot's, so the 3 px offset was snapped away.
    EXPECT_EQ(s->getPosX(), slot->getPosX());
    // Taken back: the slot is free and shown, the stone hidden and off the board.
    canvas->removeStone(e.get());
    // -1 marks an empty slot.
    EXPECT_EQ(b.slots()[size_t(slot->slotIndex)].occupant, -1);
    EXPECT_TRUE(slot->isVisible());
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(canvas->getPlacedStones().empty());
    // A miss above the bar counts; a miss on the bar does not.
    Ref<FishkaSprite> s2 = adopt(new FishkaSprite());
    // Far off the board, so no slot can fit it.
    s2->moveToExact(-500, -500);
    Ref<StoneEntry> e2 = adopt(new StoneEntry(kNormal, type, s2.get()));
    canvas->setHeldStone(e2.get());
    const int before = canvas->getMisplacements();
    EXPECT_FALSE(canvas->layHeldStone(300));
    EXPECT_FALSE(canvas->layHeldStone(560));
    // Only the miss above the bar raised the count, so it rose by exactly one.
    EXPECT_EQ(canvas->getMisplacements(), before + 1);
    // Drops the held stone so later tests do not find it.
    canvas->setHeldStone(nullptr);
}

TEST_F(CanvasBoard, LayingOnABonusCollectsIt) {
    struct Case {
        bool jewel;
        int score;
        int debt;
        int slotRed;  // the other slot sprites flash on a rewind
    } cases[] = {{true, 5 + 250, 0, 128}, {false, 5, -50, 250}};
    for (const Case& c : cases) {
        canvas->setMode(geometry::kStrategery);
        // The level is restarted for each case, since the first case's laid stone and collected
        // overlay would otherwise remain.
        canvas->startLevel(1);
        canvas->setScore(0);
        const int stars = canvas->getStars(geometry::kStrategery);
        canvas->sounds.clear();
        std::vector<Ref<FishkaSprite>>& slots = canvas->getBoard().slotSprites();
        ASSERT_GE(slots.size(), 2u);
        FishkaSprite* slot = slots[0].get();
        // The bonus is put on the first slot by attaching the overlay, and a stone is then laid
        // exactly on it.
        slot->attachOverlay(c.jewel ? canvas->getJewelOverlay() : canvas->getRewindOverlay());
        Ref<StoneEntry> e = stoneOn(canvas, slot);
        ASSERT_TRUE(canvas->fitsAt(e.get()));
        canvas->placeStone(e.get());
        EXPECT_EQ(canvas->getScore(), c.score) << c.jewel;
        EXPECT_EQ(canvas->getScrollDebt(), c.debt);
        EXPECT_EQ(canvas->getStars(geometry::kStrategery), stars + 1);
        EXPECT_EQ(std::count(canvas->sounds.begin(), canvas->sounds.end(), 4), 1);  // the bonus sound once
        // Collecting removes the overlay, so the bonus cannot be taken twice.
        EXPECT_EQ(slot->getOverlay(), nullptr);  // collected once
        EXPECT_EQ(slots[1]->getRed(), c.slotRed);
    }
}

TEST_F(CanvasBoard, AHammerTakingAStoneBackIsUsedUp) {
    canvas->setMode(geometry::kTraditional);
    canvas->startLevel(4);
    FishkaSprite* slot = canvas->getBoard().slotSprites()[0].get();
    Ref<StoneEntry> e = stoneOn(canvas, slot);
    ASSERT_TRUE(canvas->fitsAt(e.get()));
    canvas->placeStone(e.get());
    // Pushed by hand so the placed list holds the stone. The check at the end can then show that
    // removeStone emptied it.
    canvas->getPlacedStones().push_back(e);
    // The hammer is held: first in the queue.
    std::vector<Ref<StoneEntry>>& q = canvas->getStoneQueue();
    ASSERT_EQ(q.size(), 1u);
    Ref<StoneEntry> hammer = q[0];
    // The dealt stone is turned into a hammer and held. Taking a stone back then uses it up and
    // deals a replacement.
    hammer->kind = kHammer;
    canvas->setHeldStone(hammer.get());
    canvas->removeStone(e.get());
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    EXPECT_FALSE(hammer->sprite->isVisible());
    // The queue stays at one entry, but it is a different one.
    ASSERT_EQ(q.size(), 1u);  // the hammer left, a new stone came
    EXPECT_NE(q[0].get(), hammer.get());
    EXPECT_TRUE(canvas->getPlacedStones().empty());
    EXPECT_EQ(canvas->getBoard().slots()[size_t(slot->slotIndex)].occupant, -1);
    // In Enigma a held stone stays where it is.
    canvas->setMode(geometry::kEnigma);
    canvas->startLevel(1);
    FishkaSprite* pslot = canvas->getBoard().slotSprites()[0].get();
    Ref<StoneEntry> p = stoneOn(canvas, pslot);
    ASSERT_TRUE(canvas->fitsAt(p.get()));
    canvas->placeStone(p.get());
    Ref<StoneEntry> held = canvas->getTray()[0];
    canvas->setHeldStone(held.get());
    canvas->removeStone(p.get());
    // In Enigma, removing a laid stone leaves the held tray stone held.
    EXPECT_EQ(canvas->getHeldStone(), held.get());
    canvas->setHeldStone(nullptr);
}

TEST_F(CanvasBoard, TheShownScoreRunsUpOnTheScoreSprite) {
    canvas->setMode(geometry::kTraditional);
    canvas->startLevel(1);
    SpriteBase* sprite = canvas->findSprite("Score");
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->instanceOf("NumberSprite"));
    auto* number = static_cast<NumberSprite*>(sprite);
    // Hidden first, to show that animateScore makes the sprite visible again.
    sprite->setVisible(false);
    canvas->setScore(100);
    std::vector<int> shown;
    for (int i = 0; i < 12; ++i) {
        canvas->animateScore();
        shown.push_back(number->getValue());
    }
    // Twelve calls run the shown value from 0 up to the score of 100 with growing steps. The last
    // step is cut to land on 100 exactly.
    EXPECT_EQ(shown, (std::vector<int>{1, 3, 6, 10, 15, 22, 31, 42, 56, 73, 94, 100}));
    EXPECT_TRUE(sprite->isVisible());
    // Enigma's clock: seconds of play, 25 ticks of 40 ms each (the playing tick shows the
    // score itself).
    canvas->setMode(geometry::kEnigma);
    canvas->startLevel(1);
    // 74 ticks are 2.96 seconds and show 2. The 75th tick completes the third second.
    for (int i = 0; i < 74; ++i) canvas->tick();
    EXPECT_EQ(canvas->getTimeCounter(), 2);
    canvas->tick();
    EXPECT_EQ(canvas->getTimeCounter(), 3);
}

TEST_F(CanvasBoard, AMissingLevelItemIsRefusedWithAMessage) {
    std::vector<std::string> boxes;
    platform::MessageBoxPresenter previous =
        platform::setMessageBoxPresenter([&](const std::string&, const std::string& text) { boxes.push_back(text); });
    canvas->setMode(geometry::kTraditional);
    canvas->setLevelLimit(geometry::kTraditional, 40);
    canvas->startLevel(35);  // no "traditionalLevel35" in the archive
    // The previous presenter is restored before any assertion. A failing ASSERT then cannot leave
    // the capture in place, still pointing at this test's vector.
    platform::setMessageBoxPresenter(std::move(previous));
    EXPECT_NE(canvas->getState(), kPlaying);
    EXPECT_TRUE(canvas->getBoard().slots().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Level 35 of Traditional cannot be played"), std::string::npos) << boxes[0];
    // The notice names both the level and the archive item it looked for.
    EXPECT_NE(boxes[0].find("\"traditionalLevel35\""), std::string::npos) << boxes[0];
    EXPECT_EQ(canvas->getState(), kMainMenu);  // this program has no map: the menu
    // Puts back the limit from parameter 4, so later tests on the shared canvas do not start
    // levels beyond the archive.
    canvas->setLevelLimit(geometry::kTraditional, int(canvas->getData()[4]));
}

TEST_F(CanvasBoard, ImagesAreCachedAndRevealerLoadsTheFragVariant) {
    struct Case {
        int mode;
        const char* stem;
        const char* item;
    } cases[] = {
        {geometry::kRevealer, "cellFrag3", "+cellFrag3b"},
        {geometry::kRevealer, "iAction4", "+iAction4"},
        {geometry::kTraditional, "cellFrag3", "+cellFrag3"},
    };
    for (const Case& c : cases) {
        canvas->setMode(c.mode);
        canvas->clearBoard();
        Image* a = canvas->loadImage(String(c.stem));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(std::string(a->nameRef().c_str()), c.item);
        // A second load of the same stem returns the same image object.
        EXPECT_EQ(canvas->loadImage(String(c.stem)), a);  // cached
    }
    // An image that is in the archive loads.
    EXPECT_TRUE(canvas->loadImage(String("iAction4"))->isLoaded());
}

TEST_F(CanvasBoard, ClearingTheBoardTakesItsSpritesAway) {
    canvas->setMode(geometry::kEnigma);
    canvas->startLevel(2);
    SpriteBase* hits = canvas->findSprite("HitMessages");
    ASSERT_NE(hits, nullptr);
    ASSERT_TRUE(hits->instanceOf("MessageSprite"));
    // A floating copy of the hit message, carrying the template's name.
    Ref<Sprite> copy = adopt(static_cast<Sprite*>(hits)->clone());
    ASSERT_TRUE(copy->instanceOf("MessageSprite"));
    canvas->insertSprite(String(), copy.get(), layer("Numbers"));
    copy->name = String("HitMessages");
    // Copies the slot sprite references before clearing, so they stay valid for the checks that
    // they left the list.
    std::vector<Ref<FishkaSprite>> board = canvas->getBoard().slotSprites();
    const int types = int(canvas->getTray().size());
    ASSERT_GT(types, 0);
    const int firstType = canvas->getTray()[0]->type;
    canvas->clearBoard();
    Vector* list = canvas->getDrawingList();
    EXPECT_LT(list->indexOf(copy.get()), 0);
    EXPECT_GE(list->indexOf(hits), 0);
    EXPECT_EQ(canvas->findSprite("HitMessages"), hits);
    int fishka = 0;
    // Counts every FishkaSprite still in the drawing list. After clearing there must be none,
    // neither slots nor stones.
    for (int i = 0; i < list->size(); ++i) fishka += static_cast<Object*>(list->elementAt(i))->instanceOf("FishkaSprite") ? 1 : 0;
    EXPECT_EQ(fishka, 0);
    for (const Ref<FishkaSprite>& s : board) EXPECT_LT(list->indexOf(s.get()), 0);
    EXPECT_TRUE(canvas->getBoard().slots().empty());
    EXPECT_TRUE(canvas->getTray().empty());
    EXPECT_TRUE(canvas->getStoneQueue().empty());
    EXPECT_EQ(canvas->getHeldStone(), nullptr);
    // The board's counts for the first tray type are reset as well, and its tray sprites are
    // hidden.
    EXPECT_EQ(canvas->getBoard().trayCount(firstType), 0);
    EXPECT_EQ(canvas->getBoard().stillToLay(firstType), 0);
    EXPECT_FALSE(canvas->getTrayBack(firstType)->isVisible());
    EXPECT_FALSE(canvas->getTrayNumber(firstType)->isVisible());
}

TEST_F(CanvasBoard, RotatingRunsThroughTheCycleAndBack) {
    canvas->setMode(geometry::kTraditional);
    canvas->startLevel(1);
    const geometry::LandTables& t = canvas->getBoard().tables();
    int start = -1;
    for (int type = 0; type < t.stoneTypeCount() && start < 0; ++type)
        if (t.rotationCycle(type).size() == 4) start = type;
    ASSERT_GE(start, 0);
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    s->trayType = start;
    Ref<StoneEntry> e = adopt(new StoneEntry(kNormal, start, s.get()));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        canvas->rotateStone(e.get(), 400, 300);
        seen.push_back(e->type);
        EXPECT_EQ(std::string(canvas->stoneImageName(e->type).c_str()) , t.identity(e->type));
        EXPECT_EQ(s->getImage(), canvas->loadImage(canvas->stoneImageName(e->type)));
        // After each turn the stone is centred on the point given, 400 by 300, using its new
        // image's size.
        EXPECT_EQ(s->getX(), 400 - s->getWidth() / 2);
        EXPECT_EQ(s->getY(), 300 - s->getHeight() / 2);
        // trayType stays the type the stone was dealt as, whatever it is turned to.
        EXPECT_EQ(s->trayType, start);
    }
    std::vector<int> cycle = t.rotationCycle(start);
    // The turns follow the cycle from its second member and end back on the start.
    EXPECT_EQ(seen, (std::vector<int>{cycle[1], cycle[2], cycle[3], start}));
    EXPECT_TRUE(canvas->levelWasRotated());
    // Tools do not turn.
    e->kind = kWand;
    // A wand does not turn, and its type stays as it was.
    canvas->rotateStone(e.get(), 10, 10);
    EXPECT_EQ(e->type, start);
}

TEST_F(CanvasBoard, ARotationWithoutMatchLeavesTheStoneAsItIs) {
    canvas->setMode(geometry::kTraditional);
    canvas->startLevel(1);
    // Replaces the board's land tables with the fixture's land. The names and types checked below
    // come from that land, not from the archive.
    fixture::readLand(canvas->getBoard().tables(), {{1, 100, 100}});
    // Name lookup ignores case, so "LOST1" finds type 5. "Lost2" matches no type and gives -1.
    EXPECT_EQ(canvas->stoneTypeByName(String("LOST1")), 5);
    EXPECT_EQ(canvas->stoneTypeByName(String("Lost2")), -1);
    EXPECT_EQ(std::string(canvas->rotationName(5).c_str()), "Nowhere1");
    EXPECT_EQ(std::string(canvas->rotationName(7).c_str()), "ELL21");
    // A type past the table's end has an empty rotation name.
    EXPECT_EQ(std::string(canvas->rotationName(50).c_str()), "");
    EXPECT_EQ(std::string(canvas->cellImageName(0).c_str()), "cellA1");
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    s->moveToExact(30, 40);
    Ref<StoneEntry> e = adopt(new StoneEntry(kNormal, 5, s.get()));
    // Type 5's rotation name matches no stone, so the type and the position both stay as they
    // were.
    canvas->rotateStone(e.get(), 400, 300);
    EXPECT_EQ(e->type, 5);
    EXPECT_EQ(s->getPosX(), 30.0);
    // Case-insensitive names carry the cycle: Ell1 -> ELL2 -> Ell3 -> Ell4 -> ell1.
    Ref<StoneEntry> l = adopt(new StoneEntry(kNormal, 7, s.get()));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        canvas->rotateStone(l.get(), 400, 300);
        seen.push_back(l->type);
    }
    // Types 7 to 10 form the cycle through their case-insensitive names. The fourth turn comes
    // back to 7.
    EXPECT_EQ(seen, (std::vector<int>{8, 9, 10, 7}));
}

TEST_F(CanvasBoard, DealingPutsStonesOnTheBaselineAboveNumbers) {
    canvas->setMode(geometry::kStrategery);
    // The seed is set before the level starts so that the dealt kinds, wands among them, come out
    // the same on every run.
    canvas->getRandom().setSeed(3);
    canvas->startLevel(5);
    const std::vector<Ref<StoneEntry>>& q = canvas->getStoneQueue();
    ASSERT_EQ(q.size(), 35u);
    int wands = 0, hammers = 0;
    // Strategery's stones close up from x 160, each one's glide target its predecessor's target
    // plus its width plus a 2 px gap.
    double next = 160.0;
    for (size_t i = 0; i < q.size(); ++i) {
        FishkaSprite* s = q[i]->sprite.get();
        // Every dealt stone stands with its bottom edge on the queue baseline.
        EXPECT_EQ(s->getY() + s->getHeight(), canvas->getQueueBaseline());
        EXPECT_EQ(s->getGlideTargetX(), next);  // Strategery closes up from x 160
        next += s->getWidth() + 2.0;
        wands += q[i]->kind == kWand ? 1 : 0;
        hammers += q[i]->kind == kHammer ? 1 : 0;
        if (q[i]->kind == kWand) {
            // A wand in the queue shows the wand sprite's image.
            EXPECT_EQ(s->getImage(), canvas->getWandSprite()->getImage());
        }
    }
    EXPECT_EQ(hammers, 0);  // no hammers in Strategery
    (void)wands;
    EXPECT_EQ(q[0]->sprite->getPosX(), 810.0);
    EXPECT_EQ(q[34]->sprite->getPosX(), 810.0 * 35);
    // Traditional: the stone enters at 805.
    canvas->setMode(geometry::kTraditional);
    canvas->startLevel(5);
    ASSERT_EQ(canvas->getStoneQueue().size(), 1u);
    // In Traditional the single dealt stone enters at x 805.
    EXPECT_EQ(canvas->getStoneQueue()[0]->sprite->getPosX(), 805.0);
}

}  // namespace
