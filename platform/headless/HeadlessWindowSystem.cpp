/*
 * Runs the program's window code without a display, for tests. On every present, each
 * HeadlessWindow scales the frame buffer into its own screen buffer and logs the rectangles.
 * Injected user actions become messages stamped with the system's settable clock and pushed onto
 * the system's queue. The constructor installs the system and a message-box recorder, and the
 * destructor restores both. Output size follows the windowed size, or the system's screen size in
 * full screen; each change reallocates the screen buffer and calls presentAll.
 */
#include "platform/headless/HeadlessWindowSystem.h"

#include <algorithm>

namespace platform {

namespace {

// A cursor with no native handle: it records only whether it is a system cursor and of which kind,
// so systemCursor can find it again.
class HeadlessCursor : public CursorShape {
public:
    HeadlessCursor(bool sys, SystemCursor k) : sys(sys), kind(k) {}
    bool isSystem() const override { return sys; }
    SystemCursor systemKind() const override { return kind; }
private:
    bool sys;
    SystemCursor kind;
};

}  // namespace

// ---------------------------------------------------------------- HeadlessWindow

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& s, int pw, int ph, bool res)
    : Window(s, pw, ph, res), hs(s), outW(picW), outH(picH), windowedW(picW), windowedH(picH) {
    // The screen buffer starts at the picture size, every pixel zero.
    resizeScreen();
}

void HeadlessWindow::resizeScreen() {
    // The size_t casts keep the product from overflowing int; earlier content is discarded until
    // the next present writes it.
    screenBuf.assign(size_t(outW) * size_t(outH), 0u);
}

uint32_t HeadlessWindow::screenPixel(int x, int y) const {
    // Coordinates outside the output read as 0 instead of indexing past the buffer.
    if (x < 0 || y < 0 || x >= outW || y >= outH) return 0;
    return screenBuf[size_t(y) * size_t(outW) + size_t(x)];
}

uint32_t HeadlessWindow::framePixel(int x, int y) {
    if (x < 0 || y < 0 || x >= picW || y >= picH) return 0;
    int stride;
    // The frame is read through the lock so its stride is honoured; the unlock passes no
    // rectangles, since nothing was written.
    uint32_t* p = lockFrame(stride);
    uint32_t v = p[size_t(y) * size_t(stride) + size_t(x)];
    unlockFrame(nullptr, 0);
    return v;
}

void HeadlessWindow::setWindowedOutputSize(int width, int height) {
    // Sizes below 1 are clamped, so (0, -5) becomes 1×1. In full screen only the remembered size
    // changes, and setFullScreen(false) applies it later.
    windowedW = std::max(1, width);
    windowedH = std::max(1, height);
    if (!fullScreen) {
        outW = windowedW;
        outH = windowedH;
        resizeScreen();
        presentAll();
    }
}

void HeadlessWindow::getOutputSize(int& width, int& height) const {
    width = outW;
    height = outH;
}

void HeadlessWindow::presentRects(const std::vector<WindowRect>& rects, const Letterbox& box, bool bars) {
    Present p;
    p.picture = rects;
    p.bars = bars;
    // The bars are painted first, into the same buffer with row length outW, then each picture
    // rectangle is scaled over them.
    if (bars) fillBars(box, barColour(), screenBuf.data(), outW);
    for (const WindowRect& r : rects) {
        scalePicture(box, framePixels(), picW, r, screenBuf.data(), outW);
        p.output.push_back(pictureToOutput(box, r));
    }
    // Once kPresentLogLimit entries are held, the oldest is dropped before the new one is added,
    // so the log never grows past the limit.
    if (presents.size() >= kPresentLogLimit) presents.pop_front();
    presents.push_back(std::move(p));
}

void HeadlessWindow::show(bool visible) {
    // Only a change of visibility matters; becoming shown repaints the whole output.
    if (visible == shown) return;
    shown = visible;
    if (shown) presentAll();
}

void HeadlessWindow::setIcon(const uint32_t* argb, int width, int height) {
    iconW = width;
    iconPixels.assign(argb, argb + size_t(width) * size_t(height));
}

bool HeadlessWindow::setFullScreen(bool on) {
    if (on == fullScreen) return true;
    // Turning full screen on fails when the system's allowFullScreen is false; turning it off
    // never fails.
    if (on && !hs.allowFullScreen) return false;
    fullScreen = on;
    outW = on ? hs.screenWidth : windowedW;
    outH = on ? hs.screenHeight : windowedH;
    resizeScreen();
    presentAll();
    return true;
}

void HeadlessWindow::minimize() {
    // A second minimize queues no second Minimized message until userRestore clears the flag.
    if (minimized) return;
    minimized = true;
    Message m;
    m.type = MessageType::Minimized;
    queue(m);
}

bool HeadlessWindow::getMousePosition(int& x, int& y) {
    x = mouseX;
    y = mouseY;
    // The position is the one last given by injected mouse input, already in picture coordinates.
    return true;
}

bool HeadlessWindow::takeFocus() {
    // Only a shown window can take focus; a hidden one loses it and returns false.
    focused = shown;
    return focused;
}

void HeadlessWindow::queue(Message m) {
    // Every injected message is tagged with this window and the clock's current value.
    m.window = this;
    m.time = hs.now();
    hs.push(m);
}

void HeadlessWindow::mouseMove(int x, int y, unsigned mods) {
    mouseX = x;
    mouseY = y;
    Message m;
    m.type = MessageType::MouseMove;
    m.x = x;
    m.y = y;
    m.mods = mods;
    queue(m);
}

void HeadlessWindow::buttonDown(int x, int y, int button, unsigned mods) {
    mouseX = x;
    mouseY = y;
    Message m;
    m.type = MessageType::ButtonDown;
    m.x = x;
    m.y = y;
    m.button = button;
    m.mods = mods;
    queue(m);
}

void HeadlessWindow::buttonUp(int x, int y, int button, unsigned mods) {
    mouseX = x;
    mouseY = y;
    Message m;
    m.type = MessageType::ButtonUp;
    m.x = x;
    m.y = y;
    m.button = button;
    m.mods = mods;
    queue(m);
}

void HeadlessWindow::click(int x, int y, int button, unsigned mods) {
    buttonDown(x, y, button, mods);
    // Both messages get the same time, since nothing advances the clock between them.
    buttonUp(x, y, button, mods);
}

void HeadlessWindow::mouseAtOutput(MessageType type, int ox, int oy, int button, unsigned mods) {
    int px, py;
    // The output point is mapped back through the current letterbox, so the message and the stored
    // position are in picture coordinates like other injected input.
    outputToPicture(letterbox(), ox, oy, px, py);
    mouseX = px;
    mouseY = py;
    Message m;
    m.type = type;
    m.x = px;
    m.y = py;
    m.button = button;
    m.mods = mods;
    queue(m);
}

void HeadlessWindow::keyDown(int key, unsigned mods) {
    // The key serves as both key code and scancode; ch is 0 when the US layout gives no character.
    int ch = usLayoutCharacter(key, mods);
    Message m;
    m.type = MessageType::KeyDown;
    m.key = key;
    m.scancode = key;
    m.mods = mods;
    m.ch = ch;
    m.makesText = ch != 0;
    queue(m);
    // With Ctrl or Alt held, the KeyDown still carries ch and makesText, but no Char follows it.
    if (ch != 0 && !(mods & (MOD_CTRL | MOD_ALT))) {
        Message c;
        c.type = MessageType::Char;
        c.ch = ch;
        c.mods = mods;
        queue(c);
    }
}

void HeadlessWindow::keyUp(int key, unsigned mods) {
    Message m;
    m.type = MessageType::KeyUp;
    m.key = key;
    m.scancode = key;
    m.mods = mods;
    queue(m);
}

void HeadlessWindow::pressKey(int key, unsigned mods) {
    keyDown(key, mods);
    keyUp(key, mods);
}

void HeadlessWindow::type(const std::string& text, unsigned mods) {
    // Each byte becomes one Char message, read as unsigned so bytes above 0x7F stay positive.
    for (unsigned char c : text) {
        Message m;
        m.type = MessageType::Char;
        m.ch = c;
        m.mods = mods;
        queue(m);
    }
}

void HeadlessWindow::requestClose() {
    Message m;
    m.type = MessageType::Close;
    queue(m);
}

void HeadlessWindow::activate(bool active) {
    focused = active;
    // The CaptureLost message is queued before Activate(0), so it is dispatched first.
    if (!active && captured) loseCapture();
    Message m;
    m.type = MessageType::Activate;
    m.code = active ? 1 : 0;
    queue(m);
}

void HeadlessWindow::userMinimize() { minimize(); }

void HeadlessWindow::userRestore() {
    if (!minimized) return;
    minimized = false;
    Message m;
    m.type = MessageType::Restored;
    queue(m);
}

void HeadlessWindow::userMaximize() {
    Message m;
    m.type = MessageType::MaximizeRequest;
    queue(m);
}

void HeadlessWindow::loseCapture() {
    if (!captured) return;
    captured = false;
    Message m;
    m.type = MessageType::CaptureLost;
    m.x = mouseX;
    m.y = mouseY;
    queue(m);
}

// ---------------------------------------------------------------- HeadlessWindowSystem

HeadlessWindowSystem::HeadlessWindowSystem() {
    // The destructor undoes these two steps in reverse order.
    install(this);
    previousPresenter = setMessageBoxPresenter([this](const std::string& title, const std::string& text) {
        // Message boxes may come from any thread, so the list is guarded by boxLock; messageBoxes
        // copies it under the same lock.
        std::lock_guard<std::mutex> hold(boxLock);
        boxes.push_back(Box{title, text});
    });
}

HeadlessWindowSystem::~HeadlessWindowSystem() {
    setMessageBoxPresenter(std::move(previousPresenter));
    install(nullptr);
}

std::vector<HeadlessWindowSystem::Box> HeadlessWindowSystem::messageBoxes() {
    std::lock_guard<std::mutex> hold(boxLock);
    return boxes;
}

Window* HeadlessWindowSystem::createWindow(int pictureWidth, int pictureHeight, bool resizable) {
    return addWindow(std::unique_ptr<Window>(new HeadlessWindow(*this, pictureWidth, pictureHeight, resizable)));
}

HeadlessWindow* HeadlessWindowSystem::window(int index) {
    std::vector<Window*> all = liveWindows();
    if (index < 0 || size_t(index) >= all.size()) return nullptr;
    // The static_cast holds because createWindow here makes only HeadlessWindows.
    return static_cast<HeadlessWindow*>(all[size_t(index)]);
}

HeadlessWindow* HeadlessWindowSystem::window() { return window(0); }

const CursorShape* HeadlessWindowSystem::systemCursor(SystemCursor kind) {
    // Each system cursor kind is made once and then reused; all cursors stay owned by the system.
    for (auto& c : cursors)
        if (c->isSystem() && c->systemKind() == kind) return c.get();
    cursors.emplace_back(new HeadlessCursor(true, kind));
    return cursors.back().get();
}

const CursorShape* HeadlessWindowSystem::createCursor(const uint32_t* argb, int width, int height, int, int) {
    if (!argb || width <= 0 || height <= 0) return nullptr;
    // The pixels and hot spot are not kept: a custom cursor is only a distinct object marked
    // non-system.
    cursors.emplace_back(new HeadlessCursor(false, SystemCursor::Arrow));
    return cursors.back().get();
}

void HeadlessWindowSystem::pumpNative(int milliseconds) {
    // Injected input is queued directly; there is nothing native to fetch.  A wait is a wait
    // for another thread's post.
    if (milliseconds != 0) waitQueued(milliseconds);
}

void HeadlessWindowSystem::releaseNative(Window* w) {
    HeadlessWindow* hw = static_cast<HeadlessWindow*>(w);
    // Releasing a window only clears its shown and capture flags.
    hw->shown = false;
    hw->captured = false;
}

}  // namespace platform
