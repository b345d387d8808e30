/*
 * Draws straight into an Image's pixel array, with the image's width as the row stride. Each
 * operation moves its coordinates by the origin, clamps the result to int range and cuts it with
 * the clip before writing rows. Image blits go through blit, which picks either an opaque row copy
 * or the blender, driven by the blend state made on first request. fillRect and the pixel calls
 * write the array directly.
 */
#include "gfx/GraphicsI.h"

#include <algorithm>     // min, max
#include <climits>       // INT_MIN, INT_MAX

#include "gfx/Blend.h"   // the blender

DEFINE_CLASS(GraphicsI, Graphics)

namespace {
// Saturates a 64-bit sum to int so that origin plus coordinate cannot wrap; INT_MAX + 10 gives
// INT_MAX.
int clampInt(long long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v); }
}  // namespace

GraphicsI::GraphicsI(Image* img) : image(img) {
    if (image) clip = {0, 0, image->getWidth(), image->getHeight()};
    else clip = raster::Box();
}

GraphicsI::~GraphicsI() = default;

// Rows are packed in the image, so the stride equals the width.
bool GraphicsI::beginDraw(raster::Surface& s) {
    if (!image || !image->isLoaded()) return false;
    s.pixels = image->pixels();
    s.width = image->getWidth();
    s.height = image->getHeight();
    s.stride = s.width;
    s.transparent = image->hasTransparency();
    return true;
}

// Any non-empty change marks the image platform-backed, which can later select the opaque-copy
// path of drawImage.
void GraphicsI::endDraw(const raster::Box& changed) {
    // Text and outlines are drawn "through the platform": the image is platform-backed now.
    if (!changed.empty()) image->makePlatformBitmap();
}

FancyHelper* GraphicsI::getFancy() {
    // Made on first request; until then fillRect uses the plain colour and blit uses level 128
    // with no tint.
    if (!fancy) fancy = adopt(new FancyHelper());
    return fancy.get();
}

bool GraphicsI::blit(Image* src, int x, int y, bool shadowOnly) {
    if (!src || !src->isLoaded()) return false;
    raster::Surface s;
    if (!beginDraw(s)) return false;
    raster::Clip boxes;
    clipBoxes(s, true, boxes);
    const long long dx = (long long)x + originX, dy = (long long)y + originY;
    const int sw = src->getWidth(), sh = src->getHeight();
    const uint32_t* sp = src->pixels();

    // Runs `fn(dstRow, srcRow, n)` over the source placed at (px, py), inside every clip box.
    auto each = [&](long long px, long long py, auto&& fn) {
        // The cut box c stays inside this area, so row - py and c.x0 - px index within the
        // source's rows and columns.
        const raster::Box area{clampInt(px), clampInt(py), clampInt(px + sw), clampInt(py + sh)};
        for (const raster::Box& b : boxes) {
            const raster::Box c = raster::intersect(b, area);
            if (c.empty()) continue;
            const int n = c.x1 - c.x0;
            for (int row = c.y0; row < c.y1; ++row)
                fn(s.row(row) + c.x0, sp + size_t(row - py) * size_t(sw) + size_t(c.x0 - px), n);
        }
    };

    // Opaque copy needs normal mode, no shadow, no source alpha and both images platform-backed;
    // level and tint are then ignored.
    if (!shadowOnly && drawMode != 1 && !src->hasTransparency() && src->isPlatformBacked() &&
        image->isPlatformBacked()) {
        each(dx, dy, [](uint32_t* d, const uint32_t* sr, int n) { blend::copyRow(d, sr, n); });
        return true;
    }

    FancyHelper* f = fancy.get();
    if (f) {
        f->srcPixels = sp;
        f->srcWidth = sw;
        f->srcHeight = sh;
        f->srcStride = sw;
    }
    const int level = f ? f->level : 128;
    // A level of 0 or below draws nothing yet still reports success.
    if (level <= 0) return true;
    // The shadow pass runs first, at the shadow offset, so the image pass then lies over it;
    // drawImageShadow stops after it.
    if (shadowOnly || (f && f->shadow)) {
        const long long ox = f ? f->shadowX : 0, oy = f ? f->shadowY : 0;
        each(dx + ox, dy + oy, [level](uint32_t* d, const uint32_t* sr, int n) { blend::shadowRow(d, sr, n, level); });
        if (shadowOnly) return true;
    }
    blend::Params p;
    p.level = level;
    if (f) {
        p.red = f->red;
        p.green = f->green;
        p.blue = f->blue;
    }
    // Mode 1 selects additive blending; the target's own transparency flag is passed to the
    // blender too.
    p.additive = drawMode == 1;
    p.destTransparent = image->hasTransparency();
    each(dx, dy, [&p](uint32_t* d, const uint32_t* sr, int n) { blend::row(d, sr, n, p); });
    return true;
}

bool GraphicsI::drawImage(Image* src, int x, int y) { return blit(src, x, y, false); }

bool GraphicsI::drawImageShadow(Image* src, int x, int y) { return blit(src, x, y, true); }

void GraphicsI::plot(int x, int y) { plotColor(x, y, color | 0xFF000000u); }

void GraphicsI::plotColor(int x, int y, uint32_t argb) {
    if (!image || !image->isLoaded()) return;
    const long long px = (long long)x + originX, py = (long long)y + originY;
    // Only the clip rectangle and the image bounds apply here; the clip region is not consulted.
    if (px < std::max(0, clip.x0) || py < std::max(0, clip.y0) || px >= std::min(image->getWidth(), clip.x1) ||
        py >= std::min(image->getHeight(), clip.y1))
        return;
    uint32_t& d = image->pixels()[size_t(py) * size_t(image->getWidth()) + size_t(px)];
    const uint32_t a = argb >> 24;
    if (a == 255) {
        d = argb;
        return;
    }
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        const int dc = int((d >> sh) & 255), cc = int((argb >> sh) & 255);
        // Each channel moves toward the colour by alpha / 256: dest 0, colour 200, alpha 128 gives
        // 0 + 200 * 128 / 256 = 100.
        out |= uint32_t(dc + (cc - dc) * int(a) / 256) << sh;
    }
    d = out;
}

uint32_t GraphicsI::getPixel(int x, int y) {
    if (!image || !image->isLoaded()) return 0;
    const long long px = (long long)x + originX, py = (long long)y + originY;
    // Only the image bounds apply; the clip does not limit reads.
    if (px < 0 || py < 0 || px >= image->getWidth() || py >= image->getHeight()) return 0;
    return image->pixels()[size_t(py) * size_t(image->getWidth()) + size_t(px)];
}

Graphics* GraphicsI::create() {
    auto* g = new GraphicsI(image.get());
    copyStateTo(*g);
    // The new graphics gets its own blend state with the same level, tint and shadow settings, so
    // later changes to one do not reach the other.
    if (fancy) {
        FancyHelper* f = g->getFancy();
        f->setBlend(fancy->level, fancy->red, fancy->green, fancy->blue);
        f->shadow = fancy->shadow;
        f->shadowX = fancy->shadowX;
        f->shadowY = fancy->shadowY;
    }
    return g;
}

void GraphicsI::fillRect(int x, int y, int w, int h) {
    raster::Surface s;
    if (!beginDraw(s)) return;
    const long long x0 = (long long)x + originX, y0 = (long long)y + originY;
    // A negative width or height gives an empty box rather than a reversed one.
    const raster::Box area{clampInt(x0), clampInt(y0), clampInt(x0 + std::max(w, 0)), clampInt(y0 + std::max(h, 0))};
    const raster::Box c = raster::intersect(raster::intersect(area, clip), {0, 0, s.width, s.height});
    if (c.empty()) return;
    const uint32_t colour = fancy ? fancy->tint(color) : (color | 0xFF000000u);
    // Full-width rows are contiguous because the stride equals the width, so one call fills them
    // all: width 100, rows 10 to 20 fill 1000 words from row 10.
    if (c.x0 == 0 && c.x1 == s.width) {
        blend::fillRow(s.row(c.y0), (c.y1 - c.y0) * s.width, colour);
        return;
    }
    for (int row = c.y0; row < c.y1; ++row) blend::fillRow(s.row(row) + c.x0, c.x1 - c.x0, colour);
}
