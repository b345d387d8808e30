#pragma once
// What the game canvas needs of the screens drawn above the board: the map, the statistics page,
// the dialogs and the trophy room.  The screens live in a library above the game, so the canvas
// knows them only through these small interfaces: a screen sprite of the drawing list that also
// derives from one of them is found by its name and a cast (linkOf), and a screen that does not
// (yet) is simply shown and hidden as a dialog.
//
// Every call is made by the canvas while it holds its own monitor.
#include "sprites/SpriteBase.h"  // the screens' base

class AudioClip;
class Frame;
class User;

// The map of the three lands ("MapScreen").
class MapScreenLink {
public:
    virtual ~MapScreenLink() = default;
    // Opens the map for a freshly chosen mode, on its first level.
    virtual void showForMode(int mode) = 0;
    // Plays the walk from the finished level to the next one.
    virtual void startAdvance(int completedLevel) = 0;
    // True once the walk started by startAdvance has ended and the next level may start.
    virtual bool isAdvanceEnding() const = 0;
    // The level the player picked (the one "Start" starts).
    virtual int getSelectedLevel() const = 0;
    // The user settings, where the map reads the progress of each mode.
    virtual void setUser(User* settings) = 0;
};

// The trophy room ("trophy") shown after the last level of a mode.
class TrophyRoomLink {
public:
    virtual ~TrophyRoomLink() = default;
    virtual void openRoom(User* settings, int mode) = 0;
    // True once the room is closing (until then the canvas keeps the board behind it cleared).
    virtual bool isClosing() const = 0;
    // True once the player has left the room (the canvas goes back to the main menu).
    virtual bool isDone() const = 0;
};

// The exit dialog ("ExitDialog").
class ExitDialogLink {
public:
    virtual ~ExitDialogLink() = default;
    // Offered only during a game: ending it without quitting.
    virtual void setEndCurrentEnabled(bool on) = 0;
};

// The game-over dialog ("GameOver").
class GameOverLink {
public:
    virtual ~GameOverLink() = default;
    // How much of the board the player had filled, 0..100 %: the dialog's words fit it.
    virtual void showBoardFilled(int percent) = 0;
};

// The instructions ("Instructions").
class InstructionsLink {
public:
    virtual ~InstructionsLink() = default;
    // Shows the pages of a topic: 0..3 a mode's pages, 4 the general ones.
    virtual void showTopic(int topic) = 0;
};

// The options ("Options").
class OptionsLink {
public:
    virtual ~OptionsLink() = default;
    virtual void setUser(User* settings) = 0;
    // The frame that switches between full screen and a window.
    virtual void setWindow(Frame* frame) = 0;
    // A music clip whose volume the dialog sets (the last one added is the preview).
    virtual void addMusicClip(AudioClip* clip) = 0;
    // The sound looped while the effects knob is dragged.
    virtual void setEffectSample(AudioClip* clip) = 0;
    // Reads the settings again (knobs and the full-screen mark).
    virtual void syncFromSettings() = 0;
    // Leaves without keeping a change: volumes and full screen go back to what syncFromSettings
    // found, and the dialog fades out (the Escape key).
    virtual void cancel() = 0;
};

// A short message in the game's own look ("WebNotice": what became of "More Games").
class NoticeLink {
public:
    virtual ~NoticeLink() = default;
    // Shows the text, broken into lines that fit the panel; the dialog's button closes it.
    virtual void showNotice(const char* text) = 0;
};

// The statistics page ("hsdlg").
class StatisticsLink {
public:
    virtual ~StatisticsLink() = default;
    virtual void setUser(User* settings) = 0;
    // Fills the page with the records of a mode.
    virtual void showStats(int mode) = 0;
};

// Looks a screen up as one of the interfaces above (null when the sprite is missing or is not
// that kind of screen).
template <class Link>
Link* linkOf(SpriteBase* sprite) {
    return dynamic_cast<Link*>(sprite);
}
