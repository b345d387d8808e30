#pragma once
// The canvas: the child window the game runs in, with its input and render threads.
//
//  - The window thread turns messages into Events (shell/Component.h); the canvas's mouse and
//    key hooks append them to the event queue.
//  - The input thread (InputThread) takes one event at a time off the queue and calls
//    handleEvent; with nothing queued it wakes every 3000 ms and calls it with no event.
//  - The render thread (RenderThread) calls tick every 40 ms and then flush, which repaints only
//    the sprites meeting the dirty region into the back buffer and copies only that region to
//    the window.  When late by more than 39 ms a redraw is dropped (at most two in a row); more
//    than 100 ms behind, the schedule restarts from now.
//
// Lock order, outermost first: the canvas monitor, the paint lock (the dirty region's monitor),
// the drawing list's monitor.  The event queue's monitor is taken alone.  The render thread
// holds the canvas monitor for a whole tick and flush; the window thread's paint takes only the
// paint lock.
//
// Tests drive a canvas without threads: setThreadsEnabled(false) before start, then
// processEvents() in place of the input thread and runFrame() in place of the render thread.
#include <atomic>   // stop flags
#include <cstdint>  // times

#include "core/Arrays.h"     // data lists
#include "core/Rectangle.h"  // dirty rectangle
#include "core/Region.h"     // dirty region
#include "core/String.h"     // names
#include "core/Vector.h"     // queue, sounds, sprites
#include "platform/Threads.h"  // the render thread's wake-up
#include "shell/Component.h"   // base class
#include "shell/Thread.h"      // threads

class AudioClip;
class FrameClock;
class GameCanvas;
class Image;
class SpriteBase;
class User;

// Takes events off the canvas's queue and hands them to handleEvent until stopped.
class InputThread : public Thread {
    DECLARE_CLASS(InputThread)
public:
    // Starts running at once.
    explicit InputThread(GameCanvas* canvas);
    void run() override;
    // Sets the stop flag and wakes the thread.
    void requestStop();
    bool isStopRequested() const { return stopFlag.load(); }

private:
    GameCanvas* canvas;  // not counted: the canvas joins the thread before it goes
    std::atomic<bool> stopFlag{false};
};

// One frame of the render loop at a time: tick, then flush or skip by the schedule.  Kept apart
// from the thread so tests can run it against a fake clock.
class RenderLoop {
public:
    RenderLoop(GameCanvas* canvas, FrameClock* clock);
    // Starts the schedule now.
    void begin();
    // Runs one frame holding the canvas monitor; returns the milliseconds to sleep before the
    // next (nothing to sleep when not positive).
    int frame();

    // The canvas was at rest after the last frame (see GameCanvas::isAtRest).
    bool atRest() const { return rest; }
    int getFlushes() const { return flushes; }
    int getSkips() const { return skips; }
    int64_t getStart() const { return start; }

private:
    GameCanvas* canvas;
    FrameClock* clock;
    int64_t start = 0;
    int64_t count = 0;
    int skipped = 0;  // redraws dropped in a row
    int flushes = 0, skips = 0;
    bool rest = false;
};

// Runs a RenderLoop every frame period until stopped.
class RenderThread : public Thread {
    DECLARE_CLASS(RenderThread)
public:
    // Starts running at once.
    RenderThread(GameCanvas* canvas, FrameClock* clock);
    void run() override;
    void requestStop();
    bool isStopRequested() const { return stopFlag.load(); }
    // Ends a rest at once (an event came, the window can be seen again).
    void wakeFromRest();
    bool isResting() const { return resting.load(); }

    // While the canvas is at rest or cannot be seen, the thread does not tick: it looks again
    // this often (or when woken).
    static constexpr int kRestMs = 200;

private:
    // Sleeps between frames for `milliseconds` or until stopped.
    void pace(int milliseconds);

    GameCanvas* canvas;  // not counted
    FrameClock* clock;
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> resting{false};
    platform::ManualResetEvent wake;
};

class GameCanvas : public Component {
    DECLARE_CLASS(GameCanvas)
public:
    GameCanvas();
    ~GameCanvas() override;

    // Component hooks: queue the event once started (false before: the key goes on to the
    // frame); after stop the event is accepted and dropped.
    bool mouseDown(Event* e, int x, int y) override;
    bool mouseUp(Event* e, int x, int y) override;
    bool mouseMove(Event* e, int x, int y) override;
    bool mouseDrag(Event* e, int x, int y) override;
    // Once started, 'S' and 's' switch the sound on and off; other keys are not taken.
    bool keyDown(Event* e, int key) override;
    // Makes sure the window graphics and a back buffer of the canvas's size exist, then paint.
    void update(Graphics* g) override;
    // Before start: the background colour.  After: the back buffer, and the painted area is
    // marked dirty so the next flush brings it up to date.
    void paint(Graphics* g) override;
    // Also a back buffer of the new size.
    void setSize(int w, int h) override;

    // The frame lost the user (deactivated or minimised).  The engine does nothing; the game
    // canvas sets its deactivated flag, which the frame clears when it is active again.
    virtual void onDeactivate() {}
    void setDeactivated(bool on) { deactivated = on; }
    // Whether the player can see the canvas (its window is not minimised, unmapped or fully
    // covered).  Out of sight, the render thread rests.
    void setOutOfSight(bool on);
    bool isOutOfSight() const { return outOfSight.load(); }
    // Nothing on screen moves until an event comes (the game is paused): the render thread
    // rests after the frame that showed it.  Called with the canvas monitor held.
    virtual bool isAtRest() { return false; }
    bool isDeactivated() const { return deactivated.load(); }
    // Stores the program directory, the settings (a reference), the data name and the option.
    virtual void init(const String& programDir, User* settings, const String& dataName, int option);
    virtual void flush() { blitDirty(); }
    virtual bool loadResources() { return true; }
    // Stops both threads (joined without a time limit), every clip of the sound list, and
    // drops the window and back-buffer graphics.  `reason` is passed on by the frame.
    virtual void stop(int reason);
    // stop unless stopping; frees every clip and the back buffer.
    virtual void destroy();
    // Starts the input and render threads (unless disabled for tests) and repaints.
    virtual void start();
    // The parent frame's exit procedure.
    virtual void requestExit();
    // Leaves full screen when the parent frame is in it.
    virtual void leaveFullScreen();
    // A back buffer of that size (nothing for a zero size or before the window graphics exist).
    virtual void createBackBuffer(int w, int h);
    // Off stops every clip of the sound list.
    virtual void setSoundEnabled(bool on);
    virtual void playClip(AudioClip* clip);
    virtual void playSound(int index);
    virtual void loopClip(AudioClip* clip);
    virtual void loopSound(int index);
    virtual void stopClip(AudioClip* clip);
    virtual void stopSound(int index);
    // Takes the clips of `list` with their references (the list is left empty); sets data loaded.
    virtual void adoptSounds(ObjectArray& list);
    // Advances every sprite of the base list one frame, collecting what changed.
    virtual void tick();
    virtual void invalidateRect(const Rectangle& r) { invalidate(&r); }
    // Marks a rectangle (null: the whole canvas) for the next flush.  A rectangle of width 0
    // changes nothing.
    virtual void invalidate(const Rectangle* r);
    virtual StringArray& getSecondExtraStrings() { return extraStrings2; }
    virtual StringArray& getFirstExtraStrings() { return extraStrings1; }
    // Handles the current event (getCurrentEvent; may be null).  True.
    virtual bool handleEvent() { return true; }
    // Repaints the sprites meeting the dirty region into the back buffer and clears the region.
    virtual void renderDirty();
    // Reads the plain-text data file: counts and entries of four lists.
    virtual void loadTextData(const String& directory);
    // Copies the dirty region of the back buffer to the window after renderDirty.
    virtual void blitDirty();

    // The base sprite list, drawn before everything else (a reference per sprite).
    void addBaseSprite(SpriteBase* s);
    bool removeBaseSprite(SpriteBase* s);

    Event* getCurrentEvent() const { return currentEvent; }  // lent; input thread
    int getFrameCounter() const { return frameCounter; }
    bool isStarted() const { return started; }
    bool isStopping() const { return stopping; }
    bool isDataLoaded() const { return dataLoaded; }
    bool isSoundEnabled() const { return soundEnabled; }
    bool getNeedsFlush() const { return needsFlush; }
    Image* getBackBuffer() const { return backBuffer; }  // lent
    Graphics* getWindowGraphics() const { return windowGraphics; }  // lent
    Region& getDirtyRegion() { return dirtyRegion; }    // its monitor is the paint lock
    Rectangle getDirtyRect();
    Vector& getEventQueue() { return eventQueue; }
    Vector& getSounds() { return sounds; }
    AudioClip* getClip(int index);  // lent, or null
    User* getSettings() const { return settings; }
    const String& getProgramDir() const { return programDir; }
    const String& getDataName() const { return dataName; }
    int getOption() const { return option; }
    IntArray& getData() { return data; }
    StringArray& getStrings() { return strings; }
    const String& getWebAddress() const { return webAddress; }
    int getFramePeriod() const { return framePeriod; }
    bool isFrameSkipping() const { return frameSkipping; }
    void setFrameSkipping(bool on) { frameSkipping = on; }
    InputThread* getInputThread() const { return inputThread; }
    RenderThread* getRenderThread() const { return renderThread; }

    // --- driving without threads (tests) ---
    // False: start creates no threads.
    void setThreadsEnabled(bool on) { threadsEnabled = on; }
    // The clock the render thread uses (default: real time); set before start.
    void setFrameClock(FrameClock* c) { clock = c; }
    // Handles every queued event in turn on the calling thread; returns how many.
    int processEvents();
    // One frame as the render thread runs it: tick and flush under the canvas monitor.
    void runFrame();

    // The maker's web address.
    static const char* const kWebAddress;

protected:
    friend class InputThread;
    friend class RenderLoop;
    // Appends the event to the queue when started and not stopping.
    bool queueEvent(Event* e);
    // Adds r to the dirty rectangle (copy when empty, else the bounding box).
    void addDirtyRect(const Rectangle& r);
    // Each sprite of the list: tick with the scratch rectangle; a change is collected when
    // `onlyVisibleRows` is false or it reaches into the canvas vertically.
    void tickList(Vector& list, Rectangle& scratchRect, bool onlyVisibleRows);
    // Paints each sprite of the list that meets the dirty region.
    void paintList(Vector& list, Graphics* g);
    // tick and renderDirty over the base list and, when given, a second list after it.
    void tickLists(Vector* second, Rectangle* secondScratch);
    void renderLists(Vector* second);
    void releaseStrings(StringArray& a);
    // The parent, when it is a frame.
    Frame* parentFrame();

    String webAddress;
    Vector eventQueue{10};
    Event* currentEvent = nullptr;
    Rectangle scratch;
    Graphics* windowGraphics = nullptr;
    Graphics* backGraphics = nullptr;
    int framePeriod = 40;
    bool frameSkipping = true;
    std::atomic<bool> soundEnabled{true};
    bool needsFlush = false;
    Image* backBuffer = nullptr;
    Vector baseSprites;
    Rectangle dirtyRect;
    Region dirtyRegion;
    int frameCounter = 0;
    std::atomic<bool> started{false};
    std::atomic<bool> stopping{false};
    InputThread* inputThread = nullptr;
    std::atomic<RenderThread*> renderThread{nullptr};  // also read by the input thread
    Vector sounds;
    String programDir;
    String dataName;
    int option = 0;
    User* settings = nullptr;
    IntArray data;
    StringArray strings;
    StringArray extraStrings1;
    StringArray extraStrings2;
    std::atomic<bool> dataLoaded{false};
    std::atomic<bool> deactivated{false};
    std::atomic<bool> outOfSight{false};
    bool threadsEnabled = true;
    FrameClock* clock = nullptr;
};
