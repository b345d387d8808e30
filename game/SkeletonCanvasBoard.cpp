// The game canvas's board, stones and rules: loading the land tables and level items, building
// the board and its sprites, dealing, laying, taking back and rotating stones, and the score.
#include <algorithm>  // clamp
#include <string>     // names

#include "audio/AudioClip.h"            // level music
#include "core/Vector.h"                // drawing list
#include "game/SkeletonCanvas.h"
#include "game/flow/ScreenLinks.h"  // the map after a level that cannot be played
#include "game/geometry/LevelItems.h"   // item names
#include "game/geometry/LevelTables.h"  // lands of levels, pictures
#include "game/modes/EnigmaClock.h"     // the puzzle clock
#include "gfx/Image.h"                  // images
#include "platform/MessageBox.h"        // a level that cannot be played
#include "resources/DataLoader.h"       // the loader's results
#include "resources/ResourceFile.h"     // archive items
#include "resources/User.h"             // the carried score
#include "sprites/ButtonSprite.h"       // enabling buttons
#include "sprites/NumberSprite.h"       // counts, score, level
#include "sprites/Sprite.h"

namespace {

String str(const std::string& s) { return String(s.c_str()); }
std::string stdstr(const String& s) { return std::string(s.c_str()); }

// Takes the entry out of the list; false when it was not there.
bool eraseEntry(std::vector<Ref<StoneEntry>>& list, const StoneEntry* e) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == e) {
            list.erase(it);
            return true;
        }
    return false;
}

const char* const kModeNames[4] = {"Traditional", "Enigma", "Revealer", "Strategery"};

}  // namespace

// ---- loading ----

void SkeletonCanvas::onBoardDataLoaded(DataLoader*) {
    ObjectLock hold(this);
    // Bonus overlays and tool images leave the drawing list; only their pictures are used.
    auto take = [&](const char* name) -> Ref<SpriteBase> {
        Ref<SpriteBase> s(findSprite(name));
        takeOut(s.get());
        return s;
    };
    auto asAnimate = [](SpriteBase* s) -> AnimateSprite* {
        return s && s->instanceOf("AnimateSprite") ? static_cast<AnimateSprite*>(s) : nullptr;
    };
    auto asSprite = [](SpriteBase* s) -> Sprite* { return s && s->instanceOf("Sprite") ? static_cast<Sprite*>(s) : nullptr; };
    jewelOverlay = Ref<AnimateSprite>(asAnimate(take("BonusJewel").get()));
    rewindOverlay = Ref<AnimateSprite>(asAnimate(take("BonusRewind").get()));
    sparkleSprite = Ref<AnimateSprite>(asAnimate(take("BonusSparkle").get()));
    hammerSprite = Ref<Sprite>(asSprite(take("Hammer").get()));
    wandSprite = Ref<Sprite>(asSprite(take("Wand").get()));

    // The per-type tray backgrounds and counts, hidden, at the layer of "Discard".
    Ref<Image> back = adopt(new Image(String("+iPieceBack")));
    Ref<Image> digits = adopt(new Image(String("+inEnigmaNumbers")));
    for (int t = 0; t < Board::kTypeCount; ++t) {
        if (trayBacks[t]) removeSprite(trayBacks[t].get());
        if (trayNumbers[t]) removeSprite(trayNumbers[t].get());
        trayBacks[t] = adopt(new Sprite());
        trayBacks[t]->setImage(back.get());
        trayBacks[t]->setVisible(false);
        trayNumbers[t] = adopt(new NumberSprite(NumberSprite::PLAIN_DIGITS));
        trayNumbers[t]->setImage(digits.get());
        trayNumbers[t]->setAlign(1);
        trayNumbers[t]->setVisible(false);
        insertSprite(String(), trayBacks[t].get(), layerAt("Discard"));
        insertSprite(String(), trayNumbers[t].get(), layerAt("Discard"));
    }

    // The canvas parameters.
    const IntArray& p = getData();
    auto param = [&](int i, int def) { return i < p.size() ? p[i] : def; };
    // Coordinates are kept where sums of them cannot overflow, level limits within the level
    // offset table (levels 1..40), and the snap distance short enough that the placement test
    // stays a local search.
    auto coord = [&](int i, int def) { return Board::clampCoordinate(param(i, def)); };
    auto limit = [&](int i, int def) { return std::clamp(param(i, def), 1, 41); };
    queueBaseline = coord(0, queueBaseline);
    boardOriginX = coord(1, boardOriginX);
    boardOriginY = coord(2, boardOriginY);
    levelLimit[geometry::kRevealer] = limit(3, levelLimit[geometry::kRevealer]);
    levelLimit[geometry::kTraditional] = limit(4, levelLimit[geometry::kTraditional]);
    levelLimit[geometry::kEnigma] = limit(5, levelLimit[geometry::kEnigma]);
    levelLimit[geometry::kStrategery] = limit(6, levelLimit[geometry::kStrategery]);
    leftLimitX = coord(7, leftLimitX);
    snapDistance = std::clamp(param(8, snapDistance), 0, kMaxSnapDistance);
    trayY = coord(9, trayY);
    rightEdgeX = coord(10, rightEdgeX);
    wandReach = param(11, wandReach);
    queueGap = coord(12, queueGap);

    // The level offsets.
    std::vector<uint8_t> bytes;
    levelOffsets = geometry::LevelOffsets();
    if (readItem(String(geometry::levelOffsetsItemName()), bytes)) geometry::readLevelOffsets(bytes.data(), bytes.size(), levelOffsets);
}

bool SkeletonCanvas::readItem(const String& name, std::vector<uint8_t>& out) {
    out.clear();
    Ref<ResourceItem> item = adopt(findItem(name));
    if (!item) return false;
    const uint8_t* d = item->getData();
    const int n = item->getSize();
    if (d && n > 0) out.assign(d, d + n);
    return true;
}

int SkeletonCanvas::getLevelOffsetX(int m, int lvl) const {
    return m >= 0 && m < 4 && lvl >= 1 && lvl <= 40 ? levelOffsets.x[m][lvl] : 0;
}

int SkeletonCanvas::getLevelOffsetY(int m, int lvl) const {
    return m >= 0 && m < 4 && lvl >= 1 && lvl <= 40 ? levelOffsets.y[m][lvl] : 0;
}

// ---- land tables, names, images ----

bool SkeletonCanvas::loadLandTables(int n) {
    const std::vector<std::string> names = geometry::landItemNames(n);
    if (names.size() != 4) return false;  // no such land: the tables stay
    geometry::LandTables& t = board.tables();
    std::vector<uint8_t> bytes;
    int found = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!readItem(str(names[i]), bytes)) continue;
        ++found;
        if (i == 0) t.readPoints(bytes.data(), bytes.size());
        if (i == 1) t.readFishes(bytes.data(), bytes.size());
        if (i == 2) t.readFishTypes(bytes.data(), bytes.size());
        if (i == 3) t.readStoneTypes(bytes.data(), bytes.size());
    }
    if (found > 0) t.setLand(n);
    return found == 4;
}

int SkeletonCanvas::stoneTypeByName(const String& text) const { return board.tables().stoneTypeByName(stdstr(text)); }

String SkeletonCanvas::stoneImageName(int type) const { return str(board.tables().stoneImageName(type)); }

String SkeletonCanvas::rotationName(int type) const {
    const geometry::StoneType* s = board.tables().stone(type);
    return s ? str(s->rotationName + std::to_string(board.tables().land())) : String();
}

String SkeletonCanvas::cellImageName(int fish) const {
    return str(board.tables().cellImageName(board.tables().fishTypeOf(fish)));
}

Image* SkeletonCanvas::loadImage(const String& stem) {
    std::string key = geometry::pictureItemName(mode, stdstr(stem));
    auto it = imageCache.find(key);
    if (it != imageCache.end()) return it->second.get();
    Ref<Image> img = adopt(new Image(str("+" + key)));
    Image* lent = img.get();
    imageCache.emplace(key, std::move(img));
    return lent;
}

Board::ImageSource SkeletonCanvas::imageSource() {
    return [this](const std::string& stem) { return loadImage(str(stem)); };
}

// ---- drawing-list helpers ----

int SkeletonCanvas::layerAt(const char* name) {
    SpriteBase* s = findSprite(name);
    return s ? layerOf(s) : -1;
}

int SkeletonCanvas::layerAbove(const char* name) {
    const int i = layerAt(name);
    return i < 0 ? -1 : i + 1;
}

void SkeletonCanvas::insertAboveNumbers(SpriteBase* s) { insertSprite(String(), s, layerAbove("Numbers")); }

void SkeletonCanvas::moveBelow(SpriteBase* s, const char* name) {
    SpriteBase* target = findSprite(name);
    if (!s) return;
    if (!target) {
        insertSprite(s->name, s, -1);
        return;
    }
    int at = layerOf(target);
    const int cur = layerOf(s);
    if (cur >= 0 && cur < at) --at;
    insertSprite(s->name, s, at);
}

void SkeletonCanvas::showSprite(const char* name, bool on) {
    if (SpriteBase* s = findSprite(name)) s->setVisible(on);
}

void SkeletonCanvas::enableSprite(const char* name, bool on) {
    SpriteBase* s = findSprite(name);
    if (s && s->instanceOf("ButtonSprite")) static_cast<ButtonSprite*>(s)->setEnabled(on);
}

void SkeletonCanvas::takeOut(SpriteBase* s) {
    if (!s) return;
    Ref<SpriteBase> keep(s);
    {
        ObjectLock list(drawingList);
        const int i = drawingList->indexOf(s);
        if (i < 0) return;
        if (s->name.length() > 0 && getNameTable()->get(&s->name) == s) getNameTable()->remove(&s->name);
        drawingList->removeElementAt(i);
    }
    if (s->isVisible()) {
        Rectangle r = s->getBounds();
        if (r.width > 0) invalidate(&r);
    }
}

void SkeletonCanvas::removeCovers() {
    for (Ref<Sprite>& c : covers) {
        takeOut(c.get());
        c.reset();
    }
}

// ---- level set-up ----

void SkeletonCanvas::clearBoard() {
    ObjectLock hold(this);
    board.reset(board.capacity());
    tray.clear();
    stoneQueue.clear();
    placedStones.clear();
    heldStone.reset();
    discardShown.reset();
    solutions.clear();
    for (int t = 0; t < Board::kTypeCount; ++t) {
        if (trayBacks[t]) trayBacks[t]->setVisible(false);
        if (trayNumbers[t]) trayNumbers[t]->setVisible(false);
    }
    // The board's sprites leave the drawing list (between "bg" and "GameOver"), and so do the
    // effects and floating messages; each leaves its area to be repainted.
    std::vector<Ref<SpriteBase>> gone;
    {
        ObjectLock list(drawingList);
        // The two message templates stay (their copies, which may carry the same name, go).
        const SpriteBase* hits = findSprite("HitMessages");
        const SpriteBase* messages = findSprite("MessagesT");
        int from = layerAt("bg"), to = layerAt("GameOver");
        if (from < 0) from = 0;
        if (to < 0 || to < from) to = drawingList->size();
        for (int i = to - 1; i > from; --i) {
            auto* s = static_cast<SpriteBase*>(drawingList->elementAt(i));
            if (!s) continue;
            const bool message = s->instanceOf("MessageSprite") && s != hits && s != messages;
            if (message || s->instanceOf("FishkaSprite") || s->instanceOf("MeltSprite") || s->instanceOf("MagnifySprite")) {
                gone.emplace_back(s);
                drawingList->removeElementAt(i);
            }
        }
        for (Ref<SpriteBase>& e : effects) {
            const int i = drawingList->indexOf(e.get());
            if (i < 0) continue;
            gone.push_back(e);
            drawingList->removeElementAt(i);
        }
        for (Ref<SpriteBase>& e : floatingMessages) {
            const int i = drawingList->indexOf(e.get());
            if (i < 0) continue;
            gone.push_back(e);
            drawingList->removeElementAt(i);
        }
    }
    for (Ref<SpriteBase>& s : gone) {
        if (!s->isVisible()) continue;
        Rectangle r = s->getBounds();
        if (r.width > 0) invalidate(&r);
    }
    effects.clear();
    floatingMessages.clear();
    imageCache.clear();
}

void SkeletonCanvas::fillBag() { stoneBag.fill(board.tables(), land, level, random); }

std::string SkeletonCanvas::readFormationLevel() {
    std::vector<uint8_t> bytes;
    std::string item = geometry::levelItemName(mode, level);
    bool found = readItem(str(item), bytes);
    int levelX = getLevelOffsetX(mode, level), levelY = getLevelOffsetY(mode, level);
    if (picturePlay.active) {
        // The picture's own board, where it was laid out.
        item = "the picture's board";
        bytes.assign(picturePlay.formation.begin(), picturePlay.formation.end());
        found = !bytes.empty();
        levelX = picturePlay.offsetX;
        levelY = picturePlay.offsetY;
    }
    std::vector<geometry::FormationSlot> list =
        geometry::readFormation(bytes.data(), bytes.size(), geometry::formationGroupLimit(mode));
    board.reset(Board::kFormationCapacity);
    const int offX = Board::clampCoordinate((long long)levelX + boardOriginX);
    const int offY = Board::clampCoordinate((long long)levelY + boardOriginY);
    for (FishkaSprite* s : board.buildFormation(mode, list, offX, offY, imageSource())) insertAboveNumbers(s);
    if (!found) return "its board \"" + item + "\" is missing";
    if (board.slots().empty()) return "its board \"" + item + "\" holds no cell";
    return std::string();
}

std::string SkeletonCanvas::readPuzzleLevel() {
    std::vector<uint8_t> bytes;
    const std::string item = geometry::levelItemName(geometry::kEnigma, level);
    const bool found = readItem(str(item), bytes);
    geometry::Puzzle p = geometry::readPuzzle(bytes.data(), bytes.size());
    // The land named by the puzzle; any other value keeps the tables of the level before.
    std::string damage;
    if (*geometry::landName(p.land) && !loadLandTables(p.land))
        damage = std::string("the tables of ") + geometry::landName(p.land) + " are incomplete";
    land = board.tables().land();
    puzzleOffsetX = p.offsetX;
    puzzleOffsetY = p.offsetY;
    // The seven cover pictures, just above "BonusLeft" (cover 6 topmost).
    removeCovers();
    for (int i = 0; i < geometry::kCoverCount; ++i) {
        const geometry::PuzzleCover& c = p.covers[i];
        if (c.word.empty()) continue;
        Ref<Sprite> s = adopt(new Sprite());
        s->setImage(loadImage(str(c.word)));
        s->moveTo(Board::clampCoordinate((long long)boardOriginX + c.x), Board::clampCoordinate((long long)boardOriginY + c.y));
        s->setBlend(128, 128, 128, 128);
        s->setVisible(true);
        const int base = layerAt("BonusLeft");
        insertSprite(str(c.word), s.get(), base < 0 ? -1 : base + i + 1);
        covers[i] = s;
    }
    // The slots.
    board.reset(Board::kEnigmaCapacity);
    const int offX =
        Board::clampCoordinate((long long)getLevelOffsetX(geometry::kEnigma, level) + puzzleOffsetX + boardOriginX);
    const int offY =
        Board::clampCoordinate((long long)getLevelOffsetY(geometry::kEnigma, level) + puzzleOffsetY + boardOriginY);
    for (FishkaSprite* s : board.buildPuzzle(p.fishes, offX, offY, imageSource())) insertAboveNumbers(s);
    // The solution records and the tray: one entry per distinct tray type.  Records naming
    // types the land does not hold are left out (they could never be laid).
    const geometry::LandTables& t = board.tables();
    for (const geometry::PuzzleRecord& r : p.records) {
        if (!t.stone(r.trayType) || !t.stone(r.shownType)) continue;
        geometry::PuzzleRecord placed = r;
        placed.x = FishkaSprite::clampPosition(double(getLevelOffsetX(geometry::kEnigma, level)) + boardOriginX + r.x - 5.0);
        placed.y = FishkaSprite::clampPosition(double(getLevelOffsetY(geometry::kEnigma, level)) + boardOriginY + r.y - 5.0);
        solutions.push_back(placed);
        board.setTrayCount(r.trayType, board.trayCount(r.trayType) + 1);
        board.setStillToLay(r.trayType, board.stillToLay(r.trayType) + 1);
        bool known = false;
        for (const Ref<StoneEntry>& e : tray) known = known || e->type == r.trayType;
        if (known) continue;
        Ref<FishkaSprite> s = adopt(new FishkaSprite());
        s->setFrames(loadImage(stoneImageName(r.trayType)), 1, 1);
        s->trayType = r.trayType;
        tray.push_back(adopt(new StoneEntry(kNormal, r.trayType, s.get())));
    }
    layoutTray();
    if (!found) return "its puzzle \"" + item + "\" is missing";
    if (!damage.empty()) return damage;
    if (board.slots().empty() || tray.empty()) return "its puzzle \"" + item + "\" holds no " + (tray.empty() ? "stone" : "cell");
    return std::string();
}

void SkeletonCanvas::refuseLevel(const std::string& why) {
    const std::string text = "Level " + std::to_string(level) + " of " + kModeNames[mode] +
                             " cannot be played: " + why + ". Reinstall the game to restore its data.";
    levelMusicOn = false;
    clearBoard();
    removeCovers();
    // Back to the mode's map, as after choosing the mode from the menu (a program without a
    // map stays at the menu).
    setState(kMainMenu);
    if (MapScreenLink* map = linkOf<MapScreenLink>(findSprite("MapScreen"))) {
        showSprite("MapScreen", true);
        map->showForMode(mode);
    }
    platform::showMessageBox("Tesselar", text.c_str());
}

void SkeletonCanvas::layoutTray() {
    const int n = int(tray.size());
    if (n > 0) {
        const int w = 770 / n;
        for (int i = 0; i < n; ++i) {
            StoneEntry* e = tray[size_t(i)].get();
            FishkaSprite* s = e->sprite.get();
            const int centre = w / 2 + 15 + i * w;
            s->moveToExact(centre - s->getWidth() / 2, queueBaseline - s->getHeight());
            s->setVisible(true);
            if (layerOf(s) < 0) insertAboveNumbers(s);
            if (Sprite* b = getTrayBack(e->type)) {
                b->moveTo(centre - b->getWidth() / 2, trayY - b->getHeight() / 2 + 10);
                b->setVisible(true);
            }
            if (NumberSprite* num = getTrayNumber(e->type)) {
                num->moveTo(centre, trayY);
                num->setValue(board.trayCount(e->type));
                num->setVisible(true);
            }
        }
    }
    // The covers of the pictures already revealed.
    const int revealed = (level - 1) % 6;
    for (int i = 1; i <= revealed && i < geometry::kCoverCount; ++i)
        if (covers[i]) covers[i]->setVisible(false);
}

void SkeletonCanvas::startLevel(int n) {
    ObjectLock hold(this);
    // 1. Per-level state.
    misplacements = 0;
    rotatedThisLevel = false;
    level = n;
    timeCounter = 0;
    // A picture's level is played again by its retry; any other level ends it.
    if (picturePlay.active && (n != picturePlay.level || mode != picturePlay.mode)) picturePlay = PicturePlay();
    picturePlay.ticks = 0;
    if (SpriteBase* s = findSprite("TimePlayed"); s && s->instanceOf("NumberSprite")) static_cast<NumberSprite*>(s)->setValue(0);
    doorCounter = 200;
    scrollDebt = 0;
    rewindCredit = 0;
    discardUsed = false;
    scrollTotal = 0;
    // 2. Past the mode's last level: level 1.
    const int m = mode >= 0 && mode < 4 ? mode : 0;
    mode = m;
    if (level >= levelLimit[m] || level < 1) level = 1;
    // 3. The carried score.
    records.setUser(getSettings());
    score = picturePlay.active ? 0 : records.carriedScore(mode, level, levelFinished, score);
    scoreAtLevelStart = score;
    // 4. The game layout.
    for (const char* name : {"LevelComplete", "LevelPoints", "bg", "MoreGames", "Paused", "MenuFrameOne", "MenuFrameTwo", "MenuFrameThree",
                             "MenuFrameFour", "bPause"})
        showSprite(name, false);
    showSprite("bPause", true);
    enableSprite("bPause", true);
    for (const char* name : {"bResume", "StartTraditional", "StartPuzzle", "StartStrategy", "StartAction", "ArtPreviewBack",
                             "ArtPreview", "Intro", "bInstructions", "bOptions", "Scores", "Quit", "bPictures", "Pictures"})
        showSprite(name, false);
    for (const char* name : {"InterfaceBottom", "InterfaceBottomMiddle", "InterfaceBottomBottom", "InterfaceTop", "InterfaceRight",
                             "InterfaceLeft", "ModeNames"})
        showSprite(name, true);
    if (SpriteBase* s = findSprite("ModeNames"); s && s->instanceOf("AnimateSprite")) static_cast<AnimateSprite*>(s)->setFrame(mode);
    enableSprite("bQuit", true);
    // The level and the score shown (the menu hid both).
    if (SpriteBase* s = findSprite("Level"); s && s->instanceOf("NumberSprite")) {
        static_cast<NumberSprite*>(s)->setValue(level);
        s->setVisible(true);
    }
    if (SpriteBase* s = findSprite("Score"); s && s->instanceOf("NumberSprite")) {
        static_cast<NumberSprite*>(s)->setValue(score);
        s->setVisible(true);
    }
    scoreCounter.reset(score);
    showSprite("bResetPuzzle", false);
    showSprite("bHint", false);
    showSprite("Discard", true);
    SpriteBase* discard = findSprite("Discard");
    SpriteBase* door = findSprite("DiscardDoor");
    if (discard && door && discard->instanceOf("Sprite") && door->instanceOf("Sprite")) {
        Sprite* d = static_cast<Sprite*>(discard);
        Sprite* o = static_cast<Sprite*>(door);
        o->moveTo(d->getX() - o->getWidth(), d->getY());  // open: beside the discard
        o->setVisible(true);
    }
    showSprite("DiscardFrame", true);
    // 5. An empty board.
    clearBoard();
    removeCovers();
    // 6. The land; the feed buttons.
    land = 1;
    if (mode != geometry::kEnigma) {
        const int l = picturePlay.active ? picturePlay.land : geometry::landOfLevel(mode, level);
        if (l > 0) land = l;
    }
    // Enabled (or disabled) first, then shown or hidden: disabling a button shows its disabled
    // look, and the other mode's button would stand greyed over this one's.
    const bool feeds = mode == geometry::kTraditional || mode == geometry::kRevealer;
    enableSprite("bFeed", feeds);
    showSprite("bFeed", feeds);
    enableSprite("bScroll", mode == geometry::kStrategery);
    showSprite("bScroll", mode == geometry::kStrategery);
    // 7. The board.
    feedCountdown = 100;
    std::string damage;
    if (mode == geometry::kEnigma) {
        damage = readPuzzleLevel();
    } else if (!loadLandTables(land)) {
        damage = std::string("the tables of ") + geometry::landName(land) + " are incomplete";
    } else {
        damage = readFormationLevel();
    }
    if (!damage.empty()) {
        refuseLevel(damage);
        return;
    }
    // 8. The tool chance.
    toolChance = 5;
    // 9. Enigma's own controls.
    if (mode == geometry::kEnigma) {
        enigmaTicks = 0;
        for (const char* name : {"Discard", "DiscardFrame", "DiscardDoor"}) showSprite(name, false);
        for (const char* name : {"bResetPuzzle", "bHint"}) {
            showSprite(name, true);
            enableSprite(name, true);
        }
        showSprite("TimePlayed", true);
    }
    // 10. The bag and the first stones.
    fillBag();
    if (feeds) dealStone();
    if (mode == geometry::kStrategery)
        for (int i = 0; i < 35; ++i) dealStone();
    // A level that cannot be played as stored is not entered: no stone to deal, or a picture
    // of its board or stones missing.
    if (mode != geometry::kEnigma && stoneQueue.empty()) damage = "no stone of its land can be dealt";
    for (const auto& [stem, image] : imageCache)
        if (damage.empty() && !image->isLoaded()) damage = "its picture \"" + stem + "\" is missing";
    if (!damage.empty()) {
        refuseLevel(damage);
        return;
    }
    // 11. The mode's running counters, from the settings store.
    records.loadStatistics(mode);
    // 12. The music.
    startLevelMusic();
    // 13. Playing, with the level's background picture.
    setState(kPlaying);
    SpriteBase* bg = findSprite("TraditionalBG");
    if (bg) bg->setVisible(false);
    const int picture = geometry::backgroundPicture(mode, level);
    if (bg && bg->instanceOf("Sprite") && getState() == kPlaying && picturePlay.active) {
        static_cast<Sprite*>(bg)->setImage(picturePlay.background.get());
        bg->setVisible(true);
    } else if (bg && bg->instanceOf("Sprite") && getState() == kPlaying && picture > 0) {
        static_cast<Sprite*>(bg)->setImage(loadImage(str(geometry::backgroundItemName(mode, level))));
        bg->setVisible(true);
    }
}

void SkeletonCanvas::startLevelMusic() {
    // The archive's music items are modules: the level's piece goes through the music player,
    // as the menu's does.
    playMusic(str("+" + geometry::levelMusicItemName(level)));
    levelMusicOn = true;
}

AudioClip* SkeletonCanvas::getLevelMusic() const { return levelMusicOn ? music.get() : nullptr; }

// ---- the hidden mode's saved boards ----

void SkeletonCanvas::saveFormation() {
    ObjectLock hold(this);
    std::vector<FormationRecord> stones;
    for (const Ref<StoneEntry>& e : placedStones) {
        if (!e->sprite) continue;
        stones.push_back({e->type, int(e->sprite->getPosX()), int(e->sprite->getPosY()), e->slot});
    }
    ::saveFormation(getSettings(), mode, level, stones);
}

void SkeletonCanvas::loadFormation() {
    ObjectLock hold(this);
    std::vector<FormationRecord> stones;
    if (!::loadFormation(getSettings(), mode, level, stones)) return;  // nothing (sound) stored
    // Every laid stone comes off the board (no tool is used up doing so).
    for (const Ref<StoneEntry>& e : placedStones) {
        board.removeStone(*e);
        if (e->sprite) takeOut(e->sprite.get());
    }
    placedStones.clear();
    // The stored stones are laid again where they stood, without the placement test.
    for (const FormationRecord& r : stones) {
        if (!Board::inRange(r.type) || stoneImageName(r.type).length() == 0) continue;
        Ref<FishkaSprite> s = adopt(new FishkaSprite());
        s->trayType = r.type;
        s->setFrames(loadImage(stoneImageName(r.type)), 1, 1);
        s->moveToExact(r.x, r.y);
        s->setVisible(true);
        Ref<StoneEntry> e = adopt(new StoneEntry(kNormal, r.type, s.get()));
        e->slot = r.slot;
        insertAboveNumbers(s.get());
        moveBelow(s.get(), "InterfaceRight");
        placeStone(e.get());
        placedStones.push_back(e);
    }
}

// ---- rules ----

void SkeletonCanvas::dealStone() {
    ObjectLock hold(this);
    // 1. The next type, refilling an empty bag.
    if (stoneBag.empty()) fillBag();
    const int t = stoneBag.take();
    if (t < 0) return;  // the land holds none of its recipe's types
    // 2. The entry, at the end of the queue.
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    s->trayType = t;
    Ref<StoneEntry> e = adopt(new StoneEntry(kNormal, t, s.get()));
    stoneQueue.push_back(e);
    // 3. Where it enters.
    const bool far = mode == geometry::kEnigma || mode == geometry::kStrategery;
    const double x = far ? 810.0 * double(stoneQueue.size()) : 805.0;
    // 4. Perhaps a tool in its place.
    const int h = random.nextInt(500);
    Image* img = nullptr;
    if (h <= 4 * toolChance && wandSprite) {
        e->kind = kWand;
        img = wandSprite->getImage();
    } else if (h <= 6 * toolChance && hammerSprite && (mode == geometry::kTraditional || mode == geometry::kRevealer)) {
        e->kind = kHammer;
        img = hammerSprite->getImage();
    } else {
        img = loadImage(stoneImageName(t));
    }
    s->setFrames(img, 1, 1);
    // 5. Standing on the queue's baseline, above "Numbers".
    s->moveToExact(x, queueBaseline - s->getHeight());
    insertAboveNumbers(s.get());
    // 6. Strategery's queue closes up.
    if (mode == geometry::kStrategery) layoutQueue();
}

void SkeletonCanvas::layoutQueue() {
    double next = 160.0;
    for (const Ref<StoneEntry>& e : stoneQueue) {
        if (e.get() == heldStone.get()) continue;
        FishkaSprite* s = e->sprite.get();
        s->moveToExact(s->getPosX(), queueBaseline - s->getHeight());
        s->setGlideTarget(next, 0);
        next += s->getWidth() + 2.0;
    }
}

bool SkeletonCanvas::fitsAt(StoneEntry* entry) {
    if (!entry || entry->kind != kNormal) return false;
    return board.fitsAt(*entry, snapDistance);
}

void SkeletonCanvas::placeStone(StoneEntry* entry) {
    if (!entry) return;
    ObjectLock hold(this);
    Board::Laid laid = board.placeStone(*entry, mode);
    for (FishkaSprite* slot : laid.covered)
        if (slot->getOverlay()) collectBonus(slot);
    score += laid.points;
}

void SkeletonCanvas::collectBonus(FishkaSprite* slot) {
    AnimateSprite* o = slot->getOverlay();
    if (!o) return;
    ++records.coins;
    if (o == jewelOverlay.get()) {
        showHitMessage(1, slot->getX(), slot->getY());  // 250 points, the star and the sound
    } else if (o == rewindOverlay.get()) {
        playSound(4);
        scrollDebt -= 50;
        for (const Ref<FishkaSprite>& s : board.slotSprites()) s->setBlend(128, 250, 250, 250);
    }
    slot->dropOverlay();  // collected once
}

void SkeletonCanvas::removeStone(StoneEntry* entry) {
    if (!entry) return;
    ObjectLock hold(this);
    Ref<StoneEntry> keep(entry);
    board.removeStone(*entry);
    entry->sprite->setVisible(false);
    eraseEntry(placedStones, entry);
    if (mode != geometry::kEnigma && heldStone) {
        // The hammer that did this is used up.
        heldStone->sprite->setVisible(false);
        eraseEntry(stoneQueue, heldStone.get());
        heldStone.reset();
        dealStone();
        if (mode == geometry::kStrategery) layoutQueue();
    }
}

void SkeletonCanvas::rotateStone(StoneEntry* entry, int mouseX, int mouseY) {
    if (!entry || entry->kind != kNormal) return;
    ObjectLock hold(this);
    const int next = board.tables().rotationOf(entry->type);
    if (next < 0) return;  // its rotation names no type: it stays as it is
    entry->type = next;
    FishkaSprite* s = entry->sprite.get();
    s->setFrames(loadImage(stoneImageName(next)), 1, 1);
    s->setGlideTarget(0, 0);
    s->moveToExact(mouseX - s->getWidth() / 2, mouseY - s->getHeight() / 2);
    rotatedThisLevel = true;
    playSound(13);
}

void SkeletonCanvas::animateScore() {
    const int shown = scoreCounter.advance(score);
    if (SpriteBase* s = findSprite("Score"); s && s->instanceOf("NumberSprite")) {
        static_cast<NumberSprite*>(s)->setValue(shown);
        s->setVisible(true);
    }
    if (mode == geometry::kEnigma) showEnigmaClock();
}

int SkeletonCanvas::getEnigmaSeconds() const { return enigma_clock::seconds(enigmaTicks, getFramePeriod()); }

void SkeletonCanvas::showEnigmaClock() {
    const int seconds = getEnigmaSeconds();
    if (seconds == timeCounter) return;
    timeCounter = seconds;
    if (SpriteBase* s = findSprite("TimePlayed"); s && s->instanceOf("NumberSprite"))
        static_cast<NumberSprite*>(s)->setValue(timeCounter);
}

bool SkeletonCanvas::layHeldStone(int clickY) {
    ObjectLock hold(this);
    StoneEntry* e = heldStone.get();
    if (!e || e->kind != kNormal) return false;
    if (!fitsAt(e)) {
        if (clickY < 543) {
            // Refused: the sound, and the stone turns red for a moment.
            playSound(9);
            ++misplacements;
            if (e->sprite) e->sprite->showRefusal();
        }
        return false;
    }
    Ref<StoneEntry> keep(e);
    playSound(3);
    ++rewindCredit;
    if (mode == geometry::kStrategery) scrollDebt += (level - 1) % 5 + 2 * ((level - 1) / 10) + 10;
    moveBelow(e->sprite.get(), "InterfaceRight");
    placeStone(e);
    eraseEntry(stoneQueue, e);
    placedStones.push_back(keep);
    heldStone.reset();
    if (mode == geometry::kStrategery) dealStone();
    return true;
}
