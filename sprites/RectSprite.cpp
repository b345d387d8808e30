#include "sprites/RectSprite.h"

#include <vector>            // clip rectangles

#include "core/Class.h"      // DEFINE_CREATABLE_CLASS
#include "core/Region.h"     // the graphics' clip
#include "gfx/GraphicsI.h"   // the target image

DEFINE_CREATABLE_CLASS(RectSprite, Sprite)

RectSprite::RectSprite() = default;

bool RectSprite::configure(ImageArray& images, IntArray& params) {
    (void)images;
    x = coordAt(params, 0);
    y = coordAt(params, 1);
    width = coordAt(params, 2);
    height = coordAt(params, 3);
    color = uint32_t(paramAt(params, 4));
    if (params.size() >= 6) visible.store(params[5] != 0);
    if (params.size() >= 7) stipple = params[6] != 0;
    return true;
}

void RectSprite::setColor(uint32_t argb) {
    color = argb;
    invalidate();
}

void RectSprite::setStipple(bool on) {
    stipple = on;
    invalidate();
}

void RectSprite::setRect(int nx, int ny, int w, int h) {
    invalidate();
    x = nx;
    y = ny;
    width = w;
    height = h;
    invalidate();
}

void RectSprite::paint(Graphics* g) {
    if (!g || !isShown() || !g->instanceOf("GraphicsI")) return;
    Image* target = static_cast<GraphicsI*>(g)->getImage();
    if (!target || !target->isLoaded()) return;
    const uint32_t a = color >> 24;
    if (a == 0) return;
    int ox = 0, oy = 0;
    g->getOrigin(ox, oy);
    // The area to fill: the sprite's rectangle, cut to its own clip and to every rectangle of
    // the graphics' clip (so nothing outside the area being repainted is blended twice), in
    // the graphics' coordinates; then moved to the image and cut to it.
    Rectangle area = getBounds();
    Ref<Region> clipArea = adopt(g->getClip());
    std::vector<Rectangle> parts;
    clipArea->getRects(parts);
    const int tw = target->getWidth(), th = target->getHeight();
    uint32_t* px = target->pixels();
    for (Rectangle part : parts) {
        part.intersect(area);
        int x0 = part.x + ox, y0 = part.y + oy;
        int x1 = x0 + part.width, y1 = y0 + part.height;
        if (part.width <= 0 || part.height <= 0) continue;
        if (x0 < 0) x0 = 0;
        if (y0 < 0) y0 = 0;
        if (x1 > tw) x1 = tw;
        if (y1 > th) y1 = th;
        for (int row = y0; row < y1; ++row) {
            uint32_t* line = px + size_t(row) * size_t(tw);
            if (stipple) {
                // A checkerboard anchored at the rectangle's corner.
                const int rx = x + ox, ry = y + oy;
                int first = x0 + ((x0 - rx + row - ry) & 1);
                for (int c = first; c < x1; c += 2) line[c] = color;
            } else if (a == 255) {
                for (int c = x0; c < x1; ++c) line[c] = color;
            } else {
                const uint32_t inv = 256 - a;
                const uint32_t cr = (color >> 16) & 255, cg = (color >> 8) & 255, cb = color & 255;
                for (int c = x0; c < x1; ++c) {
                    const uint32_t p = line[c];
                    const uint32_t r = (cr * a + ((p >> 16) & 255) * inv) >> 8;
                    const uint32_t gg = (cg * a + ((p >> 8) & 255) * inv) >> 8;
                    const uint32_t b = (cb * a + (p & 255) * inv) >> 8;
                    line[c] = 0xFF000000u | (r << 16) | (gg << 8) | b;
                }
            }
        }
    }
}
