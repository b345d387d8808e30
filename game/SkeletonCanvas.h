#pragma once
// The game canvas: the canvas the application frame creates (by the registered class name
// "SkeletonCanvas") and that the game is played on.  For now it keeps the engine behaviour of
// GameCanvas2 apart from the data name default and the deactivated flag.
#include "shell/GameCanvas2.h"  // base class

class SkeletonCanvas : public GameCanvas2 {
    DECLARE_CLASS(SkeletonCanvas)
public:
    SkeletonCanvas();
    ~SkeletonCanvas() override;

    // As the engine, then "Skeleton.dat" when no data name was given.
    void init(const String& programDir, User* settings, const String& dataName, int option) override;
    // Sets the deactivated flag (the frame clears it when the window is active again).
    void onDeactivate() override;
};
