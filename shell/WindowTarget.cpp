/*
 * Lends one component's area of a window's frame buffer: the constructor clips the area to the
 * picture, lockFrame offsets the window's pixel pointer to its corner, and unlockFrame clips the
 * changed rectangles to the area and moves them to window coordinates before handing them back.
 */
#include "shell/WindowTarget.h"

#include <algorithm>
#include <vector>

#include "platform/Window.h"

DEFINE_CLASS(WindowTarget, FrameTarget)

WindowTarget::WindowTarget(platform::Window* w, int px, int py, int pw, int ph) : window(w) {
    int x0 = std::max(px, 0), y0 = std::max(py, 0);
    // Example: px 700 and pw 200 on an 800-pixel picture give x1 800 and width 100; with no
    // window, the area has no size.
    int x1 = w ? std::min(px + pw, w->pictureWidth()) : x0;
    int y1 = w ? std::min(py + ph, w->pictureHeight()) : y0;
    x = x0;
    y = y0;
    width = std::max(0, x1 - x0);
    height = std::max(0, y1 - y0);
    // Drawing coordinates start at the component's corner even when it pokes out to the left
    // or top; such a part is simply not drawn.
    if (px < 0 || py < 0) width = height = 0;
}

bool WindowTarget::lockFrame(FrameBuffer& out) {
    // An empty area, including one that starts left of or above the picture, lends nothing.
    if (!window || width <= 0 || height <= 0) return false;
    int stride = 0;
    uint32_t* p = window->lockFrame(stride);
    out.pixels = p + size_t(y) * size_t(stride) + size_t(x);
    out.width = width;
    out.height = height;
    out.stride = stride;
    return true;
}

void WindowTarget::unlockFrame(const Rectangle* changed, int count) {
    std::vector<platform::WindowRect> rects;
    for (int i = 0; i < count; ++i) {
        const Rectangle& c = changed[i];
        int x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
        int x1 = std::min(c.x + c.width, width), y1 = std::min(c.y + c.height, height);
        // Example: with x at 100, a changed rectangle (-5, 10, 20, 5) is cut to local columns
        // 0...15 and handed on as (100, y + 10, 15, 5); empty results are skipped.
        if (x1 > x0 && y1 > y0) rects.push_back(platform::WindowRect{x + x0, y + y0, x1 - x0, y1 - y0});
    }
    window->unlockFrame(rects.data(), int(rects.size()));
}
