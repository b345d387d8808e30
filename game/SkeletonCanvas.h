#pragma once
// The game canvas: the canvas the application frame creates (by the registered class name
// "SkeletonCanvas") and that the game is played on.
//
// The canvas owns the board, the stone supply and the screen states, and connects them to the
// sprites of the drawing list and to the sounds.  The rules themselves live in small classes of
// game/ that tests drive without a window or threads; the canvas's own code is split by
// concern: SkeletonCanvas.cpp (screen states, flow and input) and SkeletonCanvasBoard.cpp
// (board, stones and rules).
#include "core/Random.h"          // the game's draws
#include "core/Ref.h"             // owned sprites and clips
#include "game/flow/AccessCodes.h"  // typed codes of the hidden mode
#include "shell/GameCanvas2.h"    // base class

class AudioClip;
class ButtonSprite;
class DialogSprite;
class Sprite;
class SpriteBase;

// The screen state of the game.
enum GameState {
    kPlaying = 0,
    kPaused = 1,
    kExitDialog = 2,
    kLoading = 3,
    kInstructions = 4,
    kMainMenu = 5,
    kOptions = 6,
    kGameOver = 7,
    kScores = 8,
    kLevelComplete = 9,
};

class SkeletonCanvas : public GameCanvas2 {
    DECLARE_CLASS(SkeletonCanvas)
public:
    SkeletonCanvas();
    ~SkeletonCanvas() override;

    // As the engine, then "Skeleton.dat" when no data name was given.
    void init(const String& programDir, User* settings, const String& dataName, int option) override;
    // Sets the deactivated flag (the frame clears it when the window is active again).
    void onDeactivate() override;

    // ---- board, stones and rules (SkeletonCanvasBoard.cpp) ----

    // ---- screen states, flow and input (SkeletonCanvas.cpp) ----
    // Previous state := current; current := k; then the entry actions of k.
    virtual void setState(int k);
    int getState() const { return state; }
    int getPreviousState() const { return previousState; }
    // Playing -> Paused; Paused -> the state the pause interrupted; nothing in other states.
    virtual void togglePause();
    // Hides the playing screen's frame, panels, buttons and numbers.
    virtual void hideGameInterface();

    // Canvas operations: the game's keys, the music and volumes, the tick, the mouse routing
    // and the set-up once the sprites are loaded.
    bool keyDown(Event* e, int key) override;
    bool loadResources() override;
    void tick() override;
    bool handleEvent() override;
    void onDataLoaded(DataLoader* loader) override;
    // A screen whose class is not in this program (a "Class:+list" entry of an unknown class)
    // is made a plain dialog of its list, so the game runs with plain screens.
    Object* createControl(const String& typeSpec, IntArray& params, ImageArray& images, DataLoader* loader) override;

    // Starts a piece of music ("+name" of the archive) looped in place of the current one.
    virtual void playMusic(const String& name);
    void pauseMusic();
    void resumeMusic();
    AudioClip* getMusic() const { return music.get(); }
    bool isMusicPlaying() const { return musicPlaying; }
    int getEffectsVolume() const { return effectsVolume; }
    int getMusicVolume() const { return musicVolume; }

    // The draws of the game (seeded by tests).
    Random& getRandom() { return random; }
    // The cursor state of the pointer: 0 arrow, 1 over a button, 3 a tool in hand.
    int getCursorState() const { return cursorState; }
    int getMenuIdle() const { return menuIdle; }
    int getPreviewPicture() const { return previewPicture; }
    bool isHiddenModeOn() const { return hiddenMode; }
    int getGameTicks() const { return gameTicks; }

    // Named sprites of the drawing list (lent, or null when missing or of another class).
    Sprite* namedSprite(const char* name);
    ButtonSprite* namedButton(const char* name);
    DialogSprite* namedDialog(const char* name);

protected:
    // ---- board state ----

    // ---- flow: states, menu, music and input ----
    // Entry actions of setState, one per state.
    void enterPlaying();
    void enterPaused();
    void enterExitDialog();
    void enterInstructions();
    void enterMainMenu();
    void enterOptions();
    void enterGameOver();
    void enterScores();
    void enterLevelComplete();
    // Tick work of the states.
    void tickMainMenu();
    void tickLevelComplete();
    void tickPlaying();
    // The idle slideshow's picture n shown fading in.
    void showPreview(int n);
    // The mouse handlers of handleEvent.
    void mouseDownGame(Event* e);
    void mouseMoveGame(Event* e);
    void mouseUpGame(Event* e);
    // A main-menu button under the point: its action.  True when one acted.
    bool mainMenuClick(int x, int y);
    // The dialogs from the layer of "trophy" down to "MapScreen" asked for the click.
    bool dialogClick(Event* e);
    // The action of a button that a dialog reported.
    void dialogAction(const String& name);
    // A mode picked in the main menu: level 1 on the map (or at once without a map).
    void chooseMode(int m);
    void openMoreGames();
    // A visible, enabled button under the point.
    bool buttonHit(const char* name, int x, int y);
    // Shows or hides a named sprite; enables and shows, or disables and hides, a named button.
    void showNamed(const char* name, bool on);
    void enableNamed(const char* name, bool on);
    void setCursorState(int k);

    int state = kLoading;
    int previousState = kLoading;
    int returnState = kPlaying;   // where a resume goes
    Random random;
    Ref<AudioClip> music;         // the music player
    bool musicPlaying = false;
    int musicVolume = 128;
    int effectsVolume = 255;
    int menuIdle = 0;             // main-menu ticks without hovering a button
    int previewPicture = 0;       // the slideshow's picture, 1..30 (0: none yet)
    Ref<Sprite> artPreview;
    int cursorState = 0;
    bool hiddenMode = false;
    AccessCodes codes;
    int gameTicks = 0;            // ticks since the start, the game's clock
};
