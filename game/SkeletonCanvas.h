#pragma once
// The game canvas: the canvas the application frame creates (by the registered class name
// "SkeletonCanvas") and that the game is played on.
//
// The canvas owns the board, the stone supply and the screen states, and connects them to the
// sprites of the drawing list and to the sounds.  The rules themselves live in small classes of
// game/ that tests drive without a window or threads; the canvas's own code is split by
// concern: SkeletonCanvas.cpp (screen states, flow and input) and SkeletonCanvasBoard.cpp
// (board, stones and rules).
#include <map>     // image cache
#include <memory>  // the picture job
#include <string>  // image stems
#include <vector>  // stone lists

#include "audio/AudioClip.h"           // level music
#include "core/Random.h"               // the game's random numbers
#include "core/Ref.h"                  // counted members
#include "game/FishkaSprite.h"         // stone and slot sprites
#include "game/board/Board.h"          // the board and its rules
#include "game/board/ScoreCounter.h"   // the shown score
#include "game/board/StoneBag.h"       // the stones still to deal
#include "game/board/StoneEntry.h"     // stones
#include "game/flow/AccessCodes.h"     // typed codes of the hidden mode
#include "game/flow/DragRule.h"        // press-drag-release with a stone
#include "game/flow/PauseBar.h"        // the button bar across a pause
#include "game/pictures/PictureJob.h"  // a player's picture made into a level
#include "game/geometry/LevelText.h"   // level offsets, puzzles
#include "game/progress/GameRecords.h" // progress and statistics in the settings store
#include "gfx/Image.h"                 // image cache
#include "shell/GameCanvas2.h"         // base class
#include "sprites/NumberSprite.h"      // tray counts
#include "sprites/Sprite.h"            // covers, tool images

class ButtonSprite;
class DialogSprite;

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
    // Paused, nothing moves until the player acts.
    bool isAtRest() override { return state == kPaused; }
    // Every way out of the program (the quit buttons, the window's close): a game still being
    // played is saved first as the exit dialog's "endcurrent" saves it, so that its time and
    // tools are not lost; then the engine's exit.
    void requestExit() override;

    // ---- board, stones and rules (SkeletonCanvasBoard.cpp) ----
    // The board's part of the set-up after loading: takes "BonusJewel", "BonusRewind",
    // "BonusSparkle", "Hammer" and "Wand" out of the drawing list (kept as overlays and tool
    // images), makes the 100 per-type tray backgrounds and counts (hidden, at the layer of
    // "Discard"), reads the 13 canvas parameters and "+LevelOffsets".
    virtual void onBoardDataLoaded(DataLoader* loader);

    // Land tables, names and images.
    // Loads the four tables of land 1..3; a missing item keeps the table it would replace.
    // False when any of the four is missing.
    bool loadLandTables(int land);
    // The first stone type whose name + land number equals text ignoring case, else -1.
    int stoneTypeByName(const String& text) const;
    String stoneImageName(int type) const;  // name + land number ("" for an unknown type)
    String rotationName(int type) const;    // the rotation's name + land number
    String cellImageName(int fish) const;   // the cell image stem of board cell `fish` + land
    // "+" + stem through the resource manager, cached by stem until clearBoard; Revealer loads
    // the "b" variant of stems containing "Frag".  Lent; never null (may be unloaded).
    Image* loadImage(const String& stem);

    // Level set-up.
    virtual void startLevel(int n);
    // Refills and shuffles the bag for the current land and level.
    void fillBag();
    // Empties the board and every stone list, removes the board's sprites from the drawing
    // list, hides and zeroes the per-type tray sprites and counts, empties the image cache.
    void clearBoard();

    // Rules.
    // Appends one stone (or a tool) to the queue.
    void dealStone();
    // The placement test; on success entry->slot is the anchor slot sprite's index.
    bool fitsAt(StoneEntry* entry);
    // Lays the stone after a successful fitsAt: aligns, fills and hides the slots, collects
    // their bonuses, scores.
    void placeStone(StoneEntry* entry);
    // Takes a laid stone off the board; a held hammer is used up and a stone dealt.
    void removeStone(StoneEntry* entry);
    // Turns a normal stone into its rotation, centred on (mouseX, mouseY); sound 13.  A stone
    // whose rotation names no type stays as it is.
    void rotateStone(StoneEntry* entry, int mouseX, int mouseY);
    bool boardComplete() const { return board.complete(); }
    // How much of the level's board is filled, 0..100 %.
    int boardFilledPercent() const { return board.filledPercent(); }
    // One tick of the shown score.
    void animateScore();
    // Seconds of play on the current Enigma puzzle, as its clock shows them.
    int getEnigmaSeconds() const;
    int getEnigmaTicks() const { return enigmaTicks; }
    // "TimePlayed" shows the seconds of play (when they changed).
    void showEnigmaClock();
    // The mouse handler's drop of the held normal stone: lays it when it fits (true), else,
    // above y 543, sound 9, a misplacement and the stone tinted red for a moment.
    bool layHeldStone(int clickY);
    // Strategery: the queue's glide targets from x 160 on, skipping the held stone.
    void layoutQueue();
    // The level music "+music" + ((level mod 3) + 1), looped at the "VOLUMEMUSIC" volume on the
    // music player (the archive's music items are modules).
    virtual void startLevelMusic();
    AudioClip* getLevelMusic() const;  // the music player while it plays a level's music, or null

    // Takes the seven Enigma covers out of the drawing list.
    void removeCovers();

    // Access for the flow, the modes and tests.
    Board& getBoard() { return board; }
    StoneBag& getStoneBag() { return stoneBag; }
    std::vector<Ref<StoneEntry>>& getStoneQueue() { return stoneQueue; }
    std::vector<Ref<StoneEntry>>& getPlacedStones() { return placedStones; }
    std::vector<Ref<StoneEntry>>& getTray() { return tray; }
    const std::vector<geometry::PuzzleRecord>& getSolutions() const { return solutions; }
    StoneEntry* getHeldStone() const { return heldStone.get(); }  // lent
    void setHeldStone(StoneEntry* e) { heldStone = Ref<StoneEntry>(e); }
    Random& getRandom() { return random; }
    Sprite* getCover(int i) const { return i >= 0 && i < geometry::kCoverCount ? covers[i].get() : nullptr; }
    Sprite* getTrayBack(int type) const { return Board::inRange(type) ? trayBacks[type].get() : nullptr; }
    NumberSprite* getTrayNumber(int type) const { return Board::inRange(type) ? trayNumbers[type].get() : nullptr; }
    Sprite* getHammerSprite() const { return hammerSprite.get(); }
    Sprite* getWandSprite() const { return wandSprite.get(); }
    AnimateSprite* getJewelOverlay() const { return jewelOverlay.get(); }
    AnimateSprite* getRewindOverlay() const { return rewindOverlay.get(); }
    AnimateSprite* getSparkleSprite() const { return sparkleSprite.get(); }
    int getMode() const { return mode; }
    void setMode(int m) { mode = m; }
    int getLevel() const { return level; }
    int getLand() const { return land; }
    int getScore() const { return score; }
    void setScore(int s) { score = s; }
    int getShownScore() const { return scoreCounter.getShown(); }
    int getLevelLimit(int m) const { return m >= 0 && m < 4 ? levelLimit[m] : 0; }
    int getQueueBaseline() const { return queueBaseline; }
    int getBoardOriginX() const { return boardOriginX; }
    int getBoardOriginY() const { return boardOriginY; }
    int getSnapDistance() const { return snapDistance; }
    int getTrayY() const { return trayY; }
    int getLevelOffsetX(int m, int lvl) const;
    int getLevelOffsetY(int m, int lvl) const;
    int getPuzzleOffsetX() const { return puzzleOffsetX; }
    int getPuzzleOffsetY() const { return puzzleOffsetY; }
    void setLevelFinished(bool on) { levelFinished = on; }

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
    void stopMusic();
    AudioClip* currentMusic() const;
    AudioClip* getMusic() const { return music.get(); }
    bool isMusicPlaying() const { return musicPlaying; }
    int getEffectsVolume() const { return effectsVolume; }
    int getMusicVolume() const { return musicVolume; }

    // The cursor state of the pointer: 0 arrow, 1 over a button, 3 a tool in hand.
    int getCursorState() const { return cursorState; }
    int getMenuIdle() const { return menuIdle; }
    int getPreviewPicture() const { return previewPicture; }
    bool isHiddenModeOn() const { return hiddenMode; }
    int getGameTicks() const { return gameTicks; }

    int getBoostCounter() const { return boostCounter; }
    int getDoorCounter() const { return doorCounter; }
    int getDoorBrightness() const { return doorBrightness; }
    int getFeedCountdown() const { return feedCountdown; }
    int getScrollDebt() const { return scrollDebt; }
    int getScrollTotal() const { return scrollTotal; }
    int getLastSprinkle() const { return lastSprinkle; }
    int getHintFade() const { return hintFade; }
    int getCompletionDelay() const { return completionDelay; }
    // The "LevelComplete" banner: 0 not shown yet, 1 fading in, 2 held, 3 fading out, 4 gone.
    int getBannerPhase() const { return bannerPhase; }
    // Ticks the banner has been held (phase 2).
    int getBannerHeld() const { return bannerHeld; }
    // The banner is held at least this long before a click lets it go, and at most this long.
    static constexpr int kBannerMinHold = 25, kBannerMaxHold = 150;
    // The points the level earned so far (score - score at the level's start).
    int getLevelPoints() const { return score - scoreAtLevelStart; }
    int getWandReach() const { return wandReach; }
    bool isHurrying() const { return hurry; }
    StoneEntry* getDiscardShown() const { return discardShown.get(); }  // lent
    // The running counters are those of the current mode (loaded at every level start); other
    // modes read 0 here (their values are in the settings store).
    int getStars(int m) const { return m == mode ? records.coins : 0; }
    int getWands(int m) const { return m == mode ? records.wands : 0; }
    int getHammers(int m) const { return m == mode ? records.hammers : 0; }
    int getHints() const { return records.hints; }
    GameRecords& getRecords() { return records; }
    // Writes the running counters and the records of the level that ends (the facts the
    // recorder needs are taken from the board and the state: records beyond the highest score
    // only in LevelComplete).
    void saveStatistics();
    // The hidden mode's saved board of the current level: stores the laid stones, or lays the
    // stored ones again in place of those on the board.
    void saveFormation();
    void loadFormation();
    bool isDiscardUsed() const { return discardUsed; }

    // The action of a button that a dialog reported (by the button's name).
    void dialogAction(const String& name);

    // ---- the player's own pictures (SkeletonCanvasPictures.cpp) ----
    // A file dropped on the window: at the main menu, on the map or in "Your Pictures" it is
    // kept and made into a level of the picked mode, which starts once it is made.
    void fileDropped(const std::string& path) override;
    // Where the player's pictures are kept: $XDG_DATA_HOME/Velmora/Tesselar/pictures
    // (~/.local/share/... without it).
    static std::string picturesFolder();
    // The mode a picture is played in ("PICTUREMODE": 0, 2 or 3; Traditional by default).
    int pickedPictureMode();
    // Opens "Your Pictures" with `selected` chosen (the first when it is not kept), showing the
    // best scores of `listMode` (by default the picked mode).
    void openPictures(const std::string& selected, int listMode = -1);
    void closePictures();
    bool arePicturesOpen() const { return picturesOpen; }
    bool isPictureLevel() const { return picturePlay.active; }
    const std::string& getPictureId() const { return picturePlay.id; }
    bool isMakingPicture() const { return pictureJob && pictureJob->isRunning(); }

    // ---- the modes' rules (game/modes/) ----
    // A level started from the flow: the menu music stops, the mode's counters start again.
    void beginLevel(int n);
    // "bFeed": a stone now, 50 points and a burst of speed, unless the bar is full.
    void feedStone();
    // "bScroll": 50 points, a burst of scrolling, hurrying until the button is let go.
    void hurryScroll();
    // The held stone, or else the first queued one, goes into the discard.
    void discardStone();
    // A held hammer or wand used at the point.
    void useHammer(int x, int y);
    void useWand(int x, int y);
    // Perhaps scatters jewels (and in Strategery rewinds) over the board's slots.
    void sprinkleJewels();
    // A floating message (0: "+10" of a cleared group, 1: "+250" of a jewel) near the point.
    void showHitMessage(int type, int x, int y);
    // Enigma: shows where the next stone of the solution goes.
    void showHint();
    // Strategery: moves the board by w pixels and brings in pending slots.
    void scrollBoard(int w);
    // Strategery: true when a visible slot reached the loss line; marks the endangered ones.
    bool boardOverrun();
    // Strategery: clears the groups whose slots are all filled.
    void clearGroups();
    // Every queued stone (at most `count`) becomes a wand on the baseline.
    void turnQueueIntoWands(int count);

    // Named sprites of the drawing list (lent, or null when missing or of another class).
    Sprite* namedSprite(const char* name);
    ButtonSprite* namedButton(const char* name);
    DialogSprite* namedDialog(const char* name);

protected:
    // ---- board state ----
    // Collecting a bonus overlay from a slot the stone in hand covers: stars of the mode + 1;
    // a jewel is the jewel hit message at the slot (250 points, the star, sound 4); a rewind
    // plays sound 4, takes 50 off the scroll debt and flashes every slot sprite.
    virtual void collectBonus(FishkaSprite* slot);
    // The sprite's index in the drawing list just above (+1) or at the named sprite, or -1.
    int layerAbove(const char* name);
    int layerAt(const char* name);
    // Inserts a board sprite just above "Numbers" (or at the top without it).
    void insertAboveNumbers(SpriteBase* s);
    // Moves a sprite in the drawing list to just below the named one.
    void moveBelow(SpriteBase* s, const char* name);
    // Takes the sprite out of the drawing list (and its name out of the name table) at once;
    // its area is repainted.
    void takeOut(SpriteBase* s);
    // Shows or hides a named sprite (nothing when there is none).
    void showSprite(const char* name, bool on);
    void enableSprite(const char* name, bool on);
    // The Enigma puzzle of the current level: covers, slots, solutions and the tray.  Both
    // readers return why the level cannot be played as stored ("" when it can).
    std::string readPuzzleLevel();
    // The formation of the current level.
    std::string readFormationLevel();
    // A level that cannot be played as stored: the player is told which and why, and the
    // mode's map comes back instead.
    void refuseLevel(const std::string& why);
    // Places the tray stones, backgrounds and counts and hides the solved covers.
    void layoutTray();
    // The bytes of archive item `name` ("+"-less); false when there is none.
    static bool readItem(const String& name, std::vector<uint8_t>& out);
    Board::ImageSource imageSource();

    Board board;
    StoneBag stoneBag;
    ScoreCounter scoreCounter;
    Random random;
    std::vector<Ref<StoneEntry>> stoneQueue;
    std::vector<Ref<StoneEntry>> placedStones;
    std::vector<Ref<StoneEntry>> tray;
    Ref<StoneEntry> heldStone;
    Ref<StoneEntry> discardShown;            // the stone shown in the discard
    std::vector<Ref<SpriteBase>> floatingMessages;
    std::vector<Ref<SpriteBase>> effects;
    std::vector<geometry::PuzzleRecord> solutions;  // positions already on screen
    Ref<Sprite> covers[geometry::kCoverCount];
    Ref<Sprite> trayBacks[Board::kTypeCount];
    Ref<NumberSprite> trayNumbers[Board::kTypeCount];
    Ref<AnimateSprite> jewelOverlay, rewindOverlay, sparkleSprite;
    Ref<Sprite> hammerSprite, wandSprite;
    std::map<std::string, Ref<Image>> imageCache;
    bool levelMusicOn = false;  // the music player holds the level's music

    // Canvas parameters ("<data>" 0..12).
    static constexpr int kMaxSnapDistance = 1000;
    int queueBaseline = 540;
    int boardOriginX = 0, boardOriginY = 0;
    int levelLimit[4] = {31, 37, 31, 31};  // by mode: Traditional, Enigma, Revealer, Strategery
    int leftLimitX = 160;
    int snapDistance = 16;
    int trayY = 546;
    int rightEdgeX = 780;
    int wandReach = 2500;
    int queueGap = 0;
    geometry::LevelOffsets levelOffsets;
    int puzzleOffsetX = 0, puzzleOffsetY = 0;

    // Scalar state.
    int mode = 0;
    int level = 1;
    int land = 1;
    int score = 0;
    int scoreAtLevelStart = 0;
    GameRecords records;       // the current mode's counters, progress and records
    int enigmaTicks = 0;       // ticks on the current puzzle
    int timeCounter = 0;       // the Enigma time shown ("TimePlayed")
    bool discardUsed = false;
    bool rotatedThisLevel = false;
    bool levelFinished = false;
    int misplacements = 0;
    int hiddenModeLevel = 0;
    int feedCountdown = 100;
    int doorCounter = 200;
    int scrollDebt = 0;
    int scrollTotal = 0;
    int rewindCredit = 0;
    int toolChance = 5;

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
    // The moving queue of Traditional and Revealer; the loss test only while playing.
    void tickQueue(bool lossTest);
    void tickStrategery();
    void tickEnigma();
    // The level's end per mode, each tick of LevelComplete; true once the next step may come.
    bool finishTraditional();
    bool finishEnigma();
    // After a finished level: the map's walk to the next, or the trophy room after the last.
    void advanceAfterLevel();
    void victory();
    // The Enigma clicks: taking a laid stone back, picking from or returning to the tray.
    bool enigmaMouseDown(int x, int y, bool right);
    // The held stone follows the pointer.
    void moveHeldStone(int x, int y);
    // Picks the queued stone under the point; true when one was picked.
    bool pickFromQueue(int x, int y);
    void showHeldStone(bool on);
    // Fades a sprite to `alpha` over `steps` ticks, giving it a blend state first when it has
    // none (a fade needs one to change).
    static void fadeOut(AnimateSprite* s, int alpha, int steps);
    // The named sprite as an animated one (lent, or null).
    AnimateSprite* namedAnimate(const char* name);
    // The idle slideshow's picture n shown fading in.
    void showPreview(int n);
    // The mouse handlers of handleEvent.  mouseDownGame acts as mouseDownAt and then arms the
    // drag rule when the press put a stone in hand.
    void mouseDownGame(Event* e);
    void mouseDownAt(Event* e, int x, int y, bool right);
    void mouseMoveGame(Event* e);
    void mouseUpGame(Event* e);
    // A main-menu button under the point: its action.  True when one acted.
    bool mainMenuClick(int x, int y);
    // The dialogs from the layer of "trophy" down to "MapScreen" asked for the click.
    bool dialogClick(Event* e);
    // The Escape key on the instructions, the statistics or the exit dialog: true when it
    // closed one.
    bool closeByEscape();
    // A mode picked in the main menu: level 1 on the map (or at once without a map).
    void chooseMode(int m);
    void openMoreGames();
    // Once the opening started by "More Games" has an outcome: when no page could be shown,
    // says so in "WebNotice" (and on standard error).
    void reportWebPage();
    // A visible, enabled button under the point.
    bool buttonHit(const char* name, int x, int y);
    // Shows or hides a named sprite; enables and shows, or disables and hides, a named button.
    void showNamed(const char* name, bool on);
    void enableNamed(const char* name, bool on);
    void setCursorState(int k);
    // The playing screen's button bar (the buttons a pause changes).
    std::vector<ButtonSprite*> barButtons();
    // The banner of a finished level or puzzle, held until a click or the time-out, then gone;
    // true once it has gone (or there is none).
    bool tickBanner();

    int state = kLoading;
    int previousState = kLoading;
    bool exitSaved = false;  // the game in progress was saved on the way out
    int returnState = kPlaying;   // where a resume goes
    Ref<AudioClip> music;         // the music player
    bool musicPlaying = false;
    int musicVolume = 128;
    int effectsVolume = 255;
    int menuIdle = 0;             // main-menu ticks without hovering a button
    int previewPicture = 0;       // the slideshow's picture, 1..30 (0: none yet)
    Ref<Sprite> artPreview;
    String webNoticeAddress;      // the address "More Games" last tried
    bool webNoticePending = false;  // its outcome is still to be told
    int cursorState = 0;
    bool hiddenMode = false;
    AccessCodes codes;
    int gameTicks = 0;            // ticks since the start, the game's clock
    int boostCounter = 0;         // ticks of extra speed after a feed press
    int doorBrightness = 128;
    bool hurry = false;           // Strategery: "bScroll" held
    int lastSprinkle = -1;
    int flashValue = 128, flashStep = -1, flashFloor = -1;  // Strategery danger pulse
    int hintFade = -1;
    int completionDelay = -1;
    bool coverSparkled = false;   // Enigma: the cover's sparkles were made
    int bannerPhase = 0;          // "LevelComplete", see getBannerPhase
    int bannerHeld = 0;           // ticks held
    bool bannerClicked = false;   // a click asked the held banner to go
    DragRule dragRule;            // press-drag-release of a stone
    PauseBar pauseBar;            // the bar as it was when the game was paused
    bool rotateTipShown = false, discardTipShown = false;
    int mouseX = 400, mouseY = 300;  // the pointer's last place

    // The level in play when it is made of a player's picture.
    struct PicturePlay {
        bool active = false;
        std::string id;           // the store's id
        int mode = 0, level = 0, land = 0;  // the mode's level whose rules it plays
        std::string formation;    // its board, as a formation item
        int offsetX = 0, offsetY = 0;
        Ref<Image> background;    // the picture, 800 x 600
        int ticks = 0;            // ticks of play
    };
    PicturePlay picturePlay;
    std::unique_ptr<PictureJob> pictureJob;
    std::shared_ptr<levelcheck::ItemSource> archiveItems;  // what the job's checker reads
    bool picturesOpen = false;    // "Your Pictures" is shown
    bool startupFileTaken = false;  // --picture was looked for
    PictureJob& pictureJobber();  // made on first use
    void makePictureLevel(const std::string& path);
    // A message about a picture: on the pictures screen when it is open, else in a notice.
    void pictureNotice(const std::string& text);
    // Every tick: --picture, the job's outcome, the screen's requests.
    void tickPictures();
    void beginPictureLevel(PictureJob::Outcome& outcome);
    // The picture's best score and its time, when this game beat it.
    void savePictureBest();
    // After a won picture level: back to "Your Pictures" with it chosen.
    void endPictureLevel();
};
