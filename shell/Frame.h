#pragma once
// The top-level window: a Frame owns one platform window showing a picture of its client size,
// routes the window's messages to itself and its child components, paints them, and switches
// between windowed and full-screen display.  Full screen is a borderless window covering the
// screen (the display mode is never changed); the picture is scaled to it with its aspect kept.
//
// Besides the maximise command, Alt+Enter and F11 switch full screen on and off, as players of
// desktop games expect; they never reach the components.
#include <string>  // dropped files
#include "shell/Component.h"  // base class

namespace platform {
class CursorShape;
}

class Frame : public Component {
    DECLARE_CLASS(Frame)
public:
    Frame();  // client size 640 x 480
    ~Frame() override;

    void sizeChanged() override { repaint(); }
    // Fills with the background colour.
    void paintBackground(Graphics* g) override;
    // Creates the window, hidden: a picture of the rectangle's size (the client size when the
    // rectangle has none), centred in the work area (or full screen when the flag is set).  A
    // desktop whose depth is not 16, 24 or 32 bits clears the restore-display-mode flag.
    bool create(Component* parent, const Rectangle& r) override;
    platform::Window* getTopWindow() override { return window; }
    // Also the colour of the letterbox bars.
    void setBackground(const Color& c) override;
    void setVisible(bool v) override;
    bool isVisible() override;
    intptr_t windowProc(const platform::Message& m) override;

    // On: full screen, or the message box "Unable to switch to Fullscreen mode." titled
    // "Velmora Error" when the platform refuses.  Off: only when the restore-display-mode flag
    // is set or `forced`.  Nothing when already in the requested state.  Called off the window
    // thread, it posts itself to the window thread.
    virtual void setFullScreen(bool on, bool forced);
    // The player's own switch (F11, Alt+Enter): full screen on or off, not forced.
    virtual void toggleFullScreen() { setFullScreen(!fullScreen, false); }
    // Posts the private destroy message; the window is destroyed on the window thread.
    virtual void exitApplication();
    // The window was destroyed.
    virtual void onDestroy() = 0;
    // The user asked to close the window: destroys it.
    virtual void onClose();
    virtual void onActivate(bool active);
    // The window became visible again (true) or cannot be seen (minimised, unmapped, covered).
    virtual void onVisibility(bool) {}
    // A file was dropped on the window (its path, UTF-8).
    virtual void onFileDrop(const std::string&) {}
    virtual void setLocation(int x, int y);

    bool isFullScreen() const { return fullScreen; }
    int getClientWidth() const { return clientWidth; }
    int getClientHeight() const { return clientHeight; }
    void setResizable(bool r) { resizable = r; }
    bool isResizable() const { return resizable; }
    bool getRestoreDisplayMode() const { return restoreDisplayMode; }
    Component* getCaptureHolder() const { return captureHolder; }
    // The window was made at some time (it may have been destroyed since).
    bool wasCreated() const { return windowMade; }

    // Hands one message of this frame's window to the component it is for.
    void routeMessage(const platform::Message& m);
    // Paints the window's waiting update area: this frame outside its visible children, then
    // each visible child inside its own rectangle.
    void paintWindow();
    // Shows the pointer of the component under the pointer (or holding the capture).
    void updateCursor();
    // The deepest visible child at (x, y) (picture coordinates), or this frame.
    Component* componentAt(int x, int y);

protected:
    friend class Component;
    int clientWidth = 640, clientHeight = 480;
    std::atomic<bool> fullScreen{false};
    bool restoreDisplayMode = true;
    bool resizable = false;
    Component* captureHolder = nullptr;  // not counted; cleared when it lets go
    const platform::CursorShape* shownCursor = nullptr;
    bool cursorShown = false;  // shownCursor has been applied
    bool windowMade = false;
};

// Hands a message taken from the window system to its window's frame (window thread).
void dispatchMessage(const platform::Message& m);
// Runs the message loop of the current window system until the quit message; returns its exit
// code (0 when there is no window system).
int runMessageLoop();
