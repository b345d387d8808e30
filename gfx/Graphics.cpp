/*
 * Keeps a graphics' drawing state in device coordinates: colour, font, origin, draw mode, a
 * rectangular clip and an optional list of region boxes. It turns drawing calls into raster
 * operations. Most drawing methods follow one order: beginDraw gets the surface, and nothing is
 * drawn if it fails. clipBoxes then combines the clip, the region and the surface bounds. The
 * raster call draws, and endDraw receives the area that may have changed. User coordinates are
 * shifted by the origin in long long and clamped to int, so extreme values saturate instead of
 * wrapping.
 */
#include "gfx/Graphics.h"

#include <algorithm>             // min, max
#include <climits>               // INT_MIN, INT_MAX

#include "core/Rectangle.h"      // Point
#include "core/Region.h"         // setClip, getClip
#include "gfx/Font.h"            // text
#include "gfx/Polygon.h"         // polygons
#include "platform/FontFace.h"   // the face behind a font

DEFINE_CLASS(Graphics, Object)

namespace {

// This saturates: INT_MAX + 10 becomes INT_MAX.
int clampInt(long long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v); }

// (x, y, w, h) moved by the origin as a device box.
raster::Box deviceBox(int ox, int oy, int x, int y, int w, int h) {
    const long long x0 = (long long)x + ox, y0 = (long long)y + oy;
    return {clampInt(x0), clampInt(y0), clampInt(x0 + std::max(w, 0)), clampInt(y0 + std::max(h, 0))};
}

}  // namespace

// Halving the limits keeps x1 - x0 within int: INT_MAX/2 - INT_MIN/2 is exactly INT_MAX.
Graphics::Graphics() : clip{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2} {}

Graphics::~Graphics() = default;

// The previous mode is returned so the caller can restore it.
int Graphics::setDrawMode(int mode) {
    const int previous = drawMode;
    drawMode = mode;
    return previous;
}

// Narrows the rectangle clip and every region box, dropping boxes that become empty; clipping here
// only ever shrinks.
void Graphics::clipRect(int x, int y, int w, int h) {
    const raster::Box b = deviceBox(originX, originY, x, y, w, h);
    clip = raster::intersect(clip, b);
    if (hasRegion) {
        std::vector<raster::Box> kept;
        for (const raster::Box& r : region) {
            const raster::Box c = raster::intersect(r, b);
            if (!c.empty()) kept.push_back(c);
        }
        region.swap(kept);
    }
}

void Graphics::excludeClipRect(int x, int y, int w, int h) {
    const raster::Box b = deviceBox(originX, originY, x, y, w, h);
    // The first exclusion turns the current rectangle clip into a one-box region, or an empty one
    // if the clip is empty. raster::subtract then appends each box's remainder outside b.
    if (!hasRegion) {
        region.clear();
        if (!clip.empty()) region.push_back(clip);
        hasRegion = true;
    }
    std::vector<raster::Box> kept;
    for (const raster::Box& r : region) raster::subtract(r, b, kept);
    region.swap(kept);
}

// A null or handle-less region turns region clipping off and leaves the rectangle clip untouched.
// The rectangles are stored shifted by the current origin, so later origin changes do not move
// them.
void Graphics::setClip(const Region* r) {
    region.clear();
    hasRegion = false;
    if (!r || !r->hasHandle()) return;
    std::vector<Rectangle> rects;
    r->getRects(rects);
    for (const Rectangle& rect : rects) {
        const raster::Box b = deviceBox(originX, originY, rect.x, rect.y, rect.width, rect.height);
        if (!b.empty()) region.push_back(b);
    }
    hasRegion = true;
}

// Returns a new Region in user coordinates. With a surface, it is cut to the surface bounds;
// without one, the stored clip and region are used. endDraw gets an empty box because nothing was
// drawn.
Region* Graphics::getClip() {
    auto* r = new Region();
    auto add = [&](const raster::Box& b) {
        if (!b.empty()) r->addRect(b.x0 - originX, b.y0 - originY, b.x1 - b.x0, b.y1 - b.y0);
    };
    raster::Surface s;
    const bool have = beginDraw(s);
    raster::Clip boxes;
    if (have) {
        clipBoxes(s, true, boxes);
        endDraw(raster::Box());
        for (const raster::Box& b : boxes) add(b);
    } else if (hasRegion) {
        for (const raster::Box& b : region) add(raster::intersect(b, clip));
    } else {
        add(clip);
    }
    return r;
}

Rectangle Graphics::getClipBounds() {
    raster::Surface s;
    raster::Box b;
    if (beginDraw(s)) {
        raster::Clip boxes;
        clipBoxes(s, true, boxes);
        endDraw(raster::Box());
        b = boundsOf(boxes);
    } else {
        b = clip;
    }
    // When nothing is visible, an empty Rectangle is returned.
    if (b.empty()) return Rectangle();
    return Rectangle(b.x0 - originX, b.y0 - originY, b.x1 - b.x0, b.y1 - b.y0);
}

// Only the font reference is dropped.
void Graphics::dispose() {
    font.reset();
}

// The base is the clip cut to the surface. With useRegion false or no region, that single box is
// the whole result; otherwise each region box is cut to it.
void Graphics::clipBoxes(const raster::Surface& s, bool useRegion, raster::Clip& out) const {
    out.clear();
    const raster::Box base = raster::intersect(clip, {0, 0, s.width, s.height});
    if (base.empty()) return;
    if (!useRegion || !hasRegion) {
        out.push_back(base);
        return;
    }
    for (const raster::Box& r : region) {
        const raster::Box c = raster::intersect(r, base);
        if (!c.empty()) out.push_back(c);
    }
}

// An empty list gives a default Box.
raster::Box Graphics::boundsOf(const raster::Clip& boxes) {
    raster::Box b;
    bool first = true;
    for (const raster::Box& c : boxes) {
        if (first) {
            b = c;
            first = false;
        } else {
            b = {std::min(b.x0, c.x0), std::min(b.y0, c.y0), std::max(b.x1, c.x1), std::max(b.y1, c.y1)};
        }
    }
    return b;
}

void Graphics::copyStateTo(Graphics& other) const {
    other.color = color;
    other.font = font;
    other.originX = originX;
    other.originY = originY;
    other.drawMode = drawMode;
    other.clip = clip;
    other.hasRegion = hasRegion;
    // The region is copied by value, so later clip changes on either graphics stay separate.
    other.region = region;
}

void Graphics::drawBytes(const char* bytes, int count, int x, int y, const raster::Box* cut) {
    if (!bytes || count <= 0 || !font || !font->getFace()) return;
    raster::Surface s;
    if (!beginDraw(s)) return;
    raster::Clip boxes;
    clipBoxes(s, true, boxes);
    // cut further narrows the clip; drawText passes its rectangle here.
    if (cut) {
        raster::Clip kept;
        for (const raster::Box& b : boxes) {
            const raster::Box c = raster::intersect(b, *cut);
            if (!c.empty()) kept.push_back(c);
        }
        boxes.swap(kept);
    }
    platform::FontFace& face = *font->getFace();
    const long long px = (long long)x + originX, py = (long long)y + originY;
    int width = 0;
    if (!boxes.empty()) width = raster::text(s, boxes, face, bytes, count, clampInt(px), clampInt(py), color);
    const platform::FontFaceMetrics& m = face.metrics();
    // The changed area is an estimate padded on every side. With height 16 and maxCharWidth 12,
    // pad is 28, so it spans y - 44 to y + 44 around the baseline. endDraw still runs when no box
    // is left, pairing the successful beginDraw.
    const int pad = m.maxCharWidth + m.height;
    const raster::Box area{clampInt(px - pad), clampInt(py - m.height - pad), clampInt(px + width + pad),
                           clampInt(py + m.height + pad)};
    endDraw(raster::intersect(boundsOf(boxes), area));
}

void Graphics::drawString(const String& text, int x, int y) { drawBytes(text.c_str(), text.length(), x, y, nullptr); }

void Graphics::drawChars(const char* chars, int offset, int length, int x, int y) {
    if (!chars || offset < 0 || length <= 0) return;
    drawBytes(chars + offset, length, x, y, nullptr);
}

// When plotsLines is false, nothing is drawn.
void Graphics::drawLine(int x1, int y1, int x2, int y2) {
    if (!plotsLines()) return;
    // Every point of the line goes through plot (which adds the origin itself).
    long long x = x1, y = y1;
    const long long dx = std::llabs((long long)x2 - x1), dy = -std::llabs((long long)y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long long err = dx + dy;
    for (;;) {
        plot(int(x), int(y));
        if (x == x2 && y == y2) break;
        const long long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void Graphics::drawPolygon(const Polygon* polygon) {
    if (!polygon || polygon->npoints() == 0) return;
    raster::Surface s;
    if (!beginDraw(s)) return;
    raster::Clip boxes;
    clipBoxes(s, true, boxes);
    const int n = polygon->npoints();
    for (int i = 0; i < n; ++i) {
        // The modulo adds the closing edge from the last point back to the first; a single point
        // draws an edge to itself.
        const int j = (i + 1) % n;
        raster::line(s, boxes, clampInt((long long)polygon->xpoints[i] + originX),
                     clampInt((long long)polygon->ypoints[i] + originY), clampInt((long long)polygon->xpoints[j] + originX),
                     clampInt((long long)polygon->ypoints[j] + originY), color | 0xFF000000u);
    }
    endDraw(boundsOf(boxes));
}

// xs and ys must already be device coordinates.
void Graphics::fillPoints(const std::vector<double>& xs, const std::vector<double>& ys, uint32_t colour) {
    raster::Surface s;
    if (!beginDraw(s)) return;
    raster::Clip boxes;
    clipBoxes(s, true, boxes);
    raster::fillPolygon(s, boxes, xs, ys, colour);
    endDraw(boundsOf(boxes));
}

void Graphics::fillPolygon(const Polygon* polygon) {
    // Fewer than three points fills nothing.
    if (!polygon || polygon->npoints() < 3) return;
    std::vector<double> xs, ys;
    for (int i = 0; i < polygon->npoints(); ++i) {
        xs.push_back(double(polygon->xpoints[size_t(i)]) + originX);
        ys.push_back(double(polygon->ypoints[size_t(i)]) + originY);
    }
    fillPoints(xs, ys, color | 0xFF000000u);
}

void Graphics::drawText(const String& text, const Rectangle& r) {
    if (!font || !font->getFace() || text.length() == 0 || r.isEmpty()) return;
    platform::FontFace& face = *font->getFace();
    const char* bytes = text.c_str();
    const int n = text.length();
    int count = n;
    String shown;
    // Only text wider than the rectangle is shortened, and "..." is appended.
    if (raster::textWidth(face, bytes, n) > r.width) {
        // Cut at the last word boundary that leaves room for the ellipsis; a first word too
        // long for the rectangle is cut inside.
        const int ellipsis = raster::textWidth(face, "...", 3);
        int cut = -1;
        for (int i = n; i > 0; --i) {
            // A word end is a non-space followed by a space or by the end. With "Save game" too
            // wide but "Save..." fitting, cut is 4 and "Save..." is shown.
            if (bytes[i - 1] != ' ' && (i == n || bytes[i] == ' ')) {
                if (raster::textWidth(face, bytes, i) + ellipsis <= r.width) {
                    cut = i;
                    break;
                }
            }
        }
        // If no whole word fits, characters of the first word are taken while they fit. This can
        // be none, leaving only "...".
        if (cut < 0) {
            cut = 0;
            while (cut < n && bytes[cut] != ' ' && raster::textWidth(face, bytes, cut + 1) + ellipsis <= r.width) ++cut;
        }
        shown = String(bytes, 0, cut);
        shown.append("...");
        bytes = shown.c_str();
        count = shown.length();
    }
    const raster::Box box = deviceBox(originX, originY, r.x, r.y, r.width, r.height);
    // Adding the ascent puts the top of the text at r.y, and the rectangle also clips it.
    drawBytes(bytes, count, r.x, r.y + face.metrics().ascent, &box);
}

void Graphics::setFont(Font* f) { font = Ref<Font>(f); }

void Graphics::bezier(const Point* points, int count, int dx, int dy, double scale, std::vector<double>& xs,
                      std::vector<double>& ys) const {
    xs.clear();
    ys.clear();
    if (!points || count <= 0) return;
    // Bernstein form: sum of C(n, i) t^i (1 - t)^(n - i) P_i, n = count - 1.
    const int n = count - 1;
    // Entry n keeps its initial 1 because the recurrence stops before it. For n = 3, binom becomes
    // 1, 3, 3, 1.
    std::vector<double> binom(size_t(count), 1.0);
    for (int i = 1; i < n; ++i) binom[size_t(i)] = binom[size_t(i - 1)] * double(n - i + 1) / double(i);
    // This gives 51 points, t = 0, 1/50, ... 1; the last point is exactly P_n rather than the
    // summed value. With count 1, every point is P_0.
    const int steps = 50;
    for (int k = 0; k <= steps; ++k) {
        double px, py;
        if (k == steps) {
            px = points[n].x;
            py = points[n].y;
        } else {
            const double t = double(k) / steps;
            px = py = 0;
            for (int i = 0; i <= n; ++i) {
                double b = binom[size_t(i)];
                for (int j = 0; j < i; ++j) b *= t;
                for (int j = 0; j < n - i; ++j) b *= 1 - t;
                px += b * points[i].x;
                py += b * points[i].y;
            }
        }
        // Points are scaled first, then moved by (dx, dy) and the origin into device coordinates.
        xs.push_back(px * scale + dx + originX);
        ys.push_back(py * scale + dy + originY);
    }
}

void Graphics::drawCurve(const Point* points, int count, int dx, int dy, double scale) {
    std::vector<double> xs, ys;
    bezier(points, count, dx, dy, scale, xs, ys);
    if (xs.empty()) return;
    raster::Surface s;
    if (!beginDraw(s)) return;
    raster::Clip boxes;
    clipBoxes(s, true, boxes);
    // Doubles are limited to ±1e15 before the long long conversion, so huge or infinite values
    // convert predictably, and then they are clamped to int.
    auto toInt = [](double v) { return clampInt((long long)std::max(-1e15, std::min(1e15, v))); };
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        raster::line(s, boxes, toInt(xs[i]), toInt(ys[i]), toInt(xs[i + 1]), toInt(ys[i + 1]), color | 0xFF000000u);
    endDraw(boundsOf(boxes));
}

void Graphics::fillCurve(const Point* points, int count, double scale) {
    std::vector<double> xs, ys;
    bezier(points, count, 0, 0, scale, xs, ys);
    // The fill is opaque black rather than the current colour, with no offset.
    if (xs.size() >= 3) fillPoints(xs, ys, 0xFF000000u);
}
