/*
 * Runs the game canvas with two worker threads: the input thread drains the event queue into
 * handleEvent, and the render thread ticks sprites and flushes changes on a fixed frame schedule.
 * Ticking grows a dirty rectangle and a dirty region under the paint lock. Flush then redraws the
 * sprites meeting that region into the back buffer and copies only those areas to the window.
 * Stopping sets each thread's flag and wakes it before joining, and start creates any missing
 * threads. With threads disabled, processEvents and runFrame do the same work on the caller's
 * thread.
 */
#include "shell/GameCanvas.h"

#include <algorithm>
#include <vector>

#include "audio/AudioClip.h"
#include "core/DataRange.h"
#include "core/Exception.h"
#include "core/InputStream.h"
#include "core/Ref.h"
#include "core/StreamTokenizer.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "platform/MessageBox.h"
#include "resources/User.h"
#include "shell/Event.h"
#include "shell/Frame.h"
#include "shell/FrameClock.h"
#include "sprites/SpriteBase.h"

DEFINE_CLASS(InputThread, Thread)
DEFINE_CLASS(RenderThread, Thread)
DEFINE_CLASS(GameCanvas, Component)

const char* const GameCanvas::kWebAddress = "https://www.velmora.example/games/";

namespace {

// Null does nothing, and the pointer is cleared, so a second call on the same field disposes
// nothing twice.
void disposeAndRelease(Graphics*& g) {
    if (!g) return;
    g->dispose();
    g->release();
    g = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- InputThread

InputThread::InputThread(GameCanvas* c) : canvas(c) { start(); }

// The flag is set before notifying under the queue monitor. A thread about to wait checks the flag
// while holding that monitor, so it either sees the flag or receives this notification.
void InputThread::requestStop() {
    stopFlag = true;
    ObjectLock hold(&canvas->eventQueue);
    canvas->eventQueue.notifyAll();
}

// Each pass takes at most one event. The event gets its own reference before it leaves the queue,
// and that reference is dropped only after handleEvent. An empty queue still runs handleEvent once
// with a null current event, then waits up to 3000 ms.
void InputThread::run() {
    Vector& queue = canvas->eventQueue;
    while (!stopFlag.load()) {
        try {
            Event* e = nullptr;
            {
                ObjectLock hold(&queue);
                if (queue.size() > 0) {
                    e = static_cast<Event*>(queue.elementAt(0));
                    if (e) e->addRef();
                    queue.removeElementAt(0);
                }
            }
            canvas->currentEvent = e;
            try {
                // On any throw the current event is cleared and the reference dropped before
                // rethrowing. Exception pointers are caught below and the loop goes on; any other
                // throw leaves run.
                canvas->handleEvent();
            } catch (...) {
                canvas->currentEvent = nullptr;
                ::release(e);
                throw;
            }
            canvas->currentEvent = nullptr;
            // What the event changed is drawn now, not after the rest's next look.
            if (RenderThread* r = e ? canvas->renderThread.load() : nullptr) r->wakeFromRest();
            ::release(e);
            ObjectLock hold(&queue);
            // The size is checked under the lock that the wait releases, so an event queued after
            // the check still notifies this wait. A stop seen here skips the wait.
            if (queue.size() == 0 && !stopFlag.load()) queue.wait(3000);
        } catch (Exception* x) {
            x->release();
        }
    }
    // Events still queued when the thread stops are discarded, not handled.
    ObjectLock hold(&queue);
    queue.removeAllElements();
}

// ---------------------------------------------------------------- RenderLoop / RenderThread

RenderLoop::RenderLoop(GameCanvas* c, FrameClock* k) : canvas(c), clock(k ? k : FrameClock::real()) {}

// Restarts the schedule: counting from the next call to frame, frame n is due at start + n ×
// period.
void RenderLoop::begin() {
    start = clock->now();
    count = 0;
    skipped = 0;
}

// The wait is the time left until this frame's deadline, start + period × count. Example with
// period 40 and start 0: the third frame ending at now 190 gives 120 - 190 = -70. That is below
// -39, so when skipping is on and fewer than two redraws were dropped in a row, the flush is
// skipped.
int RenderLoop::frame() {
    ObjectLock hold(canvas);
    const int64_t period = canvas->framePeriod;
    canvas->tick();
    count += 1;
    const int64_t now = clock->now();
    const int64_t wait = period * count + start - now;
    // After two dropped redraws the next frame always flushes, so the window never misses more
    // than two redraws in a row.
    if (wait < -39 && canvas->frameSkipping && skipped < 2) {
        skipped += 1;  // no redraw this frame
        skips += 1;
        // Rebasing start puts this frame exactly on time, so the missed frames are not rushed
        // through. For example, count 3, period 40, now 250: wait is -130, start becomes 130, and
        // the next frame is due at 290, one period from now.
        if (wait < -100) start = now - period * count;  // drop the backlog
    } else {
        canvas->flush();
        skipped = 0;
        flushes += 1;
    }
    // Read while the canvas monitor is still held, as isAtRest requires.
    rest = canvas->isAtRest();
    // Clamped so the int conversion cannot overflow after a long stall; the caller sleeps only on
    // positive values.
    return int(std::clamp<int64_t>(wait, -1000000, 1000000));
}

// A null clock means the real one. The thread starts from the constructor body, after every member
// has been initialised.
RenderThread::RenderThread(GameCanvas* c, FrameClock* k) : canvas(c), clock(k ? k : FrameClock::real()) {
    start();
}

// Setting wake ends a pace or rest sleep at once; the flag tells the woken loop to leave.
void RenderThread::requestStop() {
    stopFlag = true;
    wake.set();
}

// Acts only while resting, so events do not shorten the normal pacing between frames.
void RenderThread::wakeFromRest() {
    if (resting.load()) wake.set();
}

void RenderThread::pace(int milliseconds) {
    // Between frames the event only means stop.  A wake meant for a rest that has just ended
    // (the input thread saw the rest, the thread left it before the wake came) would stay set
    // and cut every sleep short: the game would tick as fast as the processor allows.  Reset it
    // first; a stop that came meanwhile is seen by the flag.
    wake.reset();
    if (stopFlag.load()) return;
    clock->sleep(milliseconds, wake);
}

// Each iteration runs one frame, then either paces to the next deadline or rests. A frame that
// throws an Exception pointer is followed by one full frame period of sleep, and the schedule is
// not restarted.
void RenderThread::run() {
    RenderLoop loop(canvas, clock);
    loop.begin();
    while (!stopFlag.load()) {
        int wait;
        try {
            wait = loop.frame();
        } catch (Exception* e) {
            pace(canvas->getFramePeriod());
            e->release();
            continue;
        }
        if (loop.atRest() || canvas->isOutOfSight()) {
            // Nothing to show or nobody to see it: no ticks until an event, the window coming
            // back, or the rest's next look (the process stays asleep meanwhile).
            resting = true;
            for (;;) {
                clock->sleep(kRestMs, wake);
                // A stop sets wake, so the sleep ends and the flag is seen here before anything
                // else.
                if (stopFlag.load()) break;
                // The event is reset before the canvas is examined, so a wake that arrives from
                // now on is kept for the next sleep.
                wake.reset();
                // A stop that set the event just before the reset was erased by it; the event is
                // set again before leaving.
                if (stopFlag.load()) {
                    wake.set();
                    break;
                }
                // Out of sight, the at-rest check is skipped and the thread keeps sleeping.
                if (canvas->isOutOfSight()) continue;
                bool still;
                {
                    // isAtRest requires the canvas monitor.
                    ObjectLock hold(canvas);
                    still = canvas->isAtRest();
                }
                if (!still) break;
            }
            resting = false;
            loop.begin();  // the frames not drawn are not caught up
            continue;
        }
        // A late frame, with zero or negative wait, starts the next one at once.
        if (wait > 0) pace(wait);
    }
}

// ---------------------------------------------------------------- GameCanvas

GameCanvas::GameCanvas() : webAddress(kWebAddress) {}

// Both threads use this canvas without holding a reference, so they are stopped and joined before
// anything is freed.
GameCanvas::~GameCanvas() {
    if (inputThread || renderThread) stop(0);
    disposeAndRelease(windowGraphics);
    disposeAndRelease(backGraphics);
    if (backBuffer) {
        backBuffer->free();
        backBuffer->release();
    }
    ::release(settings);
    releaseStrings(strings);
    releaseStrings(extraStrings1);
    releaseStrings(extraStrings2);
}

// Releases each entry and empties the array, so a later call releases nothing twice.
void GameCanvas::releaseStrings(StringArray& a) {
    for (int i = 0; i < a.size(); ++i) ::release(a[i]);
    a.setSize(0);
}

Frame* GameCanvas::parentFrame() {
    Component* p = getParent();
    return p && p->instanceOf("Frame") ? static_cast<Frame*>(p) : nullptr;
}

// Before start the event is refused, so it goes on to the frame. After start it is always
// accepted, though a null event, or one arriving after stop, is not queued. The notification wakes
// the input thread's 3000 ms wait.
bool GameCanvas::queueEvent(Event* e) {
    if (!started) return false;
    ObjectLock hold(&eventQueue);
    if (!stopping && e) {
        eventQueue.addElement(e);
        eventQueue.notifyAll();
    }
    return true;
}

// Only becoming visible wakes the render thread; going out of sight is noticed after its next
// frame or during its next look.
void GameCanvas::setOutOfSight(bool on) {
    outOfSight = on;
    if (RenderThread* r = on ? nullptr : renderThread.load()) r->wakeFromRest();
}

bool GameCanvas::mouseDown(Event* e, int, int) { return queueEvent(e); }
bool GameCanvas::mouseUp(Event* e, int, int) { return queueEvent(e); }
bool GameCanvas::mouseMove(Event* e, int, int) { return queueEvent(e); }
bool GameCanvas::mouseDrag(Event* e, int, int) { return queueEvent(e); }

// Returns true only for the sound toggle; any other key, or any key before start, returns false.
bool GameCanvas::keyDown(Event*, int key) {
    if (started && (key == 'S' || key == 's')) {
        setSoundEnabled(!soundEnabled);
        return true;
    }
    return false;
}

// The window graphics are made on the first update, and only then can createBackBuffer build a
// buffer, since it returns early without them.
void GameCanvas::update(Graphics* g) {
    {
        // The render thread may be waiting to use it: made under the paint lock.
        ObjectLock paintLock(&dirtyRegion);
        if (!windowGraphics) windowGraphics = getGraphics();
    }
    createBackBuffer(size.width, size.height);
    paint(g);
}

void GameCanvas::paint(Graphics* g) {
    if (!started) {
        g->setColor(background);
        g->fillRect(0, 0, size.width, size.height);
        return;
    }
    ObjectLock paintLock(&dirtyRegion);
    if (backBuffer) g->drawImage(backBuffer, 0, 0);
    // Marking the painted area dirty makes the next flush redraw it from the sprites and copy it
    // to the window again.
    invalidateRect(g->getClipBounds());
}

void GameCanvas::setSize(int w, int h) {
    Component::setSize(w, h);
    createBackBuffer(w, h);
}

// The reference on the new user is taken before the old one is released, so passing the same user
// again never drops its count to zero in between.
void GameCanvas::init(const String& dir, User* user, const String& name, int opt) {
    programDir = dir;
    if (user) user->addRef();
    ::release(settings);
    settings = user;
    dataName = name;
    option = opt;
}

// The threads are told to stop and are detached under the canvas monitor, and every clip is
// stopped. Joining waits until the monitor is released, because the render thread takes that
// monitor for each frame and could not finish otherwise. The window and back graphics are dropped
// last, under the paint lock.
void GameCanvas::stop(int) {
    InputThread* in;
    RenderThread* render;
    {
        ObjectLock hold(this);
        in = inputThread;
        render = renderThread;
        if (in) in->requestStop();
        if (render) render->requestStop();
        inputThread = nullptr;
        renderThread = nullptr;
        for (int i = 0, n = sounds.size(); i < n; ++i) stopSound(i);
        stopping = true;
    }
    if (in) {
        in->join(0);
        in->release();
    }
    if (render) {
        render->join(0);
        render->release();
    }
    ObjectLock paintLock(&dirtyRegion);
    disposeAndRelease(windowGraphics);
    disposeAndRelease(backGraphics);
}

// Only here and in the destructor is the back buffer freed; stop keeps it, so renderLists can make
// new back graphics from it after a restart.
void GameCanvas::destroy() {
    if (!stopping) stop(0);
    for (int i = 0, n = sounds.size(); i < n; ++i)
        if (AudioClip* c = getClip(i)) c->unload();
    ObjectLock paintLock(&dirtyRegion);
    disposeAndRelease(backGraphics);
    if (backBuffer) {
        backBuffer->free();
        backBuffer->release();
        backBuffer = nullptr;
    }
}

// Existing threads are kept, so a second start creates no second pair. The clock set by
// setFrameClock is passed to the render thread; null means real time.
void GameCanvas::start() {
    ObjectLock hold(this);
    started = true;
    if (threadsEnabled) {
        if (!inputThread) inputThread = new InputThread(this);
        if (!renderThread) renderThread = new RenderThread(this, clock);
    }
    stopping = false;
    repaint();
}

void GameCanvas::requestExit() {
    if (Frame* f = parentFrame()) f->exitApplication();
}

void GameCanvas::leaveFullScreen() {
    Frame* f = parentFrame();
    if (f && f->isFullScreen()) f->setFullScreen(false, false);
}

// A loaded buffer of the same size is kept, so repeated updates and setSize calls do not
// reallocate. The back graphics belong to the old buffer and go with it; renderLists makes new
// ones from the new buffer.
void GameCanvas::createBackBuffer(int w, int h) {
    if (w == 0 || h == 0 || !windowGraphics) return;
    ObjectLock paintLock(&dirtyRegion);
    if (backBuffer && backBuffer->isLoaded() && backBuffer->getWidth() == w && backBuffer->getHeight() == h) return;
    disposeAndRelease(backGraphics);
    if (backBuffer) {
        backBuffer->free();
        backBuffer->release();
    }
    // Cleared, so that nothing of the memory's old content ever reaches the screen.
    backBuffer = new Image(w, h, true, true);
}

// The sound list is locked so the index check and the lookup see the same list. Entries that are
// not AudioClip objects give null.
AudioClip* GameCanvas::getClip(int index) {
    ObjectLock hold(&sounds);
    if (index < 0 || index >= sounds.size()) return nullptr;
    Object* o = sounds.elementAt(index);
    return o && o->instanceOf("AudioClip") ? static_cast<AudioClip*>(o) : nullptr;
}

void GameCanvas::setSoundEnabled(bool on) {
    soundEnabled = on;
    if (!on)
        for (int i = 0, n = sounds.size(); i < n; ++i) stopSound(i);
}

void GameCanvas::playClip(AudioClip* clip) {
    if (soundEnabled && clip) clip->play();
}

void GameCanvas::playSound(int index) { playClip(getClip(index)); }

void GameCanvas::loopClip(AudioClip* clip) {
    if (soundEnabled && clip) clip->loop();
}

void GameCanvas::loopSound(int index) { loopClip(getClip(index)); }

void GameCanvas::stopClip(AudioClip* clip) {
    if (clip) clip->stop();
}

void GameCanvas::stopSound(int index) { stopClip(getClip(index)); }

// The whole canvas is marked dirty first; the incoming list is emptied once its entries are in the
// sound list.
void GameCanvas::adoptSounds(ObjectArray& list) {
    invalidate(nullptr);
    {
        ObjectLock hold(&sounds);
        sounds.removeAllElements();
        for (int i = 0; i < list.size(); ++i) {
            sounds.addElement(list[i]);
            ::release(list[i]);
        }
        list.setSize(0);
    }
    // The extra string lists belong to the text data format; once sounds come from a loader
    // they are dropped (both emptied, so no released entry stays behind).
    releaseStrings(extraStrings1);
    releaseStrings(extraStrings2);
    dataLoaded = true;
}

// Width 0 means empty: the first rectangle is copied, and later ones grow it to the bounding box.
// For example, (0,0,10,10) then (20,5,5,5) gives (0,0,25,10).
void GameCanvas::addDirtyRect(const Rectangle& r) {
    if (dirtyRect.width == 0) dirtyRect.set(r);
    else dirtyRect.add(r);
}

// The scratch rectangle is cleared before each tick. A sprite reporting a change always sets
// needsFlush, but its rectangle joins the dirty rectangle only when rows are unfiltered or it
// overlaps rows 0 to height. With height 300, y -20 and height 30 overlaps; y 300 does not.
void GameCanvas::tickList(Vector& list, Rectangle& scratchRect, bool onlyVisibleRows) {
    ObjectLock hold(&list);
    for (int i = 0, n = list.size(); i < n; ++i) {
        SpriteBase* s = static_cast<SpriteBase*>(list.elementAt(i));
        if (!s) continue;
        scratchRect.setBounds(0, 0, 0, 0);
        if (!s->tick(frameCounter, scratchRect, &dirtyRegion)) continue;
        needsFlush = true;
        if (onlyVisibleRows && !(scratchRect.y + scratchRect.height > 0 && scratchRect.y < size.height)) continue;
        addDirtyRect(scratchRect);
    }
}

// The counter is advanced after the tick, so the first tick passes 0 to the sprites.
void GameCanvas::tick() {
    ObjectLock hold(this);
    tickLists(nullptr, nullptr);
    frameCounter += 1;
}

// Takes the canvas monitor, then the paint lock, as the lock order requires. The second list is
// ticked after the base list, with its own scratch rectangle and only its visible rows counted.
void GameCanvas::tickLists(Vector* second, Rectangle* secondScratch) {
    ObjectLock hold(this);
    ObjectLock paintLock(&dirtyRegion);
    tickList(baseSprites, scratch, false);
    if (second) tickList(*second, *secondScratch, true);
}

// A rectangle is added to both the dirty rectangle and the region; null replaces both with the
// whole canvas. A zero-width rectangle returns before needsFlush is set.
void GameCanvas::invalidate(const Rectangle* r) {
    ObjectLock paintLock(&dirtyRegion);
    if (r && r->width == 0) return;
    needsFlush = true;
    if (r) {
        addDirtyRect(*r);
        dirtyRegion.addRect(*r);
    } else {
        dirtyRect.setBounds(0, 0, size.width, size.height);
        dirtyRegion.clear();
        dirtyRegion.addRect(dirtyRect);
    }
}

Rectangle GameCanvas::getDirtyRect() {
    ObjectLock paintLock(&dirtyRegion);
    return dirtyRect;
}

void GameCanvas::paintList(Vector& list, Graphics* g) {
    ObjectLock hold(&list);
    for (int i = 0, n = list.size(); i < n; ++i) {
        SpriteBase* s = static_cast<SpriteBase*>(list.elementAt(i));
        if (s && dirtyRegion.intersects(s->getBounds())) s->paint(g);
    }
}

void GameCanvas::renderDirty() { renderLists(nullptr); }

// needsFlush is cleared first, and the back graphics are made lazily from the buffer. A non-empty
// dirty rectangle clips the drawing to it and to the region; both are emptied afterwards, even
// when there is no buffer to draw into.
void GameCanvas::renderLists(Vector* second) {
    ObjectLock hold(this);
    ObjectLock paintLock(&dirtyRegion);
    needsFlush = false;
    if (!backGraphics && backBuffer) backGraphics = backBuffer->getGraphics();
    if (backGraphics) {
        Ref<Graphics> g = adopt(backGraphics->create());
        g->setColor(background);
        if (dirtyRect.width > 0) {
            g->clipRect(dirtyRect.x, dirtyRect.y, dirtyRect.width, dirtyRect.height);
            g->setClip(&dirtyRegion);
        }
        paintList(baseSprites, g.get());
        if (second) paintList(*second, g.get());
        g->dispose();
    }
    dirtyRect.setBounds(0, 0, 0, 0);
    dirtyRegion.clear();
}

// Nothing happens unless a change was marked and both the buffer and the window graphics exist.
void GameCanvas::blitDirty() {
    ObjectLock hold(this);
    ObjectLock paintLock(&dirtyRegion);
    if (!needsFlush || !backBuffer || !windowGraphics) return;
    Ref<Graphics> copy = adopt(windowGraphics->create());
    // The clip is taken before renderDirty clears the region, so exactly the changed area
    // reaches the window: one copy per rectangle of the region, each shown on its own.
    std::vector<Rectangle> rects;
    dirtyRegion.getRects(rects);
    // Read before renderDirty clears the region. Without a handle the whole buffer is copied;
    // otherwise one clipped copy is made per rectangle.
    const bool whole = !dirtyRegion.hasHandle();
    renderDirty();
    if (whole) {
        copy->drawImage(backBuffer, 0, 0);
    } else {
        for (const Rectangle& r : rects) {
            Ref<Graphics> part = adopt(copy->create());
            part->clipRect(r.x, r.y, r.width, r.height);
            part->drawImage(backBuffer, 0, 0);
            part->dispose();
        }
    }
    copy->dispose();
}

// Four lists are read in a fixed order: the first and second extra strings, the integer data, then
// the strings, each as a count followed by its entries. A data name starting with '+' is read from
// the name itself instead of a file. Any Exception pointer ends reading and is shown in a message
// box, and dataLoaded stays false.
void GameCanvas::loadTextData(const String& directory) {
    dataLoaded = false;
    // The four lists fill as they are read, so a damaged file leaves what came before it.
    auto readCount = [](StreamTokenizer& t) -> int {
        if (t.nextToken() != StreamTokenizer::TT_NUMBER) throw new Exception("Bad data file: a count is missing");
        // Counts must be numbers from 0 to 1,000,000; a NaN also fails this test.
        if (!(t.nval >= 0 && t.nval <= 1000000)) throw new Exception("Bad data file: a count is out of range");
        return int(t.nval);
    };
    auto readStrings = [&readCount](StreamTokenizer& t, StringArray& out) {
        for (int i = 0; i < out.size(); ++i) ::release(out[i]);
        out.setSize(0);
        int n = readCount(t);
        std::vector<String*> got;
        try {
            for (int i = 0; i < n; ++i) {
                int tt = t.nextToken();
                if (tt == StreamTokenizer::TT_EOF) throw new Exception("Bad data file: it ends too early");
                // Numbers become strings from their value, words and quoted text as read, and any
                // other token as its single character.
                if (tt == StreamTokenizer::TT_NUMBER) got.push_back(new String(t.nval));
                else if (tt == StreamTokenizer::TT_WORD || tt == '"') got.push_back(new String(t.sval));
                else got.push_back(new String(1, char(tt)));
            }
        } catch (Exception*) {
            // On failure the entries read so far are stored before rethrowing.
            out.setSize(int(got.size()));
            for (size_t i = 0; i < got.size(); ++i) out[int(i)] = got[i];
            throw;
        }
        out.setSize(int(got.size()));
        for (size_t i = 0; i < got.size(); ++i) out[int(i)] = got[i];
    };
    try {
        Ref<InputStream> in;
        if (dataName.startsWith("+")) in = adopt<InputStream>(new ByteArrayInputStream(dataName));
        else in = adopt<InputStream>(new FileInputStream(dataName, directory));
        StreamTokenizer t(in.get());
        t.commentChar(';');
        t.quoteChar('"');
        t.parseNumbers();
        readStrings(t, extraStrings1);
        readStrings(t, extraStrings2);
        {
            data.setSize(0);
            int n = readCount(t);
            std::vector<int32_t> got;
            for (int i = 0; i < n; ++i) {
                if (t.nextToken() != StreamTokenizer::TT_NUMBER) {
                    data.setSize(int(got.size()));
                    for (size_t k = 0; k < got.size(); ++k) data[int(k)] = got[k];
                    throw new Exception("Bad data file: a number is missing");
                }
                got.push_back(saturateToInt(t.nval));  // defined for any number written
            }
            data.setSize(int(got.size()));
            for (size_t k = 0; k < got.size(); ++k) data[int(k)] = got[k];
        }
        readStrings(t, strings);
        in->close();
    } catch (Exception* e) {
        platform::showMessageBox("Velmora Error", e->getMessage().c_str());
        e->release();
    }
}

void GameCanvas::addBaseSprite(SpriteBase* s) {
    if (s) baseSprites.addElement(s);
}

bool GameCanvas::removeBaseSprite(SpriteBase* s) { return baseSprites.removeElement(s); }

// Uses the same dequeue-and-reference steps as the input thread, but only while events are queued.
// It never calls handleEvent with a null event and swallows Exception pointers one event at a
// time. Events queued by handlers during the loop are handled and counted in the same call.
int GameCanvas::processEvents() {
    int n = 0;
    for (;;) {
        Event* e;
        {
            ObjectLock hold(&eventQueue);
            if (eventQueue.size() == 0) break;
            e = static_cast<Event*>(eventQueue.elementAt(0));
            if (e) e->addRef();
            eventQueue.removeElementAt(0);
        }
        currentEvent = e;
        try {
            handleEvent();
        } catch (Exception* x) {
            x->release();
        }
        currentEvent = nullptr;
        ::release(e);
        ++n;
    }
    return n;
}

// The canvas monitor is held across tick and flush, as in RenderLoop::frame, but with no schedule
// or frame skipping.
void GameCanvas::runFrame() {
    ObjectLock hold(this);
    tick();
    flush();
}
