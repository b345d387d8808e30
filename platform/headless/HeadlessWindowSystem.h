#pragma once
// The window system without a display, for tests.  Windows keep a screen buffer the test can
// read; the test injects the input a user would make and pumps the message loop itself; the
// latest presents are logged.  Nothing here waits for time to pass: message times come from a
// clock the test sets (now / advance), so double clicks and the like are deterministic.
//
// Typical use (all on the test's thread, which is the window thread):
//     platform::HeadlessWindowSystem ws;            // installs itself as the current system
//     ... create the frame and canvas ...
//     ws.window()->click(100, 200);                 // queued like real input
//     dispatch every message with ws.peekMessage(m) ...
//     EXPECT_EQ(ws.window()->screenPixel(100, 200), 0xFF0000u);
#include <cstddef>  // the log's bound
#include <deque>    // the present log
#include <string>   // titles, message boxes
#include <vector>   // rectangles, pixels

#include "platform/MessageBox.h"  // the recorder
#include "platform/Window.h"      // base classes

namespace platform {

class HeadlessWindowSystem;

class HeadlessWindow : public Window {
public:
    // --- what the window shows ---
    // The screen pixel (0x00RRGGBB) at output coordinates.
    uint32_t screenPixel(int x, int y) const;
    // The frame buffer pixel at picture coordinates.
    uint32_t framePixel(int x, int y);
    const std::vector<uint32_t>& screen() const { return screenBuf; }
    // The presents since the last clearPresentLog, oldest first: the picture rectangles given, and
    // the output rectangles written.  Only the latest kPresentLogLimit are kept, so that a session
    // that runs for hours (a robot playing level after level) does not hold every frame it showed.
    struct Present {
        std::vector<WindowRect> picture;
        std::vector<WindowRect> output;
        bool bars;
    };
    static constexpr std::size_t kPresentLogLimit = 1024;
    const std::deque<Present>& presentLog() const { return presents; }
    void clearPresentLog() { presents.clear(); }
    const std::string& title() const { return titleText; }
    int iconWidth() const { return iconW; }
    const std::vector<uint32_t>& icon() const { return iconPixels; }
    const CursorShape* cursor() const { return currentCursor; }
    bool cursorHidden() const { return currentCursor == nullptr; }
    bool hasFocus() const { return focused; }
    // Resizes the windowed output (as a user dragging the border of a resizable window would).
    void setWindowedOutputSize(int width, int height);

    // --- input a user would make (picture coordinates; queued, not dispatched) ---
    void mouseMove(int x, int y, unsigned mods = 0);
    void buttonDown(int x, int y, int button = BUTTON_LEFT, unsigned mods = 0);
    void buttonUp(int x, int y, int button = BUTTON_LEFT, unsigned mods = 0);
    // buttonDown and buttonUp at the same place.
    void click(int x, int y, int button = BUTTON_LEFT, unsigned mods = 0);
    // A mouse message at output (screen) coordinates, mapped through the letterbox.
    void mouseAtOutput(MessageType type, int ox, int oy, int button = 0, unsigned mods = 0);
    // A key pressed: KeyDown (and the Char a US keyboard makes unless Ctrl or Alt is held).
    void keyDown(int key, unsigned mods = 0);
    void keyUp(int key, unsigned mods = 0);
    // keyDown then keyUp.
    void pressKey(int key, unsigned mods = 0);
    // Characters typed (Char messages only), Windows-1252 bytes.
    void type(const std::string& text, unsigned mods = 0);
    // Window-manager events.
    void requestClose();
    void activate(bool active);
    void userMinimize();
    void userRestore();
    void userMaximize();
    // Another program takes the mouse while the window holds the capture.
    void loseCapture();

    // Window operations.
    void show(bool visible) override;
    bool isShown() const override { return shown; }
    void setTitle(const std::string& text1252) override { titleText = text1252; }
    void setIcon(const uint32_t* argb, int width, int height) override;
    bool setFullScreen(bool on) override;
    bool isFullScreen() const override { return fullScreen; }
    void minimize() override;
    bool isMinimized() const override { return minimized; }
    void centre() override { ++centreCount; }
    void setPosition(int x, int y) override { posX = x; posY = y; }
    void startResize() override { ++resizeStarts; }
    void setCursor(const CursorShape* c) override { currentCursor = c; }
    void captureMouse(bool on) override { captured = on; }
    bool hasCapture() const override { return captured; }
    bool getMousePosition(int& x, int& y) override;
    bool takeFocus() override;
    void getOutputSize(int& width, int& height) const override;

    int centreCount = 0;
    int resizeStarts = 0;
    int posX = 0, posY = 0;

protected:
    void presentRects(const std::vector<WindowRect>& rects, const Letterbox& box, bool bars) override;

private:
    friend class HeadlessWindowSystem;
    HeadlessWindow(HeadlessWindowSystem& sys, int pw, int ph, bool resizable);
    void resizeScreen();
    void queue(Message m);

    HeadlessWindowSystem& hs;
    std::vector<uint32_t> screenBuf;
    int outW, outH;              // current output size
    int windowedW, windowedH;    // output size when not full screen
    std::deque<Present> presents;    // the latest presents, at most kPresentLogLimit
    std::string titleText;
    std::vector<uint32_t> iconPixels;
    int iconW = 0;
    const CursorShape* currentCursor = nullptr;
    bool shown = false, fullScreen = false, minimized = false, captured = false, focused = false;
    int mouseX = 0, mouseY = 0;
};

class HeadlessWindowSystem : public WindowSystem {
public:
    // Installs itself as the current window system (and its message-box recorder); the
    // destructor uninstalls both.
    HeadlessWindowSystem();
    ~HeadlessWindowSystem() override;

    Window* createWindow(int pictureWidth, int pictureHeight, bool resizable) override;
    // The first window made (null before), as its headless type.
    HeadlessWindow* window();
    HeadlessWindow* window(int index);

    // Takes and hands every waiting message to `dispatch`, until none is left.  Returns the
    // number dispatched.  A quit message stops the pump (quitCode tells it came).
    template <class F>
    int pump(F&& dispatch) {
        int n = 0;
        Message m;
        while (peekMessage(m)) {
            ++n;
            if (m.type == MessageType::Quit) {
                quitSeen = true;
                quitCode = m.code;
                break;
            }
            dispatch(m);
        }
        return n;
    }

    // The clock of message times, in milliseconds.
    uint32_t now() const { return clock; }
    void advance(uint32_t ms) { clock += ms; }

    // The desktop as the program sees it.
    int depth = 32;
    WindowRect work{0, 0, 1280, 984};
    int screenWidth = 1600, screenHeight = 1200;  // the output size in full screen
    int doubleClick = 500;
    bool allowFullScreen = true;  // false: setFullScreen(true) is refused

    // Message boxes shown (from any thread) while this system was installed.
    struct Box {
        std::string title, text;
    };
    std::vector<Box> messageBoxes();

    bool quitSeen = false;
    int quitCode = 0;

    int desktopDepth() override { return depth; }
    WindowRect workArea() override { return work; }
    int doubleClickTime() override { return doubleClick; }
    const CursorShape* systemCursor(SystemCursor kind) override;
    const CursorShape* createCursor(const uint32_t* argb, int width, int height, int hotX, int hotY) override;

protected:
    void pumpNative(int milliseconds) override;
    void wakeUp() override {}
    void releaseNative(Window* w) override;

private:
    friend class HeadlessWindow;
    uint32_t clock = 100000;
    std::mutex boxLock;
    std::vector<Box> boxes;
    std::vector<std::unique_ptr<CursorShape>> cursors;
    MessageBoxPresenter previousPresenter;
};

}  // namespace platform
