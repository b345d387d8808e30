#pragma once
// A canvas on the headless window system, driven by the test alone: no display, no input or
// render thread, and no waiting for time.  Input goes through the same translation a user's
// does (window messages to Events, queued on the canvas); frames run the canvas's tick and
// flush; what reaches the screen can be read back.
//
//     HeadlessSession s(adopt(new MyCanvas()));   // frame 800 x 600, canvas shown and started
//     s.click(120, 300);                           // dispatched and handled (handleEvent)
//     s.frames(3);                                 // three ticks and flushes, presented
//     EXPECT_EQ(s.pixel(120, 300), 0x336699u);
//
// Everything runs on the constructing thread, which is the window thread.
#include <cstdint>  // pixels
#include <memory>   // the window system
#include <string>   // typed text

#include "core/Ref.h"                                 // the canvas and frame
#include "platform/headless/HeadlessWindowSystem.h"   // the window system
#include "shell/Frame.h"                              // base of the session's frame
#include "shell/GameCanvas.h"                         // the canvas

// The frame a session puts its canvas in: ends the message loop when destroyed.
class SessionFrame : public Frame {
    DECLARE_CLASS(SessionFrame)
public:
    SessionFrame();
    void onDestroy() override;
    bool destroyed = false;
};

class HeadlessSession {
public:
    // Creates the window system (installed as current), the standard cursors, a frame of
    // width x height with the canvas as a child covering it; shows both, gives the canvas the
    // focus and starts it without threads (unless `start` is false).
    explicit HeadlessSession(Ref<GameCanvas> canvas, int width = 800, int height = 600, bool start = true);
    // Stops and destroys the canvas, destroys the window, releases everything.
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    platform::HeadlessWindowSystem& system() { return *ws; }
    platform::HeadlessWindow& window() { return *ws->window(); }
    SessionFrame* frame() { return frameRef.get(); }
    GameCanvas* canvas() { return canvasRef.get(); }

    // Dispatches every waiting message; returns how many.
    int pump();
    // Dispatches every waiting message, then lets the canvas handle every queued event.
    void settle();
    // Input in canvas coordinates (the frame's picture coordinates when the canvas is at 0, 0),
    // each followed by settle().  Message times advance by `gapMs` before each.
    void mouseMove(int x, int y);
    void mouseDown(int x, int y, int button = platform::BUTTON_LEFT, unsigned mods = 0);
    void mouseUp(int x, int y, int button = platform::BUTTON_LEFT, unsigned mods = 0);
    void click(int x, int y, int button = platform::BUTTON_LEFT, unsigned mods = 0);
    // Press and drag from one point to another in `steps` moves, then release.
    void drag(int x0, int y0, int x1, int y1, int steps = 4);
    // A key pressed and released (platform key code, e.g. platform::KEY_LEFT or 'P').
    void pressKey(int key, unsigned mods = 0);
    // Characters typed.
    void type(const std::string& text);

    // n frames (tick and flush), then the presents are dispatched.
    void frames(int n = 1);
    // The screen pixel (0x00RRGGBB) at window coordinates.
    uint32_t pixel(int x, int y);

    int gapMs = 50;

private:
    std::unique_ptr<platform::HeadlessWindowSystem> ws;
    Ref<SessionFrame> frameRef;
    Ref<GameCanvas> canvasRef;
};
