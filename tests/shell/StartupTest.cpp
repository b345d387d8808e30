// Start-up and shutdown: the settings decisions, the sound engine's retries, the loader thread,
// the exit procedure ("NORMALEXIT" = 1), full screen on deactivation, the loading screen and the
// message for a missing archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/Ref.h"
#include "platform/Threads.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "resources/ArchiveFormat.h"
#include "resources/ResourceFile.h"
#include "resources/User.h"
#include "shell/Application.h"
#include "shell/Cursor.h"
#include "shell/Event.h"
#include "shell/GameCanvas2.h"
#include "shell/LoaderFrame2.h"
#include "shell/MyFrame.h"
#include "shell/ProgramHooks.h"
#include "platform/Paths.h"

namespace {

// A white 2 x 2 PNG: the logo and the caption of the test archive.
const uint8_t kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0x0f, 0x05, 0x0c, 0x30, 0x06, 0x00, 0x8f, 0x82, 0x0f,
    0xf1, 0x3c, 0xa5, 0x56, 0x51, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// mkdtemp replaces the XXXXXX with a unique name and creates the directory, so each test gets its
// own tree for settings and the archive.
std::string makeTempDir() {
    char tmpl[] = "/tmp/shell-startup-XXXXXX";
    return mkdtemp(tmpl);
}

// A failed removal is only reported on stderr; a leftover directory does not fail the test.
void removeTree(const std::string& dir) {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

// Pumps messages and polls cond up to 2000 times, sleeping 5 ms between polls, so a condition set
// by another thread has about ten seconds. cond is checked once more after the last sleep.
template <class F>
bool eventually(platform::HeadlessWindowSystem& ws, F cond) {
    for (int i = 0; i < 2000; ++i) {
        ws.pump([](const platform::Message& m) { dispatchMessage(m); });
        if (cond()) return true;
        platform::sleepMs(5);
    }
    return cond();
}

// The game canvas of these tests: data loading that can fail or wait, no threads of its own.
class TestCanvas : public GameCanvas2 {
public:
    // Turns the canvas's own threads off; the gates below are what hold the frame's loader thread.
    TestCanvas() { setThreadsEnabled(false); }
    // Runs on the loader thread. It counts the call and blocks on gate until it is set. It then
    // loads for real or fails, depending on loadOk. With holdAfterLoad it blocks again on
    // afterLoad, so a test can inspect the full bar before the canvas starts.
    bool loadData() override {
        ++loads;
        gate.wait(-1);
        bool ok = loadOk ? GameCanvas2::loadData() : false;
        if (holdAfterLoad) afterLoad.wait(-1);
        return ok;
    }
    // Counts each deactivation and marks the canvas deactivated, which the full-screen tests read
    // through isDeactivated.
    void onDeactivate() override {
        ++deactivations;
        setDeactivated(true);
    }
    // Set by startAndLoad or by a test to let loadData proceed. TearDown sets it as well, so a
    // loader still waiting can finish.
    platform::ManualResetEvent gate;
    platform::ManualResetEvent afterLoad;  // held after the load while holdAfterLoad
    bool holdAfterLoad = false;
    bool loadOk = true;
    // Atomic because loadData increments it on the loader thread while tests poll it from the main
    // thread.
    std::atomic<int> loads{0};
    int deactivations = 0;
};

// The frame without a real sound engine: the attempts are recorded.
class TestFrame : public MyFrame {
public:
    // MyFrame gets a factory that returns the test canvas with one more reference added, so the
    // frame holds its own reference alongside the fixture's.
    explicit TestFrame(TestCanvas* c) : MyFrame([c] { c->addRef(); return c; }) {}
    // Ends any sound retries before the members they write (attempts, pauses) are destroyed.
    ~TestFrame() override { stopSoundRetries(); }
    // Records each start with its mix size and wave-out flag, then answers with the next queued
    // result. Once soundResults is empty, every start succeeds.
    bool startSound(int mix, bool waveOut) override {
        std::lock_guard<std::mutex> hold(record);
        attempts.emplace_back(mix, waveOut);
        return soundResults.empty() ? true : pop();
    }
    // Records the mix size of each silent start, which always succeeds here.
    bool startSilentSound(int mix) override {
        std::lock_guard<std::mutex> hold(record);
        silentStarts.push_back(mix);
        return true;
    }
    // The retries' pause: recorded, and held until the test lets it pass.
    bool pauseBeforeRetry(int ms) override {
        {
            // Recorded under the lock because the retry thread writes pauses while the test reads
            // it.
            std::lock_guard<std::mutex> hold(record);
            pauses.push_back(ms);
        }
        // Polls in 5 ms steps of the base pause. A false from the base means the frame is closing,
        // and the retry is abandoned. Otherwise the loop ends as soon as pauseGate is set,
        // whatever ms was requested.
        for (;;) {
            if (!LoaderFrame2::pauseBeforeRetry(5)) return false;  // the frame is closing
            if (pauseGate.wait(0)) return true;
        }
    }
    // Hands out results front first: {false, true} fails the first call and passes the second.
    bool pop() {
        bool r = soundResults.front();
        soundResults.erase(soundResults.begin());
        return r;
    }
    // Guards attempts, pauses and silentStarts, which the retry thread writes.
    std::mutex record;
    std::vector<std::pair<int, bool>> attempts;
    std::vector<int> pauses;
    std::vector<int> silentStarts;
    std::vector<bool> soundResults;
    // Holds every retry pause until the test sets it; it stays set until reset.
    platform::ManualResetEvent pauseGate;
};

// Each test gets a temporary settings home and a small archive, opened before any frame exists.
// The archive holds section text naming a sprite "back", a logo and a loading image, and a title.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        // Settings go under the temporary directory, so each test begins with no stored
        // FULLSCREEN, NORMALEXIT or MIXBUFFER.
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        installProgramLoaderHooks();
        std::vector<archive::Item> items;
        items.push_back({"datfile", bytes("<sprites>\r\nback Sprite logo 0 0\r\n<end>\r\n")});
        items.push_back({"logo", std::vector<uint8_t>(kPng, kPng + sizeof kPng)});
        items.push_back({"loading", std::vector<uint8_t>(kPng, kPng + sizeof kPng)});
        // The 9-byte length includes the literal's terminating NUL, so the stored title ends in a
        // zero byte.
        items.push_back({"IDS_GAMETITLE", bytes(std::string("Tesselar", 9))});
        std::string path = dir + "/tesselarui.bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::string error;
        // The archive is written as tesselarui.bin, the same name openGameArchive looks for in
        // MissingArchive.
        ASSERT_TRUE(archive::writeArchive(f, items, error)) << error;
        std::fclose(f);
        openArchive(String(path.c_str()));
        Cursor::createStandardCursors();
        canvas = adopt(new TestCanvas());
    }
    void TearDown() override {
        // Both gates are released first so a loader blocked in loadData can return. Only then is
        // the window destroyed and its messages pumped, with the frame dropped before the canvas.
        canvas->gate.set();
        canvas->afterLoad.set();
        if (frame && frame->getWindow()) ws.destroyWindow(frame->getWindow());
        pump();
        frame.reset();
        canvas.reset();
        Cursor::releaseStandardCursors();
        // Closes the archive opened in SetUp before its file is removed.
        closeArchives();
        removeTree(dir);
    }
    static std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
    void pump() { ws.pump([](const platform::Message& m) { dispatchMessage(m); }); }
    // Opens a fresh User on every call and returns def when nothing is stored; tests pass -1 to
    // mean none.
    int setting(const char* name, int def) {
        Ref<User> u = adopt(new User());
        u->open("Tesselar");
        return u->readInt(name, def);
    }
    void store(const char* name, int value) {
        Ref<User> u = adopt(new User());
        u->open("Tesselar");
        u->writeInt(name, value);
    }
    // Creates the frame and lets the loader thread finish.
    void startAndLoad() {
        // The loader blocks in loadData until gate is set; after setting it, this waits until the
        // canvas is both started and visible.
        frame = adopt(new TestFrame(canvas.get()));
        ASSERT_TRUE(frame->create(nullptr, Rectangle(0, 0, 800, 600)));
        canvas->gate.set();
        ASSERT_TRUE(eventually(ws, [this] { return canvas->isStarted() && canvas->isVisible(); }));
    }

    platform::HeadlessWindowSystem ws;
    std::string dir;
    Ref<TestCanvas> canvas;
    Ref<TestFrame> frame;
};

}  // namespace

// Each case clears the settings, stores the given values, sets the desktop depth and runs
// setCanvasAndLoad, then checks the chosen mode and what stays stored. For example, 24-bit with
// FULLSCREEN 1 but NORMALEXIT 0 starts windowed and stores FULLSCREEN 0.
TEST_F(Startup, DesktopDepthAndTheLastExitDecideFullScreen) {
    struct Case {
        const char* what;
        int depth;
        int storedFullScreen;  // -1: none
        int storedNormalExit;  // -1: none
        bool fullScreen;
        int fullScreenAfter;   // -1: still none
        int commandLine = -1;  // --windowed 0, --fullscreen 1: for this run, the stored choice kept
    };
    const Case cases[] = {
        {"8-bit desktop: always full screen, the setting is not read", 8, 0, -1, true, 0},
        {"24-bit desktop, nothing stored: full screen", 24, -1, -1, true, -1},
        {"16-bit desktop, nothing stored: windowed", 16, -1, -1, false, -1},
        {"32-bit desktop, nothing stored: windowed", 32, -1, -1, false, -1},
        {"32-bit desktop, full screen stored", 32, 1, 1, true, 1},
        {"a value other than 1 is not full screen", 32, 2, 1, false, 2},
        {"after a killed run: windowed, and the setting is reset", 24, 1, 0, false, 0},
        {"--windowed over a stored full screen, which is kept", 32, 1, 1, false, 1, 0},
        {"--windowed on a 24-bit desktop with nothing stored", 24, -1, -1, false, -1, 0},
        {"--windowed on an 8-bit desktop", 8, -1, -1, false, -1, 0},
        {"--fullscreen over a stored window, which is kept", 32, 0, 1, true, 0, 1},
        {"--fullscreen after a killed run: still reset for later runs", 24, 1, 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's settings, so the stored values are exactly this case's.
        removeTree(dir + "/config");
        if (c.storedFullScreen >= 0) store("FULLSCREEN", c.storedFullScreen);
        if (c.storedNormalExit >= 0) store("NORMALEXIT", c.storedNormalExit);
        ws.depth = c.depth;
        Ref<TestFrame> f = adopt(new TestFrame(canvas.get()));
        // Frame::create makes only the window, so the setCanvasAndLoad call below is the step that
        // decides full screen.
        ASSERT_TRUE(f->Frame::create(nullptr, Rectangle(0, 0, 800, 600)));
        // The command-line choice applies only to this call; resetting it to -1 right after keeps
        // it from reaching later cases and tests.
        LoaderFrame2::overrideFullScreen(c.commandLine);
        f->setCanvasAndLoad(canvas.get(), "+datfile", "Tesselar");
        LoaderFrame2::overrideFullScreen(-1);
        EXPECT_EQ(f->isFullScreen(), c.fullScreen);
        EXPECT_EQ(setting("FULLSCREEN", -1), c.fullScreenAfter);
        // NORMALEXIT is 0 in every case after start-up, until an exit procedure sets it to 1.
        EXPECT_EQ(setting("NORMALEXIT", -1), 0);  // this run has not ended cleanly yet
        EXPECT_EQ(canvas->getSettings(), f->getSettings());
        EXPECT_STREQ(canvas->getDataName().c_str(), "+datfile");
        EXPECT_EQ(canvas->getOption(), -1);
        // The canvas is detached, the window destroyed and a new canvas made, so each case starts
        // with a canvas no frame has used.
        f->setCanvas(nullptr);
        ws.destroyWindow(f->getWindow());
        pump();
        canvas = adopt(new TestCanvas());
    }
}

TEST_F(Startup, WithoutASoundDeviceTheGamePlaysSilentlyAndTheRetriesRunBeside) {
    // MIXBUFFER 250 is the mix size every start attempt below receives.
    store("MIXBUFFER", 250);
    Ref<TestFrame> f = adopt(new TestFrame(canvas.get()));
    ASSERT_TRUE(f->Frame::create(nullptr, Rectangle(0, 0, 800, 600)));
    f->setCanvasAndLoad(canvas.get(), "+datfile", "Tesselar");
    using Attempts = std::vector<std::pair<int, bool>>;
    // Copies attempts under the lock, because the retry thread may append to it.
    auto attempts = [&] {
        std::lock_guard<std::mutex> hold(f->record);
        return f->attempts;
    };

    // No device at all: initSound returns at once, before any pause, with the engine silent.
    f->soundResults = {false, false, false};
    // stderr is captured to check that exactly one line is printed and that it contains "without
    // sound".
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f->initSound());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(attempts(), (Attempts{{250, false}}));
    EXPECT_EQ(f->silentStarts, std::vector<int>{250});
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("without sound"), std::string::npos) << said;
    // The retries wait off the start-up path, then try twice, the last with wave-out.
    ASSERT_TRUE(eventually(ws, [&] {
        std::lock_guard<std::mutex> hold(f->record);
        return f->pauses.size() == 1;
    }));
    EXPECT_TRUE(f->isRetryingSound());
    EXPECT_EQ(attempts().size(), 1u);
    // Releasing the gate lets both retries run, the second with wave-out. Only one pause, of 3000
    // ms, is requested, before the first retry.
    f->pauseGate.set();
    f->waitForSoundRetries();
    EXPECT_EQ(attempts(), (Attempts{{250, false}, {250, false}, {250, true}}));
    EXPECT_EQ(f->pauses, std::vector<int>{3000});
    EXPECT_FALSE(f->isRetryingSound());

    // The first retry succeeds: no third attempt.
    f->attempts.clear();
    // pauseGate is still set from above, so this round's pause passes at once. The first retry
    // succeeds, so no wave-out attempt follows.
    f->soundResults = {false, true};
    EXPECT_FALSE(f->initSound());
    f->waitForSoundRetries();
    EXPECT_EQ(attempts(), (Attempts{{250, false}, {250, false}}));

    // A device at once: one attempt, no retries.
    f->attempts.clear();
    f->soundResults = {true};
    EXPECT_TRUE(f->initSound());
    EXPECT_FALSE(f->isRetryingSound());
    EXPECT_EQ(attempts(), (Attempts{{250, false}}));

    // Closing during the pause ends the retries without another attempt.
    f->attempts.clear();
    f->pauses.clear();
    // Resetting the gate holds the next pause until the frame closes.
    f->pauseGate.reset();
    f->soundResults = {false, true};
    EXPECT_FALSE(f->initSound());
    ASSERT_TRUE(eventually(ws, [&] {
        std::lock_guard<std::mutex> hold(f->record);
        return f->pauses.size() == 1;
    }));
    // Destroying the window while the retry waits makes the base pause report closing.
    // pauseBeforeRetry then returns false, and the queued true is never used.
    f->setCanvas(nullptr);
    ws.destroyWindow(f->getWindow());
    pump();
    EXPECT_FALSE(f->isRetryingSound());
    EXPECT_EQ(attempts(), (Attempts{{250, false}}));
}

// After a full load, closing from full screen runs the exit procedure. Full screen is left before
// the window goes, NORMALEXIT becomes 1, the quit code is 0, and the canvas stops with its back
// buffer gone.
TEST_F(Startup, TheLoaderStartsTheCanvasAndCloseRunsTheExitProcedure) {
    startAndLoad();
    EXPECT_EQ(canvas->loads, 1);
    EXPECT_TRUE(canvas->isDataLoaded());
    EXPECT_NE(canvas->findSprite("back"), nullptr);  // the section text was loaded
    EXPECT_FALSE(frame->hasLoadingScreen());          // let go once loading finished
    EXPECT_EQ(ws.window()->title(), "Tesselar");
    EXPECT_EQ(ws.window()->iconWidth(), 32);
    EXPECT_EQ(setting("NORMALEXIT", -1), 0);
    // One sound attempt already made when loading ends shows the engine was started before
    // loadData.
    EXPECT_EQ(frame->attempts.size(), 1u);  // the sound engine was started before loading

    frame->setFullScreen(true, false);
    pump();
    ws.window()->requestClose();
    ASSERT_TRUE(eventually(ws, [this] { return ws.quitSeen; }));
    EXPECT_EQ(ws.quitCode, 0);
    EXPECT_TRUE(frame->isClosing());
    EXPECT_FALSE(frame->isFullScreen());  // left before the window went
    EXPECT_EQ(setting("NORMALEXIT", -1), 1);
    EXPECT_EQ(frame->getWindow(), nullptr);
    EXPECT_TRUE(canvas->isStopping());
    EXPECT_EQ(canvas->getBackBuffer(), nullptr);  // destroyed
}

// With FULLSCREEN 1 stored, start-up is full screen, and a clean close leaves both settings at 1.
TEST_F(Startup, ANextRunAfterACleanExitKeepsFullScreen) {
    store("FULLSCREEN", 1);
    startAndLoad();
    EXPECT_TRUE(frame->isFullScreen());
    ws.window()->requestClose();
    ASSERT_TRUE(eventually(ws, [this] { return ws.quitSeen; }));
    EXPECT_EQ(setting("FULLSCREEN", -1), 1);
    EXPECT_EQ(setting("NORMALEXIT", -1), 1);
}

// Each switch is written to FULLSCREEN at once: F11 stores 1, F11 again stores 0, and Alt+Enter
// stores 1.
TEST_F(Startup, TheFullScreenSwitchIsRememberedForTheNextStart) {
    startAndLoad();
    struct Step {
        int key;
        unsigned mods;
        bool fullScreen;
    } steps[] = {
        {platform::KEY_F11, 0, true},
        {platform::KEY_F11, 0, false},
        {platform::KEY_RETURN, platform::MOD_ALT, true},
    };
    for (const Step& s : steps) {
        ws.window()->pressKey(s.key, s.mods);
        pump();
        EXPECT_EQ(frame->isFullScreen(), s.fullScreen) << s.key;
        EXPECT_EQ(setting("FULLSCREEN", -1), s.fullScreen ? 1 : 0) << s.key;
    }
    ws.window()->requestClose();
    ASSERT_TRUE(eventually(ws, [this] { return ws.quitSeen; }));
    // The next start comes up the way the player left it.
    frame.reset();
    canvas = adopt(new TestCanvas());
    ws.quitSeen = false;
    startAndLoad();
    EXPECT_TRUE(frame->isFullScreen());
}

// The loader is held in loadData when exitApplication runs. Releasing it afterwards must still end
// in a quit, with NORMALEXIT 1 and the canvas never started.
TEST_F(Startup, ClosingWhileLoadingKeepsTheCanvasFromStarting) {
    frame = adopt(new TestFrame(canvas.get()));
    ASSERT_TRUE(frame->create(nullptr, Rectangle(0, 0, 800, 600)));
    ASSERT_TRUE(eventually(ws, [this] { return canvas->loads == 1; }));  // the loader waits in loadData
    // Without a started canvas the close goes through the exit procedure itself.
    frame->exitApplication();
    EXPECT_TRUE(frame->isClosing());
    canvas->gate.set();
    ASSERT_TRUE(eventually(ws, [this] { return ws.quitSeen; }));
    EXPECT_FALSE(canvas->isStarted());
    EXPECT_EQ(setting("NORMALEXIT", -1), 1);
}

TEST_F(Startup, AFailedLoadClosesThroughTheExitProcedure) {
    // With loadOk false, loadData fails once the gate opens, and the frame quits through the exit
    // procedure, recording NORMALEXIT 1.
    canvas->loadOk = false;
    frame = adopt(new TestFrame(canvas.get()));
    ASSERT_TRUE(frame->create(nullptr, Rectangle(0, 0, 800, 600)));
    canvas->gate.set();
    ASSERT_TRUE(eventually(ws, [this] { return ws.quitSeen; }));
    EXPECT_FALSE(canvas->isStarted());
    EXPECT_EQ(setting("NORMALEXIT", -1), 1);
}

TEST_F(Startup, AQuitDuringTheStartUpPumpEndsTheStart) {
    frame = adopt(new TestFrame(canvas.get()));
    // The quit is posted before create, so create's start-up pump sees it and returns false before
    // the loader thread or sound engine starts.
    ws.postQuit(0);
    EXPECT_FALSE(frame->create(nullptr, Rectangle(0, 0, 800, 600)));
    EXPECT_EQ(frame->getLoaderThread(), nullptr);  // loading never began
    EXPECT_EQ(canvas->loads, 0);
    EXPECT_TRUE(frame->attempts.empty());
}

TEST_F(Startup, TheLoadingScreenShowsWhileTheDataLoads) {
    frame = adopt(new TestFrame(canvas.get()));
    ASSERT_TRUE(frame->create(nullptr, Rectangle(0, 0, 800, 600)));
    // Before the gate opens, the screen shows the loading background at (400, 100) and the white
    // test logo at the top-left corner.
    ASSERT_NE(frame->getLogo(), nullptr);
    pump();
    // Masking keeps the low 24 bits, so the top byte plays no part in the comparison.
    EXPECT_EQ(ws.window()->screenPixel(400, 100) & 0xFFFFFF, 0x50504Cu);  // the loading background
    EXPECT_EQ(ws.window()->screenPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);      // the logo's corner
    canvas->gate.set();
    ASSERT_TRUE(eventually(ws, [this] { return canvas->isStarted(); }));
}

TEST_F(Startup, TheLoadingBarFillsWhileTheLoaderWorks) {
    // holdAfterLoad stops the canvas from starting after loading, so the full bar can be
    // inspected.
    canvas->holdAfterLoad = true;
    frame = adopt(new TestFrame(canvas.get()));
    ASSERT_TRUE(frame->create(nullptr, Rectangle(0, 0, 800, 600)));
    // The bar's middle row, sampled one pixel inside each end.
    const int y = MyFrame::kBarY + MyFrame::kBarHeight / 2;
    const int first = MyFrame::kBarX + 1, last = MyFrame::kBarX + MyFrame::kBarWidth - 2;
    auto colour = [&](int x) { return ws.window()->screenPixel(x, y) & 0xFFFFFF; };
    pump();
    // Before any progress, both ends show the same track colour, which must differ from the
    // loading background.
    const uint32_t track = colour(first);
    EXPECT_EQ(track, colour(last));
    EXPECT_NE(track, 0x50504Cu) << "the bar is drawn on the loading background";
    EXPECT_EQ(frame->progressPixels(), 0);
    // The loader has made what the section text names and waits: the bar is full, and the
    // loading screen's timer shows it.
    canvas->gate.set();
    // progressPixels reaches the full bar width once loadData has made what the section text
    // names. The screen changes only when the loading screen's timer redraws, hence the second
    // wait.
    ASSERT_TRUE(eventually(ws, [&] { return frame->progressPixels() == MyFrame::kBarWidth; }));
    ASSERT_TRUE(eventually(ws, [&] { return colour(first) != track && colour(last) != track; }));
    EXPECT_EQ(colour(first), colour(last));
    // Still held in afterLoad, so the canvas has not started.
    EXPECT_FALSE(canvas->isStarted());
    canvas->afterLoad.set();
    ASSERT_TRUE(eventually(ws, [this] { return canvas->isStarted(); }));
}

TEST_F(Startup, EscapeDeactivationAndRestoreMoveBetweenFullScreenAndTheWindow) {
    // With FULLSCREEN 1 stored the frame starts full screen. Escape during loading reaches the
    // frame, because the canvas does not yet take keys, and leaves full screen.
    store("FULLSCREEN", 1);
    frame = adopt(new TestFrame(canvas.get()));
    ASSERT_TRUE(frame->create(nullptr, Rectangle(0, 0, 800, 600)));
    ASSERT_TRUE(frame->isFullScreen());

    // Escape reaches the frame while the canvas does not take keys (it is still loading).
    ws.window()->pressKey(platform::KEY_ESCAPE);
    pump();
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_FALSE(ws.window()->isFullScreen());

    canvas->gate.set();
    ASSERT_TRUE(eventually(ws, [this] { return canvas->isStarted(); }));
    frame->setFullScreen(true, false);
    pump();
    // Deactivating a full-screen frame minimises the window, marks it as minimised from full
    // screen and deactivates the canvas through onDeactivate.
    ws.window()->activate(false);  // another program takes over
    pump();
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_TRUE(ws.window()->isMinimized());
    EXPECT_TRUE(frame->isMinimisedFromFullScreen());
    EXPECT_TRUE(canvas->isDeactivated());
    EXPECT_GE(canvas->deactivations, 1);

    // Restoring and activating again returns to full screen and clears both marks.
    ws.window()->userRestore();
    ws.window()->activate(true);
    pump();
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_FALSE(frame->isMinimisedFromFullScreen());
    EXPECT_FALSE(canvas->isDeactivated());
}

// captionAlpha rises from 0 at tick 0 to 128 at tick 12, then falls back, repeating every 24
// ticks: tick 23 equals tick 1 (16), 24 equals 0, and 36 equals 12.
TEST(LoadingCaption, PulsesOncePerTwentyFourTicks) {
    const int want[] = {0, 16, 33, 48, 63, 77, 90, 101, 110, 118, 123, 126, 128, 126, 123};
    for (int t = 0; t < 15; ++t) EXPECT_EQ(MyFrame::captionAlpha(t), want[t]) << t;
    EXPECT_EQ(MyFrame::captionAlpha(23), 16);
    EXPECT_EQ(MyFrame::captionAlpha(24), 0);
    EXPECT_EQ(MyFrame::captionAlpha(36), 128);
}

TEST(MissingArchive, TheMessageNamesTheFileAndEveryPlaceSearched) {
    std::string dir = makeTempDir();
    // The old working directory is saved so it can be restored before the temporary directory is
    // removed.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // With the working directory an empty temporary directory, the archive is found nowhere. The
    // message must name the file and every search directory, the current one included.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string message;
    EXPECT_FALSE(openGameArchive(message));
    EXPECT_NE(message.find("\"tesselarui.bin\" was not found"), std::string::npos) << message;
    // searchDirs is read by index until it returns an empty string.
    for (int i = 0; !platform::searchDirs(i).empty(); ++i)
        EXPECT_NE(message.find(platform::searchDirs(i)), std::string::npos) << message;
    EXPECT_NE(message.find(dir), std::string::npos);  // the current folder is one of them

    // A damaged file is named with the reason.
    FILE* f = std::fopen("tesselarui.bin", "wb");
    std::fputs("not an archive", f);
    std::fclose(f);
    EXPECT_FALSE(openGameArchive(message));
    EXPECT_NE(message.find(dir + "/tesselarui.bin\" cannot be read"), std::string::npos) << message;
    ASSERT_EQ(chdir(old), 0);
    removeTree(dir);
    // Closes any archive openGameArchive may have opened.
    closeArchives();
}
