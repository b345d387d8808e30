#pragma once
// Three small dialogs of the game, each built from its sub-list in the archive: the exit
// dialog, the game-over dialog and the instructions.  They narrow or rewrite the click result
// of the dialog routing; what a click means (quitting, retrying, ending a game) is the
// canvas's business, which reads getClickedName.
#include "game/flow/ScreenLinks.h"  // the canvas's view of this screen
#include "core/Ref.h"               // children
#include "sprites/AnimateSprite.h"  // the game-over words
#include "sprites/ButtonSprite.h"   // children
#include "sprites/DialogSprite.h"   // base class

class Font;

// "Leave the game?": "byes" quits, "bno" goes back, "endcurrent" ends the running game,
// "exitinstruct" and "exitoptions" open those dialogs.
class ExitDlgSprite : public DialogSprite, public ExitDialogLink {
    DECLARE_CLASS(ExitDlgSprite)
public:
    ExitDlgSprite();
    ~ExitDlgSprite() override;

    // Keeps the name table and finds "dlg", "byes", "bno" and "endcurrent".
    void attachNames(DataLoader* loader) override;
    bool isEnabledDialog() override { return false; }
    // The routing; "byes" is reported as "quit"; "bno" and "endcurrent" hide the dialog and
    // are reported as they are; anything else passes through.
    int hitButton(SpriteEvent* e) override;
    // "endcurrent" is offered only while a game runs.
    void setEndCurrentEnabled(bool on) override;

private:
    Ref<Sprite> panel;
    Ref<ButtonSprite> yesButton, noButton, endCurrentButton;
};

// "Game Over": "retry" and "OverMenu".  It keeps no name table: it tests its two buttons itself.
// Its words ("overText", one frame per message) fit how much of the board was filled.
class GameOverDialog : public DialogSprite, public GameOverLink {
    DECLARE_CLASS(GameOverDialog)
public:
    GameOverDialog();
    ~GameOverDialog() override;

    // Finds "retry", "OverMenu" and "overText" (the table itself is not kept).
    void attachNames(DataLoader* loader) override;
    // On an enabled "OverMenu" or "retry" of the shown dialog: hides it, reports the name, 1.
    // Otherwise the routing's result.
    int hitButton(SpriteEvent* e) override;
    // Shows the words for a board filled that far.
    void showBoardFilled(int percent) override;
    // The message for a board filled `percent` % of `messages`, from "the queue ran over
    // early" (0) to "so close" (messages - 1): below 25 %, below 60 %, below 90 %, and more.
    static int messageFor(int percent, int messages);

private:
    Ref<ButtonSprite> retryButton, menuButton;
    Ref<AnimateSprite> words;
};

// The instructions: five pages ("pages" frames) turned with "bnext" and "bback", in the order
// general, Traditional, Strategery, Revealer, Enigma; "bclose" fades the dialog out.
class InstructDialog : public DialogSprite, public InstructionsLink {
    DECLARE_CLASS(InstructDialog)
public:
    // Topics, the page groups: 4 general, then the modes 0 Traditional, 3 Strategery,
    // 2 Revealer, 1 Enigma.
    enum { kGeneral = 4 };

    InstructDialog();
    ~InstructDialog() override;

    // Keeps the name table; the version line in Arial 10; the page count from the sub-list's
    // first data number; "bback" disabled, "bnext" enabled when there is a second page;
    // "ModeNames" shows its instructions frame.
    void attachNames(DataLoader* loader) override;
    // Shows topic t (a value outside 0...4 shows the general topic) and enables the buttons
    // that lead somewhere.
    void showTopic(int t) override;
    // The routing; "bclose" fades out (1); "bnext" and "bback" turn the page; others pass.
    int hitButton(SpriteEvent* e) override;

    int getTopic() const { return topic; }
    int getPageCount() const { return pageCount; }
    // The text of the version line.
    static const char* versionText() { return "v1.03"; }

    // The "pages" frame of a topic, and where "bnext" and "bback" lead (-1: nowhere).
    static int pageFrameOf(int topic);
    static int nextTopic(int topic);
    static int previousTopic(int topic);

private:
    int pageFrame = 1;
    int pageCount = 0;
    int topic = kGeneral;
    Ref<Font> font;
};
