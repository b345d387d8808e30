#pragma once
// A small software rasteriser for the generated pictures: a float RGBA canvas (straight
// colour, separate alpha), source-over blending, anti-aliased shapes from signed distances,
// gradients and value noise. Everything is deterministic.
#include <cstdint>     // uint8_t, uint32_t
#include <functional>  // per-pixel painters
#include <vector>      // pixels

namespace levelmaker {

struct Col {
    float r = 0, g = 0, b = 0;
};

inline Col rgb(int hex) { return {float((hex >> 16) & 255) / 255.f, float((hex >> 8) & 255) / 255.f, float(hex & 255) / 255.f}; }
inline Col mix(const Col& a, const Col& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Col scale(const Col& a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Col add(const Col& a, const Col& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
float clamp01(float v);
float smoothstep(float e0, float e1, float x);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return w; }
    int height() const { return h; }

    // Sets every pixel.
    void clear(const Col& c, float alpha);
    // Source-over of colour c with coverage/opacity a at (x, y); outside pixels are ignored.
    void blend(int x, int y, const Col& c, float a);
    // Replaces a pixel.
    void set(int x, int y, const Col& c, float a);
    Col colour(int x, int y) const;
    float alpha(int x, int y) const;

    // Calls fn for every pixel centre in [x0, x1) x [y0, y1) (clipped); fn returns the colour
    // and sets `a` to the opacity to blend with (0 skips the pixel).
    void paint(int x0, int y0, int x1, int y1, const std::function<Col(float x, float y, float& a)>& fn);

    // 0xAARRGGBB, rows top to bottom.
    std::vector<uint32_t> argb() const;
    // Bytes R, G, B, A per pixel.
    std::vector<uint8_t> rgba8() const;
    // Bytes R, G, B per pixel (alpha ignored).
    std::vector<uint8_t> rgb8() const;

    // Copies `src` with its top-left at (x, y), blending.
    void draw(const Canvas& src, int x, int y, float opacity = 1.f);
    // A copy scaled down by box filtering to the given size.
    Canvas scaled(int width, int height) const;

private:
    int w, h;
    std::vector<float> px;  // r, g, b, a per pixel
};

// ---- signed distances (negative inside) ----

struct Vec2 {
    float x = 0, y = 0;
};

// Distance from p to segment ab.
float segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b);
// Signed distance to a polygon (even-odd inside test, exact distance to its edges).
float polygonDistance(const std::vector<Vec2>& poly, const Vec2& p);
// Coverage of a pixel whose centre has signed distance d (an anti-aliased edge of 1 px).
inline float coverage(float d) { return clamp01(0.5f - d); }

// Fills a polygon, anti-aliased.
void fillPolygon(Canvas& c, const std::vector<Vec2>& poly, const Col& col, float alpha = 1.f);
// Fills a circle / ellipse, anti-aliased.
void fillCircle(Canvas& c, float cx, float cy, float r, const Col& col, float alpha = 1.f);
void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, const Col& col, float alpha = 1.f);
// A soft round glow: opacity falls from `alpha` at the centre to 0 at radius r.
void glow(Canvas& c, float cx, float cy, float r, const Col& col, float alpha);
// A thick line with round ends, anti-aliased.
void strokeLine(Canvas& c, Vec2 a, Vec2 b, float width, const Col& col, float alpha = 1.f);

// ---- noise ----

// Smooth value noise in 0..1 on a lattice of period 1, seeded.
class Noise {
public:
    explicit Noise(uint32_t seed);
    float value(float x, float y) const;
    // Fractal sum of `octaves` layers (0..1).
    float fbm(float x, float y, int octaves, float gain = 0.5f) const;
    float value1(float x) const { return value(x, 0.37f); }
    float fbm1(float x, int octaves) const { return fbm(x, 0.37f, octaves); }

private:
    float lattice(int x, int y) const;
    uint32_t seed;
};

}  // namespace levelmaker
