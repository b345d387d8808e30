// "Your Pictures": the list, its pages and selection, the modes, Delete's question, and the
// requests the screen hands back to the canvas.
#include "ScreenFixture.h"

#include <string>
#include <vector>

#include "screens/PicturesSprite.h"
#include "sprites/ButtonSprite.h"

using namespace screentest;
using Item = PicturesLink::Item;
using Request = PicturesLink::Request;

namespace {

// Fills each of the w * h pixels through pixels() as one flat array, so every thumbnail has a
// known size and one colour; the top byte is always set whatever the low bits hold.
Ref<Image> solidImage(int w, int h, uint32_t argb) {
    Ref<Image> img = adopt(new Image(w, h, false, false));
    for (int i = 0; i < w * h; ++i) img->pixels()[i] = argb;
    return img;
}

// n pictures "p0" ... with thumbnails; picture i has won Revealer with 1000 * (i + 1) points.
std::vector<Item> pictures(int n) {
    std::vector<Item> list;
    for (int i = 0; i < n; ++i) {
        Item it;
        it.id = "p" + std::to_string(i);
        it.name = "picture-" + std::to_string(i) + ".jpg";
        // 160 by 120 is the size of a cell's opening, as the thumbnails test expects, so these
        // thumbnails fit it uncut.
        it.thumbnail = solidImage(160, 120, 0xFF000000u | uint32_t(i * 0x0A0B0C));
        // Index 2 is the mode the Revealer button picks; picture 0 gets 1000 points in 61 seconds,
        // which the mode test expects as "Best: 1,000 in 1:01".
        it.bestScore[2] = 1000 * (i + 1);
        it.bestSeconds[2] = 61 + i;
        list.push_back(it);
    }
    return list;
}

// The cast assumes the named child is a ButtonSprite; the tests pass it only names of buttons,
// whose states they read.
ButtonSprite* buttonOf(PicturesSprite* d, const char* name) { return static_cast<ButtonSprite*>(d->findChild(name)); }

// A click on cell i of the page; clicks = 2 is the second click of a double click.
int clickCell(PicturesSprite* d, int cell, int clicks = 1) {
    // The press goes to the centre of the cell's frame and straight into hitButton, so the result
    // is the dialog's own code: SELECTED, BUTTON for a play, or SWALLOWED.
    Rectangle r = d->cellFrame(cell)->getBounds();
    SpriteEvent e(SpriteEvent::MOUSE_DOWN, r.x + r.width / 2, r.y + r.height / 2);
    e.clickCount = clicks;
    return d->hitButton(&e);
}

int clickButton(PicturesSprite* d, const char* name) { return clickOn(d, d->findChild(name)); }

// Takes requests until one of kind None comes back, so the vector keeps the queue's order and the
// queue is left empty; each step then sees only the requests its own click made.
std::vector<Request> drain(PicturesSprite* d) {
    std::vector<Request> out;
    for (Request r = d->takeRequest(); r.kind != Request::None; r = d->takeRequest()) out.push_back(r);
    return out;
}

class Pictures : public ::testing::Test {
protected:
    // ASSERT_TRUE here stops the test before any step runs if the layout did not load; the Screen
    // advances frames for the dialog.
    void SetUp() override {
        dlg = loadDialog<PicturesSprite>("PicturesSprite", "PicturesList");
        ASSERT_TRUE(dlg);
        screen = std::make_unique<Screen>(dlg.get());
    }
    Ref<PicturesSprite> dlg;
    std::unique_ptr<Screen> screen;
};

}  // namespace

// Eight pictures fill one page and nine need two, so a page holds eight. For 17 pictures with
// "p12" chosen: 17 over 8 rounds up to 3 pages, index 12 sits on page 12 / 8 = 1, and that page
// shows all 8 cells.
TEST_F(Pictures, PagesSelectionAndTheEmptyList) {
    struct Case {
        int count;
        std::string chosen;
        int page, pages, selected, cellsShown;
        const char* pageText;
        bool paged;
    } cases[] = {
        {0, "", 0, 1, -1, 0, "", false},
        {1, "", 0, 1, 0, 1, "", false},
        {8, "p7", 0, 1, 7, 8, "", false},
        {9, "p8", 1, 2, 8, 1, "Page 2 of 2", true},
        {17, "p12", 1, 3, 12, 8, "Page 2 of 3", true},
        {17, "gone", 0, 3, 0, 8, "Page 1 of 3", true},  // a picture not listed: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " pictures, " << c.chosen);
        // The arguments are the list, the mode to pick and the id of the picture to select.
        dlg->openList(pictures(c.count), 0, c.chosen);
        screen->frames(3);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->getPage(), c.page);
        EXPECT_EQ(dlg->pageCount(), c.pages);
        EXPECT_EQ(dlg->getSelected(), c.selected);
        EXPECT_STREQ(dlg->pageText().c_str(), c.pageText);
        int shown = 0;
        for (int i = 0; i < PicturesSprite::kPerPage; ++i) {
            const bool on = dlg->cellFrame(i)->isVisible();
            shown += on;
            EXPECT_EQ(dlg->cellThumbnail(i)->isVisible(), on) << i;
            // Cell i shows the picture at page * kPerPage + i; on page 1, cell 0 holds index 8,
            // "picture-8.jpg", and a hidden cell must have no name.
            const int index = c.page * PicturesSprite::kPerPage + i;
            EXPECT_STREQ(dlg->nameText(i).c_str(), on ? ("picture-" + std::to_string(index) + ".jpg").c_str() : "") << i;
        }
        EXPECT_EQ(shown, c.cellsShown);
        // The words of the empty list only without a picture; Play and Delete only with one.
        EXPECT_EQ(dlg->findChild("empty")->isVisible(), c.count == 0);
        EXPECT_EQ(dlg->findChild("select")->isVisible(), c.count > 0);
        // With no picture, Play and Delete are DISABLED rather than hidden.
        const int acting = c.count > 0 ? ButtonSprite::NORMAL : ButtonSprite::DISABLED;
        EXPECT_EQ(buttonOf(dlg.get(), "picPlay")->getState(), acting);
        EXPECT_EQ(buttonOf(dlg.get(), "picDelete")->getState(), acting);
        for (const char* b : {"picPrev", "picNext"}) EXPECT_EQ(buttonOf(dlg.get(), b)->isVisible(), c.paged) << b;
        // Prev acts only past the first page and Next only when a later page exists; for page 1 of
        // 3 both are NORMAL, for page 0 of 1 both are DISABLED.
        EXPECT_EQ(buttonOf(dlg.get(), "picPrev")->getState(), c.paged && c.page > 0 ? ButtonSprite::NORMAL : ButtonSprite::DISABLED);
        EXPECT_EQ(buttonOf(dlg.get(), "picNext")->getState(),
                  c.paged && c.page + 1 < c.pages ? ButtonSprite::NORMAL : ButtonSprite::DISABLED);
        if (c.count == 0) {
            // Nothing to play or delete: the clicks are swallowed and ask for nothing.
            EXPECT_EQ(clickButton(dlg.get(), "picPlay"), DialogSprite::SWALLOWED);
            EXPECT_EQ(clickButton(dlg.get(), "picDelete"), DialogSprite::SWALLOWED);
            EXPECT_TRUE(drain(dlg.get()).empty());
        }
    }
}

// Opened on page 0 with p3 selected. Each page change selects the first picture of the new page:
// page 1 gives 8, page 2 gives 16, where 17 - 16 leaves one cell. A disabled button swallows the
// click and leaves page and selection as they were.
TEST_F(Pictures, PageButtonsWalkThePagesAndSelectTheirFirstPicture) {
    dlg->openList(pictures(17), 0, "p3");
    screen->frames(2);
    struct Step {
        const char* button;
        int result, page, selected, cellsShown;
    } steps[] = {
        {"picPrev", DialogSprite::SWALLOWED, 0, 3, 8},  // disabled on the first page
        {"picNext", DialogSprite::BUTTON, 1, 8, 8},
        {"picNext", DialogSprite::BUTTON, 2, 16, 1},
        {"picNext", DialogSprite::SWALLOWED, 2, 16, 1},  // disabled on the last
        {"picPrev", DialogSprite::BUTTON, 1, 8, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.button << " to page " << s.page);
        EXPECT_EQ(clickButton(dlg.get(), s.button), s.result);
        screen->frames(1);
        EXPECT_EQ(dlg->getPage(), s.page);
        EXPECT_EQ(dlg->getSelected(), s.selected);
        int shown = 0;
        for (int i = 0; i < PicturesSprite::kPerPage; ++i) shown += dlg->cellFrame(i)->isVisible();
        EXPECT_EQ(shown, s.cellsShown);
    }
    // Walking the pages queues no request.
    EXPECT_TRUE(drain(dlg.get()).empty());
}

TEST_F(Pictures, ClicksSelectAndADoubleClickPlays) {
    // Opened in mode 2 with p1, and six pictures, so cells 0 to 5 hold pictures and 6 and 7 are
    // empty.
    dlg->openList(pictures(6), 2, "p1");
    screen->frames(2);
    struct Step {
        int cell, clicks, result, selected;
        const char* played;  // the Play request's id, or null for none
    } steps[] = {
        {3, 1, PicturesSprite::SELECTED, 3, nullptr},
        {3, 2, DialogSprite::BUTTON, 3, "p3"},    // the second click on the selected one
        {5, 2, PicturesSprite::SELECTED, 5, nullptr},  // a double click that lands on another picture
        {6, 1, DialogSprite::SWALLOWED, 5, nullptr},   // an empty cell of the page
        {0, 1, PicturesSprite::SELECTED, 0, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "cell " << s.cell << " x" << s.clicks);
        EXPECT_EQ(clickCell(dlg.get(), s.cell, s.clicks), s.result);
        EXPECT_EQ(dlg->getSelected(), s.selected);
        // The light sits under the selected frame and its two lines, centred across it.
        Rectangle ring = dlg->findChild("select")->getBounds(), frame = dlg->cellFrame(s.selected)->getBounds();
        // Both centres are compared doubled, x * 2 + width, so an odd width needs no halving.
        EXPECT_EQ(ring.x * 2 + ring.width, frame.x * 2 + frame.width);
        // The light begins above the frame and reaches at least the bottom of the score line under
        // it.
        EXPECT_LT(ring.y, frame.y);
        const Rectangle score = dlg->cellScore(s.selected)->getBounds();
        EXPECT_GE(ring.y + ring.height, score.y + score.height);
        std::vector<Request> r = drain(dlg.get());
        if (s.played) {
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].kind, Request::Play);
            EXPECT_EQ(r[0].id, s.played);
            // The request carries the mode picked when the list opened.
            EXPECT_EQ(r[0].mode, 2);
        } else {
            EXPECT_TRUE(r.empty());
        }
    }
    // The hand over a picture and a button; not over an empty cell or the parchment.
    auto pointAt = [&](const Rectangle& r) {
        SpriteEvent e(SpriteEvent::MOUSE_MOVE, r.x + r.width / 2, r.y + r.height / 2);
        return dlg->mouseMove(&e);
    };
    EXPECT_TRUE(pointAt(dlg->cellFrame(4)->getBounds()));
    EXPECT_TRUE(pointAt(dlg->findChild("picPlay")->getBounds()));
    EXPECT_FALSE(pointAt(dlg->cellFrame(7)->getBounds()));
    EXPECT_FALSE(pointAt(Rectangle(5, 5, 2, 2)));
    // "Play" plays the selected picture in the picked mode.
    EXPECT_EQ(clickButton(dlg.get(), "picPlay"), DialogSprite::BUTTON);
    std::vector<Request> r = drain(dlg.get());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, Request::Play);
    EXPECT_EQ(r[0].id, "p0");
}

TEST_F(Pictures, ModeButtonsPickOneModeAndShowItsBestScores) {
    // Mode scores are indexed by mode: list[0] gets a Traditional score of 12345 in 3725 seconds,
    // which is 1 hour, 2 minutes and 5 seconds, hence 1:02:05; list[1] gets only a Strategery
    // score of 7. A mode with no best score gives an empty line.
    std::vector<Item> list = pictures(2);
    list[0].bestScore[0] = 12345;
    list[0].bestSeconds[0] = 3725;
    list[1].bestScore[3] = 7;
    struct Step {
        const char* button;  // null: the list opened with `opened`
        int opened, mode;
        const char* score0;
        const char* score1;
    } steps[] = {
        {nullptr, 0, 0, "Best: 12,345", ""},
        {"picRevealer", 0, 2, "Best: 1,000 in 1:01", "Best: 2,000 in 1:02"},
        {"picStrategery", 0, 3, "", "Best: 7"},
        {"picStrategery", 0, 3, "", "Best: 7"},  // the picked one stays picked
        {"picTraditional", 0, 0, "Best: 12,345", ""},
        {nullptr, 1, 0, "Best: 12,345", ""},  // Enigma is not played: Traditional
        {nullptr, 3, 3, "", "Best: 7"},
    };
    // A line too wide for the cell drops its time.
    EXPECT_EQ(PicturesSprite::scoreLine(list[0], 0), "Best: 12,345 in 1:02:05");
    // The two arrays run in parallel: Traditional picks 0, Revealer 2, Strategery 3; there is no
    // button for mode 1. A button shows SELECTED only while its mode is picked, NORMAL otherwise.
    const char* const buttons[] = {"picTraditional", "picRevealer", "picStrategery"};
    const int modes[] = {0, 2, 3};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.button ? s.button : "opened") << " " << s.opened);
        if (s.button) EXPECT_EQ(clickButton(dlg.get(), s.button), DialogSprite::BUTTON);
        else dlg->openList(list, s.opened, "");
        screen->frames(1);
        EXPECT_EQ(dlg->getPickedMode(), s.mode);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(buttonOf(dlg.get(), buttons[b])->getState(), modes[b] == s.mode ? ButtonSprite::SELECTED : ButtonSprite::NORMAL)
                << buttons[b];
        EXPECT_STREQ(dlg->scoreText(0).c_str(), s.score0);
        EXPECT_STREQ(dlg->scoreText(1).c_str(), s.score1);
    }
    // The picked look is a frame of its own.
    ButtonSprite* picked = buttonOf(dlg.get(), "picStrategery");
    // The SELECTED state must draw a different frame, or the picked button would look like the
    // others.
    EXPECT_NE(picked->getStateFrame(ButtonSprite::SELECTED), picked->getStateFrame(ButtonSprite::NORMAL));
    EXPECT_TRUE(drain(dlg.get()).empty());
}

TEST_F(Pictures, DeleteAsksAgainOnItsOwnFace) {
    // p2 is selected, so the first Delete that is asked twice removes p2.
    dlg->openList(pictures(3), 0, "p2");
    screen->frames(2);
    ButtonSprite* del = buttonOf(dlg.get(), "picDelete");
    // Asserted first because the state checks below could not tell armed from idle if both looks
    // shared one frame.
    ASSERT_NE(del->getStateFrame(ButtonSprite::SELECTED), del->getStateFrame(ButtonSprite::NORMAL));
    // The first click on Delete arms it and shows it SELECTED; a second click queues Delete for
    // the picture selected at that moment and disarms. Selecting a picture or picking a mode
    // disarms it without a request. The list is not reopened between steps, so after p2 is asked
    // for, cell 1 still selects p1.
    struct Step {
        const char* button;  // null: a click on cell `cell`
        int cell;
        bool armed;
        const char* deleted;  // the Delete request's id, or null
    } steps[] = {
        {"picDelete", 0, true, nullptr},
        {"picDelete", 0, false, "p2"},
        {"picDelete", 0, true, nullptr},
        {nullptr, 1, false, nullptr},  // choosing another picture takes the question back
        {"picDelete", 0, true, nullptr},
        {"picRevealer", 0, false, nullptr},
        {"picDelete", 0, true, nullptr},
        {"picDelete", 0, false, "p1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.button ? s.button : "cell") << " " << s.cell);
        if (s.button) EXPECT_EQ(clickButton(dlg.get(), s.button), DialogSprite::BUTTON);
        else EXPECT_EQ(clickCell(dlg.get(), s.cell), PicturesSprite::SELECTED);
        screen->frames(1);
        EXPECT_EQ(dlg->isDeleteArmed(), s.armed);
        EXPECT_EQ(del->getState(), s.armed ? ButtonSprite::SELECTED : ButtonSprite::NORMAL);
        std::vector<Request> r = drain(dlg.get());
        if (s.deleted) {
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].kind, Request::Delete);
            EXPECT_EQ(r[0].id, s.deleted);
        } else {
            EXPECT_TRUE(r.empty());
        }
    }
    // Opening the list again (after a deletion) starts without the question.
    EXPECT_EQ(clickButton(dlg.get(), "picDelete"), DialogSprite::BUTTON);
    dlg->openList(pictures(2), 0, "p1");
    EXPECT_FALSE(dlg->isDeleteArmed());
    EXPECT_EQ(del->getState(), ButtonSprite::NORMAL);
}

TEST_F(Pictures, BackAndTheOrderOfRequests) {
    // Opened in mode 3 with p1, which the Play request must carry.
    dlg->openList(pictures(4), 3, "p1");
    screen->frames(2);
    // Clicks beside every button and picture are swallowed: the screen covers the game.
    EXPECT_EQ(click(dlg.get(), 5, 5), DialogSprite::SWALLOWED);
    EXPECT_EQ(clickButton(dlg.get(), "picPlay"), DialogSprite::BUTTON);
    EXPECT_EQ(clickButton(dlg.get(), "picBack"), DialogSprite::BUTTON);
    EXPECT_STREQ(dlg->getClickedName().c_str(), "picBack");
    // Requests come out in click order: Play first, then Back.
    std::vector<Request> r = drain(dlg.get());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, Request::Play);
    EXPECT_EQ(r[0].id, "p1");
    EXPECT_EQ(r[0].mode, 3);
    EXPECT_EQ(r[1].kind, Request::Back);
    EXPECT_EQ(dlg->takeRequest().kind, Request::None);
    // Closed, it fades out and then takes no click.
    dlg->closeList();
    screen->frames(12);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(clickButton(dlg.get(), "picBack"), DialogSprite::NOT_MINE);
    EXPECT_TRUE(drain(dlg.get()).empty());
}

TEST_F(Pictures, ThumbnailsNamesAndTheMessageFitTheirPlaces) {
    std::vector<Item> list = pictures(3);
    list[0].thumbnail = adopt(new Image());                   // not loaded: the stand-in
    list[1].thumbnail = solidImage(300, 200, 0xFF336699u);    // too big: cut to the opening
    list[2].name = "a very long name of a holiday picture taken by the sea in 2025 (final).jpeg";
    dlg->openList(list, 0, "");
    dlg->showMessage("Making a level of \xC3\xA9t\xC3\xA9 \xE2\x80\x94 a picture with a name far longer than the "
                     "line under the list could ever hold, so it ends shortened.jpg");
    screen->frames(3);
    EXPECT_EQ(dlg->cellThumbnail(0)->getImage(), dlg->findChild("noThumb")->getImage());
    // Cell 0's opening sets the reference: 160 by 120, at a fixed offset inside its frame.
    const Rectangle opening = dlg->cellThumbnail(0)->getBounds();
    EXPECT_EQ(opening.width, 160);
    EXPECT_EQ(opening.height, 120);
    // The 300 by 200 image is cut, not scaled, to the same 160 by 120; offsets are taken from each
    // cell's own frame because the cells sit in different places.
    const Rectangle cut = dlg->cellThumbnail(1)->getBounds();
    const Rectangle frame0 = dlg->cellFrame(0)->getBounds(), frame1 = dlg->cellFrame(1)->getBounds();
    EXPECT_EQ(cut.x - frame1.x, opening.x - frame0.x);
    EXPECT_EQ(cut.y - frame1.y, opening.y - frame0.y);
    EXPECT_EQ(cut.width, 160);
    EXPECT_EQ(cut.height, 120);
    // The long name is shortened in the middle, keeping its ".jpeg" ending.
    const std::string name = dlg->nameText(2).c_str();
    EXPECT_NE(name.find("..."), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 5), ".jpeg") << name;
    // Checked only by its start and its ".jpg" ending, so the shortening must fall in between.
    const std::string message = dlg->messageText().c_str();
    EXPECT_EQ(message.rfind("Making a level of \xE9t\xE9 \x97 a picture", 0), 0u) << message;
    EXPECT_EQ(message.substr(message.size() - 4), ".jpg") << message;
    Sprite* panel = dlg->findChild("panel");
    // The cast gives the initializer list one element type. Both the message line and the
    // long-named cell's thumbnail must stay within the panel's left and right edges.
    for (Sprite* line : {static_cast<Sprite*>(dlg->findChild("Text")), dlg->cellThumbnail(2)}) {
        const Rectangle b = line->getBounds();
        EXPECT_GE(b.x, panel->getX());
        EXPECT_LE(b.x + b.width, panel->getX() + panel->getWidth());
    }
    // An empty message leaves no text behind.
    dlg->showMessage("");
    EXPECT_STREQ(dlg->messageText().c_str(), "");
}

TEST(PicturesText, ShortenedToFitWithTheEndKept) {
    // Each byte measures 10, so a width allows width / 10 bytes. "my garden in spring.png" has 23
    // bytes and fits 230 exactly; at 150 it keeps 15: "my ga", "...", "ing.png". At 130, 13 bytes
    // give 3 + 3 + 7; at 100, the start is gone and "..." with 7 bytes remains. A width of 30
    // leaves only "...", and the empty text stays empty.
    auto chars = [](const std::string& s) { return int(s.size()) * 10; };
    const struct {
        const char* text;
        int width;
        const char* fitted;
    } cases[] = {
        {"cat.jpg", 70, "cat.jpg"},
        {"my garden in spring.png", 230, "my garden in spring.png"},
        {"my garden in spring.png", 150, "my ga...ing.png"},
        {"holiday-photo-0001.jpeg", 130, "hol...01.jpeg"},
        {"holiday-photo-0001.jpeg", 100, "...01.jpeg"},
        {"abcdef", 50, "...ef"},
        {"abcdef", 30, "..."},
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PicturesSprite::fitText(c.text, c.width, chars), c.fitted) << c.text << " " << c.width;
}

TEST(PicturesText, FileNamesInTheFontsCharacters) {
    const struct {
        const char* utf8;
        const char* shown;
    } cases[] = {
        {"plain.png", "plain.png"},
        {"\xC3\xA9t\xC3\xA9.jpg", "\xE9t\xE9.jpg"},           // Latin-1 letters
        {"\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", "\x80 \x93q\x94"},  // the euro and quotes of 0x80 ... 0x9F
        {"\xE7\x8C\xAB.gif", "?.gif"},                          // a character the font lacks
        {"\xF0\x9F\x90\x88.png", "?.png"},                      // four bytes
        {"bad\xFF\xC3.png", "bad??.png"},                       // bytes that are not UTF-8
        {"\xC0\xAF", "??"},                                     // an overlong '/'
        {"\xED\xA0\x80x", "???x"},                              // a surrogate
        {"tab\there", "tab?here"},                              // control characters
    };
    for (const auto& c : cases) EXPECT_EQ(PicturesSprite::toWindows1252(c.utf8), c.shown) << c.utf8;
}
