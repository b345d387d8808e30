#pragma once
// A short message in the game's own look: a few centred lines of text on a panel, and "bok",
// which fades the dialog out.  The text is broken into lines that fit the panel: at spaces, at
// line breaks of its own, and inside a word (a long address) that is wider than a line.
//
// Sub-list: "Text" (a NewFontSprite: the font, the centre x of the lines and the first line's
// top), "bok", and "<data>" whose first number is the width a line may take.
#include <functional>  // wrap's measure
#include <string>      // wrap
#include <vector>      // wrap

#include "game/flow/ScreenLinks.h"  // the canvas's view of this screen
#include "core/Ref.h"               // lines
#include "sprites/DialogSprite.h"   // base class
#include "sprites/NewFontSprite.h"  // lines

class NoticeDialog : public DialogSprite, public NoticeLink {
    DECLARE_CLASS(NoticeDialog)
public:
    static constexpr int kLines = 6;

    NoticeDialog();
    ~NoticeDialog() override;

    // Keeps the name table, makes the lines as copies of "Text" and reads the line width.
    void attachNames(DataLoader* loader) override;
    // Fills the lines (the text's end becomes "..." when it takes more than kLines) and shows
    // the dialog.
    void showNotice(const char* text) override;
    // The routing; "bok" fades the dialog out (1).  Others pass through.
    int hitButton(SpriteEvent* e) override;

    // Line i's text (empty outside 0...kLines - 1 or before attachNames).
    String lineText(int i) const;
    int getLineWidth() const { return lineWidth; }

    // The text broken into lines no wider than maxWidth as widthOf measures them: words are
    // kept whole where they fit, a word wider than a line is cut where it no longer fits, and
    // the text's own line breaks stay.
    static std::vector<std::string> wrap(const std::string& text, int maxWidth,
                                         const std::function<int(const std::string&)>& widthOf);

private:
    Ref<NewFontSprite> lines[kLines];
    int lineWidth = 0;
};
