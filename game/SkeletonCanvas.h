#pragma once
// The game canvas: the canvas the application frame creates (by the registered class name
// "SkeletonCanvas") and that the game is played on.
//
// The canvas owns the board, the stone supply and the screen states, and connects them to the
// sprites of the drawing list and to the sounds.  The rules themselves live in small classes of
// game/ that tests drive without a window or threads; the canvas's own code is split by
// concern: SkeletonCanvas.cpp (screen states, flow and input) and SkeletonCanvasBoard.cpp
// (board, stones and rules).
#include "shell/GameCanvas2.h"  // base class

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

protected:
    // ---- board state ----

    // ---- flow state ----
    int state = kLoading;
    int previousState = kLoading;
};
