#pragma once
// The trophy room, shown when the last level of a mode is won: it records the mode as
// complete, darkens the screen, shows the wall with the trophies of the other completed modes,
// spins the new trophy in, lets it gleam five times, then shrinks it onto its place on the
// wall, under a steady rain of sparkles; then "bclosetrophy" appears and ends the room.
//
// Sequence after openRoom (countdown from 126): 125...65 darkening, 64 the wall, 63...1
// brightening, 0 the trophy spins in (150 frames), five gleams, the finale with the close
// button.
#include "core/Random.h"            // sparkles, gleams
#include "core/Ref.h"               // children
#include "resources/User.h"         // completion flags
#include "sprites/AnimateSprite.h"  // trophies, gleam, sparkles
#include "sprites/ButtonSprite.h"   // "bclosetrophy"
#include "sprites/DialogSprite.h"   // base class
#include "sprites/MagnifySprite.h"  // the big trophy
#include "sprites/RectSprite.h"     // the darkening

class TrophySprite : public DialogSprite {
    DECLARE_CLASS(TrophySprite)
public:
    // The first child the sparkle rain may recycle: "bg", "bgwall" and the two sparkle
    // templates lie below.
    static constexpr int kFirstRecyclable = 4;

    TrophySprite();
    ~TrophySprite() override;

    // Keeps the name table and finds the children; hides "trophy" and "gleam".
    void attachNames(DataLoader* loader) override;
    // Marks the mode complete in the store, reads the four completion flags and starts the
    // sequence.  The canvas then shows the room.
    void openRoom(User* user, int mode);
    // The sequence step and the sparkle rain, then the dialog's step.
    bool tick(int frame, Rectangle& out, Region* region) override;
    // The routing; "bclosetrophy" hides the big trophy and sets the closing flag.
    int hitButton(SpriteEvent* e) override;

    // The player pressed "bclosetrophy": the canvas leaves the room.
    bool isClosing() const { return closing; }
    // Frames of the opening left (0 once the trophy is in), and the gleams shown so far (6 once
    // the finale has started).
    int getCountdown() const { return countdown; }
    int getGleamCount() const { return gleamCount; }
    int getMode() const { return mode; }
    bool isCompleted(int m) const { return m >= 0 && m < 4 && completed[m]; }
    // The effects' random numbers, seeded for repeatable runs.
    void setSeed(int seed) { rng.setSeed(seed); }
    // Sparkles made so far (templates not counted).
    int sparkleCount() const { return sparklesMade; }

    // The completion flag of a mode: "SOMEBODY\MODE<m>\COMPLETE".
    static String completeKey(int mode);

private:
    double rnd() { return rng.nextInt(32767) / 32768.0; }
    void openingStep();
    void gleamStep();
    void sparkleStep(int frame);

    bool closing = false;
    int countdown = 0;
    int mode = 0;
    int gleamCount = 0;
    bool completed[4] = {false, false, false, false};
    int sparklesMade = 0;
    Random rng{1};
    Ref<RectSprite> bg;
    Ref<Sprite> wall;
    Ref<MagnifySprite> trophy;
    Ref<AnimateSprite> gleam;
    Ref<ButtonSprite> closeButton;
    Ref<AnimateSprite> sparkleTemplates[2];
    Ref<AnimateSprite> smallTrophies[4];
};
