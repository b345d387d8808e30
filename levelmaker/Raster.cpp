/*
 * Keeps a picture as floats, four per pixel (red, green, blue, alpha, straight rather than
 * premultiplied), and draws on it by source-over blending. Shapes are painted through paint(): a
 * callback gives each pixel centre's colour and alpha, which the fills take from a signed distance
 * passed to coverage(). The canvas then leaves as packed ARGB, RGBA or RGB bytes. Noise gives
 * seeded value noise and its summed octaves.
 */
#include "levelmaker/Raster.h"

#include <algorithm>  // min, max
#include <cmath>      // sqrt, floor, lround

namespace levelmaker {

float clamp01(float v) { return v < 0.f ? 0.f : v > 1.f ? 1.f : v; }

// Example: smoothstep(0, 10, 5) gives t = 0.5, so 0.25 * 2 = 0.5; below e0 it is 0 and above e1 it
// is 1.
float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

// Every pixel starts as transparent black.
Canvas::Canvas(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 4, 0.f) {}

void Canvas::clear(const Col& c, float alpha) {
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = alpha;
    }
}

// Source-over with straight colour. Example: a = 0.5 onto an opaque pixel gives oa = 1 and an even
// mix; onto a transparent one it gives oa = 0.5 with the new colour whole (ks = 1). Off-canvas
// pixels and a <= 0 are ignored, and a above 1 is clipped to 1.
void Canvas::blend(int x, int y, const Col& c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.f) return;
    a = std::min(a, 1.f);
    float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    float da = p[3];
    float oa = a + da * (1.f - a);
    if (oa <= 0.f) return;
    float kd = da * (1.f - a) / oa, ks = a / oa;
    p[0] = c.r * ks + p[0] * kd;
    p[1] = c.g * ks + p[1] * kd;
    p[2] = c.b * ks + p[2] * kd;
    p[3] = oa;
}

// Replaces the pixel without blending.
void Canvas::set(int x, int y, const Col& c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = a;
}

// Unlike blend and set, this and alpha() do not check bounds: the caller passes a point on the
// canvas.
Col Canvas::colour(int x, int y) const {
    const float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

float Canvas::alpha(int x, int y) const { return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; }

// The rectangle is half-open, [x0, x1) by [y0, y1), clipped to the canvas. A pixel whose callback
// leaves alpha at zero or below is left alone.
void Canvas::paint(int x0, int y0, int x1, int y1, const std::function<Col(float, float, float&)>& fn) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float a = 0.f;
            Col c = fn(float(x) + 0.5f, float(y) + 0.5f, a);
            if (a > 0.f) blend(x, y, c, a);
        }
}

namespace {
// Rounds to nearest: 0.5 gives lround(127.5) = 128.
uint8_t to8(float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); }
}  // namespace

// Packed 0xAARRGGBB, the layout of Picture's pixels, with straight colour.
std::vector<uint32_t> Canvas::argb() const {
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.size(); ++i) {
        const float* p = &px[i * 4];
        out[i] = (uint32_t(to8(p[3])) << 24) | (uint32_t(to8(p[0])) << 16) | (uint32_t(to8(p[1])) << 8) | uint32_t(to8(p[2]));
    }
    return out;
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(px.size());
    for (size_t i = 0; i < px.size(); i += 4) {
        float a = clamp01(px[i + 3]);
        // Alpha below 1/510 rounds to 0, and such a pixel is stored as all zeros.
        if (to8(a) == 0) {  // fully transparent: no colour
            out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;
            continue;
        }
        out[i] = to8(px[i]);
        out[i + 1] = to8(px[i + 1]);
        out[i + 2] = to8(px[i + 2]);
        out[i + 3] = to8(a);
    }
    return out;
}

std::vector<uint8_t> Canvas::rgb8() const {
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 3);
    for (size_t i = 0, j = 0; i < px.size(); i += 4, j += 3) {
        out[j] = to8(px[i]);
        out[j + 1] = to8(px[i + 1]);
        out[j + 2] = to8(px[i + 2]);
    }
    return out;
}

// Blended pixel by pixel, so parts of src off this canvas are dropped.
void Canvas::draw(const Canvas& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx) {
            float a = src.alpha(sx, sy) * opacity;
            if (a > 0.f) blend(x + sx, y + sy, src.colour(sx, sy), a);
        }
}

// A box filter. Destination x reads source columns x*w/width up to (x+1)*w/width, at least one.
// Example: 800 to 160 wide, x = 1 reads columns 5..9. Colour is weighted by alpha, so transparent
// pixels do not darken it, and alpha is the mean over all n. A block that is transparent
// throughout stays zero.
Canvas Canvas::scaled(int width, int height) const {
    Canvas out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sx0 = x * w / width, sx1 = std::max(sx0 + 1, (x + 1) * w / width);
            int sy0 = y * h / height, sy1 = std::max(sy0 + 1, (y + 1) * h / height);
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = sy0; sy < sy1 && sy < h; ++sy)
                for (int sx = sx0; sx < sx1 && sx < w; ++sx) {
                    const float* p = &px[(size_t(sy) * size_t(w) + size_t(sx)) * 4];
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    a += p[3];
                    ++n;
                }
            if (n == 0 || a <= 0.f) continue;
            out.set(x, y, {r / a, g / a, b / a}, a / float(n));
        }
    return out;
}

// t is the projection of p onto ab, clamped to the segment. A zero-length segment measures to a.
float segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    float vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    float len2 = vx * vx + vy * vy;
    float t = len2 > 0.f ? clamp01((wx * vx + wy * vy) / len2) : 0.f;
    float dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// Negative inside, by even-odd crossings of a ray to the right. An edge whose ends lie on the same
// side of p.y is never divided by, so level edges cannot divide by zero. An empty polygon gives
// 1e9, outside.
float polygonDistance(const std::vector<Vec2>& poly, const Vec2& p) {
    float d = 1e9f;
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[j];
        d = std::min(d, segmentDistance(p, a, b));
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in ? -d : d;
}

// The box is widened one pixel each way so that soft edge pixels just outside the vertices are
// painted.
void fillPolygon(Canvas& c, const std::vector<Vec2>& poly, const Col& col, float alpha) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec2& p : poly) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    c.paint(int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1, int(std::ceil(y1)) + 1,
            [&](float x, float y, float& a) {
                a = coverage(polygonDistance(poly, {x, y})) * alpha;
                return col;
            });
}

// The distance is only exact for a circle. Otherwise the normalised radius minus one is scaled by
// the smaller radius.
void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, const Col& col, float alpha) {
    float k = std::min(rx, ry);
    c.paint(int(cx - rx) - 1, int(cy - ry) - 1, int(cx + rx) + 2, int(cy + ry) + 2, [&](float x, float y, float& a) {
        float u = (x - cx) / rx, v = (y - cy) / ry;
        float d = (std::sqrt(u * u + v * v) - 1.f) * k;
        a = coverage(d) * alpha;
        return col;
    });
}

void fillCircle(Canvas& c, float cx, float cy, float r, const Col& col, float alpha) { fillEllipse(c, cx, cy, r, r, col, alpha); }

// Alpha falls off with the square of the distance left: at half the radius it is alpha * 0.25, and
// at r and beyond it is zero.
void glow(Canvas& c, float cx, float cy, float r, const Col& col, float alpha) {
    c.paint(int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2, [&](float x, float y, float& a) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        float t = clamp01(1.f - d);
        a = t * t * alpha;
        return col;
    });
}

// A capsule of radius width / 2 around the segment, so the ends come out round.
void strokeLine(Canvas& c, Vec2 a, Vec2 b, float width, const Col& col, float alpha) {
    float r = width / 2;
    int x0 = int(std::min(a.x, b.x) - r) - 1, x1 = int(std::max(a.x, b.x) + r) + 2;
    int y0 = int(std::min(a.y, b.y) - r) - 1, y1 = int(std::max(a.y, b.y) + r) + 2;
    c.paint(x0, y0, x1, y1, [&](float x, float y, float& al) {
        al = coverage(segmentDistance({x, y}, a, b) - r) * alpha;
        return col;
    });
}

Noise::Noise(uint32_t s) : seed(s * 2654435761u + 1013904223u) {}

// The same seed and point always give the same value in [0, 1], from the hash's low 24 bits.
float Noise::lattice(int x, int y) const {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Bilinear between the four lattice corners, with eased fractions. At an integer point it equals
// that corner's lattice value.
float Noise::value(float x, float y) const {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    float a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave is about twice the frequency and gain times the amplitude, shifted so the lattices
// do not line up. Dividing by the amplitude sum keeps the result in 0..1. Example: 3 octaves at
// gain 0.5 give norm = 1.75.
float Noise::fbm(float x, float y, int octaves, float gain) const {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += value(x, y) * amp;
        norm += amp;
        amp *= gain;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
    }
    return sum / norm;
}

}  // namespace levelmaker
