/*
 * Draws on a window by locking its frame buffer for each operation and unlocking it with the area
 * to show. Each successful beginDraw is paired with endDraw, which unlocks and reports the changed
 * bounds. drawImage and fillRect walk the clip boxes (rectangle and region), write rows using the
 * buffer's stride, and collect the boxes they touched.
 */
#include "gfx/GraphicsW.h"

#include <algorithm>     // max
#include <climits>       // INT_MIN, INT_MAX

#include "gfx/Blend.h"   // copyRow, fillRow
#include "gfx/Image.h"   // drawImage

DEFINE_CLASS(GraphicsW, Graphics)

namespace {
// Saturates to int so that origin plus coordinate cannot wrap.
int clampInt(long long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v); }
}  // namespace

GraphicsW::GraphicsW(FrameTarget* t) : target(t) {}

GraphicsW::~GraphicsW() = default;

bool GraphicsW::beginDraw(raster::Surface& s) {
    if (!target) return false;
    FrameBuffer fb;
    if (!target->lockFrame(fb)) return false;
    // A buffer with no pixels, no size, or rows shorter than its width is released at once,
    // showing nothing.
    if (!fb.pixels || fb.width <= 0 || fb.height <= 0 || fb.stride < fb.width) {
        target->unlockFrame(nullptr, 0);
        return false;
    }
    s.pixels = fb.pixels;
    s.width = fb.width;
    s.height = fb.height;
    s.stride = fb.stride;
    s.transparent = false;
    return true;
}

void GraphicsW::endDraw(const raster::Box& changed) {
    // Nothing was touched, so the frame is unlocked without a rectangle to show.
    if (changed.empty()) {
        target->unlockFrame(nullptr, 0);
        return;
    }
    Rectangle r(changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0);
    target->unlockFrame(&r, 1);
}

bool GraphicsW::drawImage(Image* src, int x, int y) {
    if (!src || !src->isLoaded()) return false;
    // The source is marked platform-backed as it is copied to a window.
    src->makePlatformBitmap();
    raster::Surface s;
    if (!beginDraw(s)) return true;
    raster::Clip boxes;
    clipBoxes(s, true, boxes);
    const long long px = (long long)x + originX, py = (long long)y + originY;
    const int sw = src->getWidth(), sh = src->getHeight();
    const raster::Box area{clampInt(px), clampInt(py), clampInt(px + sw), clampInt(py + sh)};
    raster::Clip drawn;
    for (const raster::Box& b : boxes) {
        const raster::Box c = raster::intersect(b, area);
        if (c.empty()) continue;
        drawn.push_back(c);
        for (int row = c.y0; row < c.y1; ++row)
            blend::copyRow(s.row(row) + c.x0, src->pixels() + size_t(row - py) * size_t(sw) + size_t(c.x0 - px),
                           c.x1 - c.x0);
    }
    // The bounding box of all painted boxes is what gets shown; when none were painted, nothing
    // is.
    endDraw(boundsOf(drawn));
    return true;
}

Graphics* GraphicsW::create() {
    auto* g = new GraphicsW(target.get());
    copyStateTo(*g);
    return g;
}

void GraphicsW::dispose() {
    // After the base disposal the target reference is dropped too, so later drawing finds no
    // target and does nothing.
    Graphics::dispose();
    target.reset();
}

void GraphicsW::fillRect(int x, int y, int w, int h) {
    raster::Surface s;
    if (!beginDraw(s)) return;
    raster::Clip boxes;
    clipBoxes(s, true, boxes);
    const long long x0 = (long long)x + originX, y0 = (long long)y + originY;
    const raster::Box area{clampInt(x0), clampInt(y0), clampInt(x0 + std::max(w, 0)), clampInt(y0 + std::max(h, 0))};
    raster::Clip drawn;
    for (const raster::Box& b : boxes) {
        const raster::Box c = raster::intersect(b, area);
        if (c.empty()) continue;
        drawn.push_back(c);
        // Alpha is forced to 255; unlike image graphics, no tint applies.
        for (int row = c.y0; row < c.y1; ++row) blend::fillRow(s.row(row) + c.x0, c.x1 - c.x0, color | 0xFF000000u);
    }
    endDraw(boundsOf(drawn));
}
