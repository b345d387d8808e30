#pragma once
// The window layer: top-level windows showing a fixed-size picture, the messages they receive,
// and the message loop.  No SDL type shows here; platform/sdl implements it over SDL2 and
// platform/headless without any display (for tests).
//
// Picture and frame buffer.  Every window shows a picture of a fixed size (the game's 800 x 600)
// kept in a frame buffer of 32-bit pixels 0x00RRGGBB in memory.  Any thread may draw into the
// frame buffer between lockFrame and unlockFrame; unlockFrame names the rectangles that changed,
// and only those are copied to the screen ("presented").  Presenting is done on the window
// thread alone: from another thread unlockFrame posts a message that makes the window thread
// present.  On the screen the picture is scaled to the window with its aspect kept (letterbox
// bars in the window's bar colour); mouse positions in messages are picture coordinates.
//
// Threads.  The window thread is the thread that created the window system.  Only it may call
// the operations marked "window thread"; the rest are safe from any thread.
//
// Lock order: the frame buffer lock is taken last (nothing else is locked while it is held).
#include <atomic>              // flags
#include <condition_variable>  // the queue
#include <cstdint>             // pixels, times
#include <deque>               // the queue
#include <functional>          // modal loops
#include <memory>              // windows and cursors
#include <mutex>               // the queue and the frame buffer
#include <string>              // titles
#include <thread>              // the window thread's id
#include <vector>              // rectangles

#include "platform/CursorShape.h"  // cursors
#include "platform/WindowScale.h"  // WindowRect, Letterbox

namespace platform {

class Window;
struct RegionData;

// Modifier bits of input messages.
enum : unsigned { MOD_CTRL = 1, MOD_SHIFT = 2, MOD_ALT = 4 };

// Mouse buttons.
enum : int { BUTTON_LEFT = 1, BUTTON_RIGHT = 2, BUTTON_MIDDLE = 3 };

// Key codes of KeyDown and KeyUp: the classic desktop virtual-key numbers, so that the arrows
// are 37 to 40 and F1 to F3 are 112 to 114.  Letters are 'A'..'Z', digits '0'..'9'.
enum : int {
    KEY_BACK = 8, KEY_TAB = 9, KEY_RETURN = 13, KEY_SHIFT = 16, KEY_CONTROL = 17, KEY_ALT = 18,
    KEY_PAUSE = 19, KEY_CAPITAL = 20, KEY_ESCAPE = 27, KEY_SPACE = 32, KEY_PRIOR = 33,
    KEY_NEXT = 34, KEY_END = 35, KEY_HOME = 36, KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39,
    KEY_DOWN = 40, KEY_INSERT = 45, KEY_DELETE = 46, KEY_NUMPAD0 = 0x60, KEY_MULTIPLY = 0x6A,
    KEY_ADD = 0x6B, KEY_SUBTRACT = 0x6D, KEY_DECIMAL = 0x6E, KEY_DIVIDE = 0x6F, KEY_F1 = 112,
    KEY_F2 = 113, KEY_F3 = 114, KEY_F4 = 115, KEY_F11 = 122, KEY_F12 = 123
};

enum class MessageType {
    None,
    MouseMove,        // x, y; mods
    ButtonDown,       // x, y, button; mods
    ButtonUp,         // x, y, button; mods
    KeyDown,          // key, scancode, mods; ch: the character the key gives without Ctrl (0: none);
                      // makesText: a Char message follows unless Ctrl or Alt is held
    KeyUp,            // key, scancode, mods
    Char,             // ch: a Windows-1252 character; mods
    CaptureLost,      // the mouse capture ended while the window held it (focus went elsewhere)
    Close,            // the user or the window manager asks the window to close (also made for
                      // the main window when SIGTERM, SIGINT or SIGHUP arrives)
    Activate,         // code 1: the window became active, 0: another program's window did
    Minimized,        // the window was minimised
    Restored,         // the window came back from minimised
    MaximizeRequest,  // the maximise command on a window that cannot be resized
    Paint,            // part of the picture needs drawing: takeUpdateRegion tells which
    Timer,            // code: the timer's id
    User,             // a posted message: code, a, b
    Visibility,       // code 1: the window can be seen again; 0: it cannot (minimised, unmapped or
                      // fully covered)
    Destroyed,        // the window was destroyed (the last message it gets)
    FileDrop,         // text: the path of a file dropped on the window (one message a file)
    Quit,             // postQuit: code is the exit code
};

struct Message {
    MessageType type = MessageType::None;
    Window* window = nullptr;
    int x = 0, y = 0;
    int button = 0;
    int key = 0;
    int scancode = 0;
    int ch = 0;
    bool makesText = false;
    unsigned mods = 0;
    uint32_t time = 0;  // tickCount() when the message was made
    int code = 0;
    intptr_t a = 0, b = 0;
    std::string text;   // FileDrop: the file's path as the system gave it (UTF-8)
};

class WindowSystem;

// A top-level window.  Created hidden by WindowSystem::createWindow; destroyed by
// WindowSystem::destroyWindow (which delivers a Destroyed message and frees it later).
class Window {
public:
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int pictureWidth() const { return picW; }
    // A message box's window (made by showModalBox): termination closes the box, not it.
    bool isMessageBox() const { return messageBox; }
    int pictureHeight() const { return picH; }
    bool isResizable() const { return resizable; }
    WindowSystem& system() const { return sys; }

    // The object that handles this window's messages (set by the owner, read by the dispatcher).
    void setOwner(void* o) { owner.store(o); }
    void* getOwner() const { return owner.load(); }

    // --- window thread ---
    virtual void show(bool visible) = 0;
    virtual bool isShown() const = 0;
    virtual void setTitle(const std::string& text1252) = 0;
    // A picture for the title bar and the task switcher: 0xAARRGGBB, rows top to bottom.
    virtual void setIcon(const uint32_t* argb, int width, int height) = 0;
    // Full screen covers the whole screen with a borderless window, without changing the display
    // mode.  Returns false when the platform refuses (the window stays as it was).
    virtual bool setFullScreen(bool on) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void minimize() = 0;
    virtual bool isMinimized() const = 0;
    // Windowed: the window's outer frame centred in the work area, never starting left of or
    // above the screen's edge.
    virtual void centre() = 0;
    // Moves the window's client area to (x, y) on the screen (windowed only).
    virtual void setPosition(int x, int y) = 0;
    // Starts the user's resizing of a resizable window from its bottom-right corner (where the
    // platform resizes by itself from that corner, nothing more is needed).
    virtual void startResize() = 0;
    // The pointer shown over the window; null hides it.
    virtual void setCursor(const CursorShape* cursor) = 0;
    // While captured, mouse messages keep coming when the pointer leaves the window.
    virtual void captureMouse(bool on) = 0;
    virtual bool hasCapture() const = 0;
    // The pointer position in picture coordinates; false when unknown.
    virtual bool getMousePosition(int& x, int& y) = 0;
    // Brings the window to the front (restored when minimised), as far as the desktop lets a
    // program do that.
    virtual void raise() {}
    // Gives the window the keyboard focus; false when that is not possible now.
    virtual bool takeFocus() = 0;
    // The size of the window's drawing area on the screen, in screen pixels.
    virtual void getOutputSize(int& width, int& height) const = 0;
    // The colour (0x00RRGGBB) of the letterbox bars.
    void setBarColour(uint32_t rgb);

    // --- any thread ---
    // Lends the frame buffer (picture pixels, `stride` pixels apart).  Holds the frame buffer
    // lock until unlockFrame.
    uint32_t* lockFrame(int& stride);
    // Ends drawing; the rectangles (picture coordinates, cut to the picture) are presented: at
    // once on the window thread, else through a posted message.
    void unlockFrame(const WindowRect* changed, int count);
    // Marks part of the picture (null: all of it) as needing a Paint message.  `erase` tells the
    // painter to draw the background first.
    void invalidate(const WindowRect* r, bool erase);

    // --- window thread ---
    // Takes the area waiting to be painted (empty vector: nothing) and whether it asked for an
    // erase; the area counts as painted afterwards.
    bool takeUpdateRegion(std::vector<WindowRect>& rects, bool& erase);
    // Presents everything drawn since the last present (done by the message loop).
    void presentPending();
    // Presents the whole picture and the bars (after a resize or an expose).
    void presentAll();

    // The mapping between picture and screen for the current output size.
    Letterbox letterbox() const;

protected:
    Window(WindowSystem& sys, int pictureWidth, int pictureHeight, bool resizable);
    // Copies the picture rectangles (already cut to the picture) to the screen, scaled by
    // `box`; `bars` asks for the letterbox bars to be drawn too.  Called on the window thread
    // with the frame buffer lock held.
    virtual void presentRects(const std::vector<WindowRect>& rects, const Letterbox& box, bool bars) = 0;

    const uint32_t* framePixels() const { return pixels.data(); }
    uint32_t barColour() const { return bars.load(); }

    WindowSystem& sys;
    const int picW, picH;
    const bool resizable;

private:
    friend class WindowSystem;
    std::mutex frameLock;           // guards pixels and the pending present area
    std::vector<uint32_t> pixels;   // picW * picH
    RegionData* pendingPresent;     // picture area drawn but not yet presented
    bool presentPosted = false;     // a present message is on its way
    std::mutex updateLock;          // guards the update region
    RegionData* updateRegion;       // area waiting for a Paint message
    bool updateErase = false;
    bool paintPosted = false;
    std::atomic<uint32_t> bars{0};
    std::atomic<void*> owner{nullptr};
    bool destroyed = false;
    bool messageBox = false;
};

// The process-wide window system: creates windows, runs the message queue and the timers, and
// answers questions about the desktop.  Exactly one is installed at a time.
class WindowSystem {
public:
    virtual ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // The installed system, or null.
    static WindowSystem* current();
    // Makes `ws` the current system (null: none).  The caller keeps ownership.
    static void install(WindowSystem* ws);

    // --- window thread ---
    // A new hidden window showing a picture of that size; null when it cannot be made.
    virtual Window* createWindow(int pictureWidth, int pictureHeight, bool resizable) = 0;
    // Destroys the window: it disappears from the screen at once and gets a Destroyed message
    // (its last).  The Window object itself stays valid, inert, until the window system is
    // deleted, so late calls from other threads (a last unlockFrame) do no harm.
    void destroyWindow(Window* w);
    // Waits for the next message.  False for the quit message (m.code holds the exit code).
    bool getMessage(Message& m);
    // Takes the next message when one is waiting (or a timer is due); false when none is.
    bool peekMessage(Message& m);
    // Waits until a message may be waiting or `milliseconds` pass (negative: no limit).
    void waitMessage(int milliseconds);
    // Runs a modal loop for the window `w` (a message box): its messages go to `handle` until it
    // returns false; messages of other windows wait in the queue, in order, until the loop ends.
    // The loop also ends when a termination signal arrives (then the result is false; true when
    // `handle` ended it).  Timers do not run meanwhile.
    bool runModal(Window* w, const std::function<bool(const Message&)>& handle);
    // A message box of our own: a window titled `title` showing `text` (Windows-1252) and an OK
    // button, run modally until the user closes it (OK, Return, Escape, Space or the window's
    // close: true) or a termination signal arrives (false).  False at once when no window can
    // be made.
    bool showMessageBoxWindow(const std::string& title, const std::string& text);

    // --- any thread ---
    // showMessageBoxWindow on the window thread: called there it runs at once; from another
    // thread the box is shown by the window thread and the call waits until it is closed (or a
    // termination signal arrives).
    void showMessageBoxAnywhere(const std::string& title, const std::string& text);
    // Repeating Timer messages for the window every `periodMs` milliseconds until stopped.
    void startTimer(Window* w, int id, int periodMs);
    void stopTimer(Window* w, int id);

    // --- any thread ---
    void postMessage(Window* w, int code, intptr_t a = 0, intptr_t b = 0);
    void postQuit(int exitCode);
    // Something outside the program ends it as a close would (the display connection broke):
    // the first window that is not a message box gets one Close, as for a termination signal.
    void requestOutsideClose();
    // Brings the first window that is not a message box to the front (on the window thread).
    void raiseMainWindow();
    // A FileDrop message for the first window that is not a message box, as if the file had
    // been dropped on it.
    void dropOnMainWindow(const std::string& path);
    bool isWindowThread() const { return std::this_thread::get_id() == windowThread; }

    // The desktop's colour depth in bits per pixel as programs see it (32 for the usual
    // desktop with 8 bits per colour in 32-bit pixels).
    virtual int desktopDepth() = 0;
    // The usable part of the primary screen.
    virtual WindowRect workArea() = 0;
    // Milliseconds within which a second click counts as a double click.
    virtual int doubleClickTime() = 0;
    // Cursors stay owned by the window system and live as long as it does.
    virtual const CursorShape* systemCursor(SystemCursor kind) = 0;
    // A cursor from a picture (0xAARRGGBB, rows top to bottom) with its hot spot; null when the
    // platform cannot make one.
    virtual const CursorShape* createCursor(const uint32_t* argb, int width, int height, int hotX, int hotY) = 0;

protected:
    WindowSystem();
    // Moves native events into the queue (with push).  Waits at most `milliseconds` (negative:
    // no limit; 0: does not wait) when none are there.  Called on the window thread.
    virtual void pumpNative(int milliseconds) = 0;
    // Wakes a pumpNative that waits (called after a message was queued from another thread).
    virtual void wakeUp() = 0;
    // Called on the window thread when a window has been destroyed (free native resources).
    virtual void releaseNative(Window* w) = 0;

    // Takes ownership of a window made by createWindow.
    Window* addWindow(std::unique_ptr<Window> w);
    // Queues a message (any thread).
    void push(const Message& m);
    // Waits until the queue holds a message or `milliseconds` pass (negative: no limit).
    void waitQueued(int milliseconds);
    // The windows alive now.
    std::vector<Window*> liveWindows();

private:
    friend class Window;
    enum : int { kPresentCode = -1000, kPaintCode = -1001, kBoxCode = -1002, kRaiseCode = -1003 };
    struct BoxRequest;
    bool takeQueued(Message& m);     // false when the queue is empty
    // After a termination signal or an outside close: a Close message for the first window that
    // is not a message box, once, unless a modal loop runs (it ends first).
    void deliverOutsideClose();
    bool handleInternal(Message& m); // true when m was consumed by the system
    int nextTimerWait();             // ms to the next due timer (-1: none)
    bool takeDueTimer(Message& m);

    struct Timer {
        Window* window;
        int id;
        int period;
        uint32_t due;
    };

    std::thread::id windowThread;
    std::mutex queueLock;
    std::condition_variable queueSignal;
    std::deque<Message> queue;
    std::vector<Timer> timers;  // window thread only
    int modalDepth = 0;               // window thread only
    bool terminationDelivered = false;  // window thread only
    std::atomic<bool> outsideClose{false};
    std::mutex boxLock;  // guards boxes
    std::condition_variable boxDone;
    std::vector<std::shared_ptr<BoxRequest>> boxes;  // boxes asked for by other threads
    std::mutex windowsLock;
    std::vector<std::unique_ptr<Window>> windows;
};

// Windows-1252 text of a UTF-8 string: characters without a Windows-1252 byte are dropped.
std::string utf8ToWindows1252(const std::string& utf8);

// The character a key gives on a US keyboard layout without Ctrl (0: none), for window systems
// that have no keyboard layout of their own.  Return, Escape, Backspace and Tab give 13, 27, 8
// and 9, as desktop keyboards do.
int usLayoutCharacter(int key, unsigned mods);

}  // namespace platform
