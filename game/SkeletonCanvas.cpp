#include "game/SkeletonCanvas.h"

#include <cstdio>    // the refused web address, on standard error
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
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/RectSprite.h"

DEFINE_CREATABLE_CLASS(SkeletonCanvas, GameCanvas2)

namespace {

// The main-menu buttons shown and enabled on entering the menu.
const char* const kMenuButtons[] = {"bInstructions", "bOptions",     "Scores",      "Quit",
                                    "StartStrategy", "StartAction", "StartPuzzle", "StartTraditional"};

// The sprites of the playing screen that hideGameInterface hides.
const char* const kGameSprites[] = {
    "ArtPreviewBack", "ArtPreview",   "MenuDim2",     "HintFade",  "Dim",
    "MenuDim",        "InterfaceBottom", "InterfaceBottomMiddle", "InterfaceBottomBottom",
    "InterfaceTop",   "InterfaceRight",  "InterfaceLeft",   "DiscardDoor", "DiscardFrame",
    "BonusBack",      "BonusLeft",    "Paused",       "Discard",   "TimePlayed",
    "LevelComplete",  "GameOver",     "TraditionalBG"};
const char* const kGameButtons[] = {"bResetPuzzle", "bHint", "bResume", "bFeed", "bScroll", "bQuit", "bPause"};

// The main-menu start buttons, the mode each starts and the "Intro" frame over it.
struct StartButton {
    const char* name;
    int mode;
    int introFrame;
};
const StartButton kStartButtons[] = {
    {"StartTraditional", 0, 1}, {"StartPuzzle", 1, 4}, {"StartStrategy", 2, 3}, {"StartAction", 3, 2}};

// The slideshow: first picture after 250 idle ticks, a fade-out every 200.
const int kPreviewStart = 250;
const int kPreviewPeriod = 200;
const int kPreviewFade = 20;
const int kPreviewPictures = 30;
const int kPreviewClipW = 457, kPreviewClipH = 357;

}  // namespace

SkeletonCanvas::SkeletonCanvas() = default;

SkeletonCanvas::~SkeletonCanvas() {
    if (music) music->stop();
}

void SkeletonCanvas::init(const String& dir, User* user, const String& name, int opt) {
    GameCanvas2::init(dir, user, name.length() > 0 ? name : String("Skeleton.dat"), opt);
}

void SkeletonCanvas::onDeactivate() { setDeactivated(true); }

// ---- named sprites ----------------------------------------------------------------------------

Sprite* SkeletonCanvas::namedSprite(const char* name) {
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
    return b && b->isVisible() && b->isHit(x, y);
}

// ---- music ------------------------------------------------------------------------------------

void SkeletonCanvas::playMusic(const String& name) {
    if (levelMusic) levelMusic->stop();
    levelMusic.reset();
    if (!music) return;
    music->stop();
    music->load(name, AudioClip::kModule);
    music->setVolume(musicVolume);
    music->loop();
    musicPlaying = true;
}

// The level's music while a level has it, else the menu's player.
AudioClip* SkeletonCanvas::currentMusic() const { return levelMusic ? levelMusic.get() : music.get(); }

void SkeletonCanvas::pauseMusic() {
    if (AudioClip* m = currentMusic()) m->pause();
    musicPlaying = false;
}

void SkeletonCanvas::resumeMusic() {
    if (AudioClip* m = currentMusic()) m->loop();  // a paused clip goes on where it stopped
    musicPlaying = true;
}

void SkeletonCanvas::stopMusic() {
    if (AudioClip* m = currentMusic()) m->stop();
    musicPlaying = false;
}

bool SkeletonCanvas::loadResources() {
    ObjectLock hold(this);
    User* user = getSettings();
    musicVolume = user ? user->readInt(String("VOLUMEMUSIC"), 128) : 128;
    effectsVolume = user ? user->readInt(String("VOLUMEFX"), 255) : 255;
    music = adopt(new AudioClip());
    playMusic(String("+musicmenu"));
    setState(kLoading);
    return true;
}

Object* SkeletonCanvas::createControl(const String& typeSpec, IntArray& params, ImageArray& images,
                                      DataLoader* loader) {
    int colon = typeSpec.indexOf(':');
    if (colon > 0 && loader && !Class::forName(typeSpec.substring(0, colon)))
        return loader->createSprite(concat(String("DialogSprite"), typeSpec.substring(colon)), params, images, loader);
    return GameCanvas2::createControl(typeSpec, params, images, loader);
}

// ---- loading done -----------------------------------------------------------------------------

void SkeletonCanvas::onDataLoaded(DataLoader* loader) {
    ObjectLock hold(this);
    GameCanvas2::onDataLoaded(loader);
    artPreview = Ref<Sprite>(namedSprite("ArtPreview"));
    // The tools' pictures, the bonus overlays, the tray sprites, the canvas parameters and the
    // level offsets.
    onBoardDataLoaded(loader);
    for (int i = 0; i < getSounds().size(); ++i)
        if (AudioClip* c = getClip(i)) c->setVolume(effectsVolume);
    User* user = getSettings();
    if (OptionsLink* options = linkOf<OptionsLink>(findSprite("Options"))) options->attachSettings(user);
    showNamed("Options", false);
    showNamed("HintFade", false);
    showNamed("hsdlg", false);
    if (StatisticsLink* stats = linkOf<StatisticsLink>(findSprite("hsdlg"))) stats->attachSettings(user);
    for (const char* name : {"Score", "Level"})
        if (SpriteBase* s = findSprite(name); s && s->instanceOf("NumberSprite"))
            static_cast<NumberSprite*>(s)->setMode(1);
    if (MapScreenLink* map = linkOf<MapScreenLink>(findSprite("MapScreen"))) map->attachSettings(user);
    setState(kMainMenu);
}

// ---- states -----------------------------------------------------------------------------------

void SkeletonCanvas::setState(int k) {
    ObjectLock hold(this);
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
    default: break;
    }
}

void SkeletonCanvas::enterPlaying() {
    resumeMusic();
}

void SkeletonCanvas::enterPaused() {
    pauseMusic();
    showNamed("Dim", true);
    enableNamed("bResume", true);
    showNamed("Paused", true);
    enableNamed("bPause", false);
    if (ButtonSprite* b = namedButton("bResetPuzzle")) b->setEnabled(false);
    if (ButtonSprite* b = namedButton("bHint")) b->setEnabled(false);
    if (previousState == kPlaying) returnState = kPlaying;
}

void SkeletonCanvas::enterExitDialog() {
    pauseMusic();
    showNamed("ExitDialog", true);
    showNamed("Dim", true);
    showNamed("MenuDim", true);
    if (ExitDialogLink* d = linkOf<ExitDialogLink>(findSprite("ExitDialog")))
        d->setFromMainMenu(previousState == kMainMenu);
}

void SkeletonCanvas::enterInstructions() {
    pauseMusic();
    showNamed("Instructions", true);
}

void SkeletonCanvas::enterMainMenu() {
    for (const char* name : {"Intro", "bg"})
        if (Sprite* s = namedSprite(name)) s->resume();
    User* user = getSettings();
    bool link = (user ? user->readInt(String("SHOWLINK"), 1) : 1) == 1;
    enableNamed("MoreGames", link);
    if (previousState != kLoading) playMusic(String("+musicmenu"));
    showNamed("MapScreen", false);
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
    menuIdle = 0;
}

void SkeletonCanvas::enterOptions() {
    showNamed("Dim", true);
    if (previousState != kMainMenu) showNamed("MenuDim", true);
    pauseMusic();
    if (OptionsLink* o = linkOf<OptionsLink>(findSprite("Options"))) o->refreshAndOpen();
    else showNamed("Options", true);
}

void SkeletonCanvas::enterGameOver() {
    pauseMusic();
    showNamed("GameOver", true);
    playSound(1);
}

void SkeletonCanvas::enterScores() {
    if (previousState != kMainMenu) return;
    if (StatisticsLink* s = linkOf<StatisticsLink>(findSprite("hsdlg"))) s->openForMode(0);
    else showNamed("hsdlg", true);
}

void SkeletonCanvas::enterLevelComplete() {
    stopMusic();
    playSound(6);
}

void SkeletonCanvas::togglePause() {
    ObjectLock hold(this);
    if (state == kPlaying) {
        pauseMusic();
        setState(kPaused);
    } else if (state == kPaused) {
        resumeMusic();
        showNamed("Dim", false);
        enableNamed("bResume", false);
        enableNamed("bPause", true);
        showNamed("Paused", false);
        setState(returnState);
    }
}

void SkeletonCanvas::hideGameInterface() {
    for (const char* name : kGameSprites) showNamed(name, false);
    for (const char* name : kGameButtons) enableNamed(name, false);
    for (const char* name : {"Level", "Score"}) {
        if (SpriteBase* s = findSprite(name); s && s->instanceOf("NumberSprite"))
            static_cast<NumberSprite*>(s)->setValue(0);
        showNamed(name, false);
    }
}

// ---- the tick ---------------------------------------------------------------------------------

void SkeletonCanvas::tick() {
    ObjectLock hold(this);
    ++gameTicks;
    if (isDeactivated()) {
        if (state == kPlaying) togglePause();
        else pauseMusic();
        if (state != kLevelComplete) setDeactivated(false);
    }
    switch (state) {
    case kLevelComplete: tickLevelComplete(); break;
    case kMainMenu: tickMainMenu(); break;
    case kPlaying: tickPlaying(); break;
    default: break;
    }
    GameCanvas2::tick();
}

void SkeletonCanvas::showPreview(int n) {
    if (!artPreview) return;
    previewPicture = n;
    Ref<Image> img = adopt(new Image(concat(String("+iAction"), n)));
    artPreview->setImage(img.get());
    if (artPreview->instanceOf("AnimateSprite")) static_cast<AnimateSprite*>(artPreview.get())->setFrames(img.get(), 1, 1);
    Rectangle clip(artPreview->getX(), artPreview->getY(), kPreviewClipW, kPreviewClipH);
    artPreview->setClip(&clip);
    artPreview->setBlend(0, 128, 128, 128);
    if (artPreview->instanceOf("AnimateSprite")) static_cast<AnimateSprite*>(artPreview.get())->fadeTo(128, kPreviewFade);
    artPreview->setVisible(true);
}

void SkeletonCanvas::tickMainMenu() {
    ++menuIdle;
    if (menuIdle < kPreviewStart || !artPreview) return;
    if (menuIdle == kPreviewStart) {
        showPreview(random.nextInt(kPreviewPictures) + 1);
        return;
    }
    if (menuIdle % kPreviewPeriod != 0) {
        bool fading = artPreview->instanceOf("AnimateSprite") &&
                      static_cast<AnimateSprite*>(artPreview.get())->getFadeSteps() > 0;
        if (artPreview->getAlpha() == 0 && !fading) showPreview(((previewPicture + 10) % kPreviewPictures) + 1);
    } else {
        showNamed("ArtPreviewBack", true);
        if (artPreview->instanceOf("AnimateSprite")) static_cast<AnimateSprite*>(artPreview.get())->fadeTo(0, kPreviewFade);
    }
}

void SkeletonCanvas::tickLevelComplete() {}

void SkeletonCanvas::tickPlaying() {}

// ---- input ------------------------------------------------------------------------------------

bool SkeletonCanvas::handleEvent() {
    Event* e = getCurrentEvent();
    if (!e) return true;
    ObjectLock hold(this);
    switch (e->kind) {
    case Event::MOUSE_DOWN: mouseDownGame(e); return true;
    case Event::MOUSE_MOVE:
    case Event::MOUSE_DRAG: mouseMoveGame(e); return true;
    case Event::MOUSE_UP: mouseUpGame(e); return true;
    default: return GameCanvas2::handleEvent();
    }
}

void SkeletonCanvas::mouseDownGame(Event* e) {
    const int x = e->x, y = e->y;
    // A visible map takes the click.
    if (DialogSprite* map = namedDialog("MapScreen"); map && map->isVisible()) {
        int r = map->hitButton(e);
        if (r == 1) {
            playSound(2);
            dialogAction(map->getClickedName());
        }
        return;
    }
    if (dialogClick(e)) return;
    if (state == kMainMenu) {
        mainMenuClick(x, y);
    } else if (state == kPaused) {
        if (buttonHit("bQuit", x, y)) setState(kExitDialog);
        else togglePause();
    } else if (state == kPlaying) {
        if (buttonHit("bPause", x, y) || buttonHit("bResume", x, y)) togglePause();
        else if (buttonHit("bQuit", x, y)) setState(kExitDialog);
    }
}

bool SkeletonCanvas::dialogClick(Event* e) {
    int top = layerOf(findSprite("trophy"));
    int bottom = layerOf(findSprite("MapScreen"));
    if (top < 0) top = getDrawingList()->size() - 1;
    if (bottom < 0) bottom = 0;
    for (int i = top; i >= bottom; --i) {
        SpriteBase* s = spriteAtLayer(i);
        if (!s || !s->isVisible() || !s->instanceOf("DialogSprite")) continue;
        DialogSprite* d = static_cast<DialogSprite*>(s);
        int r = d->hitButton(e);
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
    } else {
        return false;
    }
    return true;
}

void SkeletonCanvas::openMoreGames() {
    leaveFullScreen();
    User* user = getSettings();
    String address = user ? user->readString(String("VISITURL"), String(kWebAddress)) : String(kWebAddress);
    if (!openWebPage(address))
        std::fprintf(stderr, "tesselar: the web address \"%s\" was not opened (only http and https addresses are)\n",
                     address.c_str());
}

void SkeletonCanvas::chooseMode(int m) {
    (void)m;
}

void SkeletonCanvas::dialogAction(const String& name) {
    if (name == "exitinstruct") {
        int keep = previousState;
        setState(kInstructions);
        showNamed("ExitDialog", false);
        previousState = keep;
    } else if (name == "exitoptions") {
        int keep = previousState;
        setState(kOptions);
        showNamed("ExitDialog", false);
        previousState = keep;
    } else if (name == "quit") {
        requestExit();
    } else if (name == "close") {
        showNamed("Dim", false);
        showNamed("MenuDim", false);
        setState(kMainMenu);
    } else if (name == "bclose" || name == "bno") {
        showNamed("Dim", false);
        showNamed("MenuDim", false);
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

void SkeletonCanvas::setCursorState(int k) {
    if (k == cursorState) return;
    cursorState = k;
    Cursor* c = k == 1 ? Cursor::resource(104) : k == 2 ? Cursor::cross() : k == 3 ? Cursor::resource(107) : Cursor::arrow();
    setCursor(c);
}

void SkeletonCanvas::mouseMoveGame(Event* e) {
    const int x = e->x, y = e->y;
    bool overButton = false;
    if (DialogSprite* map = namedDialog("MapScreen"); map && map->isVisible()) {
        overButton = map->mouseMove(e);
    } else {
        int top = layerOf(findSprite("trophy"));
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
    if (overButton) {
        menuIdle = 0;
        showNamed("ArtPreviewBack", false);
        showNamed("ArtPreview", false);
    }
    setCursorState(overButton ? 1 : 0);
}

void SkeletonCanvas::mouseUpGame(Event* e) {
    if (DialogSprite* options = namedDialog("Options"); options && options->isVisible()) options->mouseUp(e);
}

// ---- keys -------------------------------------------------------------------------------------

bool SkeletonCanvas::keyDown(Event* e, int key) {
    if (!isStarted() || isStopping()) return false;
    ObjectLock hold(this);
    codes.type(key);
    if (state == kPaused) {
        togglePause();
        return true;
    }
    if (state != kPlaying) return GameCanvas2::keyDown(e, key);
    switch (codes.match()) {
    case AccessCodes::kEnable:
        hiddenMode = true;
        playSound(10);
        playSound(4);
        return true;
    case AccessCodes::kComplete:
        setState(kLevelComplete);
        return true;
    default: break;
    }
    if (key == 19 || key == 'P' || key == 'p' || key == 27) {
        togglePause();
        return true;
    }
    return GameCanvas2::keyDown(e, key);
}
