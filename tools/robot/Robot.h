#pragma once
// A robot player.  It plays the real game canvas in a headless session through the mouse and
// the keys alone, and it knows only what a player can see: the sprites of the drawing list
// (which are shown, where they stand, which picture they show) and the numbers on screen.  It
// tells stones and board cells apart by their pictures, as a player knows the shapes by
// looking at them; the shapes themselves it reads from the land tables of the archive.
//
// Where a stone goes it decides with its own search (Cover.h): a stone is laid only where the
// cells left empty can still be covered by the stones the level deals.  It uses what a player
// has: picking, turning, dropping, the discard, the feed button, the hammer, the wand, and in
// Enigma the tray and the hint.  It never types the hidden codes.
#include <cstdint>     // ticks
#include <functional>  // the per-level hook
#include <map>      // pictures to shapes
#include <string>   // names
#include <vector>   // reports

#include "game/geometry/LandTables.h"  // shapes

class HeadlessSession;
class User;
class SkeletonCanvas;
class FishkaSprite;

namespace robot {

// What happened on one level.
struct LevelReport {
    int mode = 0;
    int level = 0;
    int land = 1;  // the land whose pictures are on the board
    bool won = false;
    int attempts = 0;       // games started on the level (1: won at the first go)
    int64_t ticks = 0;      // ticks spent on the level, every attempt together
    int stones = 0;         // stones laid
    int discards = 0;
    int hammers = 0;
    int wands = 0;
    int feeds = 0;          // presses of "bFeed" (or of "bScroll" in Strategery)
    int hints = 0;
    int score = 0;          // the score shown when the level was left
};

// How the robot plays the timed modes.
//  kCareful: plans where each stone goes so that the rest of the board can still be covered by
//            the stones to come, keeps tools for the end, feeds the queue when it has room.
//  kNaive:   plays as a first-time player does: takes the first stone of the queue and lays it at
//            the first place it fits (the board read row by row, each of the stone's turns
//            tried), else drops it on the discard once the discard is open; uses a wand or a
//            hammer at once where it first helps; never plans, never feeds.
// Enigma is played the same way by both.
enum class Strategy { kCareful, kNaive };

struct Options {
    Strategy strategy = Strategy::kCareful;
    int maxAttempts = 5;           // games on one level before the robot gives up
    int64_t tickLimit = 60000;     // ticks of one attempt before the robot gives up
    int levels = 0;                // levels to play from level 1 (0: every level of the mode)
    std::function<void(const LevelReport&)> afterLevel;  // called as each level is left
};

// Prints one line per level, then a summary.
std::string formatReport(const std::vector<LevelReport>& levels);

// What the settings store must hold after `levels` were played in one mode from its first level,
// on a fresh store (`finished`: the mode's last level was won and the trophy room shown): the
// highest level open, the completion flag, each won level's score, the tools and hints used,
// and the records that only depend on the levels played.  Empty when it holds all that, else one
// line per difference.
std::string checkStore(User& store, int mode, const std::vector<LevelReport>& levels, bool finished);

class Robot {
public:
    Robot(HeadlessSession& session, SkeletonCanvas& canvas);

    // From the main menu: chooses the mode, plays its levels in order as the game offers them
    // (through the map when the game shows one) and, after the last level, closes the trophy
    // room back to the main menu.  With `options.levels` > 0 it stops after that many levels
    // (the game is left where it is).  One report per level played.
    std::vector<LevelReport> playMode(int mode, const Options& options = Options());

    // Plays one level from the current moment until it is won, lost or the tick limit is hit;
    // true when won.  Public so that tests can play a single level.
    enum class Outcome { kWon, kLost, kGaveUp };
    Outcome playLevel(LevelReport& report, int64_t tickLimit);

    // The centre of a named sprite, or of a dialog's child; false when it is not shown.
    bool centreOf(const char* name, int& x, int& y);
    bool childCentre(const char* dialog, const char* child, int& x, int& y);
    bool shown(const char* name);
    // The value of a named number on screen (-1 when there is none).
    int number(const char* name);
    int64_t ticks() const { return tickCount; }
    void frames(int n);

    // What the robot sees on the board.
    struct Cell {
        int x = 0, y = 0, fish = 0, w = 0, h = 0;
        FishkaSprite* sprite = nullptr;  // only for its picture on screen
    };
    struct Piece {
        FishkaSprite* sprite = nullptr;  // only for its place and picture on screen
        int kind = 0;                    // 0 a stone, 3 a hammer, 4 a wand
        int type = -1;                   // stone type (stones only)
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Scene {
        int land = 0;
        std::vector<Cell> empty;     // empty board cells on screen
        std::vector<Piece> bar;      // stones and tools on the bottom bar (queue or tray)
        std::vector<Piece> other;    // stones elsewhere (laid, in hand, hint pictures)
        std::vector<const FishkaSprite*> binned;  // the stone shown in the discard bin
    };
    Scene look();

private:
    struct Shape {
        int land = 0;
        int type = -1;   // stone type, or -1 for a cell picture
        int fish = 0;    // cell pictures: the fish type
    };
    void learnLand(int land);
    const geometry::LandTables& tables(int land) { return lands[size_t(land)]; }
    // Clicks and moves, each followed by the game handling it.
    void click(int x, int y, bool right = false);
    void move(int x, int y);
    bool carryTo(int px, int py, int tx, int ty);
    // A point of the piece's picture that is not transparent (its centre when that is).
    bool solidPoint(const Piece& p, int& x, int& y);

    // One decision in the timed modes; true when the robot acted.
    bool actTimed(const Scene& scene, LevelReport& report);
    bool actEnigma(const Scene& scene, LevelReport& report);
    bool actNaive(const Scene& scene, LevelReport& report);
    // Picks `piece` up, turns it into `type` and lays it at (x, y): true when the board took it.
    bool layPiece(const Piece& piece, int type, int x, int y, bool fromTray);
    // The stone sprite in hand, found centred on the pointer; null when nothing is held.
    FishkaSprite* heldSprite();
    void dropHeld(LevelReport& report);
    bool discardReady();
    void snapshot(const char* what);

    // The stones dealt so far from the current bag, counted as a player counts them: each stone
    // that comes into view on the bar once, by its family (a stone and its turns).  The bag is
    // the level's recipe; it is filled afresh at every level start and whenever it runs out.
    void countDeals(const Scene& scene);
    int familyOf(int type);
    // Stones of each family still in the bag (not yet seen).
    std::map<int, int> stillInBag();
    std::vector<const FishkaSprite*> inView;
    std::map<int, int> dealtOf;
    int dealtInBag = 0;

    HeadlessSession& session;
    SkeletonCanvas& canvas;
    std::map<std::string, Shape> shapes;
    geometry::LandTables lands[4];
    bool learned[4] = {};
    int mode = 0;
    int level = 0;
    int land = 1;  // the land whose pictures are on the board
    int mouseX = 400, mouseY = 300;
    int64_t tickCount = 0;
    int64_t lastFeed = -1000;
    int64_t lastDecision = -1000;
    int64_t lastAction = -1000;
    int64_t lastShot = -1000;
    std::string lastSignature;
    // Enigma: the plan of the current puzzle (tray type, laid type, position), laid in order.
    struct PlanStep {
        int trayType = 0, type = 0, x = 0, y = 0;
    };
    std::vector<PlanStep> plan;
    bool planned = false;
    bool useHints = false;
    Strategy strategy = Strategy::kCareful;
    bool debug = false;  // TESSELAR_ROBOT_DEBUG: decisions on stderr
};

}  // namespace robot
