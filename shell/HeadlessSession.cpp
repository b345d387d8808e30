/*
 * Drives a canvas on the headless window system from a single thread. The constructor builds frame
 * and canvas, shows them and pumps so the first paint runs before any input. Each input call
 * advances message time by gapMs, injects on the window, then settles: pump, let the canvas handle
 * its queue, pump again. frames runs canvas frames directly and then pumps. The destructor unwinds
 * in reverse, stopping the canvas before the window is destroyed and dropping the references
 * before the cursors and the window system go.
 */
#include "shell/HeadlessSession.h"

#include "shell/Cursor.h"

DEFINE_CLASS(SessionFrame, Frame)

SessionFrame::SessionFrame() = default;

void SessionFrame::onDestroy() {
    // The flag lets a test see the destruction; the posted quit ends the message loop.
    destroyed = true;
    if (window) window->system().postQuit(0);
}

HeadlessSession::HeadlessSession(Ref<GameCanvas> c, int width, int height, bool start)
    : ws(new platform::HeadlessWindowSystem()), frameRef(adopt(new SessionFrame())), canvasRef(std::move(c)) {
    Cursor::createStandardCursors();
    frameRef->create(nullptr, Rectangle(0, 0, width, height));
    if (canvasRef) {
        canvasRef->create(frameRef.get(), Rectangle(0, 0, width, height));
        // With threads off, canvas work happens only when the session calls processEvents or
        // runFrame.
        canvasRef->setThreadsEnabled(false);
    }
    frameRef->setVisible(true);
    if (canvasRef) {
        canvasRef->setVisible(true);
        canvasRef->requestFocus();
    }
    pump();  // the first paint makes the window graphics and the back buffer
    if (canvasRef && start) {
        canvasRef->start();
        // Dispatches the messages that starting produced.
        pump();
    }
}

HeadlessSession::~HeadlessSession() {
    if (canvasRef) {
        canvasRef->stop(0);
        canvasRef->destroy();
    }
    if (platform::Window* w = frameRef->getWindow()) ws->destroyWindow(w);
    // Dispatches the destruction messages while frame and canvas are still referenced.
    pump();
    canvasRef.reset();
    frameRef.reset();
    Cursor::releaseStandardCursors();
    ws.reset();
}

int HeadlessSession::pump() { return ws->pump([](const platform::Message& m) { dispatchMessage(m); }); }

void HeadlessSession::settle() {
    pump();
    // The second pump dispatches whatever handling the events posted.
    if (canvasRef) canvasRef->processEvents();
    pump();
}

void HeadlessSession::mouseMove(int x, int y) {
    ws->advance(uint32_t(gapMs));
    window().mouseMove(x, y);
    settle();
}

void HeadlessSession::mouseDown(int x, int y, int button, unsigned mods) {
    ws->advance(uint32_t(gapMs));
    window().buttonDown(x, y, button, mods);
    settle();
}

void HeadlessSession::mouseUp(int x, int y, int button, unsigned mods) {
    ws->advance(uint32_t(gapMs));
    window().buttonUp(x, y, button, mods);
    settle();
}

void HeadlessSession::click(int x, int y, int button, unsigned mods) {
    mouseDown(x, y, button, mods);
    mouseUp(x, y, button, mods);
}

void HeadlessSession::drag(int x0, int y0, int x1, int y1, int steps) {
    mouseDown(x0, y0);
    if (steps < 1) steps = 1;
    // Integer steps with the last move landing on the end point: 0 to 10 in 4 steps moves to 2, 5,
    // 7, 10. A steps value below 1 becomes one move straight to the end.
    for (int i = 1; i <= steps; ++i) mouseMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    mouseUp(x1, y1);
}

void HeadlessSession::pressKey(int key, unsigned mods) {
    ws->advance(uint32_t(gapMs));
    window().pressKey(key, mods);
    settle();
}

void HeadlessSession::type(const std::string& text) {
    ws->advance(uint32_t(gapMs));
    window().type(text);
    settle();
}

void HeadlessSession::frames(int n) {
    for (int i = 0; i < n; ++i)
        if (canvasRef) canvasRef->runFrame();
    pump();
}

// Keeps the low 24 bits and drops the top byte.
uint32_t HeadlessSession::pixel(int x, int y) { return window().screenPixel(x, y) & 0xFFFFFFu; }
