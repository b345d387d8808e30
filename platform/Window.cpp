/*
 * Keeps one message queue for all windows and serves it on the window thread. Any thread may draw
 * under frameLock or invalidate under updateLock; each merges its rectangles into a region and
 * posts one kPresentCode or kPaintCode message until that message is handled, guarded by
 * presentPosted and paintPosted. peekMessage and getMessage pass every message through
 * handleInternal, which serves presents, raises, file hand-overs and cross-thread message boxes
 * itself. Timers sit outside the queue and fire only when it is empty.
 */
#include "platform/Window.h"

#include <algorithm>
#include <chrono>

#include "platform/RegionOps.h"
#include "platform/Threads.h"
#include "platform/Wake.h"

namespace platform {

namespace {

// install sets it; the WindowSystem destructor clears it only while it still points at the
// instance being destroyed.
std::atomic<WindowSystem*> installed{nullptr};

void regionToRects(RegionData* r, std::vector<WindowRect>& out) {
    std::vector<RegionRect> rr;
    regionRects(r, rr);
    out.clear();
    for (const RegionRect& x : rr) out.push_back(WindowRect{x.x, x.y, x.width, x.height});
}

}  // namespace

// ---------------------------------------------------------------- Window

Window::Window(WindowSystem& s, int pw, int ph, bool res)
    : sys(s), picW(pw > 0 ? pw : 1), picH(ph > 0 ? ph : 1), resizable(res),
      pixels(size_t(picW) * size_t(picH), 0u), pendingPresent(regionCreateRect(0, 0, 0, 0)),
      updateRegion(regionCreateRect(0, 0, 0, 0)) {}

Window::~Window() {
    regionFree(pendingPresent);
    regionFree(updateRegion);
}

// Keeps the low 24 bits: 0xFF102030 is stored as 0x102030.
void Window::setBarColour(uint32_t rgb) { bars.store(rgb & 0xFFFFFFu); }

// Returns with frameLock held until the matching unlockFrame; the stride is the picture width in
// pixels. The mutex is not recursive, so locking twice on one thread deadlocks.
uint32_t* Window::lockFrame(int& stride) {
    frameLock.lock();
    stride = picW;
    return pixels.data();
}

// Merges the clipped rectangles into pendingPresent under frameLock. Off the window thread it
// posts one kPresentCode message unless one is already waiting, so a burst of frames costs one
// present; on the window thread it presents at once, after unlocking, since presentPending takes
// frameLock itself.
void Window::unlockFrame(const WindowRect* changed, int count) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        WindowRect c = clipToPicture(Letterbox{picW, picH, 0, 0, {}}, changed[i]);
        if (c.empty()) continue;
        regionUnionRect(pendingPresent, c.x, c.y, c.width, c.height);
        any = true;
    }
    bool post = false;
    const bool dead = destroyed;
    if (any && !dead && !sys.isWindowThread() && !presentPosted) {
        presentPosted = true;
        post = true;
    }
    frameLock.unlock();
    if (!any || dead) return;
    if (sys.isWindowThread()) {
        presentPending();
    } else if (post) {
        Message m;
        m.type = MessageType::User;
        m.window = this;
        m.code = WindowSystem::kPresentCode;
        sys.push(m);
    }
}

// A null r means the whole picture. Erase requests accumulate by OR until taken, and only the
// first invalidate since the last paint message posts kPaintCode.
void Window::invalidate(const WindowRect* r, bool erase) {
    bool post = false;
    {
        std::lock_guard<std::mutex> hold(updateLock);
        if (destroyed) return;
        WindowRect c = clipToPicture(Letterbox{picW, picH, 0, 0, {}}, r ? *r : WindowRect{0, 0, picW, picH});
        if (c.empty()) return;
        regionUnionRect(updateRegion, c.x, c.y, c.width, c.height);
        updateErase = updateErase || erase;
        if (!paintPosted) {
            paintPosted = true;
            post = true;
        }
    }
    if (post) {
        Message m;
        m.type = MessageType::User;
        m.window = this;
        m.code = WindowSystem::kPaintCode;
        sys.push(m);
    }
}

// Moves the update region into rects and empties it by intersecting with a zero-size rectangle;
// false means nothing was invalid.
bool Window::takeUpdateRegion(std::vector<WindowRect>& rects, bool& erase) {
    std::lock_guard<std::mutex> hold(updateLock);
    regionToRects(updateRegion, rects);
    erase = updateErase;
    regionIntersectRect(updateRegion, 0, 0, 0, 0);
    updateErase = false;
    return !rects.empty();
}

// Clears presentPosted first so that the next unlockFrame from another thread posts again, even
// when nothing is pending here.
void Window::presentPending() {
    std::lock_guard<std::mutex> hold(frameLock);
    presentPosted = false;
    if (destroyed || regionIsEmpty(pendingPresent)) return;
    std::vector<WindowRect> rects;
    regionToRects(pendingPresent, rects);
    regionIntersectRect(pendingPresent, 0, 0, 0, 0);
    presentRects(rects, letterbox(), false);
}

void Window::presentAll() {
    std::lock_guard<std::mutex> hold(frameLock);
    if (destroyed) return;
    regionIntersectRect(pendingPresent, 0, 0, 0, 0);
    std::vector<WindowRect> rects{WindowRect{0, 0, picW, picH}};
    presentRects(rects, letterbox(), true);
}

Letterbox Window::letterbox() const {
    int w = 0, h = 0;
    getOutputSize(w, h);
    return computeLetterbox(picW, picH, w, h);
}

// ---------------------------------------------------------------- WindowSystem

WindowSystem::WindowSystem() : windowThread(std::this_thread::get_id()) {}

WindowSystem::~WindowSystem() {
    WindowSystem* self = this;
    installed.compare_exchange_strong(self, nullptr);
}

WindowSystem* WindowSystem::current() { return installed.load(); }

void WindowSystem::install(WindowSystem* ws) { installed.store(ws); }

// destroyWindow only marks a window, so the returned pointer stays valid for its Destroyed message
// and for late messages that handleInternal drops.
Window* WindowSystem::addWindow(std::unique_ptr<Window> w) {
    std::lock_guard<std::mutex> hold(windowsLock);
    windows.push_back(std::move(w));
    return windows.back().get();
}

std::vector<Window*> WindowSystem::liveWindows() {
    std::lock_guard<std::mutex> hold(windowsLock);
    std::vector<Window*> out;
    for (auto& w : windows)
        if (!w->destroyed) out.push_back(w.get());
    return out;
}

// Drops the window's timers, then sets destroyed while holding both frameLock and updateLock, so
// drawing and invalidating threads see the flag consistently. The Destroyed message still reaches
// the caller, since handleInternal passes it before the destroyed check.
void WindowSystem::destroyWindow(Window* w) {
    if (!w || w->destroyed) return;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [w](const Timer& t) { return t.window == w; }),
                 timers.end());
    {
        std::lock_guard<std::mutex> f(w->frameLock);
        std::lock_guard<std::mutex> u(w->updateLock);
        w->destroyed = true;
    }
    releaseNative(w);
    Message m;
    m.type = MessageType::Destroyed;
    m.window = w;
    m.time = tickCount();
    push(m);
}

void WindowSystem::push(const Message& m) {
    {
        std::lock_guard<std::mutex> hold(queueLock);
        queue.push_back(m);
    }
    queueSignal.notify_all();
    if (!isWindowThread()) wakeUp();
}

void WindowSystem::waitQueued(int milliseconds) {
    std::unique_lock<std::mutex> hold(queueLock);
    if (milliseconds < 0) queueSignal.wait(hold, [this] { return !queue.empty(); });
    else queueSignal.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return !queue.empty(); });
}

void WindowSystem::postMessage(Window* w, int code, intptr_t a, intptr_t b) {
    Message m;
    m.type = MessageType::User;
    m.window = w;
    m.code = code;
    m.a = a;
    m.b = b;
    m.time = tickCount();
    push(m);
}

void WindowSystem::postQuit(int exitCode) {
    Message m;
    m.type = MessageType::Quit;
    m.code = exitCode;
    m.time = tickCount();
    push(m);
}

// A period below 1 becomes 1, and restarting a (window, id) pair replaces its timer. Due times use
// wrapping 32-bit ticks.
void WindowSystem::startTimer(Window* w, int id, int periodMs) {
    if (periodMs < 1) periodMs = 1;
    stopTimer(w, id);
    timers.push_back(Timer{w, id, periodMs, tickCount() + uint32_t(periodMs)});
}

void WindowSystem::stopTimer(Window* w, int id) {
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [w, id](const Timer& t) { return t.window == w && t.id == id; }),
                 timers.end());
}

// Returns -1 with no timers, else the time to the earliest, 0 if overdue. The signed difference
// survives wrap: due 5 with now 0xFFFFFFFB gives 10.
int WindowSystem::nextTimerWait() {
    if (timers.empty()) return -1;
    uint32_t now = tickCount();
    int best = -1;
    for (const Timer& t : timers) {
        int32_t left = int32_t(t.due - now);
        if (left < 0) left = 0;
        if (best < 0 || left < best) best = left;
    }
    return best;
}

// Returns the first due timer in list order, at most one per call.
bool WindowSystem::takeDueTimer(Message& m) {
    uint32_t now = tickCount();
    for (Timer& t : timers) {
        if (int32_t(now - t.due) >= 0) {
            // Like a desktop timer: one message however late, then the next period from now.
            t.due = now + uint32_t(t.period);
            m = Message();
            m.type = MessageType::Timer;
            m.window = t.window;
            m.code = t.id;
            m.time = now;
            return true;
        }
    }
    return false;
}

bool WindowSystem::takeQueued(Message& m) {
    std::lock_guard<std::mutex> hold(queueLock);
    if (queue.empty()) return false;
    m = queue.front();
    queue.pop_front();
    return true;
}

// Shared by the requester and the window thread, so it outlives a requester that stopped waiting
// after a termination signal.
struct WindowSystem::BoxRequest {
    std::string title, text;
    bool done = false;  // guarded by boxLock
};

// Off the window thread the request is queued and a window-less kBoxCode message posted; the
// caller then waits for done. It re-checks every 100 ms because a termination signal never
// notifies boxDone.
void WindowSystem::showMessageBoxAnywhere(const std::string& title, const std::string& text) {
    if (isWindowThread()) {
        showMessageBoxWindow(title, text);
        return;
    }
    auto request = std::make_shared<BoxRequest>();
    request->title = title;
    request->text = text;
    {
        std::lock_guard<std::mutex> hold(boxLock);
        boxes.push_back(request);
    }
    Message m;
    m.type = MessageType::User;
    m.code = kBoxCode;
    m.time = tickCount();
    push(m);
    std::unique_lock<std::mutex> hold(boxLock);
    // A termination signal releases the caller at once: the window thread may be on its way
    // out, waiting for this very thread.
    while (!request->done && terminationSignal() == 0)
        boxDone.wait_for(hold, std::chrono::milliseconds(100));
}

// Returns true when the message was consumed here, false when the caller should see it, possibly
// rewritten. Window-less FileDrop and raise requests go to the first live window that is not a
// message box; a drop with no such window is discarded.
bool WindowSystem::handleInternal(Message& m) {
    if (m.type == MessageType::FileDrop && !m.window) {
        // A file handed over by a later start: it goes to the main window as a drop would.
        for (Window* w : liveWindows())
            if (!w->messageBox) {
                m.window = w;
                return false;
            }
        return true;
    }
    if (m.type == MessageType::User && m.code == kRaiseCode && !m.window) {
        for (Window* w : liveWindows())
            if (!w->messageBox) {
                w->raise();
                break;
            }
        return true;
    }
    if (m.type == MessageType::User && m.code == kBoxCode && !m.window) {
        std::shared_ptr<BoxRequest> request;
        {
            std::lock_guard<std::mutex> hold(boxLock);
            if (!boxes.empty()) {
                request = boxes.front();
                boxes.erase(boxes.begin());
            }
        }
        // One request is served per kBoxCode message, oldest first.
        if (request) {
            showMessageBoxWindow(request->title, request->text);
            std::lock_guard<std::mutex> hold(boxLock);
            request->done = true;
        }
        boxDone.notify_all();
        return true;
    }
    if (m.type == MessageType::Destroyed || m.type == MessageType::Quit) return false;
    if (m.window && m.window->destroyed) return true;  // late messages of a destroyed window
    if (m.type != MessageType::User) return false;
    if (m.code == kPresentCode) {
        m.window->presentPending();
        return true;
    }
    // paintPosted is cleared before the caller paints, so an invalidate during the paint posts a
    // new message; this message becomes Paint.
    if (m.code == kPaintCode) {
        {
            std::lock_guard<std::mutex> hold(m.window->updateLock);
            m.window->paintPosted = false;
        }
        m.type = MessageType::Paint;
        m.code = 0;
        return false;
    }
    return false;
}

void WindowSystem::requestOutsideClose() {
    outsideClose = true;
    if (!isWindowThread()) wakeUp();
}

void WindowSystem::dropOnMainWindow(const std::string& path) {
    Message m;
    m.type = MessageType::FileDrop;
    m.text = path;
    m.time = tickCount();
    push(m);
}

void WindowSystem::raiseMainWindow() {
    Message m;
    m.type = MessageType::User;
    m.code = kRaiseCode;
    m.time = tickCount();
    push(m);
}

// Sends a single Close, to the first live window that is not a message box, after a termination
// signal or outside close. Inside runModal it waits, so the close arrives once the modal loop
// ends; with only message boxes alive, a later call retries.
void WindowSystem::deliverOutsideClose() {
    if (terminationDelivered || modalDepth > 0 || (terminationSignal() == 0 && !outsideClose)) return;
    for (Window* w : liveWindows()) {
        if (w->messageBox) continue;
        terminationDelivered = true;
        Message m;
        m.type = MessageType::Close;
        m.window = w;
        m.time = tickCount();
        push(m);
        return;
    }
}

// Feeds messages for w to handle until it returns false (result true); a termination signal or
// outside close ends it with false and leaves the close to deliverOutsideClose. Unconsumed
// messages for other windows, Quit included, go back to the queue's front in their order. Timers
// are not run here.
bool WindowSystem::runModal(Window* w, const std::function<bool(const Message&)>& handle) {
    ++modalDepth;
    std::vector<Message> others;
    bool closed = false;
    for (;;) {
        if (terminationSignal() != 0 || outsideClose) break;
        Message m;
        if (!takeQueued(m)) {
            pumpNative(0);
            if (!takeQueued(m)) {
                pumpNative(-1);
                continue;
            }
        }
        if (m.window != w) {
            // Presents and paints of other windows are served as usual; the rest waits.
            if (m.type == MessageType::Quit || !handleInternal(m)) others.push_back(m);
            continue;
        }
        if (handleInternal(m)) continue;
        if (!handle(m)) {
            closed = true;
            break;
        }
    }
    --modalDepth;
    {
        std::lock_guard<std::mutex> hold(queueLock);
        queue.insert(queue.begin(), others.begin(), others.end());
    }
    return closed;
}

// Timers are offered only when both the queue and a non-waiting native pump yield nothing, so a
// busy queue delays them.
bool WindowSystem::peekMessage(Message& m) {
    deliverOutsideClose();
    for (;;) {
        if (!takeQueued(m)) {
            pumpNative(0);
            if (!takeQueued(m)) return takeDueTimer(m);
        }
        if (!handleInternal(m)) return true;
    }
}

// Waits no longer than the nearest timer: asked for 500 ms with a timer due in 120, it waits 120.
void WindowSystem::waitMessage(int milliseconds) {
    {
        std::lock_guard<std::mutex> hold(queueLock);
        if (!queue.empty()) return;
    }
    int t = nextTimerWait();
    if (t >= 0 && (milliseconds < 0 || t < milliseconds)) milliseconds = t;
    pumpNative(milliseconds);
}

// Returns false only for Quit, whose exit code is in m.code.
bool WindowSystem::getMessage(Message& m) {
    for (;;) {
        if (peekMessage(m)) return m.type != MessageType::Quit;
        waitMessage(-1);
    }
}

// ---------------------------------------------------------------- text

std::string utf8ToWindows1252(const std::string& utf8) {
    // Code points for bytes 0x80 to 0x9F; a match at index k becomes byte 0x80 + k.
    static const unsigned short high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    size_t i = 0;
    // A bad lead byte or bad continuation skips one byte and resynchronises; a sequence cut off by
    // the end stops decoding. Characters with no byte here are dropped.
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp;
        int n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else { ++i; continue; }
        if (i + size_t(n) > utf8.size()) break;
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(utf8[i + size_t(k)]);
            if ((d & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) { ++i; continue; }
        i += size_t(n);
        // Latin-1 maps to itself, e.g. U+00E9 becomes byte 0xE9.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(char(cp));
            continue;
        }
        for (int k = 0; k < 32; ++k)
            if (high[k] == cp) { out.push_back(char(0x80 + k)); break; }
    }
    return out;
}

// Gives the character a US layout types for key and mods, or 0. Only shift is used; shifted digits
// index the string, so shift+'2' gives '@'. Numpad digits ignore shift.
int usLayoutCharacter(int key, unsigned mods) {
    const bool shift = (mods & MOD_SHIFT) != 0;
    if (key >= 'A' && key <= 'Z') return shift ? key : key - 'A' + 'a';
    if (key >= '0' && key <= '9') return shift ? ")!@#$%^&*("[key - '0'] : key;
    if (key >= KEY_NUMPAD0 && key <= KEY_NUMPAD0 + 9) return '0' + key - KEY_NUMPAD0;
    switch (key) {
    case KEY_SPACE: return ' ';
    case KEY_RETURN: return 13;
    case KEY_ESCAPE: return 27;
    case KEY_BACK: return 8;
    case KEY_TAB: return 9;
    case KEY_MULTIPLY: return '*';
    case KEY_ADD: return '+';
    case KEY_SUBTRACT: return '-';
    case KEY_DECIMAL: return '.';
    case KEY_DIVIDE: return '/';
    case 0xBA: return shift ? ':' : ';';
    case 0xBB: return shift ? '+' : '=';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '_' : '-';
    case 0xBE: return shift ? '>' : '.';
    case 0xBF: return shift ? '?' : '/';
    case 0xC0: return shift ? '~' : '`';
    case 0xDB: return shift ? '{' : '[';
    case 0xDC: return shift ? '|' : '\\';
    case 0xDD: return shift ? '}' : ']';
    case 0xDE: return shift ? '"' : '\'';
    default: return 0;
    }
}

}  // namespace platform
