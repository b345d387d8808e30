/*
 * Sets up a game in its frame: setCanvasAndLoad opens the settings, picks the display mode,
 * initialises and keeps the canvas; startLoading starts sound and runs run on a loader thread,
 * which loads resources and data and then starts the canvas. "NORMALEXIT" is written 0 at each
 * start and 1 only by exitApplication, so a run that ended another way starts the next one
 * windowed. When no sound device opens, the engine runs silently and a retry thread tries again,
 * ended through retryStop and retryWake. loadingStopped and closing are atomics read by the loader
 * thread.
 */
#include "shell/LoaderFrame2.h"

#include <chrono>
#include <cstdio>

#include "audio/AudioClip.h"
#include "core/Exception.h"
#include "core/Ref.h"
#include "platform/Paths.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "resources/LoaderHooks.h"
#include "resources/User.h"
#include "shell/Cursor.h"
#include "shell/Event.h"
#include "shell/GameCanvas2.h"

DEFINE_CLASS(LoaderFrame2, Frame)

namespace {
// The display mode asked for on the command line: -1 none, 0 windowed, 1 full screen.
int fullScreenOverride = -1;
}  // namespace

// Any negative mode becomes -1, zero stays 0, any positive becomes 1 (5 gives 1).
void LoaderFrame2::overrideFullScreen(int mode) { fullScreenOverride = mode < 0 ? -1 : mode == 0 ? 0 : 1; }

LoaderFrame2::LoaderFrame2() = default;

LoaderFrame2::~LoaderFrame2() {
    // Retries are ended and the loader thread joined before the canvas and settings they may use
    // are released.
    stopSoundRetries();
    if (loaderThread) {
        loaderThread->join(0);
        loaderThread->release();
    }
    ::release(canvas);
    ::release(settings);
}

bool LoaderFrame2::setCanvasAndLoad(GameCanvas2* c, const String& dataName, const String& productKey) {
    // An empty program directory defaults to the executable's.
    if (programDir.length() == 0) programDir = String(platform::executableDir().c_str());
    ::release(settings);
    settings = new User();
    settings->open(productKey);

    platform::WindowSystem* ws = platform::WindowSystem::current();
    // Without a window system a 32-bit desktop is assumed.
    const int depth = ws ? ws->desktopDepth() : 32;
    int wantFullScreen;
    // On these depths the stored choice holds, defaulting to full screen only at 24 bits; any
    // other depth is full screen whatever is stored.
    if (depth == 15 || depth == 16 || depth == 24 || depth == 32)
        wantFullScreen = settings->readInt("FULLSCREEN", depth == 24 ? 1 : 0);
    else
        wantFullScreen = 1;  // a palette desktop: always full screen

    // A missing entry counts as a clean last exit. The 0 written here stays unless exitApplication
    // writes 1.
    if (settings->readInt("NORMALEXIT", 1) != 0) {
        settings->writeInt("NORMALEXIT", 0);
        // The stored choice applies only when no override was given.
        if (fullScreenOverride < 0 && wantFullScreen == 1) setFullScreen(true, false);
    } else {
        // The last run did not end through the exit procedure: start windowed from now on.
        settings->writeInt("FULLSCREEN", 0);
    }
    // A choice made on the command line holds for this run and leaves the stored one alone.
    if (fullScreenOverride == 1) setFullScreen(true, false);
    // A screen too small for the window (a netbook panel, 640 x 480) would crop it and hide
    // buttons: this run starts in full screen, the picture scaled down to fit (not stored).
    if (!fullScreen && ws && fullScreenOverride != 0) {
        const platform::WindowRect work = ws->workArea();
        if (work.width < clientWidth || work.height < clientHeight) setFullScreen(true, false);
    }
    if (c) c->init(programDir, settings, dataName, -1);
    return setCanvas(c);
}

bool LoaderFrame2::setCanvas(GameCanvas2* c) {
    // The old canvas is stopped, destroyed and released and its loader thread joined;
    // loadingStopped lets startLoading begin again.
    if (canvas) {
        canvas->stop(0);
        canvas->destroy();
        canvas->release();
        canvas = nullptr;
        if (loaderThread) {
            loaderThread->join(0);
            loaderThread->release();
            loaderThread = nullptr;
        }
        loadingStopped = true;
    }
    // The frame holds one reference to the kept canvas, released in setCanvas or the destructor.
    if (c) c->addRef();
    canvas = c;
    onCanvasSet();
    return true;
}

bool LoaderFrame2::startSound(int mixBufferMs, bool useWaveOut) {
    return startSoundEngine(window, mixBufferMs, useWaveOut);
}

bool LoaderFrame2::startSilentSound(int mixBufferMs) { return startSilentSoundEngine(mixBufferMs); }

bool LoaderFrame2::pauseBeforeRetry(int milliseconds) {
    std::unique_lock<std::mutex> hold(retryLock);
    // The predicate makes the wait end early when retryStop is set; true only when the full pause
    // passed without a stop.
    return !retryWake.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return retryStop; });
}

bool LoaderFrame2::initSound() {
    // While earlier retries run, no attempt is made and the answer is false.
    if (soundRetrying) return false;  // the retries of an earlier start are still at it
    // A finished retry thread is joined first, since assigning to a joinable std::thread calls
    // std::terminate.
    if (soundRetry.joinable()) soundRetry.join();
    const int mix = settings ? settings->readInt("MIXBUFFER", -1) : -1;
    const bool waveOut = settings ? settings->readInt("USEWINMM", 0) != 0 : false;
    if (startSound(mix, waveOut)) return true;
    // No device now.  The game must not wait for one: it plays silently from the start, and
    // the later attempts run beside it.
    startSilentSound(mix);
    std::fprintf(stderr, "tesselar: no sound device could be opened; the game plays without sound\n");
    {
        std::lock_guard<std::mutex> hold(retryLock);
        // Cleared so a stop from an earlier round does not cancel these retries.
        retryStop = false;
    }
    soundRetrying = true;
    soundRetry = std::thread([this, mix, waveOut] {
        // After the pause, a second attempt with the same output; if that fails and the frame is
        // not closing, a last one with useWaveOut true. A stopped pause makes no attempt.
        if (pauseBeforeRetry(3000) && !startSound(mix, waveOut)) {
            bool closing;
            {
                std::lock_guard<std::mutex> hold(retryLock);
                closing = retryStop;
            }
            if (!closing) startSound(mix, true);
        }
        // Cleared on every path out of the thread.
        soundRetrying = false;
    });
    return false;
}

void LoaderFrame2::stopSoundRetries() {
    {
        std::lock_guard<std::mutex> hold(retryLock);
        // Set under the lock before the notify, so a pause already waiting wakes at once and one
        // about to wait sees the flag.
        retryStop = true;
    }
    retryWake.notify_all();
    if (soundRetry.joinable()) soundRetry.join();
}

void LoaderFrame2::waitForSoundRetries() {
    if (soundRetry.joinable()) soundRetry.join();
}

void LoaderFrame2::startLoading() {
    // A call while loading runs does nothing.
    if (!loadingStopped) return;
    // Clears a cancel left by an earlier exit.
    setLoadingCancelled(false);
    initSound();
    if (loaderThread) {
        loaderThread->join(0);
        loaderThread->release();
    }
    loadingStopped = false;
    loaderThread = new Thread(this);
    loaderThread->start();
}

void LoaderFrame2::restartLoading() {
    initSound();
    loadingStopped = false;
    // Runs the loader on the calling thread; no thread is created.
    run();
}

void LoaderFrame2::stopCanvas(int reason) {
    if (canvas) canvas->stop(reason);
    loadingStopped = true;
}

void LoaderFrame2::loadingFinished() {
    if (canvas) canvas->setVisible(true);
}

void LoaderFrame2::run() {
    Ref<GameCanvas2> c(canvas);
    // c holds its own reference to the canvas for the whole load.
    if (!c || closing) return;
    if (!c->isDataLoaded()) {
        try {
            bool ok = c->loadResources();
            if (ok) ok = c->loadData();
            if (!ok) {
                // A failed load asks the window thread to close by message.
                if (window && !closing) window->system().postMessage(window, MSG_CLOSE);
                return;
            }
        } catch (Exception* e) {
            // Thrown exceptions are pointers and are released; the canvas is still started.
            e->release();  // loading goes on with what there is
        }
    }
    // Checked again, since a stop or exit may have come during the load.
    if (loadingStopped || closing) return;
    c->setCursor(Cursor::arrow());
    c->start();
    loadingFinished();
}

bool LoaderFrame2::keyDown(Event*, int key) {
    // Escape (27) leaves full screen and is consumed; other keys are not.
    if (fullScreen && key == 27) {
        setFullScreen(false, false);
        return true;
    }
    return false;
}

void LoaderFrame2::toggleFullScreen() {
    Frame::toggleFullScreen();
    if (settings) settings->writeInt("FULLSCREEN", fullScreen ? 1 : 0);
}

void LoaderFrame2::onClose() {
    if (canvas) canvas->requestExit();
}

void LoaderFrame2::onFileDrop(const std::string& path) {
    if (canvas) canvas->fileDropped(path);
}

void LoaderFrame2::exitApplication() {
    // Off the window thread the exit is posted as MSG_EXIT and runs later on the window thread.
    if (window && !window->system().isWindowThread()) {
        window->system().postMessage(window, MSG_EXIT);
        return;
    }
    if (fullScreen) setFullScreen(false, true);
    closing = true;
    // A load still running gives up at its next item, so the window goes at once.
    if (loadingStopped == false && canvas && !canvas->isDataLoaded()) setLoadingCancelled(true);
    // Marks a clean exit for the next setCanvasAndLoad.
    if (settings) settings->writeInt("NORMALEXIT", 1);
    Frame::exitApplication();
}

void LoaderFrame2::onDestroy() {
    // keep holds the frame alive through the teardown below.
    Ref<LoaderFrame2> keep(this);
    stopSoundRetries();
    stopCanvas(0);
    if (loaderThread) {
        loaderThread->join(0);
        loaderThread->release();
        loaderThread = nullptr;
    }
    if (canvas) canvas->destroy();
    // The sound engine stops only after retries have ended and the canvas is destroyed.
    stopSoundEngine();
    if (window) window->system().postQuit(0);
}

void LoaderFrame2::onVisibility(bool seen) {
    if (canvas) canvas->setOutOfSight(!seen);
}

void LoaderFrame2::onActivate(bool active) {
    // Losing activation in full screen goes to a minimised window, and the flag remembers it.
    if (!active && fullScreen) {
        setFullScreen(false, true);
        if (window) window->minimize();
        minimisedFromFullScreen = true;
    }
    Frame::onActivate(active);
}

void LoaderFrame2::windowPosChanged() {
    // A minimise deactivates the canvas; the first later change that is not a minimise returns to
    // full screen once.
    if (window && window->isMinimized()) {
        if (canvas) canvas->onDeactivate();
    } else if (minimisedFromFullScreen) {
        setFullScreen(true, false);
        minimisedFromFullScreen = false;
    }
}
