#pragma once
// "Your Pictures": the player's own pictures, each kept with a level made of it.  A page shows
// up to kPerPage thumbnails (4 x 2) in frames, each with its file name shortened to fit and the
// best score of the picked mode (nothing while that mode was never won).  A click selects a
// picture, a double click on the selected one or "picPlay" asks to play it; the three mode
// buttons pick the mode (one at a time); "picDelete" turns to "Really delete?" and asks to
// delete on its second click (any other click takes the question back); "picBack" asks to go
// back (the canvas's Escape can click it as it clicks the other dialogs' close buttons);
// "picPrev" and "picNext" turn the pages, shown only when there are more than kPerPage
// pictures.  The screen never acts on a request itself: the canvas takes them with
// takeRequest, in the order they were made.
//
// Sub-list: "panel", "select" (the glow around the selected frame), "cell" (the frame of the
// first thumbnail: the others follow it), "noThumb" (shown for a picture without a thumbnail),
// "empty" (the words of the empty list), "Text" (a NewFontSprite: the message line's place and
// the model of every line), the buttons above, and "<data>": cell pitch x and y, the name and
// the score lines' tops below a frame's top, the thumbnail's inset in its frame, the width a
// name may take, the width the message may take.
#include <deque>       // requests
#include <functional>  // fitText's measure
#include <string>      // names
#include <vector>      // items

#include "game/flow/ScreenLinks.h"  // the canvas's view of this screen
#include "core/Ref.h"               // children made here
#include "sprites/ButtonSprite.h"   // buttons
#include "sprites/DialogSprite.h"   // base class
#include "sprites/NewFontSprite.h"  // lines

class PicturesSprite : public DialogSprite, public PicturesLink {
    DECLARE_CLASS(PicturesSprite)
public:
    static constexpr int kPerPage = 8;
    static constexpr int kColumns = 4;
    // Children made by attachNames above the sub-list's: per cell a frame, a thumbnail, a name
    // and a score line; then the page line.
    static constexpr int kMadeChildren = 4 * kPerPage + 1;
    // hitButton's answer for a click that selected a thumbnail (the canvas plays the button
    // sound for it and has nothing to do).
    static constexpr int SELECTED = 2;

    PicturesSprite();
    ~PicturesSprite() override;

    // Keeps the name table, reads "<data>", makes the cells and lines, sets the buttons' looks.
    void attachNames(DataLoader* loader) override;
    bool isEnabledDialog() override { return false; }

    void openList(const std::vector<Item>& items, int mode, const std::string& selected) override;
    void closeList() override;
    int getPickedMode() const override { return mode; }
    void showMessage(const char* text) override;
    Request takeRequest() override;

    // NOT_MINE while hidden; BUTTON for an enabled button (its name in getClickedName),
    // SELECTED for a thumbnail, SWALLOWED for the rest of the screen.
    int hitButton(SpriteEvent* e) override;
    // The buttons' hover looks; true over an enabled button or a picture (the hand cursor).
    bool mouseMove(SpriteEvent* e) override;

    // What the screen shows, for its callers and tests.
    int getPage() const { return page; }
    int pageCount() const;
    int getSelected() const { return selected; }     // index in the list, -1 when empty
    bool isDeleteArmed() const { return deleteArmed; }
    // Visible cell i of the page (0 ... kPerPage - 1): its name and score texts, its frame.
    String nameText(int cell) const;
    String scoreText(int cell) const;
    String messageText() const;
    String pageText() const;
    Sprite* cellFrame(int cell) const;
    Sprite* cellThumbnail(int cell) const;
    Sprite* cellScore(int cell) const;

    // s shortened to at most maxWidth as widthOf measures it: whole when it fits, else its
    // start and end (a file name's extension) around "...", as much of both as fits.
    static std::string fitText(const std::string& s, int maxWidth, const std::function<int(const std::string&)>& widthOf);
    // UTF-8 text (a file name) in the font's Windows-1252: characters it lacks, and bytes that
    // are not UTF-8, become '?'.
    static std::string toWindows1252(const std::string& utf8);
    // The score line of a list item in a mode: empty while never won.
    static std::string scoreLine(const Item& item, int mode);

private:
    ButtonSprite* button(const char* name);
    void setButton(const char* name, int state, bool shown = true);
    // Fills the cells of the page, the highlight, the page line and the buttons.
    void refresh();
    void select(int index);
    void turnTo(int newPage);
    void pushRequest(Request::Kind kind);
    // A cell of the page under the point (dialog coordinates), or -1.
    int cellAt(int px, int py);

    std::vector<Item> items;
    std::deque<Request> requests;
    int mode = 0;
    int page = 0;
    int selected = -1;
    bool deleteArmed = false;

    // Layout from "<data>".
    int pitchX = 174, pitchY = 180, nameDy = 132, scoreDy = 153, inset = 5, nameWidth = 164, messageWidth = 660;
    Ref<Sprite> frames[kPerPage];
    Ref<Sprite> thumbs[kPerPage];
    Ref<NewFontSprite> nameLines[kPerPage];
    Ref<NewFontSprite> scoreLines[kPerPage];
    Ref<NewFontSprite> pageLine;
    Ref<NewFontSprite> message;
};
