// The screen states of the game on the generated archive: the main menu after loading, every
// transition a player can cause from the menu, the pause, the dialogs and focus loss, the menu's
// hover frames and idle slideshow, and the web link.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "game/flow/ScreenLinks.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "shell/WebPage.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NewFontSprite.h"
#include "tests/game/flow/GameFixture.h"

namespace {

const char* const kMenuButtons[] = {"bInstructions", "bOptions", "Scores", "Quit", "StartStrategy",
                                    "StartAction", "StartPuzzle", "StartTraditional", "MoreGames"};
const char* const kPlayingOnly[] = {"InterfaceBottom", "InterfaceTop", "InterfaceRight", "InterfaceLeft",
                                    "Discard", "DiscardDoor", "bPause", "bFeed", "bQuit", "Score", "Level",
                                    "TraditionalBG", "Paused", "Dim", "LevelComplete"};
// A dialog fades out over about eight frames (then hides itself); ten are plenty.
const int kFadeFrames = 10;
const char* const kDialogs[] = {"ExitDialog", "Options", "hsdlg", "GameOver", "MapScreen", "Instructions", "trophy"};

using FlowStates = GameFixture;

TEST_F(FlowStates, LoadingEndsInTheMainMenuAlone) {
    EXPECT_EQ(canvas->getState(), kMainMenu);
    EXPECT_EQ(canvas->getPreviousState(), kLoading);
    for (const char* name : kMenuButtons) {
        EXPECT_TRUE(visible(name)) << name;
        ButtonSprite* b = canvas->namedButton(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_NE(b->getState(), ButtonSprite::DISABLED) << name;
    }
    for (const char* name : kPlayingOnly) EXPECT_FALSE(visible(name)) << name;
    for (const char* name : kDialogs) EXPECT_FALSE(visible(name)) << name;
    EXPECT_TRUE(visible("Intro"));
    EXPECT_TRUE(visible("bg"));
    EXPECT_EQ(static_cast<AnimateSprite*>(sprite("ModeNames"))->getFrame(), 7);
    // The tools and bonus overlays are kept out of the drawing list.
    for (const char* name : {"Wand", "Hammer", "BonusJewel", "BonusRewind", "BonusSparkle"})
        EXPECT_LT(canvas->layerOf(canvas->findSprite(name)), 0) << name;
    EXPECT_EQ(canvas->getMusicVolume(), 128);
    EXPECT_EQ(canvas->getEffectsVolume(), 255);
    EXPECT_TRUE(canvas->isMusicPlaying());
}

// A click on a main-menu button: the state it leads to, what it shows, and the dialog button
// that closes it again.
struct MenuCase {
    const char* button;
    int state;
    const char* shown[3];
    const char* hidden[2];
    const char* dialog;
    const char* close;
};

TEST_F(FlowStates, MenuButtonsOpenTheirScreensAndTheScreensCloseBackToTheMenu) {
    const MenuCase cases[] = {
        {"bInstructions", kInstructions, {"Instructions"}, {"Dim"}, "Instructions", "bclose"},
        {"bOptions", kOptions, {"Options", "Dim", "MenuDim2"}, {"MenuDim"}, "Options", "bclose"},
        {"Scores", kScores, {"hsdlg"}, {}, "hsdlg", "close"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.button);
        clearSounds();
        clickOn(c.button);
        EXPECT_EQ(canvas->getState(), c.state);
        EXPECT_EQ(canvas->getPreviousState(), kMainMenu);
        for (const char* name : c.shown)
            if (name) { EXPECT_TRUE(visible(name)) << name; }
        for (const char* name : c.hidden)
            if (name) { EXPECT_FALSE(visible(name)) << name; }
        EXPECT_EQ(played(2), 0);  // top-level menu buttons make no dialog sound
        int x = 0, y = 0;
        childCentre(c.dialog, c.close, x, y);
        session->click(x, y);
        EXPECT_EQ(canvas->getState(), kMainMenu);
        // The dialog fades out by itself and is gone once the fade has run.
        EXPECT_TRUE(visible(c.dialog));
        session->frames(kFadeFrames);
        EXPECT_FALSE(visible(c.dialog));
        EXPECT_FALSE(visible("Dim"));
        EXPECT_FALSE(visible("MenuDim2"));
        EXPECT_EQ(played(2), 1);
    }
}

TEST_F(FlowStates, DialogButtonsReturnWhereTheyCameFrom) {
    // Options from the menu, closed with its own close button: back in the menu.
    clickOn("bOptions");
    ASSERT_EQ(canvas->getState(), kOptions);
    int x = 0, y = 0;
    childCentre("Options", "bclose", x, y);
    session->click(x, y);
    EXPECT_EQ(canvas->getState(), kMainMenu);
    EXPECT_FALSE(visible("Dim"));
    EXPECT_EQ(played(2), 1);

    // The exit dialog during a game: "no" goes back to the game, paused music resumed.
    canvas->setState(kPlaying);
    canvas->setState(kExitDialog);
    EXPECT_TRUE(visible("ExitDialog"));
    EXPECT_FALSE(canvas->isMusicPlaying());
    childCentre("ExitDialog", "bno", x, y);
    session->click(x, y);
    EXPECT_EQ(canvas->getState(), kPlaying);
    EXPECT_FALSE(visible("Dim"));
    EXPECT_FALSE(visible("MenuDim"));
}

TEST_F(FlowStates, PauseAndResumeByKeysAndButtons) {
    canvas->setState(kPlaying);
    struct {
        int key;
        bool typed;
    } keys[] = {{platform::KEY_PAUSE, false}, {platform::KEY_ESCAPE, false}, {'p', true}, {'P', true}};
    for (auto k : keys) {
        SCOPED_TRACE(k.key);
        if (k.typed) session->type(std::string(1, static_cast<char>(k.key)));
        else session->pressKey(k.key);
        EXPECT_EQ(canvas->getState(), kPaused);
        EXPECT_TRUE(visible("Paused"));
        EXPECT_TRUE(visible("Dim"));
        EXPECT_TRUE(visible("bResume"));
        EXPECT_FALSE(visible("bPause"));
        EXPECT_FALSE(canvas->isMusicPlaying());
        session->type("x");  // any key resumes
        EXPECT_EQ(canvas->getState(), kPlaying);
        EXPECT_FALSE(visible("Paused"));
        EXPECT_FALSE(visible("Dim"));
        EXPECT_TRUE(visible("bPause"));
        EXPECT_TRUE(canvas->isMusicPlaying());
    }
    // The pause button, then a click anywhere resumes; "bQuit" while paused opens the exit dialog.
    clickOn("bPause");
    EXPECT_EQ(canvas->getState(), kPaused);
    session->click(400, 300);
    EXPECT_EQ(canvas->getState(), kPlaying);
    clickOn("bPause");
    canvas->namedButton("bQuit")->setEnabled(true);
    canvas->namedButton("bQuit")->setVisible(true);
    clickOn("bQuit");
    EXPECT_EQ(canvas->getState(), kExitDialog);
    EXPECT_EQ(canvas->getPreviousState(), kPaused);
}

TEST_F(FlowStates, F1OpensTheInstructionsAndTheyCloseBack) {
    for (int from : {kMainMenu, kPlaying}) {
        SCOPED_TRACE(from);
        canvas->setState(from);
        session->pressKey(platform::KEY_F1);
        EXPECT_EQ(canvas->getState(), kInstructions);
        EXPECT_TRUE(visible("Instructions"));
        int x = 0, y = 0;
        childCentre("Instructions", "bclose", x, y);
        session->click(x, y);
        EXPECT_EQ(canvas->getState(), from);
        session->frames(kFadeFrames);
        EXPECT_FALSE(visible("Instructions"));
    }
}

TEST_F(FlowStates, EscapeClosesTheInstructionsTheStatisticsAndTheExitDialogAsTheirButtonsDo) {
    // Each screen opened from where a player opens it; Escape leads where its close (or "keep
    // playing") button leads, with the button's sound, and the screen goes.
    struct {
        int from;
        int open;  // the state entered, as the menu button, F1 or the quit button enter it
        const char* dialog;
    } const cases[] = {
        {kMainMenu, kInstructions, "Instructions"}, {kPlaying, kInstructions, "Instructions"},
        {kMainMenu, kScores, "hsdlg"},              {kPlaying, kExitDialog, "ExitDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " from " + std::to_string(c.from));
        canvas->setState(c.from);
        canvas->setState(c.open);
        ASSERT_TRUE(visible(c.dialog));
        clearSounds();
        session->pressKey(platform::KEY_ESCAPE);
        EXPECT_EQ(canvas->getState(), c.from);
        EXPECT_EQ(played(2), 1);
        session->frames(kFadeFrames);
        EXPECT_FALSE(visible(c.dialog));
        EXPECT_FALSE(visible("Dim"));
        EXPECT_FALSE(visible("Paused"));
    }
    // Elsewhere Escape keeps its meaning: the game in play pauses, the menu stays.
    canvas->setState(kMainMenu);
    session->pressKey(platform::KEY_ESCAPE);
    EXPECT_EQ(canvas->getState(), kMainMenu);
    canvas->setState(kPlaying);
    session->pressKey(platform::KEY_ESCAPE);
    EXPECT_EQ(canvas->getState(), kPaused);
}

TEST_F(FlowStates, ScoresOpenOnlyFromTheMainMenu) {
    canvas->setState(kPlaying);
    canvas->setState(kPaused);
    canvas->setState(kScores);
    EXPECT_FALSE(visible("hsdlg"));
    canvas->setState(kMainMenu);
    canvas->setState(kScores);
    EXPECT_TRUE(visible("hsdlg"));
}

TEST_F(FlowStates, FocusLossPausesTheGameButOnlyTheMenuMusic) {
    canvas->onDeactivate();
    session->frames(1);
    EXPECT_EQ(canvas->getState(), kMainMenu);
    EXPECT_FALSE(canvas->isMusicPlaying());
    EXPECT_FALSE(canvas->isDeactivated());

    canvas->setState(kPlaying);
    EXPECT_TRUE(canvas->isMusicPlaying());
    canvas->onDeactivate();
    session->frames(1);
    EXPECT_EQ(canvas->getState(), kPaused);
    EXPECT_FALSE(canvas->isDeactivated());
    session->frames(3);
    EXPECT_EQ(canvas->getState(), kPaused);  // the flag went with the first tick
}

TEST_F(FlowStates, HoverFramesAndCursorOfTheMenu) {
    const struct {
        const char* button;
        int frame;
    } cases[] = {{"StartTraditional", 1}, {"StartAction", 2}, {"StartStrategy", 3}, {"StartPuzzle", 4}};
    AnimateSprite* intro = static_cast<AnimateSprite*>(sprite("Intro"));
    for (auto c : cases) {
        int x = 0, y = 0;
        centreOf(c.button, x, y);
        session->mouseMove(x, y);
        EXPECT_EQ(intro->getFrame(), c.frame) << c.button;
        EXPECT_EQ(canvas->getCursorState(), 1) << c.button;
        EXPECT_EQ(canvas->namedButton(c.button)->getState(), ButtonSprite::HOVER) << c.button;
    }
    session->mouseMove(2, 598);
    EXPECT_EQ(intro->getFrame(), 0);
    EXPECT_EQ(canvas->getCursorState(), 0);
}

TEST_F(FlowStates, IdleMenuShowsASlideshow) {
    session->mouseMove(2, 598);
    Sprite* preview = sprite("ArtPreview");
    session->frames(248);
    EXPECT_FALSE(preview->isVisible());
    session->frames(1);
    ASSERT_EQ(canvas->getMenuIdle(), 250);
    EXPECT_TRUE(preview->isVisible());
    int first = canvas->getPreviewPicture();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 30);
    EXPECT_LT(preview->getAlpha(), 128);  // fading in
    session->frames(149);                 // idle 399
    EXPECT_EQ(preview->getAlpha(), 128);
    EXPECT_FALSE(visible("ArtPreviewBack"));
    session->frames(1);  // idle 400: the backdrop comes and the picture fades out
    EXPECT_TRUE(visible("ArtPreviewBack"));
    session->frames(25);
    EXPECT_EQ(canvas->getPreviewPicture(), ((first + 10) % 30) + 1);
    // Hovering a button ends the show and starts the count again.
    int x = 0, y = 0;
    centreOf("Quit", x, y);
    session->mouseMove(x, y);
    EXPECT_EQ(canvas->getMenuIdle(), 0);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(visible("ArtPreviewBack"));
}

TEST_F(FlowStates, MoreGamesOpensOnlyWebAddresses) {
    char dirTemplate[] = "/tmp/flow-web-XXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    std::string script = dir + "/opener", out = dir + "/opened";
    {
        std::ofstream f(script);
        f << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << out << ".part'\nmv '" << out << ".part' '" << out << "'\n";
    }
    chmod(script.c_str(), 0755);
    setWebOpenerProgram(script);

    user->writeString(String("VISITURL"), String("file:///etc/passwd"));
    testing::internal::CaptureStderr();
    clickOn("MoreGames");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("file:///etc/passwd"), std::string::npos) << err;
    // The refusal's notice is closed before the next try.
    ASSERT_TRUE(visible("WebNotice"));
    int x = 0, y = 0;
    childCentre("WebNotice", "bok", x, y);
    session->click(x, y);
    session->frames(kFadeFrames);

    user->writeString(String("VISITURL"), String("https://example.org/more"));
    clickOn("MoreGames");
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream f(out);
        std::stringstream ss;
        ss << f.rdbuf();
        got = ss.str();
        if (got.empty()) platform::sleepMs(10);
    }
    EXPECT_EQ(got, "https://example.org/more\n");
    setWebOpenerProgram("");
    std::remove(out.c_str());
    std::remove(script.c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(canvas->getState(), kMainMenu);
}

// When "More Games" shows no page, the game says so in its own notice, which its button closes.
TEST_F(FlowStates, MoreGamesThatShowsNoPageSaysSoInTheGame) {
    char dirTemplate[] = "/tmp/flow-notice-XXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    const auto script = [&](const char* name, int status) {
        std::string path = dir + "/" + name;
        std::ofstream f(path);
        f << "#!/bin/sh\nexit " << status << "\n";
        f.close();
        chmod(path.c_str(), 0755);
        return path;
    };
    const std::string opens = script("opens", 0), noBrowser = script("no-browser", 3);
    const struct {
        const char* what;
        std::string opener;
        const char* address;
        const char* firstWords;  // of the notice; null: no notice
    } cases[] = {
        {"a browser came up", opens, "https://example.org/more", nullptr},
        {"xdg-open found no browser", noBrowser, "https://example.org/more", "No web browser"},
        {"no xdg-open at all", dir + "/missing-opener", "https://example.org/very/long/address/that/cannot/fit/on/one/line/of/the/notice",
         "No web browser"},
        {"not a web address", opens, "file:///etc/passwd", "The page was not opened"},
    };
    // The notice's text: its lines, joined.
    const auto noticeText = [&](std::string& firstLine) {
        std::string all;
        auto* d = static_cast<DialogSprite*>(sprite("WebNotice"));
        for (int i = 0; i < d->childCount(); ++i) {
            Sprite* c = d->childAt(i);
            if (!c->instanceOf("NewFontSprite") || c->getName() == "Text") continue;
            std::string line = static_cast<NewFontSprite*>(c)->getText().c_str();
            if (firstLine.empty()) firstLine = line;
            all += line;
        }
        return all;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setWebOpenerProgram(c.opener);
        user->writeString(String("VISITURL"), String(c.address));
        testing::internal::CaptureStderr();
        clickOn("MoreGames");
        for (int i = 0; i < 500 && canvas->webPageOutcome() == WebOpening::Running; ++i) platform::sleepMs(10);
        session->frames(kFadeFrames);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(canvas->getState(), kMainMenu);
        if (!c.firstWords) {
            EXPECT_FALSE(visible("WebNotice"));
            EXPECT_EQ(err, "");
            continue;
        }
        ASSERT_TRUE(visible("WebNotice"));
        std::string first;
        const std::string text = noticeText(first);
        EXPECT_EQ(first.rfind(c.firstWords, 0), 0u) << first;
        EXPECT_NE(text.find(c.address), std::string::npos) << text;
        EXPECT_NE(err.find(c.address), std::string::npos) << err;
        // The notice keeps the menu's buttons from the click; its own button closes it.
        clickOn("StartTraditional");
        EXPECT_EQ(canvas->getState(), kMainMenu);
        int x = 0, y = 0;
        childCentre("WebNotice", "bok", x, y);
        session->click(x, y);
        session->frames(kFadeFrames);
        EXPECT_FALSE(visible("WebNotice"));
        EXPECT_EQ(canvas->getState(), kMainMenu);
    }
    setWebOpenerProgram("");
    for (const std::string& f : {opens, noBrowser}) std::remove(f.c_str());
    rmdir(dir.c_str());
}

// Each mode shows its own button of the bottom bar, enabled, and nothing of the others': no
// disabled "Hurry" stands over "Next Stone".
TEST_F(FlowStates, EachModeShowsOnlyItsOwnFeedButton) {
    const struct {
        int mode;
        bool feed, scroll;
    } cases[] = {{geometry::kTraditional, true, false},
                 {geometry::kStrategery, false, true},
                 {geometry::kRevealer, true, false},
                 {geometry::kEnigma, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        canvas->setState(kMainMenu);
        startMode(c.mode);
        for (auto [name, on] : {std::pair<const char*, bool>{"bFeed", c.feed}, {"bScroll", c.scroll}}) {
            EXPECT_EQ(visible(name), on) << name;
            if (on) {
                EXPECT_NE(canvas->namedButton(name)->getState(), ButtonSprite::DISABLED) << name;
            }
        }
    }
}

TEST_F(FlowStates, ShowLinkOffHidesMoreGames) {
    user->writeInt(String("SHOWLINK"), 0);
    canvas->setState(kMainMenu);
    EXPECT_FALSE(visible("MoreGames"));
    EXPECT_EQ(canvas->namedButton("MoreGames")->getState(), ButtonSprite::DISABLED);
}

TEST_F(FlowStates, AccessCodeEnablesTheHiddenModeOnlyWhilePlaying) {
    session->type("qx7k");
    EXPECT_FALSE(canvas->isHiddenModeOn());
    canvas->setState(kPlaying);
    session->type("qX7");
    EXPECT_FALSE(canvas->isHiddenModeOn());
    session->type("k");
    EXPECT_TRUE(canvas->isHiddenModeOn());
    EXPECT_EQ(played(10), 1);
    EXPECT_EQ(played(4), 1);
}

}  // namespace
