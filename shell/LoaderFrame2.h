#pragma once
// The application frame's engine part: it reads the start-up settings, decides on full screen,
// starts the sound engine, loads the canvas's data on a loader thread and starts the canvas, and
// runs the exit procedure that records a clean exit ("NORMALEXIT" = 1).
//
// Threads: the window thread runs everything here except `run` (the loader thread), which only
// calls the canvas and posts messages, and loadingFinished (also on the loader thread).
#include <atomic>              // flags
#include <condition_variable>  // the sound retries' pause
#include <mutex>               // its lock
#include <thread>              // the sound retries

#include "core/String.h"     // names
#include "shell/Frame.h"     // base class
#include "shell/Thread.h"    // Runnable, the loader thread

class GameCanvas2;
class User;

class LoaderFrame2 : public Frame, public Runnable {
    DECLARE_CLASS(LoaderFrame2)
public:
    LoaderFrame2();
    ~LoaderFrame2() override;

    // Opens the settings under the product key, picks full screen or windowed mode, initialises
    // the canvas with the data name, and keeps it (setCanvas).
    virtual bool setCanvasAndLoad(GameCanvas2* canvas, const String& dataName, const String& productKey);
    // The display mode for every later setCanvasAndLoad, whatever is stored: -1 the stored
    // choice, 0 windowed, 1 full screen.  The stored choice is not changed.
    static void overrideFullScreen(int mode);
    // Stops and destroys a canvas already set, then keeps the new one (a reference).
    virtual bool setCanvas(GameCanvas2* canvas);
    virtual void onCanvasSet() {}
    // Starts the sound engine with the "MIXBUFFER" and "USEWINMM" settings.  When no device
    // opens, the engine runs silently at once (startSilentSound, one line on standard error)
    // and the retries go on off the start-up path, on a thread of their own: once more after
    // 3000 ms, then once with the wave-out output; a retry that succeeds brings the sound in.
    // True when the first attempt opened a device.
    virtual bool initSound();
    // While loading is stopped: initSound, then a new loader thread.
    virtual void startLoading();
    // initSound, then the loader's run on the calling thread.
    virtual void restartLoading();
    // Stops the canvas (passing `reason` on) and marks loading stopped.
    virtual void stopCanvas(int reason);
    // Shows the canvas window.
    virtual void loadingFinished();

    // Escape in full screen goes back to the window.
    bool keyDown(Event* e, int key) override;
    // The switch, remembered for the next start in "FULLSCREEN" as the options switch does.
    void toggleFullScreen() override;
    // A close request runs the canvas's requestExit (nothing without a canvas).
    void onClose() override;
    // A dropped file goes to the canvas (fileDropped).
    void onFileDrop(const std::string& path) override;
    // Stops the canvas, waits for the loader thread, destroys the canvas, stops the sound
    // engine and ends the message loop.
    void onDestroy() override;
    // Deactivation in full screen goes to the window, minimised, until restored.
    void onVisibility(bool seen) override;
    void onActivate(bool active) override;
    void windowPosChanged() override;
    // The exit procedure: leave full screen, set closing, "NORMALEXIT" = 1, destroy the window.
    // From another thread it is posted to the window thread.
    void exitApplication() override;

    // The loader thread's body.
    void run() override;
    Object* runnableObject() override { return this; }

    GameCanvas2* getCanvas() const { return canvas; }  // lent
    User* getSettings() const { return settings; }     // lent
    Thread* getLoaderThread() const { return loaderThread; }
    bool isLoadingStopped() const { return loadingStopped.load(); }
    bool isClosing() const { return closing.load(); }
    bool isMinimisedFromFullScreen() const { return minimisedFromFullScreen; }
    const String& getProgramDir() const { return programDir; }

    // True while the sound retries still run.
    bool isRetryingSound() const { return soundRetrying.load(); }
    // Waits for the sound retries to end (tests).
    void waitForSoundRetries();

protected:
    // The sound engine start, its silent start and the pause between attempts (tests replace
    // them).  The pause returns false when the frame is closing: no more attempts then.
    virtual bool startSound(int mixBufferMs, bool useWaveOut);
    virtual bool startSilentSound(int mixBufferMs);
    virtual bool pauseBeforeRetry(int milliseconds);
    // Ends the retries (at once, waiting for an attempt under way).
    void stopSoundRetries();

    Thread* loaderThread = nullptr;
    GameCanvas2* canvas = nullptr;
    std::atomic<bool> loadingStopped{true};
    bool minimisedFromFullScreen = false;
    std::atomic<bool> closing{false};
    User* settings = nullptr;
    String programDir;

private:
    std::thread soundRetry;
    std::atomic<bool> soundRetrying{false};
    std::mutex retryLock;
    std::condition_variable retryWake;
    bool retryStop = false;  // guarded by retryLock
};
