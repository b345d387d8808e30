/*
 * Implements a small software painter that works on premultiplied float RGBA images. Shapes are
 * signed-distance functions (Sdf), with negative values inside. maskOf or maskAt turns a shape
 * into an antialiased coverage Mask, and the Mask helpers combine, blur or grow it.
 * Image::composite then fills the covered area with a Paint, which maps a pixel-centre position to
 * a straight colour. bevel, mottle and clipTo shade or cut an image through a mask, and argb
 * undoes the premultiplication when a pixel is read out. Value noise, fbm and the xorshift Rng
 * supply repeatable randomness: the same seed always gives the same output.
 */
#include "tools/contentgen/Paint.h"

#include <algorithm>  // min, max
#include <cmath>      // sqrt, floor

namespace cg {

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Mixes the seed and both coordinates by multiplication, rotation and xor-shifts into a 32-bit
// value. Equal inputs always give equal results, which is what makes noise2 repeatable.
uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE3Du;
    h *= 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x165667B1u;
    h ^= h >> 13;
    return h;
}

// Treats the stops as evenly spaced over 0..1. i is capped at size - 2 so that t = 1 stays in the
// last segment. For example, with 3 stops, t = 0.75 scales to 1.5 and mixes stops 1 and 2 halfway;
// t = 1 scales to 2, gives i = 1 with fraction 1, and returns stops[2].
RGBA stopAt(const std::vector<RGBA>& stops, float t) {
    if (stops.empty()) return RGBA{};
    if (stops.size() == 1) return stops[0];
    t = clamp01(t) * float(stops.size() - 1);
    int i = std::min(int(t), int(stops.size()) - 2);
    return mix(stops[size_t(i)], stops[size_t(i) + 1], t - float(i));
}

// Separable box blur of radius r (window 2r+1), zero outside.
void boxPass(std::vector<float>& v, int w, int h, int r, bool horizontal) {
    if (r <= 0) return;
    // The results go to a separate line buffer first, because writing them in place would feed
    // blurred values into the window for the samples still to come.
    std::vector<float> line(size_t(horizontal ? w : h));
    int n = horizontal ? w : h, lines = horizontal ? h : w;
    float inv = 1.0f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        auto get = [&](int i) -> float {
            if (i < 0 || i >= n) return 0.0f;
            return horizontal ? v[size_t(l) * w + i] : v[size_t(i) * w + l];
        };
        // The window sum starts over the samples -r..r around index 0. Each step then adds the
        // sample entering on the right and drops the one leaving on the left. Samples outside the
        // mask count as zero but are still divided by 2r+1, so values fade toward the borders.
        double sum = 0;
        for (int i = -r; i <= r; ++i) sum += get(i);
        for (int i = 0; i < n; ++i) {
            line[size_t(i)] = float(sum) * inv;
            sum += get(i + r + 1) - get(i - r);
        }
        for (int i = 0; i < n; ++i) {
            if (horizontal) v[size_t(l) * w + i] = line[size_t(i)];
            else v[size_t(i) * w + l] = line[size_t(i)];
        }
    }
}

}  // namespace

RGBA hex(uint32_t rgb, float a) {
    return RGBA{float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}
// Interpolates all four straight (not premultiplied) channels, alpha included, linearly by t.
RGBA mix(const RGBA& a, const RGBA& b, float t) {
    return RGBA{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// lighten moves each colour channel toward 1 by t, and darken scales them toward 0. Both keep the
// alpha.
RGBA lighten(const RGBA& c, float t) { return RGBA{c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
RGBA darken(const RGBA& c, float t) { return RGBA{c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
RGBA withAlpha(const RGBA& c, float a) { return RGBA{c.r, c.g, c.b, a}; }

Paint solid(const RGBA& c) {
    return [c](float, float) { return c; };
}
// Projects the point onto the gradient's direction and divides by the squared length, so (x0,y0)
// gives 0 and (x1,y1) gives 1. For example, from x 0 to x 10, a point at x 5 gives 0.5. A
// zero-length gradient uses a length of 1.
Paint linear(float x0, float y0, float x1, float y1, std::vector<RGBA> stops) {
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    if (len2 <= 0) len2 = 1;
    return [=](float x, float y) { return stopAt(stops, ((x - x0) * dx + (y - y0) * dy) / len2); };
}
// The gradient runs from the centre out to radius r. Beyond r, stopAt clamps to the last stop.
Paint radial(float cx, float cy, float r, std::vector<RGBA> stops) {
    return [=](float x, float y) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return stopAt(stops, d / r);
    };
}
// fbm lies in 0..1, so centring and scaling it gives an offset between -strength and +strength.
// The same offset is added to all three channels, which shifts brightness but not hue.
Paint grainy(Paint base, float scale, float strength, uint32_t seed) {
    return [=](float x, float y) {
        RGBA c = base(x, y);
        float n = (fbm(x / scale, y / scale, 3, seed) - 0.5f) * 2.0f * strength;
        return RGBA{clamp01(c.r + n), clamp01(c.g + n), clamp01(c.b + n), c.a};
    };
}

// The radius is capped at half the shorter side: for example, w 10 with radius 8 uses 5, giving a
// pill shape. The distance is negative inside, zero on the edge and grows outside.
Sdf sdfRoundRect(float x, float y, float w, float h, float radius) {
    float cx = x + w / 2, cy = y + h / 2, hw = w / 2, hh = h / 2;
    radius = std::min(radius, std::min(hw, hh));
    return [=](float px, float py) {
        float qx = std::fabs(px - cx) - hw + radius, qy = std::fabs(py - cy) - hh + radius;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
Sdf sdfCircle(float cx, float cy, float r) {
    return [=](float px, float py) { return std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r; };
}
// Approximates the ellipse distance as k0(k0 - 1)/k1. At the exact centre k1 is zero, so the code
// returns minus the smaller radius instead of dividing by it.
Sdf sdfEllipse(float cx, float cy, float rx, float ry) {
    return [=](float px, float py) {
        float x = (px - cx), y = (py - cy);
        float k0 = std::sqrt((x / rx) * (x / rx) + (y / ry) * (y / ry));
        float k1 = std::sqrt((x / (rx * rx)) * (x / (rx * rx)) + (y / (ry * ry)) * (y / (ry * ry)));
        if (k1 <= 1e-6f) return -std::min(rx, ry);
        return k0 * (k0 - 1.0f) / k1;
    };
}
// Takes the distance to the nearest edge segment, with the vertices joined in order and the last
// one joined back to the first. The sign comes from an even-odd ray-crossing test, so overlapping
// parts of a self-crossing outline count as outside.
Sdf sdfPolygon(std::vector<float> xs, std::vector<float> ys) {
    return [xs, ys](float px, float py) {
        size_t n = xs.size();
        float best = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float ex = xs[i] - xs[j], ey = ys[i] - ys[j];
            float wx = px - xs[j], wy = py - ys[j];
            float len2 = ex * ex + ey * ey;
            float t = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0.0f;
            float dx = wx - ex * t, dy = wy - ey * t;
            best = std::min(best, dx * dx + dy * dy);
            if ((ys[j] > py) != (ys[i] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i])
                inside = !inside;
        }
        float d = std::sqrt(best);
        return inside ? -d : d;
    };
}
// Gives a capsule: every point within halfWidth of the segment, with round ends.
Sdf sdfSegment(float x0, float y0, float x1, float y1, float halfWidth) {
    return [=](float px, float py) {
        float ex = x1 - x0, ey = y1 - y0, wx = px - x0, wy = py - y0;
        float len2 = ex * ex + ey * ey;
        float t = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0.0f;
        float dx = wx - ex * t, dy = wy - ey * t;
        return std::sqrt(dx * dx + dy * dy) - halfWidth;
    };
}
// Builds 2 * points vertices that alternate between the outer and inner radius, each pi/points
// apart. With rotation 0 the first tip points straight up; for example, 5 points gives a tip every
// 72 degrees.
Sdf sdfStar(float cx, float cy, float outer, float inner, int points, float rotation) {
    std::vector<float> xs, ys;
    for (int i = 0; i < points * 2; ++i) {
        float a = rotation + float(i) * kPi / float(points) - kPi / 2;
        float r = (i % 2) ? inner : outer;
        xs.push_back(cx + std::cos(a) * r);
        ys.push_back(cy + std::sin(a) * r);
    }
    return sdfPolygon(xs, ys);
}
// Union takes the smaller distance, intersection the larger, and subtraction intersects a with the
// inverted b. The sign and the zero edge stay correct, which is all maskOf needs.
Sdf sdfUnion(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf sdfIntersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf sdfSubtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// Gives a band of halfWidth on each side of a's outline.
Sdf sdfRing(Sdf a, float halfWidth) {
    return [=](float x, float y) { return std::fabs(a(x, y)) - halfWidth; };
}

// Samples each pixel centre and maps the distance d to coverage 0.5 - d. So d = -0.5 gives 1, the
// edge gives 0.5 and d = 0.5 gives 0: about one pixel of antialiasing.
Mask maskOf(int w, int h, const Sdf& sdf) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.ref(x, y) = clamp01(0.5f - sdf(float(x) + 0.5f, float(y) + 0.5f));
    return m;
}
// Works like maskOf, but shifted: mask pixel (0,0) samples the shape at (x0,y0), so a small window
// can be cut from a shape placed in larger coordinates.
Mask maskAt(int x0, int y0, int w, int h, const Sdf& sdf) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.ref(x, y) = clamp01(0.5f - sdf(float(x0 + x) + 0.5f, float(y0 + y) + 0.5f));
    return m;
}
// Combines two coverages like "over": a + b(1 - a). The result has a's size, and b is read through
// at() at the same coordinates.
Mask maskUnion(const Mask& a, const Mask& b) {
    Mask m(a.w, a.h);
    for (size_t i = 0; i < m.v.size(); ++i) m.v[i] = a.v[i] + b.at(int(i % a.w), int(i / a.w)) * (1 - a.v[i]);
    return m;
}
Mask maskMultiply(const Mask& a, const Mask& b) {
    Mask m(a.w, a.h);
    for (size_t i = 0; i < m.v.size(); ++i) m.v[i] = a.v[i] * b.at(int(i % a.w), int(i / a.w));
    return m;
}
// Keeps a wherever b is absent: a * (1 - b).
Mask maskSubtract(const Mask& a, const Mask& b) {
    Mask m(a.w, a.h);
    for (size_t i = 0; i < m.v.size(); ++i) m.v[i] = a.v[i] * (1 - b.at(int(i % a.w), int(i / a.w)));
    return m;
}
Mask maskScale(const Mask& a, float k) {
    Mask m = a;
    for (float& v : m.v) v = clamp01(v * k);
    return m;
}
// Moves the content by dx,dy. Each output pixel reads a at the reverse offset through at().
Mask maskShift(const Mask& a, int dx, int dy) {
    Mask m(a.w, a.h);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) m.ref(x, y) = a.at(x - dx, y - dy);
    return m;
}
// Three box passes in each direction approximate a Gaussian. The box radius is round(radius *
// 0.58), at least 1; for example, radius 4 gives 2, a 5-sample window.
Mask blur(const Mask& src, float radius) {
    Mask m = src;
    int r = std::max(1, int(radius * 0.58f + 0.5f));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(m.v, m.w, m.h, r, true);
        boxPass(m.v, m.w, m.h, r, false);
    }
    return m;
}
// The disc test dx² + dy² ≤ r² + r rounds the disc outward: r = 1 admits the whole 3x3 block, and
// r = 0 only the centre, which copies the mask. Each pixel takes the largest coverage in its disc.
Mask dilate(const Mask& src, int radius) {
    Mask m(src.w, src.h);
    std::vector<std::pair<int, int>> disc;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius) disc.emplace_back(dx, dy);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            float best = 0;
            for (auto& d : disc) best = std::max(best, src.at(x + d.first, y + d.second));
            m.ref(x, y) = best;
        }
    return m;
}
// The blurred copy drops below 1 near the mask's border. Scaling (1 - b) by 2.2 and clamping gives
// full strength where b ≤ about 0.55, fading to zero deep inside, then weights the result by the
// mask itself.
Mask innerEdge(const Mask& m, float width) {
    Mask b = blur(m, width);
    Mask out(m.w, m.h);
    for (size_t i = 0; i < m.v.size(); ++i) out.v[i] = m.v[i] * clamp01((1.0f - b.v[i]) * 2.2f);
    return out;
}

// Four floats per pixel in premultiplied RGBA, all zero at first, which means fully transparent.
Image::Image(int w, int h) : w(w), h(h), p(size_t(w) * size_t(h) * 4, 0.0f) {}

void Image::clear() { std::fill(p.begin(), p.end(), 0.0f); }

// Overwrites every pixel rather than blending. The paint is sampled at pixel centres and stored
// premultiplied.
void Image::fill(const Paint& paint) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBA c = paint(float(x) + 0.5f, float(y) + 0.5f);
            float* d = px(x, y);
            d[0] = c.r * c.a;
            d[1] = c.g * c.a;
            d[2] = c.b * c.a;
            d[3] = c.a;
        }
}

// Blends source-over only where the mask and the image overlap. The coverage, scaled by opacity,
// multiplies the paint's alpha, and straight paint colours are premultiplied here by sa.
void Image::composite(const Mask& m, int ox, int oy, const Paint& paint, float opacity) {
    int x0 = std::max(0, ox), y0 = std::max(0, oy);
    int x1 = std::min(w, ox + m.w), y1 = std::min(h, oy + m.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float cov = m.v[size_t(y - oy) * m.w + (x - ox)] * opacity;
            if (cov <= 0) continue;
            RGBA c = paint(float(x) + 0.5f, float(y) + 0.5f);
            float sa = c.a * cov;
            float* d = px(x, y);
            d[0] = c.r * sa + d[0] * (1 - sa);
            d[1] = c.g * sa + d[1] * (1 - sa);
            d[2] = c.b * sa + d[2] * (1 - sa);
            d[3] = sa + d[3] * (1 - sa);
        }
}

// The source is already premultiplied, so its colour channels are scaled only by opacity.
// Multiplying by alpha again would darken soft edges.
void Image::draw(const Image& src, int ox, int oy, float opacity) {
    int x0 = std::max(0, ox), y0 = std::max(0, oy);
    int x1 = std::min(w, ox + src.w), y1 = std::min(h, oy + src.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float* s = src.px(x - ox, y - oy);
            float sa = s[3] * opacity;
            if (sa <= 0) continue;
            float* d = px(x, y);
            for (int k = 0; k < 3; ++k) d[k] = s[k] * opacity + d[k] * (1 - sa);
            d[3] = sa + d[3] * (1 - sa);
        }
}

// Uses the blurred mask as a height field and takes its slope by central differences along the
// diagonal. Slopes rising toward the lower right (the upper-left edges) give s > 0 and lighten;
// the opposite edges darken. s is clamped to -1..1 and weighted by coverage.
void Image::bevel(const Mask& m, int ox, int oy, float radius, float strength) {
    Mask hgt = blur(m, radius);
    const float k = 0.70710678f;
    for (int my = 0; my < m.h; ++my)
        for (int mx = 0; mx < m.w; ++mx) {
            int x = mx + ox, y = my + oy;
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            float cov = m.v[size_t(my) * m.w + mx];
            if (cov <= 0) continue;
            float dx = hgt.at(mx + 1, my) - hgt.at(mx - 1, my);
            float dy = hgt.at(mx, my + 1) - hgt.at(mx, my - 1);
            float s = (dx + dy) * k * radius * strength;
            s = std::max(-1.0f, std::min(1.0f, s)) * cov;
            float* d = px(x, y);
            if (s > 0)
                for (int c = 0; c < 3; ++c) d[c] += (d[3] - d[c]) * s;
            else
                for (int c = 0; c < 3; ++c) d[c] *= (1 + s);
        }
}

// Noise is sampled in image coordinates, not mask coordinates. Each channel is scaled by 1 + n and
// clamped to 0..alpha, which keeps the pixel a valid premultiplied value.
void Image::mottle(const Mask& m, int ox, int oy, float scale, float amount, uint32_t seed) {
    for (int my = 0; my < m.h; ++my)
        for (int mx = 0; mx < m.w; ++mx) {
            int x = mx + ox, y = my + oy;
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            float cov = m.v[size_t(my) * m.w + mx];
            if (cov <= 0) continue;
            float n = (fbm(float(x) / scale, float(y) / scale, 4, seed) - 0.5f) * 2.0f * amount * cov;
            float* d = px(x, y);
            for (int c = 0; c < 3; ++c) d[c] = std::min(d[3], std::max(0.0f, d[c] * (1 + n)));
        }
}

// Multiplies every channel, alpha included, by the mask coverage at the matching position, read
// through at().
void Image::clipTo(const Mask& m, int ox, int oy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float cov = m.at(x - ox, y - oy);
            float* d = px(x, y);
            for (int c = 0; c < 4; ++c) d[c] *= cov;
        }
}

// Output pixels that fall outside the source stay transparent.
Image Image::crop(int cx, int cy, int cw, int ch) const {
    Image out(cw, ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            int sx = x + cx, sy = y + cy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const float* s = px(sx, sy);
            float* d = out.px(x, y);
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
    return out;
}

Image Image::resized(int nw, int nh) const {
    Image out(nw, nh);
    // An empty source gives a transparent image of the requested size.
    if (w == 0 || h == 0) return out;
    float sx = float(w) / float(nw), sy = float(h) / float(nh);
    if (sx >= 1 && sy >= 1) {
        for (int y = 0; y < nh; ++y) {
            float fy0 = float(y) * sy, fy1 = fy0 + sy;
            for (int x = 0; x < nw; ++x) {
                float fx0 = float(x) * sx, fx1 = fx0 + sx;
                float acc[4] = {0, 0, 0, 0}, total = 0;
                for (int yy = int(fy0); yy < std::min(h, int(std::ceil(fy1))); ++yy) {
                    float wy = std::min(fy1, float(yy + 1)) - std::max(fy0, float(yy));
                    for (int xx = int(fx0); xx < std::min(w, int(std::ceil(fx1))); ++xx) {
                        float wx = std::min(fx1, float(xx + 1)) - std::max(fx0, float(xx));
                        float wgt = wx * wy;
                        const float* s = px(xx, yy);
                        for (int c = 0; c < 4; ++c) acc[c] += s[c] * wgt;
                        total += wgt;
                    }
                }
                float* d = out.px(x, y);
                for (int c = 0; c < 4; ++c) d[c] = total > 0 ? acc[c] / total : 0;
            }
        }
        return out;
    }
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            float fx = (float(x) + 0.5f) * sx - 0.5f, fy = (float(y) + 0.5f) * sy - 0.5f;
            int x0 = std::max(0, std::min(w - 1, int(std::floor(fx)))), y0 = std::max(0, std::min(h - 1, int(std::floor(fy))));
            int x1 = std::min(w - 1, x0 + 1), y1 = std::min(h - 1, y0 + 1);
            float tx = clamp01(fx - float(x0)), ty = clamp01(fy - float(y0));
            float* d = out.px(x, y);
            for (int c = 0; c < 4; ++c) {
                float a = px(x0, y0)[c] + (px(x1, y0)[c] - px(x0, y0)[c]) * tx;
                float b = px(x0, y1)[c] + (px(x1, y1)[c] - px(x0, y1)[c]) * tx;
                d[c] = a + (b - a) * ty;
            }
        }
    return out;
}

// Copies the alpha channel into a Mask, for example to blur it into a drop shadow.
Mask Image::alpha() const {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.ref(x, y) = px(x, y)[3];
    return m;
}

// Undoes the premultiplication and rounds each channel to 8 bits, packed as 0xAARRGGBB. A pixel
// with zero alpha gets 0 in all its colour channels.
uint32_t Image::argb(int x, int y) const {
    const float* s = px(x, y);
    float a = clamp01(s[3]);
    auto ch = [&](float v) -> uint32_t {
        float c = a > 0 ? clamp01(v / a) : 0.0f;
        return uint32_t(c * 255.0f + 0.5f);
    };
    return (uint32_t(a * 255.0f + 0.5f) << 24) | (ch(s[0]) << 16) | (ch(s[1]) << 8) | ch(s[2]);
}

bool Image::opaque() const {
    // The 0.998 threshold lets alpha values just below 1 from float rounding still count as
    // opaque. An image with no pixels returns true.
    for (size_t i = 3; i < p.size(); i += 4)
        if (p[i] < 0.998f) return false;
    return true;
}

// Value noise: a hash gives 16-bit random values at integer lattice points, blended with
// smoothstep-weighted bilinear interpolation, so the result stays within 0..1.
float noise2(float x, float y, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto v = [&](int a, int b) { return float(hash3(a, b, seed) & 0xFFFF) / 65535.0f; };
    float a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    float b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

float fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += noise2(x, y, seed + uint32_t(i) * 101u) * amp;
        total += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / total;
}

// A 32-bit xorshift step with shifts 13, 17 and 5; the state is also the output.
uint32_t Rng::next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// Keeps the top 24 bits and divides by 2^24, giving evenly spaced floats in [0, 1) that are each
// exact in a float.
float Rng::uniform() { return float(next() >> 8) / 16777216.0f; }
// Scales uniform() into [lo, hi), so hi itself is never returned.
float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

}  // namespace cg
