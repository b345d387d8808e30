#pragma once
// What the game canvas needs of the screens drawn above the board: the map, the statistics page,
// the dialogs and the trophy room.  The screens live in a library above the game, so the canvas
// knows them only through these small interfaces: a screen sprite of the drawing list that also
// derives from one of them is found by its name and a cast (linkOf), and a screen that does not
// (yet) is simply shown and hidden as a dialog.
//
// Every call is made by the canvas while it holds its own monitor.
#include <string>  // picture ids and names
#include <vector>  // the pictures listed

#include "core/Ref.h"            // thumbnails
#include "gfx/Image.h"           // thumbnails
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

// "Your Pictures" ("Pictures"): the player's own pictures, each kept with a level made of it.
// The canvas fills the list and starts, deletes and adds; the screen shows the list and the
// player's choices and hands them back as requests, one at a time.
class PicturesLink {
public:
    // One kept picture as the list shows it.
    struct Item {
        std::string id;            // the store's id (hex digits)
        std::string name;          // the file name the player gave
        Ref<Image> thumbnail;      // 160 x 120 (may be unloaded)
        int bestScore[4] = {};     // by mode (0, 2, 3 are played), 0: never won
        int bestSeconds[4] = {};   // the time of that best game, in seconds
    };
    struct Request {
        enum Kind { None, Play, Delete, Back } kind = None;
        std::string id;            // Play, Delete
        int mode = 0;              // Play: 0 Traditional, 2 Revealer, 3 Strategery
    };
    virtual ~PicturesLink() = default;
    // Shows the screen with these pictures (newest first), the mode picked, and `selected`
    // chosen (the first picture when it is not listed).
    virtual void openList(const std::vector<Item>& items, int mode, const std::string& selected) = 0;
    // Hides the screen.
    virtual void closeList() = 0;
    // The mode the player has picked (0, 2 or 3).
    virtual int getPickedMode() const = 0;
    // A line of text for the player under the list (what is being made, what went wrong); an
    // empty text clears it.
    virtual void showMessage(const char* text) = 0;
    // The player's next request since the last call (kind None when there is none).
    virtual Request takeRequest() = 0;
};

// Looks a screen up as one of the interfaces above (null when the sprite is missing or is not
// that kind of screen).
template <class Link>
Link* linkOf(SpriteBase* sprite) {
    return dynamic_cast<Link*>(sprite);
}
