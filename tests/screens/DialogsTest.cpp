// The exit, game-over, instructions and options dialogs.
#include "ScreenFixture.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "screens/NoticeDialog.h"
#include "screens/OptionsSprite.h"
#include "screens/SmallDialogs.h"
#include "shell/GameCanvas2.h"
#include "shell/HeadlessSession.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/TextSprite.h"

using namespace screentest;

namespace {

ButtonSprite* buttonOf(DialogSprite* d, const char* name) { return static_cast<ButtonSprite*>(d->findChild(name)); }

}  // namespace

// Runs each exit-dialog button through a table and checks the value clickOn returns, the name the
// dialog reports and whether it stays visible: 1 for a handled click and 3 for a click on a
// disabled button, which the dialog swallows.
TEST(ExitDialog, ButtonsAndWhatTheyReport) {
    Ref<ExitDlgSprite> dlg = loadDialog<ExitDlgSprite>("ExitDlgSprite", "ExitDialogList");
    ASSERT_TRUE(dlg);
    Screen screen(dlg.get());
    EXPECT_FALSE(dlg->isEnabledDialog());
    // One click per row: which button, whether "endcurrent" is enabled first, the expected clickOn
    // result, the reported name, and whether the dialog is still visible afterwards; "byes"
    // reports "quit" rather than its own name.
    struct Case {
        const char* button;
        bool endCurrentEnabled;
        int result;
        const char* reported;
        bool staysUp;
    } cases[] = {
        {"byes", false, 1, "quit", true},
        {"bno", false, 1, "bno", false},
        {"endcurrent", false, 3, "", true},  // disabled in the menu
        {"endcurrent", true, 1, "endcurrent", false},
        {"exitinstruct", false, 1, "exitinstruct", true},
        {"exitoptions", true, 1, "exitoptions", true},
    };
    // Every row re-applies the flag, re-shows the dialog and runs two frames, so a row that hid
    // the dialog does not leave the next row clicking on a hidden one.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.endCurrentEnabled);
        dlg->setEndCurrentEnabled(c.endCurrentEnabled);
        dlg->setVisible(true);
        screen.frames(2);
        // The "endcurrent" button state mirrors the flag: 1 when enabled, 0 when disabled.
        EXPECT_EQ(buttonOf(dlg.get(), "endcurrent")->getState(), c.endCurrentEnabled ? 1 : 0);
        EXPECT_EQ(clickOn(dlg.get(), dlg->findChild(c.button)), c.result);
        EXPECT_STREQ(dlg->getClickedName().c_str(), c.reported);
        EXPECT_EQ(dlg->isVisible(), c.staysUp);
    }
}

// Checks how a filled-board percentage picks one of four message frames; the table gives the bands
// 0–24, 25–59, 60–89 and 90 and up, with -5 treated as 0 and 250 as the top band.
TEST(GameOver, ItsWordsFitHowMuchOfTheBoardWasFilled) {
    Ref<GameOverDialog> dlg = loadDialog<GameOverDialog>("GameOverDialog", "GameOverList");
    ASSERT_TRUE(dlg);
    AnimateSprite* words = nullptr;
    // Scans every child and keeps one that both carries the name "overText" and is an
    // AnimateSprite, so a child with that name but another type is not picked.
    for (int i = 0; i < dlg->childCount(); ++i)
        if (dlg->childAt(i)->getName() == "overText" && dlg->childAt(i)->instanceOf("AnimateSprite"))
            words = static_cast<AnimateSprite*>(dlg->childAt(i));
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->getFrameCount(), 4);
    const struct {
        int percent, frame;
    } cases[] = {{0, 0}, {24, 0}, {25, 1}, {59, 1}, {60, 2}, {89, 2}, {90, 3}, {100, 3}, {-5, 0}, {250, 3}};
    for (auto c : cases) {
        dlg->showBoardFilled(c.percent);
        EXPECT_EQ(words->getFrame(), c.frame) << c.percent;
    }
    // Fewer messages: the last one stands for every higher share; none: nothing to pick.
    EXPECT_EQ(GameOverDialog::messageFor(95, 2), 1);
    EXPECT_EQ(GameOverDialog::messageFor(10, 2), 0);
    EXPECT_EQ(GameOverDialog::messageFor(50, 0), 0);
}

// Enabled buttons return 1, report their name and hide the dialog; a disabled one returns 3,
// reports "" and leaves the dialog up; a hidden dialog returns 0.
TEST(GameOver, EnabledButtonsReportAndHideDisabledOnesDoNot) {
    Ref<GameOverDialog> dlg = loadDialog<GameOverDialog>("GameOverDialog", "GameOverList");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->getNames(), nullptr);  // it keeps no name table
    Screen screen(dlg.get());
    struct Case {
        const char* button;
        bool enabled;
        int result;
        const char* reported;
    } cases[] = {
        {"retry", true, 1, "retry"},
        {"OverMenu", true, 1, "OverMenu"},
        {"retry", false, 3, ""},
        {"OverMenu", false, 3, ""},
    };
    // The buttons, found in the loaded list (the dialog itself keeps no table).
    std::vector<ButtonSprite*> kids;
    // The dialog keeps no name table, so its ButtonSprite children are gathered by type instead.
    for (int i = 0; i < dlg->childCount(); ++i)
        if (dlg->childAt(i)->instanceOf("ButtonSprite")) kids.push_back(static_cast<ButtonSprite*>(dlg->childAt(i)));
    ASSERT_EQ(kids.size(), 2u);
    // The lookup returns kids[1] for any name that is not kids[0]'s, so it is only correct with
    // exactly the two buttons asserted just above.
    auto find = [&](const char* n) { return kids[0]->getName() == n ? kids[0] : kids[1]; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.enabled);
        // Both buttons are re-enabled before each row, so a button disabled in an earlier row does
        // not carry over.
        find("retry")->setEnabled(true);
        find("OverMenu")->setEnabled(true);
        find(c.button)->setEnabled(c.enabled);
        dlg->setVisible(true);
        screen.frames(1);
        EXPECT_EQ(clickOn(dlg.get(), find(c.button)), c.result);
        EXPECT_STREQ(dlg->getClickedName().c_str(), c.reported);
        // Only a handled click (result 1) hides the dialog; a swallowed click (3) leaves it shown.
        EXPECT_EQ(dlg->isVisible(), c.result != 1);
    }
    // Hidden, it answers nothing where its buttons were.
    find("retry")->setEnabled(true);
    dlg->setVisible(false);
    screen.frames(1);
    // A hidden dialog answers 0, not the 3 of a swallowed click, and reports no name.
    EXPECT_EQ(clickOn(dlg.get(), find("retry")), 0);
    EXPECT_STREQ(dlg->getClickedName().c_str(), "");
}

// Walks the instruction topics forward with "bnext" until it disables, then back with "bback", and
// checks both the topic order and the page frame shown for each topic.
TEST(Instructions, TopicsCycleAndNeverLeaveTheirRange) {
    Ref<InstructDialog> dlg = loadDialog<InstructDialog>("InstructDialog", "InstructionsList");
    ASSERT_TRUE(dlg);
    Screen screen(dlg.get());
    EXPECT_EQ(dlg->getPageCount(), 5);
    // When the dialog is first shown, "bback" is disabled (state 0) and "bnext" is enabled (state
    // 1).
    EXPECT_EQ(buttonOf(dlg.get(), "bback")->getState(), 0);
    EXPECT_EQ(buttonOf(dlg.get(), "bnext")->getState(), 1);
    EXPECT_EQ(static_cast<AnimateSprite*>(dlg->findChild("ModeNames"))->getFrame(), 6);
    auto* version = static_cast<TextSprite*>(dlg->findChild("version"));
    EXPECT_STREQ(version->getText().c_str(), "v1.03");
    ASSERT_NE(version->getFont(), nullptr);
    EXPECT_EQ(version->getFont()->getSize(), 10);
    EXPECT_EQ(version->getTextColor(), 0xFF191900u);

    // Reads the frame of the "pages" child, the picture shown for the current topic.
    auto pages = [&] { return static_cast<AnimateSprite*>(dlg->findChild("pages"))->getFrame(); };
    // Topic 4 is first in the cycle, so starting there lets the loops below cover all five topics.
    dlg->showTopic(4);
    dlg->setVisible(true);
    screen.frames(2);
    // Forward with "bnext" until it is disabled, then back with "bback".
    std::vector<int> topics = {dlg->getTopic()}, frames = {pages()};
    // The cap of 12 entries stops the loop if a button never disables; once it does, one further
    // click must be swallowed with 3.
    for (const char* b : {"bnext", "bback"}) {
        while (buttonOf(dlg.get(), b)->getState() != 0 && topics.size() < 12) {
            EXPECT_EQ(clickOn(dlg.get(), dlg->findChild(b)), 1);
            screen.frames(1);
            topics.push_back(dlg->getTopic());
            frames.push_back(pages());
        }
        EXPECT_EQ(clickOn(dlg.get(), dlg->findChild(b)), 3) << b << " disabled at the end";
    }
    // Forward 4→0→3→2→1, then back 1→2→3→0→4: nine entries. The pages frames show that the frame
    // is not the topic number; for example, topic 4 shows frame 0 and topic 0 shows frame 2.
    EXPECT_EQ(topics, (std::vector<int>{4, 0, 3, 2, 1, 2, 3, 0, 4}));
    EXPECT_EQ(frames, (std::vector<int>{0, 2, 1, 3, 4, 3, 1, 2, 0}));
    // A topic out of range shows the general one.
    dlg->showTopic(9);
    EXPECT_EQ(dlg->getTopic(), 4);
    EXPECT_EQ(pages(), 0);
    // Topic 1 is last in the cycle, so "bnext" is disabled and "bback" enabled.
    dlg->showTopic(1);
    EXPECT_EQ(buttonOf(dlg.get(), "bnext")->getState(), 0);
    EXPECT_EQ(buttonOf(dlg.get(), "bback")->getState(), 1);
    // "bclose" fades the dialog out.
    screen.frames(1);
    EXPECT_EQ(clickOn(dlg.get(), dlg->findChild("bclose")), 1);
    EXPECT_TRUE(dlg->isFadingOut());
    // Eight frames are enough for the fade started by "bclose" to end with the dialog hidden.
    screen.frames(8);
    EXPECT_FALSE(dlg->isVisible());
}

// ---- the notice -------------------------------------------------------------------------------

TEST(Notice, WrapKeepsWordsWholeAndCutsOnlyWordsWiderThanALine) {
    // Measuring by character count makes the width argument a number of characters, so the
    // expected lines can be checked by counting letters.
    const auto chars = [](const std::string& t) { return int(t.size()); };
    using Lines = std::vector<std::string>;
    // Runs of spaces collapse to one, a blank line in the text stays as an empty line, and a
    // 25-character word at width 10 is cut into 10 + 10 + 5 characters. Empty text still yields
    // one empty line, and width 0 still ends, with one character per line.
    const struct {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 13, {"one two three"}},
        {"a  b   c", 20, {"a b c"}},
        {"first\n\nafter a gap", 20, {"first", "", "after a gap"}},
        {"visit: https://example.org/games", 10, {"visit:", "https://ex", "ample.org/", "games"}},
        {"", 10, {""}},
        {"ab", 0, {"a", "b"}},  // no room at all: still a character a line, and an end
    };
    for (const auto& c : cases) EXPECT_EQ(NoticeDialog::wrap(c.text, c.width, chars), c.lines) << c.text;
}

// Shows a long notice and checks that every line sprite fits the line width, that the address
// survives, cut only at line ends, and that overflowing text ends in "...". It then checks that a
// click outside the panel is swallowed and that "bok" fades the dialog out.
TEST(Notice, ShowsItsTextInLinesThatFitAndItsButtonClosesIt) {
    Ref<NoticeDialog> dlg = loadDialog<NoticeDialog>("NoticeDialog", "WebNoticeList");
    ASSERT_TRUE(dlg);
    Screen screen(dlg.get());
    ASSERT_GT(dlg->getLineWidth(), 100);
    const std::string address = "https://www.velmora.example/games/and/a/path/much/longer/than/one/line/of/the/notice";
    dlg->showNotice(("No web browser could be started to show the page. You can visit it yourself at:\n" + address).c_str());
    screen.frames(10);
    EXPECT_TRUE(dlg->isVisible());
    std::string joined;
    int used = 0;
    for (int i = 0; i < NoticeDialog::kLines; ++i) {
        const std::string line = dlg->lineText(i).c_str();
        if (!line.empty()) used = i + 1;
        joined += line + (i < 2 ? " " : "");
        // The line sprites are taken to be the last kLines children, so line i sits at childCount
        // - kLines + i.
        auto* sprite = static_cast<NewFontSprite*>(dlg->childAt(dlg->childCount() - NoticeDialog::kLines + i));
        EXPECT_LE(sprite->getWidth(), dlg->getLineWidth()) << line;
    }
    EXPECT_GE(used, 4);
    EXPECT_NE(joined.find(address), std::string::npos) << joined;  // the address from line 3 on, cut only
    // More than the lines hold: the last one ends in "...".
    std::string many;
    // Forty words are more than the kLines lines can hold, which forces the truncation mark onto
    // the last line.
    for (int i = 0; i < 40; ++i) many += "word" + std::to_string(i) + " ";
    dlg->showNotice(many.c_str());
    const std::string last = dlg->lineText(NoticeDialog::kLines - 1).c_str();
    ASSERT_GE(last.size(), 3u);
    EXPECT_EQ(last.substr(last.size() - 3), "...");
    // Outside the panel the click is swallowed; "bok" fades the dialog out.
    SpriteEvent beside(SpriteEvent::MOUSE_DOWN, 5, 5);
    EXPECT_EQ(dlg->hitButton(&beside), 3);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(clickOn(dlg.get(), dlg->findChild("bok")), 1);
    EXPECT_STREQ(dlg->getClickedName().c_str(), "bok");
    EXPECT_TRUE(dlg->isFadingOut());
    screen.frames(10);
    EXPECT_FALSE(dlg->isVisible());
}

// ---- options ------------------------------------------------------------------------------------

namespace {

// Empty subclass so that HeadlessSession gets a concrete canvas.
class PlainCanvas : public GameCanvas2 {};

class Options : public ::testing::Test {
protected:
    // The session is created first so its frame can be given to the dialog. The dialog reads and
    // writes the fixture store's user settings. The effect sample and both music clips must load
    // or the test stops; the clip added last (music2) is the one previewed while the music knob is
    // dragged.
    void SetUp() override {
        session = std::make_unique<HeadlessSession>(adopt<GameCanvas>(new PlainCanvas()));
        dlg = loadDialog<OptionsSprite>("OptionsSprite", "OptionsList");
        ASSERT_TRUE(dlg);
        dlg->setUser(store.user.get());
        dlg->setWindow(session->frame());
        fx = adopt(new AudioClip());
        ASSERT_TRUE(fx->load(String("+sPop"), AudioClip::kSample));
        music1 = adopt(new AudioClip());
        music2 = adopt(new AudioClip());
        ASSERT_TRUE(music1->load(String("+music1"), AudioClip::kModule));
        ASSERT_TRUE(music2->load(String("+music2"), AudioClip::kModule));
        dlg->setEffectSample(fx.get());
        dlg->addMusicClip(music1.get());
        dlg->addMusicClip(music2.get());
        screen = std::make_unique<Screen>(dlg.get());
        // Starts the engine's effects volume at 200, a value none of the drag steps below produce,
        // so the engine checks show that the dialog set it.
        setEffectsVolume(200);
    }
    void open() {
        // Settings are synced before showing, so the knobs reflect whatever the case stored just
        // before.
        dlg->syncFromSettings();
        dlg->setVisible(true);
        screen->frames(2);
    }
    // Screen point of a knob's middle, and mouse events there.
    SpriteEvent at(Sprite* knob, int dx, int kind) {
        // Knob bounds are in dialog coordinates; adding the dialog's position gives the screen
        // point. dx shifts only x, and y stays at the knob's middle.
        Rectangle r = knob->getBounds();
        return SpriteEvent(kind, dlg->getX() + r.x + r.width / 2 + dx, dlg->getY() + r.y + r.height / 2);
    }
    int effectsVolume() {
        // The engine volume is read while holding the sound lock.
        ObjectLock g(soundLock());
        return soundEngine().effectsVolume();
    }

    Store store;
    std::unique_ptr<HeadlessSession> session;
    Ref<OptionsSprite> dlg;
    Ref<AudioClip> fx, music1, music2;
    std::unique_ptr<Screen> screen;
};

}  // namespace

// Knob x is the track's left edge plus the volume, one pixel per step from 0 to 255. With nothing
// stored the defaults are 255 for effects and 120 for music, and stored values outside the range
// are clamped: 300 becomes 255 and -7 becomes 0.
TEST_F(Options, KnobsStartAtTheStoredVolumesOrTheirDefaults) {
    struct Case {
        int storedFx, storedMusic;  // -1: none
        int fx, music;
    } cases[] = {{-1, -1, 255, 120}, {0, 255, 0, 255}, {40, 128, 40, 128}, {300, -7, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedFx << " " << c.storedMusic);
        // Both keys are deleted at the start of each row, so a value stored by an earlier row does
        // not leak into the next.
        store.user->deleteValue(String("VOLUMEFX"));
        store.user->deleteValue(String("VOLUMEMUSIC"));
        // Any value other than the -1 marker is stored, so -7 reaches the store and exercises the
        // clamp.
        if (c.storedFx >= 0 || c.storedFx < -1) store.set("VOLUMEFX", c.storedFx);
        if (c.storedMusic != -1) store.set("VOLUMEMUSIC", c.storedMusic);
        open();
        EXPECT_EQ(dlg->getEffectsKnob()->getX(), dlg->getEffectsTrackLeft() + c.fx);
        EXPECT_EQ(dlg->getMusicKnob()->getX(), dlg->getMusicTrackLeft() + c.music);
        EXPECT_EQ(dlg->effectsVolume(), c.fx);
        EXPECT_EQ(dlg->musicVolume(), c.music);
    }
}

TEST_F(Options, DraggingClampsAtBothEndsAndOnlyCloseStores) {
    // Nothing is stored yet, so both knobs open at their defaults, 255 and 120.
    open();
    Sprite* fxKnob = dlg->getEffectsKnob();
    Sprite* muKnob = dlg->getMusicKnob();
    const int fxY = fxKnob->getY(), muY = muKnob->getY();
    // The hand over a knob and the close button, not over the bare panel.
    for (auto [what, x, y, hand] :
         {std::tuple<const char*, int, int, bool>{"effects knob", fxKnob->getX() + 3, fxY + 3, true},
          {"music knob", muKnob->getX() + 3, muY + 3, true},
          {"close", dlg->findChild("bclose")->getX() + 5, dlg->findChild("bclose")->getY() + 5, true},
          {"panel", dlg->findChild("panel")->getX() + 5, dlg->findChild("panel")->getY() + 5, false}}) {
        // mouseMove returns true where the hand cursor should show: over either knob and over
        // "bclose", but not over the bare panel.
        SpriteEvent hover(SpriteEvent::MOUSE_MOVE, x, y);
        EXPECT_EQ(dlg->mouseMove(&hover), hand) << what;
    }
    // The effects knob, held by its middle: the effects volume follows at once.
    SpriteEvent down = at(fxKnob, 0, SpriteEvent::MOUSE_DOWN);
    // Pressing the knob's middle starts a drag and plays the effect sample as a preview.
    EXPECT_EQ(dlg->hitButton(&down), 1);
    EXPECT_TRUE(dlg->isDragging());
    EXPECT_TRUE(fx->isPlaying());
    struct Move {
        int dx;  // pointer moved from where it grabbed
        int volume;
    } moves[] = {{-100, 155}, {-1000, 0}, {-225, 30}, {+5000, 255}, {-255, 0}, {-256, 0}, {-254, 1}, {0, 255}};
    const int grabX = down.x;
    ASSERT_EQ(dlg->effectsVolume(), 255);
    for (const Move& m : moves) {
        SCOPED_TRACE(m.dx);
        // The pointer is also 40 pixels below the grab point, and the knob must still keep its y:
        // dragging moves it only horizontally.
        SpriteEvent move(SpriteEvent::MOUSE_MOVE, grabX + m.dx, down.y + 40);
        EXPECT_TRUE(dlg->mouseMove(&move));
        EXPECT_EQ(dlg->effectsVolume(), m.volume);
        EXPECT_EQ(fxKnob->getY(), fxY);
        EXPECT_EQ(effectsVolume(), m.volume);
    }
    // Releasing far to the right keeps 255, ends the drag and stops the sample; mouseUp returns
    // false.
    SpriteEvent up(SpriteEvent::MOUSE_UP, grabX + 5000, down.y);
    EXPECT_FALSE(dlg->mouseUp(&up));
    EXPECT_FALSE(dlg->isDragging());
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(dlg->effectsVolume(), 255);
    EXPECT_EQ(effectsVolume(), 255);

    // The music knob: the preview (the last clip added) follows; the other clip waits.
    const int music1Before = music1->getVolume();
    SpriteEvent mdown = at(muKnob, 0, SpriteEvent::MOUSE_DOWN);
    EXPECT_EQ(dlg->hitButton(&mdown), 1);
    EXPECT_TRUE(music2->isPlaying());
    // Default 120 minus 1000 clamps to 0 on music2.
    SpriteEvent mmove(SpriteEvent::MOUSE_MOVE, mdown.x - 1000, mdown.y);
    EXPECT_TRUE(dlg->mouseMove(&mmove));
    EXPECT_EQ(music2->getVolume(), 0);
    // The volume comes from the release point: 120 - 70 = 50. music1 keeps its old volume until
    // the dialog is closed with "bclose".
    SpriteEvent mup(SpriteEvent::MOUSE_UP, mdown.x - 70, mdown.y);
    dlg->mouseUp(&mup);
    EXPECT_FALSE(music2->isPlaying());
    EXPECT_EQ(dlg->musicVolume(), 50);
    EXPECT_EQ(muKnob->getY(), muY);
    EXPECT_EQ(music2->getVolume(), 50);
    EXPECT_EQ(music1->getVolume(), music1Before);

    // Closed without "bclose": nothing is stored.
    dlg->setVisible(false);
    screen->frames(1);
    EXPECT_EQ(store.storedInt("VOLUMEFX", -1), -1);
    EXPECT_EQ(store.storedInt("VOLUMEMUSIC", -1), -1);
    EXPECT_EQ(store.storedInt("FULLSCREEN", -1), -1);
    // A hidden dialog's knob does not start a drag.
    SpriteEvent hiddenDown = at(fxKnob, 0, SpriteEvent::MOUSE_DOWN);
    // While hidden, a press on the knob returns 0 and starts no drag.
    EXPECT_EQ(dlg->hitButton(&hiddenDown), 0);
    EXPECT_FALSE(dlg->isDragging());

    // Opened again, dragged, closed with "bclose": stored, and the music clips follow.
    dlg->setVisible(true);
    screen->frames(1);
    SpriteEvent d2 = at(muKnob, 0, SpriteEvent::MOUSE_DOWN);
    dlg->hitButton(&d2);
    SpriteEvent u2(SpriteEvent::MOUSE_UP, d2.x + 100, d2.y);
    dlg->mouseUp(&u2);
    EXPECT_EQ(dlg->musicVolume(), 150);
    // "bclose" stores all three settings and sets both music clips to the new volume. FULLSCREEN
    // is written as 0 because the window is not full screen.
    EXPECT_EQ(clickOn(dlg.get(), dlg->findChild("bclose")), 1);
    EXPECT_TRUE(dlg->isFadingOut());
    EXPECT_EQ(store.storedInt("VOLUMEFX", -1), 255);
    EXPECT_EQ(store.storedInt("VOLUMEMUSIC", -1), 150);
    EXPECT_EQ(store.storedInt("FULLSCREEN", -1), 0);
    EXPECT_EQ(music1->getVolume(), 150);
    EXPECT_EQ(music2->getVolume(), 150);
    EXPECT_EQ(effectsVolume(), 255);
}

// For each starting mode, two switches through the hot spot and then two through the mark must
// each flip the window, the mark and the stored FULLSCREEN value, ending where they started.
TEST_F(Options, FullScreenSwitchTwiceReturnsWhereItStarted) {
    for (bool startFull : {false, true}) {
        SCOPED_TRACE(startFull);
        session->frame()->setFullScreen(startFull, true);
        ASSERT_EQ(session->frame()->isFullScreen(), startFull);
        store.set("FULLSCREEN", startFull ? 1 : 0);
        open();
        Sprite* mark = dlg->getFullScreenMark();
        EXPECT_EQ(mark->isVisible(), startFull);
        // Through the hot spot, then through the mark itself (the hot spot disabled).
        for (bool throughMark : {false, true}) {
            auto* hot = buttonOf(dlg.get(), "fullscreenhotspot");
            hot->setEnabled(!throughMark);
            for (int i = 1; i <= 2; ++i) {
                // The first switch of a pair flips the starting mode and the second flips it back;
                // for example, starting full gives want false and then true.
                const bool want = (i == 1) != startFull;
                if (throughMark && !mark->isVisible()) {
                    // The hidden mark cannot be clicked: the switch is the dialog's toggle.
                    dlg->toggleFullScreen();
                } else {
                    EXPECT_EQ(clickOn(dlg.get(), throughMark ? mark : static_cast<Sprite*>(hot)), 1);
                }
                // Pumping the session applies the switch before the frame is checked. The store is
                // updated on every switch, not only on close.
                session->pump();
                EXPECT_EQ(session->frame()->isFullScreen(), want) << i;
                EXPECT_EQ(mark->isVisible(), want) << i;
                EXPECT_EQ(store.storedInt("FULLSCREEN", -1), want ? 1 : 0) << i;
            }
        }
        EXPECT_EQ(session->frame()->isFullScreen(), startFull);
        // The dialog is hidden between starting modes, so the next pass reopens it with open().
        dlg->setVisible(false);
        screen->frames(1);
    }
}

// A press on a track centres the knob under the pointer and starts a drag. The rows imply half a
// knob width of 12: a press at 13 gives 1, and at 140 gives 128. At 278 the result clamps to 255,
// while 279, or a y outside the knob's 30-pixel rows, misses the track.
TEST_F(Options, APressOnATrackPutsTheKnobUnderThePointer) {
    open();
    struct Case {
        bool music;
        int dx;      // pointer x from the track's left edge (dialog coordinates)
        int dy;      // pointer y from the knob's top
        int volume;  // afterwards; -1: the press was not on the track (nothing moves)
    } cases[] = {
        // In this order, no press lands on the knob where the case before left it.
        {false, 13, 10, 1},    {false, 0, 10, 0},    {false, 140, 0, 128},
        {false, 278, 29, 255}, {false, 279, 10, -1}, {false, 140, -1, -1}, {false, 140, 30, -1},
        {true, 12 + 77, 15, 77}, {true, -1, 15, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.music ? "music " : "effects ") << c.dx << "," << c.dy);
        Sprite* knob = c.music ? dlg->getMusicKnob() : dlg->getEffectsKnob();
        Sprite* other = c.music ? dlg->getEffectsKnob() : dlg->getMusicKnob();
        const int left = c.music ? dlg->getMusicTrackLeft() : dlg->getEffectsTrackLeft();
        const int knobBefore = knob->getX(), otherBefore = other->getX(), knobY = knob->getY();
        // The pointer is placed in screen coordinates: the dialog's position, plus the track's
        // left edge in dialog coordinates, plus the row's offsets.
        SpriteEvent down(SpriteEvent::MOUSE_DOWN, dlg->getX() + left + c.dx, dlg->getY() + knobY + c.dy);
        const int result = dlg->hitButton(&down);
        // For a miss, the result is anything but 1, no drag starts and the knob stays put.
        if (c.volume < 0) {
            EXPECT_NE(result, 1);
            EXPECT_FALSE(dlg->isDragging());
            EXPECT_EQ(knob->getX(), knobBefore);
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(dlg->isDragging());
        EXPECT_EQ(knob->getX() - left, c.volume);
        EXPECT_EQ(knob->getY(), knobY);
        // Only the pressed track's knob moves; the other knob keeps its x.
        EXPECT_EQ(other->getX(), otherBefore);
        if (c.music) {
            EXPECT_TRUE(music2->isPlaying());
            EXPECT_EQ(music2->getVolume(), c.volume);
        } else {
            EXPECT_TRUE(fx->isPlaying());
            EXPECT_EQ(effectsVolume(), c.volume);
        }
        // Held by its middle: a move drags it on from there.
        SpriteEvent move(SpriteEvent::MOUSE_MOVE, down.x + 10, down.y);
        dlg->mouseMove(&move);
        // Because the knob is now held by its middle, a move of +10 puts its left edge at dx + 10
        // minus half its width, clamped to 0..255.
        EXPECT_EQ(knob->getX() - left, std::clamp(c.dx + 10 - knob->getWidth() / 2, 0, 255));
        // Releasing back at the press point returns the knob to the row's volume and stops both
        // previews.
        SpriteEvent up(SpriteEvent::MOUSE_UP, down.x, down.y);
        dlg->mouseUp(&up);
        EXPECT_FALSE(dlg->isDragging());
        EXPECT_EQ(knob->getX() - left, c.volume);
        EXPECT_FALSE(fx->isPlaying());
        EXPECT_FALSE(music2->isPlaying());
    }
}

// Changes both volumes and the screen mode, with the music knob still held, then checks that
// "bcancel" restores the volumes, clips, window and store to their values at opening.
TEST_F(Options, CancelPutsBackWhatTheDialogOpenedWith) {
    session->frame()->setFullScreen(false, true);
    store.set("VOLUMEFX", 70);
    store.set("VOLUMEMUSIC", 30);
    music1->setVolume(30);
    music2->setVolume(30);
    setEffectsVolume(70);
    open();
    // Changed every way the dialog allows, with the music knob still held.
    SpriteEvent down = at(dlg->getEffectsKnob(), 0, SpriteEvent::MOUSE_DOWN);
    dlg->hitButton(&down);
    // Releasing 100 to the right of the middle moves the effects volume from 70 to 170.
    SpriteEvent up(SpriteEvent::MOUSE_UP, down.x + 100, down.y);
    dlg->mouseUp(&up);
    EXPECT_EQ(effectsVolume(), 170);
    dlg->toggleFullScreen();
    session->pump();
    ASSERT_TRUE(session->frame()->isFullScreen());
    SpriteEvent mdown = at(dlg->getMusicKnob(), 0, SpriteEvent::MOUSE_DOWN);
    dlg->hitButton(&mdown);
    // The move is made with no release, so the cancel happens during a drag; 30 + 150 = 180 on the
    // preview clip.
    SpriteEvent mmove(SpriteEvent::MOUSE_MOVE, mdown.x + 150, mdown.y);
    dlg->mouseMove(&mmove);
    EXPECT_EQ(music2->getVolume(), 180);

    EXPECT_EQ(clickOn(dlg.get(), dlg->findChild("bcancel")), 1);
    EXPECT_STREQ(dlg->getClickedName().c_str(), "bcancel");
    // The pump lets the session apply the switch back to a window before it is checked.
    session->pump();
    EXPECT_TRUE(dlg->isFadingOut());
    EXPECT_FALSE(dlg->isDragging());
    EXPECT_FALSE(music2->isPlaying());
    EXPECT_EQ(dlg->effectsVolume(), 70);
    EXPECT_EQ(dlg->musicVolume(), 30);
    EXPECT_EQ(effectsVolume(), 70);
    EXPECT_EQ(music1->getVolume(), 30);
    EXPECT_EQ(music2->getVolume(), 30);
    EXPECT_FALSE(session->frame()->isFullScreen());
    EXPECT_FALSE(dlg->getFullScreenMark()->isVisible());
    EXPECT_EQ(store.storedInt("VOLUMEFX", -1), 70);
    EXPECT_EQ(store.storedInt("VOLUMEMUSIC", -1), 30);
    // The earlier toggle had written FULLSCREEN; cancel removes it again rather than storing 0.
    EXPECT_EQ(store.storedInt("FULLSCREEN", -1), -1);  // absent before, absent again
}
