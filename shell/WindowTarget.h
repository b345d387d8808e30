#pragma once
// The frame buffer of one component's part of a platform window, for window graphics
// (GraphicsW): it lends the window's frame buffer moved to the component's corner and cut to its
// size, and hands the changed rectangles back to the window, which presents them (at once on
// the window thread, through a posted message from any other).
#include "gfx/FrameTarget.h"  // base class

namespace platform {
class Window;
}

class WindowTarget : public FrameTarget {
    DECLARE_CLASS(WindowTarget)
public:
    // The area (x, y, width, height) of the window's picture; the window must outlive the
    // target (platform windows stay valid until the window system is deleted).
    WindowTarget(platform::Window* window, int x, int y, int width, int height);

    bool lockFrame(FrameBuffer& out) override;
    void unlockFrame(const Rectangle* changed, int count) override;

    platform::Window* getWindow() const { return window; }

private:
    platform::Window* window;
    int x, y, width, height;  // cut to the picture at construction
};
