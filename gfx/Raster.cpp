/*
 * Draws into a borrowed pixel surface, kept inside a clip made of disjoint boxes. fillSpan and
 * plot check each box, and line, fillPolygon and text are built on them. Polygons are filled row
 * by row from edge crossings at pixel centres. Text glyphs are blended by coverage, with a full
 * "over" on surfaces whose alpha matters.
 */
#include "gfx/Raster.h"

#include <algorithm>  // sort, min, max
#include <cmath>      // floor, ceil
#include <cstdlib>    // abs

#include "platform/FontFace.h"  // glyph images

namespace raster {

Box intersect(const Box& a, const Box& b) {
    Box r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // A non-overlapping result is reset to the all-zero box, so every empty result compares the
    // same.
    if (r.empty()) r = Box();
    return r;
}

void subtract(const Box& a, const Box& cut, std::vector<Box>& out) {
    const Box c = intersect(a, cut);
    if (c.empty()) {
        if (!a.empty()) out.push_back(a);
        return;
    }
    // The pieces never overlap: the top and bottom bands span a's full width, and the side pieces
    // cover only the cut's rows. For a = [0,10)x[0,10) and cut = [3,6)x[4,8) this gives
    // [0,10)x[0,4), [0,3)x[4,8), [6,10)x[4,8) and [0,10)x[8,10).
    if (a.y0 < c.y0) out.push_back({a.x0, a.y0, a.x1, c.y0});
    if (a.x0 < c.x0) out.push_back({a.x0, c.y0, c.x0, c.y1});
    if (c.x1 < a.x1) out.push_back({c.x1, c.y0, a.x1, c.y1});
    if (c.y1 < a.y1) out.push_back({a.x0, c.y1, a.x1, a.y1});
}

void fillSpan(const Surface& s, const Clip& clip, int y, int x0, int x1, uint32_t colour) {
    for (const Box& b : clip) {
        // The span is clipped against each box in turn; because the boxes are disjoint, no pixel
        // is written twice.
        if (y < b.y0 || y >= b.y1) continue;
        const int a = std::max(x0, b.x0), e = std::min(x1, b.x1);
        uint32_t* row = s.row(y);
        for (int x = a; x < e; ++x) row[x] = colour;
    }
}

void plot(const Surface& s, const Clip& clip, int x, int y, uint32_t colour) {
    for (const Box& b : clip) {
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) {
            s.row(y)[x] = colour;
            // The boxes are disjoint, so the first hit is the only one.
            return;
        }
    }
}

void line(const Surface& s, const Clip& clip, int x1, int y1, int x2, int y2, uint32_t colour) {
    // Bresenham, in 64-bit so that far-off ends cannot overflow.
    long long x = x1, y = y1;
    const long long dx = std::llabs((long long)x2 - x1), dy = -std::llabs((long long)y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long long err = dx + dy;
    // Skip a line that misses every clip box's bounds at once.
    Box bounds;
    bool first = true;
    for (const Box& b : clip) {
        if (first) bounds = b, first = false;
        else bounds = {std::min(bounds.x0, b.x0), std::min(bounds.y0, b.y0), std::max(bounds.x1, b.x1),
                       std::max(bounds.y1, b.y1)};
    }
    if (first) return;
    if (std::max(x1, x2) < bounds.x0 || std::min(x1, x2) >= bounds.x1 || std::max(y1, y2) < bounds.y0 ||
        std::min(y1, y2) >= bounds.y1)
        return;
    for (;;) {
        // Points outside the union of the boxes skip the per-box search in plot, but the loop
        // still walks on to the far end.
        if (x >= bounds.x0 && x < bounds.x1 && y >= bounds.y0 && y < bounds.y1) plot(s, clip, int(x), int(y), colour);
        if (x == x2 && y == y2) break;
        const long long e2 = 2 * err;
        // Both steps can fire in one pass, which gives a diagonal move.
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void fillPolygon(const Surface& s, const Clip& clip, const std::vector<double>& xs, const std::vector<double>& ys,
                 uint32_t colour) {
    const size_t n = std::min(xs.size(), ys.size());
    if (n < 3 || clip.empty()) return;
    double minY = ys[0], maxY = ys[0];
    for (size_t i = 1; i < n; ++i) {
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    int top = s.height, bottom = 0;
    for (const Box& b : clip) {
        top = std::min(top, b.y0);
        bottom = std::max(bottom, b.y1);
    }
    // Rows are limited to the clip's vertical extent, and clamped to -1 and height + 1 so that
    // far-off coordinates stay within int.
    const int y0 = std::max(top, int(std::max(-1.0, std::floor(minY - 0.5))));
    const int y1 = std::min(bottom, int(std::min(double(s.height) + 1, std::ceil(maxY + 0.5))));
    std::vector<double> cross;
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        cross.clear();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const double ya = ys[i], yb = ys[j];
            // Crossings use a half-open test, so horizontal edges never count and a vertex the
            // outline passes through counts once.
            if ((ya <= cy && yb > cy) || (yb <= cy && ya > cy)) cross.push_back(xs[i] + (cy - ya) * (xs[j] - xs[i]) / (yb - ya));
        }
        std::sort(cross.begin(), cross.end());
        for (size_t k = 0; k + 1 < cross.size(); k += 2) {
            // Pixels whose centre lies in [a, b).
            const double a = std::ceil(cross[k] - 0.5), b = std::ceil(cross[k + 1] - 0.5);
            // Crossings at 2.3 and 5.7 give a = 2 and b = 6, which fills pixels 2 to 5, whose
            // centres 2.5 to 5.5 lie inside. The clamp keeps the conversion in range.
            const int xa = int(std::max(-1.0, std::min(double(s.width) + 1, a)));
            const int xb = int(std::max(-1.0, std::min(double(s.width) + 1, b)));
            if (xa < xb) fillSpan(s, clip, y, xa, xb, colour);
        }
    }
}

namespace {

// Coverage g (0...64) of `colour` over pixel d.  On a surface with transparency the result is
// a proper "over" of unpremultiplied colours, so text on a clear image keeps clean edges.
inline uint32_t cover(uint32_t d, uint32_t colour, int g, bool transparent) {
    // Full coverage writes the colour fully opaque, whatever the surface alpha.
    if (g >= 64) return colour | 0xFF000000u;
    if (g <= 0) return d;
    if (!transparent) {
        uint32_t out = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            const int dc = int((d >> sh) & 255), cc = int((colour >> sh) & 255);
            // On an opaque surface each channel is mixed linearly: g = 32 takes a channel from 0
            // towards 200 to 100, and alpha stays 255.
            out |= uint32_t(dc + (cc - dc) * g / 64) << sh;
        }
        return out;
    }
    // Coverage becomes the source alpha: g = 32 gives sa = 127. Over a clear pixel (da = 0), oa =
    // 127 and every channel equals the text colour.
    const int sa = g * 255 / 64, da = int(d >> 24);
    const int oa = sa + da * (255 - sa) / 255;
    if (oa == 0) return d;
    uint32_t out = uint32_t(oa) << 24;
    for (int sh = 0; sh < 24; sh += 8) {
        const int dc = int((d >> sh) & 255), cc = int((colour >> sh) & 255);
        const int v = (cc * sa + dc * da * (255 - sa) / 255) / oa;
        out |= uint32_t(std::min(255, v)) << sh;
    }
    return out;
}

}  // namespace

int text(const Surface& s, const Clip& clip, platform::FontFace& face, const char* bytes, int count, int x, int y,
         uint32_t colour) {
    int pen = x;
    for (int i = 0; i < count; ++i) {
        const platform::GlyphImage& g = face.glyph(platform::windows1252ToUnicode(uint8_t(bytes[i])));
        // g.left moves the glyph right of the pen and g.top lifts it above the baseline, which
        // gives its top-left pixel.
        const int gx = pen + g.left, gy = y - g.top;
        for (const Box& b : clip) {
            const Box area = intersect(b, {gx, gy, gx + g.width, gy + g.height});
            if (area.empty()) continue;
            for (int py = area.y0; py < area.y1; ++py) {
                // Coverage rows are packed at the glyph width; the offset is how far the clipped
                // area starts below the glyph top.
                const uint8_t* cov = g.coverage.data() + size_t(py - gy) * size_t(g.width);
                uint32_t* row = s.row(py);
                for (int px = area.x0; px < area.x1; ++px) {
                    const int level = cov[px - gx];
                    if (level) row[px] = cover(row[px], colour, level, s.transparent);
                }
            }
        }
        pen += g.advance;
    }
    if (face.underlined() && pen > x) {
        const platform::FontFaceMetrics& m = face.metrics();
        for (int t = 0; t < m.underlineThickness; ++t) fillSpan(s, clip, y + m.underlineOffset + t, x, pen, colour | 0xFF000000u);
    }
    return pen - x;
}

int textWidth(platform::FontFace& face, const char* bytes, int count) {
    int w = 0;
    // Uses the same byte mapping and advances as text, so the result equals text's return value
    // for the same face and bytes.
    for (int i = 0; i < count; ++i) w += face.glyph(platform::windows1252ToUnicode(uint8_t(bytes[i]))).advance;
    return w;
}

}  // namespace raster
