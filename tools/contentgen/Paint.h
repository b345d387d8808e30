#pragma once
// The generator's own drawing: floating-point RGBA pictures, coverage masks made from signed
// distance functions (so every edge is anti-aliased), blurs, bevels, noise and compositing.
//
// Everything is deterministic: no clock, no threads, no locale; the same calls give the same
// bits on every run (the generator is compiled without fused multiply-add).
#include <cstdint>     // uint32_t
#include <functional>  // paint and distance callbacks
#include <vector>      // pixel stores

namespace cg {

// A straight (not premultiplied) colour, channels 0..1.
struct RGBA {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha of 0..1.
RGBA hex(uint32_t rgb, float a = 1.0f);
RGBA mix(const RGBA& a, const RGBA& b, float t);
RGBA lighten(const RGBA& c, float t);  // towards white
RGBA darken(const RGBA& c, float t);   // towards black
RGBA withAlpha(const RGBA& c, float a);

// A colour for every point: the paint of a fill.
using Paint = std::function<RGBA(float x, float y)>;
Paint solid(const RGBA& c);
// Linear gradient from (x0, y0) to (x1, y1) through evenly spaced stops.
Paint linear(float x0, float y0, float x1, float y1, std::vector<RGBA> stops);
// Radial gradient around (cx, cy), stops from the centre to radius r.
Paint radial(float cx, float cy, float r, std::vector<RGBA> stops);
// Adds value noise of the given scale and strength (-s..s on every channel) to a paint.
Paint grainy(Paint base, float scale, float strength, uint32_t seed);

// Coverage 0..1 per pixel.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w, int h) : w(w), h(h), v(size_t(w) * size_t(h), 0.0f) {}
    float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[size_t(y) * w + x]; }
    float& ref(int x, int y) { return v[size_t(y) * w + x]; }
};

// A signed distance: negative inside, positive outside, in pixels.
using Sdf = std::function<float(float x, float y)>;
Sdf sdfRoundRect(float x, float y, float w, float h, float radius);
Sdf sdfCircle(float cx, float cy, float r);
Sdf sdfEllipse(float cx, float cy, float rx, float ry);
Sdf sdfPolygon(std::vector<float> xs, std::vector<float> ys);
Sdf sdfSegment(float x0, float y0, float x1, float y1, float halfWidth);
Sdf sdfStar(float cx, float cy, float outer, float inner, int points, float rotation);
Sdf sdfUnion(Sdf a, Sdf b);
Sdf sdfIntersect(Sdf a, Sdf b);
Sdf sdfSubtract(Sdf a, Sdf b);
Sdf sdfRing(Sdf a, float halfWidth);  // a band of the given half width along a's edge

// Anti-aliased coverage of a distance function over a w x h area.
Mask maskOf(int w, int h, const Sdf& sdf);
// The same over the w x h area whose top-left is (x0, y0) in the distance function's space.
Mask maskAt(int x0, int y0, int w, int h, const Sdf& sdf);
Mask maskUnion(const Mask& a, const Mask& b);
Mask maskMultiply(const Mask& a, const Mask& b);
Mask maskSubtract(const Mask& a, const Mask& b);  // a and not b
Mask maskScale(const Mask& a, float k);
Mask maskShift(const Mask& a, int dx, int dy);
Mask blur(const Mask& m, float radius);           // three box passes, about gaussian
Mask dilate(const Mask& m, int radius);           // maximum over a disc
// The part of m within `width` pixels of its edge, inside.
Mask innerEdge(const Mask& m, float width);

// A picture: premultiplied RGBA floats, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int w, int h);
    int width() const { return w; }
    int height() const { return h; }
    float* px(int x, int y) { return &p[(size_t(y) * w + x) * 4]; }
    const float* px(int x, int y) const { return &p[(size_t(y) * w + x) * 4]; }
    void clear();
    void fill(const Paint& paint);
    // Source-over of paint through coverage mask m placed at (ox, oy).
    void composite(const Mask& m, int ox, int oy, const Paint& paint, float opacity = 1.0f);
    // Source-over of another picture at (ox, oy).
    void draw(const Image& src, int ox, int oy, float opacity = 1.0f);
    // Light and shade from the mask's slope: bright on the top-left side of every edge,
    // dark on the bottom-right, within `radius` of the edge.
    void bevel(const Mask& m, int ox, int oy, float radius, float strength);
    // Multiplies the colour (not alpha) by 1 + amount * noise inside the mask.
    void mottle(const Mask& m, int ox, int oy, float scale, float amount, uint32_t seed);
    // Keeps alpha, scales every pixel's alpha by m (outside the mask: transparent).
    void clipTo(const Mask& m, int ox, int oy);
    Image crop(int x, int y, int w, int h) const;
    // Box-filtered resize (downscale) or bilinear (upscale).
    Image resized(int nw, int nh) const;
    // The alpha channel as a mask.
    Mask alpha() const;
    // 0xAARRGGBB straight colour, rounded.
    uint32_t argb(int x, int y) const;
    bool opaque() const;  // every alpha is 1

private:
    int w = 0, h = 0;
    std::vector<float> p;
};

// Value noise 0..1 with smooth interpolation; fbm sums octaves.
float noise2(float x, float y, uint32_t seed);
float fbm(float x, float y, int octaves, uint32_t seed);
// A deterministic pseudo-random sequence (xorshift).
class Rng {
public:
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    uint32_t next();
    float uniform();                  // 0..1
    float range(float lo, float hi);  // lo..hi
private:
    uint32_t s;
};

constexpr float kPi = 3.14159265358979f;

}  // namespace cg
