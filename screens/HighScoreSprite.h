#pragma once
// The statistics screen: one page per game mode with its progress, time played, best scores
// and counts, read from the settings store ("SOMEBODY\MODE<m>\..."), with labels from the
// archive's string table (IDS_...).  "bnext" and "bback" turn the pages in the order
// Traditional, Strategery, Revealer, Enigma; "close" fades the dialog out.  A child "rules" (an
// animation of two frames), when there is one, rules the rows the page fills: frame 0 for
// Enigma's page, frame 1 for the others.
#include "game/flow/ScreenLinks.h"  // the canvas's view of this screen
#include "core/Ref.h"               // lines
#include "resources/User.h"         // the settings store
#include "sprites/DialogSprite.h"   // base class
#include "sprites/NewFontSprite.h"  // lines

class HighScoreSprite : public DialogSprite, public StatisticsLink {
    DECLARE_CLASS(HighScoreSprite)
public:
    static constexpr int kLines = 45;   // 0-19 labels, 20-39 their values, 40-44 titles
    static constexpr int kTitle = 41;   // the page title
    static constexpr int kValueX = 575; // where the values start

    HighScoreSprite();
    ~HighScoreSprite() override;

    // Keeps the name table and makes the 45 lines as copies of the child "Text" (empty);
    // "ModeNames" shows its statistics frame.
    void attachNames(DataLoader* loader) override;
    bool isEnabledDialog() override { return false; }

    void setUser(User* u) override { user = Ref<User>(u); }
    // Fills the page of a mode (0 to 3; others show mode 0) and enables the buttons that lead
    // somewhere.
    void showStats(int mode) override;
    // Outside the shown dialog: 3 (0 while hidden).  "close" fades out; "bnext" and "bback"
    // turn the page; both answer 1.  Other names pass through.
    int hitButton(SpriteEvent* e) override;
    bool mouseUp(SpriteEvent* e) override;

    int getMode() const { return mode; }
    // Line i (lent, or null before attachNames).
    NewFontSprite* line(int i) const { return i >= 0 && i < kLines ? lines[i].get() : nullptr; }
    // Label and value texts of row r.
    String labelText(int row) const;
    String valueText(int row) const;

    // The page after and before a mode's ("bnext", "bback"); the ends stay where they are.
    static int nextPage(int mode);
    static int previousPage(int mode);
    // hh:mm:ss of a tick count, at 35 ticks a second.
    static String clockText(int ticks);

private:
    void setLine(int i, const String& text);
    // Ends the values that would run past the paper at its edge.
    void fitValues();

    Ref<User> user;
    Ref<NewFontSprite> lines[kLines];
    int mode = 0;
};
