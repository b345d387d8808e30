/*
 * Runs the game's screens on one canvas: setState records the previous state and calls the
 * matching enter routine, which shows and hides sprites found by name in the loaded data. tick
 * dispatches to a per-state routine, and the level-complete sequence moves through a wait, the
 * mode's finish, the banner phases and then the map, the victory or the next level. Mouse presses
 * are tried in a fixed order: the mode's own clicks, the discard, the stone in hand, the queue,
 * the map, the dialogs, then the state's buttons. loadResources must run before onDataLoaded: the
 * first sets kLoading and starts the menu music, the second ends in kMainMenu. Most entry points
 * hold the canvas's ObjectLock while they read or change the shared state.
 */
#include "game/SkeletonCanvas.h"

#include <cstdio>    // the web page not opened, on standard error
#include <typeinfo>  // stand-in dialogs

#include "audio/AudioClip.h"
#include "core/Class.h"
#include "game/flow/ScreenLinks.h"
#include "gfx/Image.h"
#include "resources/DataLoader.h"
#include "resources/User.h"
#include "shell/Cursor.h"
#include "shell/Event.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "game/modes/BonusRules.h"
#include "game/modes/EnigmaClock.h"
#include "sprites/DialogSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/RectSprite.h"

DEFINE_CREATABLE_CLASS(SkeletonCanvas, GameCanvas2)

namespace {

// The main-menu buttons shown and enabled on entering the menu.
const char* const kMenuButtons[] = {"bInstructions", "bOptions",     "Scores",      "Quit",
                                    "StartStrategy", "StartAction", "StartPuzzle", "StartTraditional",
                                    "bPictures"};

// The sprites of the playing screen that hideGameInterface hides.
const char* const kGameSprites[] = {
    "ArtPreviewBack", "ArtPreview",   "MenuDim2",     "HintFade",  "Dim",
    "MenuDim",        "InterfaceBottom", "InterfaceBottomMiddle", "InterfaceBottomBottom",
    "InterfaceTop",   "InterfaceRight",  "InterfaceLeft",   "DiscardDoor", "DiscardFrame",
    "BonusBack",      "BonusLeft",    "Paused",       "Discard",   "TimePlayed",
    "LevelComplete",  "GameOver",     "TraditionalBG"};
// The order here is also the order barButtons hands to the pause bar. hideGameInterface disables
// and hides every entry.
const char* const kGameButtons[] = {"bResetPuzzle", "bHint", "bResume", "bFeed", "bScroll", "bQuit", "bPause"};

// The finished level's banner and the points drawn on it.
const char* const kBanner = "LevelComplete";
const char* const kBannerPoints = "LevelPoints";
// The number of fade steps used both to fade the banner and its points in and to fade them out.
const int kBannerFade = 8;

// The main-menu start buttons, the mode each starts and the "Intro" frame over it.
struct StartButton {
    // The name of the button sprite, tested with buttonHit.
    const char* name;
    // The mode number chooseMode passes on to setMode.
    int mode;
    // mouseMoveGame shows this frame of "Intro" while the pointer is over the button, and frame 0
    // when it is over none of them.
    int introFrame;
};
// Each button's mode number is also the topic number enterInstructions shows during a game; topic
// 4 is the one shown from the menu.
const StartButton kStartButtons[] = {
    {"StartTraditional", 0, 1}, {"StartPuzzle", 1, 4}, {"StartStrategy", 2, 3}, {"StartAction", 3, 2}};

// The slideshow: first picture after 250 idle ticks, a fade-out every 200.
const int kPreviewStart = 250;
// At every multiple of this idle count from kPreviewStart on (400, 600, ...), the shown picture
// starts fading out; the next one appears once it is fully transparent.
const int kPreviewPeriod = 200;
const int kPreviewFade = 20;
// Pictures are numbered from 1 to this count. tickMainMenu steps from picture n to ((n + 10) % 30)
// + 1, so 5 leads to 16 and 20 leads to 1.
const int kPreviewPictures = 30;
// showPreview clips the picture to a rectangle of this size, placed at the preview sprite's
// position.
const int kPreviewClipW = 457, kPreviewClipH = 357;

// Function keys arrive as 1000 + their key code.
const int kKeyF1 = 1000 + 112;

}  // namespace

SkeletonCanvas::SkeletonCanvas() = default;

// Stops the one music player so nothing keeps playing once the canvas is gone.
SkeletonCanvas::~SkeletonCanvas() {
    if (music) music->stop();
}

void SkeletonCanvas::init(const String& dir, User* user, const String& name, int opt) {
    // An empty data name falls back to "Skeleton.dat".
    GameCanvas2::init(dir, user, name.length() > 0 ? name : String("Skeleton.dat"), opt);
}

// Only sets the flag. The next tick acts on it by pausing a running game or the music.
void SkeletonCanvas::onDeactivate() { setDeactivated(true); }

// ---- named sprites ----------------------------------------------------------------------------

Sprite* SkeletonCanvas::namedSprite(const char* name) {
    // Returns null both when no sprite has the name and when it is not a Sprite. namedButton,
    // namedDialog and namedAnimate follow the same pattern for their classes.
    SpriteBase* s = findSprite(name);
    return s && s->instanceOf("Sprite") ? static_cast<Sprite*>(s) : nullptr;
}

ButtonSprite* SkeletonCanvas::namedButton(const char* name) {
    SpriteBase* s = findSprite(name);
    return s && s->instanceOf("ButtonSprite") ? static_cast<ButtonSprite*>(s) : nullptr;
}

DialogSprite* SkeletonCanvas::namedDialog(const char* name) {
    SpriteBase* s = findSprite(name);
    return s && s->instanceOf("DialogSprite") ? static_cast<DialogSprite*>(s) : nullptr;
}

void SkeletonCanvas::showNamed(const char* name, bool on) {
    if (SpriteBase* s = findSprite(name)) s->setVisible(on);
}

// A button is enabled and shown, or disabled and hidden, together, so a hidden button can never be
// clicked. Any other sprite only has its visibility changed.
void SkeletonCanvas::enableNamed(const char* name, bool on) {
    if (ButtonSprite* b = namedButton(name)) {
        b->setEnabled(on);
        b->setVisible(on);
    } else {
        showNamed(name, on);  // a plain sprite ("bg") is only shown
    }
}

bool SkeletonCanvas::buttonHit(const char* name, int x, int y) {
    ButtonSprite* b = namedButton(name);
    // A hidden button never counts as hit, so a click on its area falls through to whatever is
    // tested next.
    return b && b->isVisible() && b->isHit(x, y);
}

// ---- music ------------------------------------------------------------------------------------

void SkeletonCanvas::playMusic(const String& name) {
    // Cleared even when no player exists.
    levelMusicOn = false;
    if (!music) return;
    // The volume the options dialog last stored.
    if (User* u = getSettings()) musicVolume = GameRecords::musicVolume(u);
    // Stopping first ends the old track before the new one is loaded into the same player.
    music->stop();
    music->load(name, AudioClip::kModule);
    // The volume is read again on each call, so a change made in the options applies to the next
    // track.
    music->setVolume(musicVolume);
    music->loop();
    musicPlaying = true;
}

// One player for the menu's, the levels' and the victory's music.
AudioClip* SkeletonCanvas::currentMusic() const { return music.get(); }

void SkeletonCanvas::pauseMusic() {
    if (AudioClip* m = currentMusic()) m->pause();
    // Cleared even when no player exists, so the flag always follows the request.
    musicPlaying = false;
}

void SkeletonCanvas::resumeMusic() {
    if (AudioClip* m = currentMusic()) m->loop();  // a paused clip goes on where it stopped
    // Set even when no player exists, matching pauseMusic.
    musicPlaying = true;
}

void SkeletonCanvas::stopMusic() {
    if (AudioClip* m = currentMusic()) m->stop();
    musicPlaying = false;
}

bool SkeletonCanvas::loadResources() {
    ObjectLock hold(this);
    User* user = getSettings();
    // Both volumes fall back to 128 for music and 255 for effects when there are no settings.
    musicVolume = user ? user->readInt(String("VOLUMEMUSIC"), 128) : 128;
    effectsVolume = user ? user->readInt(String("VOLUMEFX"), 255) : 255;
    records.setUser(user);
    music = adopt(new AudioClip());
    // The menu music starts here, while loading. enterMainMenu skips restarting it when the
    // previous state is kLoading.
    playMusic(String("+musicmenu"));
    // The state is set last, so the state recorded as previous on entering the main menu is
    // kLoading.
    setState(kLoading);
    return true;
}

Object* SkeletonCanvas::createControl(const String& typeSpec, IntArray& params, ImageArray& images,
                                      DataLoader* loader) {
    // A spec such as "Foo:a,b", whose part before the colon names no known class, is built as
    // "DialogSprite:a,b" with the same suffix.
    int colon = typeSpec.indexOf(':');
    // colon > 0 leaves a spec with no colon, or one starting with a colon, to the base class. So
    // does a call without a loader.
    if (colon > 0 && loader && !Class::forName(typeSpec.substring(0, colon)))
        return loader->createSprite(concat(String("DialogSprite"), typeSpec.substring(colon)), params, images, loader);
    return GameCanvas2::createControl(typeSpec, params, images, loader);
}

// ---- loading done -----------------------------------------------------------------------------

void SkeletonCanvas::onDataLoaded(DataLoader* loader) {
    ObjectLock hold(this);
    // The base loads the sprites first; every lookup below needs them.
    GameCanvas2::onDataLoaded(loader);
    // Kept as a reference so the slideshow keeps working with the sprite without looking it up on
    // each tick.
    artPreview = Ref<Sprite>(namedSprite("ArtPreview"));
    // The tools' pictures, the bonus overlays, the tray sprites, the canvas parameters and the
    // level offsets.
    onBoardDataLoaded(loader);
    // Applies the stored effects volume to every loaded sound.
    for (int i = 0; i < getSounds().size(); ++i)
        if (AudioClip* c = getClip(i)) c->setVolume(effectsVolume);
    User* user = getSettings();
    records.setUser(user);
    if (OptionsLink* options = linkOf<OptionsLink>(findSprite("Options"))) {
        // The options set the volume of the music player and the full-screen switch of the
        // frame; dragging the effects knob loops the button sound.
        options->setUser(user);
        options->setWindow(parentFrame());
        if (music) options->addMusicClip(music.get());
        // Clip 2 is also the sound played on each dialog and map button click.
        options->setEffectSample(getClip(2));
    }
    showNamed("Options", false);
    showNamed("HintFade", false);
    showNamed("hsdlg", false);
    if (StatisticsLink* stats = linkOf<StatisticsLink>(findSprite("hsdlg"))) stats->setUser(user);
    for (const char* name : {"Score", "Level"})
        if (SpriteBase* s = findSprite(name); s && s->instanceOf("NumberSprite"))
            static_cast<NumberSprite*>(s)->setMode(1);
    // The Enigma clock shows minutes and seconds from the first second on ("0:57").
    if (SpriteBase* s = findSprite("TimePlayed"); s && s->instanceOf("NumberSprite"))
        static_cast<NumberSprite*>(s)->setClockDigits(enigma_clock::kClockDigits);
    if (MapScreenLink* map = linkOf<MapScreenLink>(findSprite("MapScreen"))) map->setUser(user);
    // Set last: since the state is still kLoading here, enterMainMenu does not restart the music
    // loadResources already began.
    setState(kMainMenu);
}

// ---- states -----------------------------------------------------------------------------------

void SkeletonCanvas::setState(int k) {
    // Serialised with tick and the input handlers, which all hold the same lock.
    ObjectLock hold(this);
    // Recorded before the enter routine runs, because several of them read previousState to decide
    // what to show. Entering the same state again overwrites it with that same state.
    previousState = state;
    state = k;
    switch (k) {
    case kPlaying: enterPlaying(); break;
    case kPaused: enterPaused(); break;
    case kExitDialog: enterExitDialog(); break;
    case kInstructions: enterInstructions(); break;
    case kMainMenu: enterMainMenu(); break;
    case kOptions: enterOptions(); break;
    case kGameOver: enterGameOver(); break;
    case kScores: enterScores(); break;
    case kLevelComplete: enterLevelComplete(); break;
    // kLoading and any other unlisted state only change the state number.
    default: break;
    }
}

void SkeletonCanvas::enterPlaying() {
    showHeldStone(true);
    resumeMusic();
    // Re-enables the two Enigma buttons that enterPaused greys out; togglePause restores the bar
    // just before calling setState.
    if (mode == geometry::kEnigma) {
        if (ButtonSprite* b = namedButton("bResetPuzzle")) b->setEnabled(true);
        if (ButtonSprite* b = namedButton("bHint")) b->setEnabled(true);
    }
}

void SkeletonCanvas::showHeldStone(bool on) {
    // Does nothing when no stone is in hand.
    if (heldStone && heldStone->sprite) heldStone->sprite->setVisible(on);
}

void SkeletonCanvas::fadeOut(AnimateSprite* s, int alpha, int steps) {
    if (!s) return;
    // A sprite without a blend gets the neutral 128 blend first, so the fade starts from full
    // opacity.
    if (!s->getBlend()) s->setBlend(128, 128, 128, 128);
    s->fadeTo(alpha, steps);
}

AnimateSprite* SkeletonCanvas::namedAnimate(const char* name) {
    SpriteBase* s = findSprite(name);
    return s && s->instanceOf("AnimateSprite") ? static_cast<AnimateSprite*>(s) : nullptr;
}

// The buttons come in kGameButtons order. A missing button is kept as a null entry, so the
// positions stay matched.
std::vector<ButtonSprite*> SkeletonCanvas::barButtons() {
    std::vector<ButtonSprite*> bar;
    for (const char* name : kGameButtons) bar.push_back(namedButton(name));
    return bar;
}

void SkeletonCanvas::enterPaused() {
    // The bar as the game showed it comes back on resume (entering again from a dialog opened
    // over the pause keeps what was remembered then).
    if (previousState == kPlaying) {
        returnState = kPlaying;
        pauseBar.remember(barButtons());
    }
    // Drops any drag in progress, so releasing the mouse while paused does not lay a stone.
    dragRule.cancel();
    pauseMusic();
    showNamed("Dim", true);
    enableNamed("bResume", true);
    showNamed("Paused", true);
    // Swaps the pause button for the resume button.
    enableNamed("bPause", false);
    // Enigma's own buttons are greyed out while paused; in other modes they stay hidden.
    PauseBar::disableInPlace(namedButton("bResetPuzzle"));
    PauseBar::disableInPlace(namedButton("bHint"));
}

void SkeletonCanvas::enterExitDialog() {
    showHeldStone(false);
    pauseMusic();
    showNamed("ExitDialog", true);
    showNamed("Dim", true);
    showNamed("MenuDim", true);
    if (ExitDialogLink* d = linkOf<ExitDialogLink>(findSprite("ExitDialog")))
        d->setEndCurrentEnabled(previousState != kMainMenu);
}

void SkeletonCanvas::enterInstructions() {
    pauseMusic();
    // From the menu, topic 4 is shown. From anywhere else the current mode's topic is shown, 0 to
    // 3 as in kStartButtons.
    const int topic = previousState == kMainMenu ? 4 : mode;
    if (InstructionsLink* d = linkOf<InstructionsLink>(findSprite("Instructions"))) d->showTopic(topic);
    showNamed("Instructions", true);
}

void SkeletonCanvas::enterMainMenu() {
    // Resetting picturePlay makes saveStatistics and advanceAfterLevel treat later levels as the
    // mode's own again.
    picturePlay = PicturePlay();  // a picture's game ends here too
    pauseBar.clear();
    dragRule.cancel();
    clearBoard();
    for (const char* name : {"Intro", "bg"})
        if (Sprite* s = namedSprite(name)) s->resume();
    User* user = getSettings();
    // The link is shown only while SHOWLINK is 1, which is also the value used when the settings
    // are missing or the key is absent.
    bool link = (user ? user->readInt(String("SHOWLINK"), 1) : 1) == 1;
    enableNamed("MoreGames", link);
    // Coming back from a game or dialog restarts the menu music. After loading, the music
    // loadResources started keeps playing.
    if (previousState != kLoading) playMusic(String("+musicmenu"));
    showNamed("MapScreen", false);
    removeCovers();
    hideGameInterface();
    if (SpriteBase* s = findSprite("ModeNames"); s && s->instanceOf("AnimateSprite")) {
        static_cast<AnimateSprite*>(s)->setFrame(7);
        s->setVisible(true);
    }
    for (const char* name : {"MenuFrameOne", "MenuFrameTwo", "MenuFrameThree", "MenuFrameFour"}) showNamed(name, true);
    for (const char* name : {"ToolTipDiscard", "ToolTipRotate", "trophy"}) showNamed(name, false);
    showNamed("Intro", true);
    showNamed("bg", true);
    for (const char* name : kMenuButtons) enableNamed(name, true);
    // Restarts the slideshow countdown in tickMainMenu from zero.
    menuIdle = 0;
}

void SkeletonCanvas::enterOptions() {
    showNamed("Dim", true);
    // Over a game the second dim layer is added here. From the menu, mainMenuClick shows
    // "MenuDim2" instead.
    if (previousState != kMainMenu) showNamed("MenuDim", true);
    pauseMusic();
    // The dialog takes its values from the settings each time it opens.
    if (OptionsLink* o = linkOf<OptionsLink>(findSprite("Options"))) o->syncFromSettings();
    showNamed("Options", true);
}

void SkeletonCanvas::enterGameOver() {
    // Saved while the state is already kGameOver, so the facts record the level as not complete.
    saveStatistics();
    pauseMusic();
    // Every queued stone bursts where it stands.
    const int below = layerAt("MapScreen");
    for (const Ref<StoneEntry>& e : stoneQueue) {
        FishkaSprite* s = e->sprite.get();
        if (!s) continue;
        s->setVisible(false);
        Ref<MagnifySprite> burst = adopt(new MagnifySprite());
        burst->setSource(s->getImage());
        burst->moveTo(s->getX(), s->getY());
        burst->startMagnify(40 + random.nextInt(20), true, 128, 0, 0.0, 160, false, 100);
        burst->setVisible(true);
        insertSprite(String(), burst.get(), below < 0 ? -1 : below);
        // Keeping each burst in effects holds a reference, so the sprite stays alive after the
        // local Ref goes.
        effects.push_back(Ref<SpriteBase>(burst.get()));
    }
    // Drops the stone in hand along with its queue entry's reference.
    heldStone.reset();
    // The dialog's words fit how much of the board was filled.
    if (GameOverLink* over = linkOf<GameOverLink>(findSprite("GameOver"))) over->showBoardFilled(boardFilledPercent());
    showNamed("GameOver", true);
    playSound(1);
}

void SkeletonCanvas::enterScores() {
    // Only opened from the menu. From any other state the state still becomes kScores, because
    // setState already set it, but nothing is shown.
    if (previousState != kMainMenu) return;
    if (StatisticsLink* s = linkOf<StatisticsLink>(findSprite("hsdlg"))) s->showStats(mode);
    showNamed("hsdlg", true);
}

void SkeletonCanvas::enterLevelComplete() {
    // Set before anything else. The reset button, "Start", "retry" and the map's Start clear it
    // again.
    levelFinished = true;
    if (picturePlay.active) {
        // A picture's level keeps its own best, apart from the mode's records.
        savePictureBest();
    } else {
        // The records of the level; the next level is open on the map and its start carries
        // this level's score on.
        saveStatistics();
        records.raiseHighestLevel(mode, level);
        records.saveLevelResult(mode, level, score);
    }
    stopMusic();
    // Enigma uses sound 11 and the other modes sound 6.
    playSound(mode == geometry::kEnigma ? 11 : 6);
    for (const Ref<StoneEntry>& e : tray)
        if (e->sprite) e->sprite->setVisible(false);
    for (int t = 0; t < Board::kTypeCount; ++t) {
        if (trayBacks[t]) trayBacks[t]->setVisible(false);
        if (trayNumbers[t]) trayNumbers[t]->setVisible(false);
    }
    bannerPhase = 0;
    bannerHeld = 0;
    bannerClicked = false;
    dragRule.cancel();
    coverSparkled = false;
    if (mode == geometry::kEnigma) {
        // Matches the 25-step fade below: tickLevelComplete counts these ticks down before it goes
        // on.
        completionDelay = 25;
        for (const Ref<StoneEntry>& e : placedStones) {
            e->sprite->setBlend(128, 128, 128, 128);
            e->sprite->fadeTo(0, 25);
        }
        for (const Ref<FishkaSprite>& slot : board.slotSprites()) fadeOut(slot.get(), 0, 25);
    } else if (mode == geometry::kTraditional) {
        // Traditional stones stay visible but lose their brightness.
        for (const Ref<StoneEntry>& e : placedStones) e->sprite->bright = false;
    }
}

// Only acts in kPlaying or kPaused. In any other state a pause request does nothing.
void SkeletonCanvas::togglePause() {
    ObjectLock hold(this);
    if (state == kPlaying) {
        pauseMusic();
        showHeldStone(false);
        setState(kPaused);
    } else if (state == kPaused) {
        showHeldStone(true);
        resumeMusic();
        showNamed("Dim", false);
        // The bar is restored before setState, so enterPlaying's Enigma re-enable applies on top
        // of the restored buttons.
        pauseBar.restore();
        enableNamed("bResume", false);
        enableNamed("bPause", true);
        showNamed("Paused", false);
        // returnState is set in enterPaused only when the pause came from kPlaying.
        setState(returnState);
    }
}

void SkeletonCanvas::hideGameInterface() {
    for (const char* name : kGameSprites) showNamed(name, false);
    showNamed(kBannerPoints, false);
    for (const char* name : kGameButtons) enableNamed(name, false);
    // Zeroes the two counters as well as hiding them, so the next game does not briefly show the
    // old values.
    for (const char* name : {"Level", "Score"}) {
        if (SpriteBase* s = findSprite(name); s && s->instanceOf("NumberSprite"))
            static_cast<NumberSprite*>(s)->setValue(0);
        showNamed(name, false);
    }
}

// ---- the tick ---------------------------------------------------------------------------------

void SkeletonCanvas::tick() {
    ObjectLock hold(this);
    // Counts every tick in every state. tickPlaying uses it to space its checks (every 75 and
    // every 20 ticks).
    ++gameTicks;
    if (isDeactivated()) {
        if (state == kPlaying) togglePause();
        else pauseMusic();
        // During kLevelComplete the flag stays set, so the music is paused again on every tick
        // until the state changes.
        if (state != kLevelComplete) setDeactivated(false);
    }
    // Polls the web page opened from the menu, so its outcome is reported even after the click is
    // long done.
    reportWebPage();
    tickPictures();
    switch (state) {
    case kLevelComplete: tickLevelComplete(); break;
    case kMainMenu: tickMainMenu(); break;
    case kPlaying: tickPlaying(); break;
    default: break;
    }
    // The base tick runs after the state's own work.
    GameCanvas2::tick();
}

void SkeletonCanvas::showPreview(int n) {
    if (!artPreview) return;
    previewPicture = n;
    // The picture is loaded by name: "+iAction" followed by its number.
    Ref<Image> img = adopt(new Image(concat(String("+iAction"), n)));
    artPreview->setImage(img.get());
    if (artPreview->instanceOf("AnimateSprite")) static_cast<AnimateSprite*>(artPreview.get())->setFrames(img.get(), 1, 1);
    Rectangle clip(artPreview->getX(), artPreview->getY(), kPreviewClipW, kPreviewClipH);
    artPreview->setClip(&clip);
    // Starts fully transparent, then fades up to 128 over kPreviewFade steps.
    artPreview->setBlend(0, 128, 128, 128);
    if (artPreview->instanceOf("AnimateSprite")) static_cast<AnimateSprite*>(artPreview.get())->fadeTo(128, kPreviewFade);
    artPreview->setVisible(true);
}

void SkeletonCanvas::tickMainMenu() {
    // mouseMoveGame resets this count whenever the pointer is over a button, which restarts the
    // slideshow from nothing.
    ++menuIdle;
    if (menuIdle < kPreviewStart || !artPreview) return;
    if (menuIdle == kPreviewStart) {
        // The first picture is random. Later ones follow the fixed step below.
        showPreview(random.nextInt(kPreviewPictures - 1) + 1);
        return;
    }
    // Tick 250 is no multiple of 200, and tick 200 was already passed by the early return, so the
    // first fade-out starts at tick 400.
    if (menuIdle % kPreviewPeriod != 0) {
        bool fading = artPreview->instanceOf("AnimateSprite") &&
                      static_cast<AnimateSprite*>(artPreview.get())->getFadeSteps() > 0;
        // The next picture waits until the old one is fully transparent and has no fade steps
        // left.
        if (artPreview->getAlpha() == 0 && !fading) showPreview(((previewPicture + 10) % kPreviewPictures) + 1);
    } else {
        showNamed("ArtPreviewBack", true);
        if (artPreview->instanceOf("AnimateSprite")) static_cast<AnimateSprite*>(artPreview.get())->fadeTo(0, kPreviewFade);
    }
}

void SkeletonCanvas::tickLevelComplete() {
    // beginLevel sets this to -1, so only Enigma's 25-tick wait from enterLevelComplete holds the
    // sequence here.
    if (completionDelay >= 1) {
        --completionDelay;
        return;
    }
    if (DialogSprite* map = namedDialog("MapScreen"); map && map->isVisible()) {
        MapScreenLink* link = linkOf<MapScreenLink>(map);
        // The next level starts once the map's advance has ended. It also starts at once when the
        // map has no link.
        if (!link || link->isAdvanceEnding()) beginLevel(level + 1);
        return;
    }
    if (SpriteBase* room = findSprite("trophy"); room && room->isVisible()) {
        TrophyRoomLink* link = linkOf<TrophyRoomLink>(room);
        // A finished room returns to the menu. Until the room starts closing, the board and the
        // game interface are cleared again on each tick.
        if (!link || link->isDone()) {
            setState(kMainMenu);
        } else if (!link->isClosing()) {
            clearBoard();
            hideGameInterface();
        }
        return;
    }
    if (mode == geometry::kEnigma) {
        // The cover dissolves first; then the finished puzzle's banner.
        if (bannerPhase == 0 && !finishEnigma()) return;
        if (!tickBanner()) return;
        // Only every sixth Enigma level ends on the map or the victory. For example, level 5 goes
        // straight to level 6, and level 6 goes through advanceAfterLevel.
        if (level % 6 != 0) beginLevel(level + 1);
        else advanceAfterLevel();
        return;
    }
    // The other modes finish their own ending first, then show the banner, then always advance.
    if (!finishTraditional()) return;
    if (tickBanner()) advanceAfterLevel();
}

// Moves the banner through fade-in, hold, fade-out and hide, one phase per tick call. It returns
// true only when the hide is done, or when there is no banner sprite, so a level never waits on a
// missing one.
bool SkeletonCanvas::tickBanner() {
    AnimateSprite* banner = namedAnimate(kBanner);
    if (!banner) return true;
    AnimateSprite* points = namedAnimate(kBannerPoints);
    switch (bannerPhase) {
    case 0:
        // Over everything of the board (below the map and the dialogs), fully opaque once
        // faded in; frame 1 is the finished puzzle's word where the picture has one.
        banner->setFrame(mode == geometry::kEnigma ? 1 : 0);
        moveBelow(banner, "MapScreen");
        banner->setBlend(0, 128, 128, 128);
        banner->fadeTo(128, kBannerFade);
        banner->setVisible(true);
        if (points) {
            if (points->instanceOf("NumberSprite"))
                static_cast<NumberSprite*>(points)->setValue(getLevelPoints() > 0 ? getLevelPoints() : 0);
            moveBelow(points, "MapScreen");
            points->setBlend(0, 128, 128, 128);
            points->fadeTo(128, kBannerFade);
            points->setVisible(true);
        }
        bannerPhase = 1;
        bannerHeld = 0;
        bannerClicked = false;
        if (mode == geometry::kRevealer)
            for (const Ref<StoneEntry>& e : placedStones) fadeOut(e->sprite.get(), 0, 10);
        return false;
    case 1:
        if (banner->getFadeSteps() <= 0) bannerPhase = 2;
        return false;
    case 2:
        // Held until a click (after the shortest hold) or the time-out.
        ++bannerHeld;
        // bannerClicked is set by mouseDownAt only after kBannerMinHold ticks, so an early click
        // is ignored. After kBannerMaxHold ticks the banner goes anyway.
        if (bannerClicked || bannerHeld >= kBannerMaxHold) {
            banner->fadeTo(0, kBannerFade);
            if (points) fadeOut(points, 0, kBannerFade);
            bannerPhase = 3;
        }
        return false;
    case 3:
        if (banner->getFadeSteps() > 0) return false;
        banner->setVisible(false);
        if (points) points->setVisible(false);
        // Phase 4 keeps returning false until beginLevel resets the phase to 0.
        bannerPhase = 4;
        return true;
    default:
        return false;
    }
}

void SkeletonCanvas::advanceAfterLevel() {
    // A picture's level ends through the pictures screen instead of the map or the records.
    if (picturePlay.active) {
        endPictureLevel();
        return;
    }
    // With a limit of 30, finishing level 29 already leads to the victory, since 29 + 1 >= 30.
    if (level + 1 >= getLevelLimit(mode)) {
        victory();
        return;
    }
    MapScreenLink* link = linkOf<MapScreenLink>(findSprite("MapScreen"));
    if (!link) {
        beginLevel(level + 1);  // no map in this program: straight on
        return;
    }
    // The map animates from the finished level. tickLevelComplete starts the next level once the
    // map reports that the advance has ended.
    link->startAdvance(level);
    showNamed("MapScreen", true);
}

void SkeletonCanvas::victory() {
    stopMusic();
    // Loads the victory track into the same player the menu and the levels use.
    playMusic(String("+musicwin"));
    TrophyRoomLink* link = linkOf<TrophyRoomLink>(findSprite("trophy"));
    if (!link) {
        setState(kMainMenu);  // no trophy room in this program
        return;
    }
    showNamed("trophy", true);
    // The room gets the settings and the mode, and the trophy check in tickLevelComplete follows
    // it from here on.
    link->openRoom(getSettings(), mode);
}

// Resets the per-level counters and the completion sequence before startLevel, so no banner phase
// or completion wait carries over into the new level.
void SkeletonCanvas::beginLevel(int n) {
    if (music) music->stop();
    boostCounter = 0;
    doorBrightness = 128;
    hurry = false;
    flashValue = 128;
    flashStep = -1;
    flashFloor = -1;
    hintFade = -1;
    completionDelay = -1;
    bannerPhase = 0;
    coverSparkled = false;
    startLevel(n);
}

void SkeletonCanvas::tickPlaying() {
    animateScore();
    sprinkleJewels();
    ++records.ticksPlayed;
    // A picture's own play time is counted apart from the mode's records.
    if (picturePlay.active) ++picturePlay.ticks;
    // Every 75 ticks, a visible tooltip that is not fading starts fading out over 6 steps. At a
    // later check, once it is fully transparent, it is hidden.
    if (gameTicks % 75 == 0) {
        for (const char* name : {"ToolTipRotate", "ToolTipDiscard"}) {
            AnimateSprite* tip = namedAnimate(name);
            if (!tip || !tip->isVisible() || tip->getFadeSteps() > 0) continue;
            if (tip->getAlpha() == 0) tip->setVisible(false);
            else tip->fadeTo(0, 6);
        }
    }
    ++doorCounter;
    // When the discard door is due back, the shown discarded stone disappears and the door glides
    // over 3 steps to just left of the discard.
    if (bonus_rules::doorReturns(doorCounter)) {
        if (discardShown && discardShown->sprite) discardShown->sprite->setVisible(false);
        doorBrightness = 130;
        Sprite* discard = namedSprite("Discard");
        AnimateSprite* door = namedAnimate("DiscardDoor");
        if (discard && door) door->glideTo(discard->getX() - door->getWidth(), discard->getY(), 3);
    }
    switch (mode) {
    case geometry::kTraditional:
    case geometry::kRevealer: tickQueue(true); break;
    case geometry::kStrategery: tickStrategery(); break;
    case geometry::kEnigma: tickEnigma(); break;
    default: break;
    }
    // The state is checked again because the mode's tick may have left kPlaying. Completion is
    // tested only every 20 ticks.
    if (state != kPlaying || gameTicks % 20 != 0) return;
    if (boardComplete()) setState(kLevelComplete);
    else if (mode == geometry::kStrategery && boardOverrun()) setState(kGameOver);
}

// ---- input ------------------------------------------------------------------------------------

bool SkeletonCanvas::handleEvent() {
    Event* e = getCurrentEvent();
    // With no current event there is nothing to handle, and it counts as handled.
    if (!e) return true;
    ObjectLock hold(this);
    switch (e->kind) {
    case Event::MOUSE_DOWN: mouseDownGame(e); return true;
    case Event::MOUSE_MOVE:
    case Event::MOUSE_DRAG: mouseMoveGame(e); return true;
    case Event::MOUSE_UP: mouseUpGame(e); return true;
    // Keys and all other events go to the base class.
    default: return GameCanvas2::handleEvent();
    }
}

void SkeletonCanvas::mouseDownGame(Event* e) {
    const bool right = (e->modifiers & Event::RIGHT_BUTTON) != 0;
    // Remembered so a drag is armed only when this very press put a new stone in hand.
    const StoneEntry* before = heldStone.get();
    mouseDownAt(e, e->x, e->y, right);
    // A left press that put a stone in hand may go on as a drag: its release lays the stone.
    // The right button turns the dragged stone and leaves the drag as it is.
    if (right && dragRule.isArmed()) return;
    dragRule.press(e->x, e->y, state == kPlaying && !right && heldStone && heldStone.get() != before);
}

// Stores the pointer for the space key's rotation, then gives the press to the first of the
// numbered handlers that takes it. A press that none of them uses is ignored.
void SkeletonCanvas::mouseDownAt(Event* e, int x, int y, bool right) {
    mouseX = x;
    mouseY = y;
    // A click lets the finished level's banner go once it has been up long enough to read.
    if (state == kLevelComplete && bannerPhase == 2) {
        if (!right && bannerHeld >= kBannerMinHold) bannerClicked = true;
        return;
    }
    if (state == kPlaying) {
        // 1. Enigma's own clicks.
        if (mode == geometry::kEnigma && enigmaMouseDown(x, y, right)) return;
        // 2. The discard.
        Sprite* discard = namedSprite("Discard");
        if (!stoneQueue.empty() && !right && discard && discard->isVisible() && discard->contains(x, y)) {
            // A ready door discards the front stone. Otherwise, with a stone in hand, the door
            // flashes brighter and the press is used up. With no stone in hand, the press falls
            // through.
            if (bonus_rules::discardReady(doorCounter)) {
                discardStone();
                return;
            }
            if (heldStone) {
                doorBrightness = 175;
                return;
            }
        }
        // 3. The stone in hand.
        if (StoneEntry* held = heldStone.get()) {
            if (right) {
                rotateStone(held, x, y);
            } else if (held->kind == kHammer) {
                useHammer(x, y);
            } else if (held->kind == kWand) {
                useWand(x, y);
            } else {
                if (mode == geometry::kEnigma) {
                    // In Enigma, pressing on another visible queue stone while holding one swaps
                    // which stone is held.
                    for (const Ref<StoneEntry>& other : stoneQueue) {
                        if (other.get() == held || !other->sprite || !other->sprite->isVisible()) continue;
                        if (!other->sprite->getBounds().contains(x, y)) continue;
                        // Swapped: the other one is held, this one goes back to the baseline.
                        held->sprite->moveToExact(held->sprite->getPosX(), queueBaseline - held->sprite->getHeight());
                        heldStone = other;
                        moveBelow(other->sprite.get(), "StartStrategy");
                        playSound(0);
                        return;
                    }
                }
                // A lay that fails on level 1 after more than 4 misplacements shows the discard
                // tip. This happens only once, because discardTipShown stays set.
                if (!layHeldStone(y) && level == 1 && misplacements > 4 && !discardTipShown) {
                    discardTipShown = true;
                    if (AnimateSprite* tip = namedAnimate("ToolTipDiscard")) {
                        tip->setBlend(0, 128, 128, 128);
                        tip->fadeTo(128, 6);
                        tip->setVisible(true);
                    }
                    showNamed("ToolTipRotate", false);
                }
            }
            return;
        }
        // 4. A stone picked from the queue.
        if (pickFromQueue(x, y)) return;
    }
    // 5. A visible map takes the click.
    if (DialogSprite* map = namedDialog("MapScreen"); map && map->isVisible()) {
        int r = map->hitButton(e);
        // Results 1 and 2 both play the button sound. Only 1 acts.
        if (r == 1 || r == 2) playSound(2);
        if (r == 1 && map->getClickedName() == "Start") {
            MapScreenLink* link = linkOf<MapScreenLink>(map);
            levelFinished = false;
            beginLevel(link ? link->getSelectedLevel() : level);
        } else if (r == 1) {
            dialogAction(String(map->getClickedName()));
        }
        return;
    }
    // 6. The dialogs.
    if (dialogClick(e)) return;
    // 7-9. The buttons of the state.
    if (state == kMainMenu) {
        mainMenuClick(x, y);
    } else if (state == kPaused) {
        if (buttonHit("bQuit", x, y)) setState(kExitDialog);
        else togglePause();
    } else if (state == kPlaying) {
        if (buttonHit("bHint", x, y)) {
            showHint();
        } else if (buttonHit("bResetPuzzle", x, y)) {
            levelFinished = false;
            // Restarting the level takes the score back to its value at the level's start.
            score = scoreAtLevelStart;
            // beginLevel resets the level's counters and starts the level again.
            beginLevel(level);
        } else if (buttonHit("bPause", x, y) || buttonHit("bResume", x, y)) {
            // Both the pause and the resume buttons go through togglePause.
            togglePause();
        } else if (buttonHit("bQuit", x, y)) {
            setState(kExitDialog);
        } else if (buttonHit("bFeed", x, y)) {
            feedStone();
        } else if (buttonHit("bScroll", x, y)) {
            hurryScroll();
        }
    }
}

bool SkeletonCanvas::pickFromQueue(int x, int y) {
    // The queue is tested in order, so where stones overlap, the first one hit wins.
    for (size_t i = 0; i < stoneQueue.size(); ++i) {
        Ref<StoneEntry> e = stoneQueue[i];
        if (!e->sprite || !e->sprite->isVisible() || !e->sprite->getBounds().contains(x, y)) continue;
        // The picked stone moves to the front of the queue. Strategery lays the queue out again to
        // match.
        stoneQueue.erase(stoneQueue.begin() + static_cast<long>(i));
        stoneQueue.insert(stoneQueue.begin(), e);
        heldStone = e;
        moveBelow(e->sprite.get(), "StartStrategy");
        playSound(0);
        misplacements = 0;
        if (mode == geometry::kStrategery) layoutQueue();
        // On level 1 the rotate tip shows when a normal stone is picked, unless the tip was shown
        // and a stone has also been rotated this level.
        if (level == 1 && e->kind == kNormal && (!rotateTipShown || !rotatedThisLevel)) {
            rotateTipShown = true;
            if (AnimateSprite* tip = namedAnimate("ToolTipRotate"); tip && !tip->isVisible()) {
                tip->setBlend(0, 128, 128, 128);
                tip->fadeTo(128, 6);
                tip->setVisible(true);
            }
        }
        return true;
    }
    return false;
}

bool SkeletonCanvas::dialogClick(Event* e) {
    // Scans from the trophy's layer down to the map's, topmost first, so the uppermost visible
    // dialog gets the click. A missing trophy means the top of the drawing list, and a missing map
    // means layer 0.
    int top = layerOf(findSprite("trophy"));
    int bottom = layerOf(findSprite("MapScreen"));
    if (top < 0) top = getDrawingList()->size() - 1;
    if (bottom < 0) bottom = 0;
    for (int i = top; i >= bottom; --i) {
        SpriteBase* s = spriteAtLayer(i);
        if (!s || !s->isVisible() || !s->instanceOf("DialogSprite")) continue;
        DialogSprite* d = static_cast<DialogSprite*>(s);
        int r = d->hitButton(e);
        // 0 means the click missed the dialog's buttons. Any other result uses up the click.
        if (r == 0) continue;
        if (r == 1 || r == 2) playSound(2);
        if (r == 1) {
            // A stand-in dialog (a screen this program has no class for) cannot close itself.
            if (typeid(*d) == typeid(DialogSprite)) d->setVisible(false);
            dialogAction(String(d->getClickedName()));
        }
        return true;
    }
    return false;
}

bool SkeletonCanvas::mainMenuClick(int x, int y) {
    // Every click is used up while the pictures screen is open, so nothing underneath reacts.
    if (picturesOpen) return true;  // the pictures screen covers the menu
    for (const StartButton& b : kStartButtons) {
        if (buttonHit(b.name, x, y)) {
            chooseMode(b.mode);
            return true;
        }
    }
    if (buttonHit("MoreGames", x, y)) {
        openMoreGames();
    } else if (buttonHit("Quit", x, y)) {
        requestExit();
    } else if (buttonHit("bInstructions", x, y)) {
        setState(kInstructions);
    } else if (buttonHit("bOptions", x, y)) {
        setState(kOptions);
        showNamed("MenuDim2", true);
    } else if (buttonHit("Scores", x, y)) {
        setState(kScores);
    } else if (buttonHit("bPictures", x, y)) {
        openPictures(std::string());
    } else {
        // Returns false when no menu button was hit.
        return false;
    }
    return true;
}

void SkeletonCanvas::openMoreGames() {
    // Full screen is left first, so the opened page is not hidden behind the window.
    leaveFullScreen();
    User* user = getSettings();
    // A stored VISITURL replaces kWebAddress.
    String address = user ? user->readString(String("VISITURL"), String(kWebAddress)) : String(kWebAddress);
    webNoticeAddress = address;
    // The pending flag makes each tick's reportWebPage poll until the opening has an outcome.
    webNoticePending = true;
    openWebPage(address);
    reportWebPage();  // a refused address or a missing opener is known at once
}

void SkeletonCanvas::reportWebPage() {
    if (!webNoticePending) return;
    const WebOpening outcome = webPageOutcome();
    // While the opening still runs, the flag stays set and the next tick asks again.
    if (outcome == WebOpening::Running) return;
    // Any final outcome is reported once only.
    webNoticePending = false;
    if (outcome == WebOpening::Opened) return;
    const bool refused = outcome == WebOpening::Refused;
    if (refused)
        std::fprintf(stderr, "tesselar: \"%s\" was not opened: it is not an http or https address\n",
                     webNoticeAddress.c_str());
    else
        std::fprintf(stderr, "tesselar: no web browser could be started for \"%s\"\n", webNoticeAddress.c_str());
    String text = loadString(String(refused ? "IDS_NOTWEBADDRESS" : "IDS_NOBROWSER"));
    // An empty loaded string falls back to the built-in English text.
    if (text.length() == 0)
        text = refused ? "This is not a web address, so it was not opened:" : "No web browser could be started for the page:";
    text.append("\n");
    text.append(webNoticeAddress);
    if (NoticeLink* notice = linkOf<NoticeLink>(findSprite("WebNotice"))) notice->showNotice(text.c_str());
}

void SkeletonCanvas::chooseMode(int m) {
    setMode(m);
    // Every newly chosen mode starts from level 1.
    level = 1;
    levelFinished = false;
    MapScreenLink* link = linkOf<MapScreenLink>(findSprite("MapScreen"));
    if (!link) {
        beginLevel(1);  // no map in this program: the first level at once
        return;
    }
    showNamed("MapScreen", true);
    // The map picks the level. Its Start button calls beginLevel with the selected level.
    link->showForMode(m);
}

void SkeletonCanvas::requestExit() {
    {
        // A close request comes from the window thread: the game is read and saved under the
        // canvas lock, which is released before the window goes (that stops the canvas's threads).
        ObjectLock hold(this);
        // A dialog opened over a game or a pause still counts as being in a game.
        const auto inGame = [](int s) { return s == kPlaying || s == kPaused; };
        const bool dialogOverGame =
            (state == kExitDialog || state == kOptions || state == kInstructions) && inGame(previousState);
        if (!exitSaved && (inGame(state) || dialogOverGame)) {
            exitSaved = true;  // a second close request saves nothing twice
            const int keep = state;
            // saveStatistics reads the state to decide whether the level was complete; kPlaying
            // marks it unfinished. The real state is put back right after.
            state = kPlaying;  // an unfinished game: no record but the highest score
            saveStatistics();
            state = keep;
        }
    }
    GameCanvas2::requestExit();
}

void SkeletonCanvas::dialogAction(const String& name) {
    // Handles the named buttons of the map and of the dialogs, and the names closeByEscape and
    // keyDown send.
    if (name == "Start") {
        levelFinished = false;
        beginLevel(level);
    } else if (name == "endcurrent") {
        // Saved as a game that ends unfinished: no record but the highest score.
        state = kPlaying;
        saveStatistics();
        setState(kMainMenu);
    } else if (name == "retry") {
        score = scoreAtLevelStart;
        levelFinished = false;
        showNamed("Dim", false);
        showNamed("MenuDim", false);
        beginLevel(level);
    } else if (name == "exitinstruct") {
        int keep = previousState;
        setState(kInstructions);
        showNamed("ExitDialog", false);
        previousState = keep;
    } else if (name == "exitoptions") {
        int keep = previousState;
        setState(kOptions);
        showNamed("ExitDialog", false);
        previousState = keep;
    } else if (name == "quit" || name == "byes") {  // "byes": the exit dialog's own quit button
        requestExit();
    } else if (name == "close") {
        showNamed("Dim", false);
        showNamed("MenuDim", false);
        setState(kMainMenu);
    } else if (name == "bclose" || name == "bno" || name == "bcancel") {
        showNamed("Dim", false);
        showNamed("MenuDim", false);
        // Returns to the state recorded before the dialog. For the options opened from the menu,
        // that is kMainMenu.
        setState(previousState);
    } else if (name == "OverMenu") {
        setState(kMainMenu);
    } else if (name == "bexit") {
        showNamed("ExitDialog", true);
        showNamed("Dim", true);
        showNamed("MenuDim", true);
        setState(kExitDialog);
    }
}

bool SkeletonCanvas::closeByEscape() {
    // Escape closes the instructions, the statistics and the exit dialog as a click on their
    // close (or "keep playing") button does: the same click, so the dialog fades or hides
    // itself and the game goes where the button leads.
    struct Closer {
        int state;
        const char* dialog;
        const char* button;
    };
    static const Closer kClosers[] = {
        {kInstructions, "Instructions", "bclose"}, {kScores, "hsdlg", "close"}, {kExitDialog, "ExitDialog", "bno"}};
    // On the menu with the pictures screen open, Escape closes that screen first.
    if (state == kMainMenu && picturesOpen) {  // "Your Pictures": back to the menu
        playSound(2);
        closePictures();
        return true;
    }
    for (const Closer& c : kClosers) {
        if (state != c.state) continue;
        SpriteBase* s = findSprite(c.dialog);
        // When the state's dialog is missing or hidden, Escape does nothing here and keyDown may
        // use it instead.
        if (!s || !s->isVisible() || !s->instanceOf("DialogSprite")) return false;
        Sprite* button = static_cast<DialogSprite*>(s)->findChild(c.button);
        if (!button) return false;
        const Rectangle at = s->getBounds();
        const Rectangle b = button->getBounds();
        // The child's bounds are relative to the dialog, so the press lands at the button's
        // centre. For example, a dialog at (100, 50) with a button at (20, 30) sized 80 by 40 gets
        // a press at (160, 100).
        Event click(1, at.x + b.x + b.width / 2, at.y + b.y + b.height / 2, 0, 0, 0);
        // Going through dialogClick makes Escape play the sound, hide the dialog and run
        // dialogAction just as a real click would.
        return dialogClick(&click);
    }
    return false;
}

void SkeletonCanvas::saveStatistics() {
    ObjectLock hold(this);
    // A picture's level does not touch the mode's records.
    if (picturePlay.active) return;  // a picture's level is not one of the mode's
    records.setUser(getSettings());
    LevelFacts facts;
    facts.mode = mode;
    facts.level = level;
    // Taken from the state at the moment of the call, which is why requestExit and "endcurrent"
    // set kPlaying before saving.
    facts.levelComplete = state == kLevelComplete;
    facts.score = score;
    facts.scoreAtStart = scoreAtLevelStart;
    facts.stonesLaid = static_cast<int>(placedStones.size());
    facts.discardUsed = discardUsed;
    facts.enigmaTicks = enigmaTicks;
    records.saveStatistics(facts);
}

void SkeletonCanvas::setCursorState(int k) {
    // Cached, so the cursor is changed only when the wanted kind differs from the current one.
    if (k == cursorState) return;
    cursorState = k;
    // 1 and 3 load cursor resources, 2 is the cross, and anything else is the arrow.
    Cursor* c = k == 1 ? Cursor::resource(104) : k == 2 ? Cursor::cross() : k == 3 ? Cursor::resource(107) : Cursor::arrow();
    setCursor(c);
}

void SkeletonCanvas::moveHeldStone(int x, int y) {
    StoneEntry* held = heldStone.get();
    if (!held || !held->sprite) return;
    FishkaSprite* s = held->sprite.get();
    // Clears any glide, so the stone follows the pointer exactly instead of drifting toward an old
    // target.
    s->setGlideTarget(0, 0);
    if (held->kind == kWand) s->moveToExact(x - 8, y - 8);
    else if (held->kind == kHammer) s->moveToExact(x - 5, y - 33);
    else s->moveToExact(x - s->getWidth() / 2, y - s->getHeight() / 2);
}

void SkeletonCanvas::mouseMoveGame(Event* e) {
    const int x = e->x, y = e->y;
    mouseX = x;
    mouseY = y;
    if (state == kPlaying) moveHeldStone(x, y);
    dragRule.drag(x, y);
    bool overButton = false;
    if (DialogSprite* map = namedDialog("MapScreen"); map && map->isVisible()) {
        overButton = map->mouseMove(e);
    } else {
        int top = layerOf(findSprite("trophy"));
        // Hover is scanned from the trophy's layer down to the Wand's, or down to bHint's while
        // paused. Missing sprites widen the range to the whole list.
        int bottom = state == kPaused ? layerOf(findSprite("bHint")) : layerOf(findSprite("Wand"));
        if (top < 0) top = getDrawingList()->size() - 1;
        if (bottom < 0) bottom = 0;
        for (int i = top; i >= bottom; --i) {
            SpriteBase* s = spriteAtLayer(i);
            if (!s) continue;
            if (s->instanceOf("ButtonSprite")) {
                if (s->isVisible() && static_cast<ButtonSprite*>(s)->hover(x, y)) overButton = true;
            } else if (s->instanceOf("DialogSprite") && s->isVisible()) {
                DialogSprite* d = static_cast<DialogSprite*>(s);
                if (d->mouseMove(e)) overButton = true;
                // A visible modal dialog hides everything below it from hover.
                if (d->isModal()) break;
            }
        }
    }
    if (state == kMainMenu) {
        int frame = 0;
        for (const StartButton& b : kStartButtons)
            if (buttonHit(b.name, x, y)) frame = b.introFrame;
        if (SpriteBase* intro = findSprite("Intro"); intro && intro->instanceOf("AnimateSprite"))
            static_cast<AnimateSprite*>(intro)->setFrame(frame);
    }
    // Hovering a button counts as menu activity: the slideshow stops and its count starts over.
    if (overButton) {
        menuIdle = 0;
        showNamed("ArtPreviewBack", false);
        showNamed("ArtPreview", false);
    }
    const bool toolHeld = heldStone && heldStone->kind != kNormal && heldStone->sprite && heldStone->sprite->isVisible();
    // A held tool (a hammer or a wand) takes the cursor over the button hover.
    setCursorState(toolHeld ? 3 : overButton ? 1 : 0);
}

void SkeletonCanvas::mouseUpGame(Event* e) {
    // Any release stops the hurried scroll.
    hurry = false;
    // The options dialog gets every release, so a knob drag ends even when the release lands
    // outside it.
    if (DialogSprite* options = namedDialog("Options"); options && options->isVisible()) options->mouseUp(e);
    // The release of a drag that began by picking a stone up drops the stone there, as a
    // click there with the stone in hand would.
    if (e->modifiers & Event::RIGHT_BUTTON) return;
    const bool drop = dragRule.release(e->x, e->y);
    if (drop && state == kPlaying && heldStone) {
        moveHeldStone(e->x, e->y);
        // The drop replays as a left press at the release point, through the same handling a click
        // with the stone in hand gets.
        mouseDownAt(e, e->x, e->y, false);
    }
}

// ---- keys -------------------------------------------------------------------------------------

bool SkeletonCanvas::keyDown(Event* e, int key) {
    if (!isStarted() || isStopping()) return false;
    ObjectLock hold(this);
    // Every key goes into the code buffer before any check, so a code typed across states still
    // counts.
    codes.type(key);
    if (state == kPaused) {
        // While paused, any key resumes.
        togglePause();
        return true;
    }
    // F1: the instructions, from the menu or a game (their close button comes back).
    if (key == kKeyF1 && (state == kPlaying || state == kMainMenu)) {
        setState(kInstructions);
        return true;
    }
    // Escape leaves the options as their Cancel button does.
    if (key == 27 && state == kOptions) {
        if (OptionsLink* o = linkOf<OptionsLink>(findSprite("Options"))) {
            // The options are cancelled before returning to the previous state, so their changed
            // settings are taken back.
            o->cancel();
            dialogAction(String("bcancel"));
            return true;
        }
    }
    if (key == 27 && closeByEscape()) return true;
    // The access codes and the game keys apply only while playing.
    if (state != kPlaying) return GameCanvas2::keyDown(e, key);
    switch (codes.match()) {
    case AccessCodes::kEnable:
        // Enables the '+', '-' and 'W' keys below.
        hiddenMode = true;
        playSound(10);
        playSound(4);
        return true;
    case AccessCodes::kComplete:
        setState(kLevelComplete);
        return true;
    case AccessCodes::kNextLevel:
        beginLevel(level + 1);
        return true;
    case AccessCodes::kAllWands:
        turnQueueIntoWands(static_cast<int>(stoneQueue.size()));
        return true;
    case AccessCodes::kPreviousLevel:
        beginLevel(level > 1 ? level - 1 : 1);
        return true;
    case AccessCodes::kDoubleReach:
        if (heldStone && heldStone->kind == kWand) wandReach *= 2;
        return true;
    case AccessCodes::kSaveFormation:
        saveFormation();
        return true;
    case AccessCodes::kLoadFormation:
        loadFormation();
        return true;
    default: break;
    }
    // Key code 19, 'P', 'p' and Escape all pause.
    if (key == 19 || key == 'P' || key == 'p' || key == 27) {
        togglePause();
        return true;
    }
    if (key == ' ') {
        // The stone turns around the last pointer position stored by the mouse handlers.
        rotateStone(heldStone.get(), mouseX, mouseY);
        return true;
    }
    if (hiddenMode && key == '+') {
        beginLevel(level + 1);
        return true;
    }
    if (hiddenMode && key == '-') {
        beginLevel(level > 1 ? level - 1 : 1);
        return true;
    }
    if (hiddenMode && key == 'W') {
        // Turns five queue stones into wands, where kAllWands turns the whole queue.
        turnQueueIntoWands(5);
        return true;
    }
    return GameCanvas2::keyDown(e, key);
}
