/*
 * Produces new images from an area of a source image. scale resamples to a given size, either by
 * nearest pixel or through separable filter taps. rotateScale turns by an angle and scales by a
 * factor. Both clip the area to the loaded source through sourceArea and allocate through
 * newResult, which keeps the latest image in result. The smooth paths blend premultiplied colour,
 * so transparent pixels lend no colour to their neighbours.
 */
#include "sprites/BitmapScaler.h"

#include <algorithm>  // min, max
#include <cmath>      // cos, sin, floor
#include <cstdint>    // fixed point
#include <vector>     // filter taps, scratch rows

DEFINE_CLASS(BitmapScaler, Object)

BitmapScaler::BitmapScaler(Image* src) : source(src) {}
BitmapScaler::~BitmapScaler() = default;

// A null area means the whole image; false when the source is missing or not loaded, or when the
// area misses it entirely.
bool BitmapScaler::sourceArea(const Rectangle* area, Rectangle& out) const {
    if (!source || !source->isLoaded()) return false;
    out.setBounds(0, 0, source->getWidth(), source->getHeight());
    if (area) out.intersect(*area);
    return out.width > 0 && out.height > 0;
}

Image* BitmapScaler::newResult(int w, int h) {
    // The new image replaces the one held in result; a failed allocation clears it and returns
    // null.
    result = adopt(new Image(w, h, true, false));
    if (!result->isLoaded()) {
        result.reset();
        return nullptr;
    }
    result->setTransparent(true);
    return result.get();
}

namespace {

// One destination sample's source taps along an axis.
struct Tap {
    int index;
    float weight;
};

// For each of `dst` samples along an axis of `src` pixels: box averaging when shrinking,
// linear interpolation between pixel centres when growing (edges clamped).
void buildTaps(int src, int dst, std::vector<std::vector<Tap>>& taps) {
    taps.assign(size_t(dst), {});
    const double ratio = double(src) / double(dst);
    for (int d = 0; d < dst; ++d) {
        std::vector<Tap>& t = taps[size_t(d)];
        if (ratio > 1.0) {
            // Shrinking: each output sample averages the source pixels it covers, weighted by
            // overlap. With 10 pixels to 4 (ratio 2.5), sample 1 spans 2.5..5 and takes pixel 2 at
            // 0.2 and pixels 3 and 4 at 0.4.
            const double from = d * ratio, to = (d + 1) * ratio;
            for (int s = int(std::floor(from)); s < src && s < to; ++s) {
                const double cover = std::fmin(to, s + 1.0) - std::fmax(from, double(s));
                if (cover > 0) t.push_back({s, float(cover / ratio)});
            }
        } else {
            // Growing: the sample's centre is mapped into source coordinates and clamped to the
            // edge pixels. With 2 pixels to 4, sample 1 lands at 0.25 and takes pixel 0 at 0.75
            // and pixel 1 at 0.25.
            double c = (d + 0.5) * ratio - 0.5;
            if (c < 0) c = 0;
            if (c > src - 1) c = src - 1;
            const int i = int(std::floor(c));
            const float f = float(c - i);
            t.push_back({i, 1.0f - f});
            if (f > 0 && i + 1 < src) t.push_back({i + 1, f});
        }
    }
}

struct Premul {
    float b = 0, g = 0, r = 0, a = 0;
};

inline Premul toPremul(uint32_t p) {
    // Colour channels are multiplied by alpha 0..255, so fully transparent pixels add nothing to a
    // blend.
    const float a = float(p >> 24);
    return {float(p & 255) * a, float((p >> 8) & 255) * a, float((p >> 16) & 255) * a, a};
}

inline uint32_t fromPremul(const Premul& p) {
    // An accumulated alpha under half a step gives a fully transparent 0 and avoids dividing by a
    // near-zero alpha.
    if (p.a < 0.5f) return 0;
    auto ch = [&](float v) {
        int c = int(v / p.a + 0.5f);
        return uint32_t(c < 0 ? 0 : c > 255 ? 255 : c);
    };
    int a = int(p.a + 0.5f);
    if (a > 255) a = 255;
    return (uint32_t(a) << 24) | (ch(p.r) << 16) | (ch(p.g) << 8) | ch(p.b);
}

}  // namespace

Image* BitmapScaler::scale(int w, int h, const Rectangle* area, int quality) {
    Rectangle a;
    if (!sourceArea(area, a)) return nullptr;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    Image* out = newResult(w, h);
    if (!out) return nullptr;
    const int sw = source->getWidth();
    const uint32_t* sp = source->pixels();
    uint32_t* dp = out->pixels();
    if (quality == 0) {
        for (int yy = 0; yy < h; ++yy) {
            // Nearest sampling picks the source pixel under each output pixel's centre: an area
            // height of 10 into 4 rows picks rows 1, 3, 6 and 8.
            const int sy = a.y + int((int64_t(2 * yy + 1) * a.height) / (2 * int64_t(h)));
            const uint32_t* row = sp + size_t(sy) * size_t(sw);
            for (int xx = 0; xx < w; ++xx) {
                const int sx = a.x + int((int64_t(2 * xx + 1) * a.width) / (2 * int64_t(w)));
                dp[size_t(yy) * size_t(w) + size_t(xx)] = row[sx];
            }
        }
        return out;
    }
    std::vector<std::vector<Tap>> tx, ty;
    buildTaps(a.width, w, tx);
    buildTaps(a.height, h, ty);
    // Horizontal pass into premultiplied rows, then the vertical pass.
    std::vector<Premul> mid(size_t(w) * size_t(a.height));
    for (int r = 0; r < a.height; ++r) {
        const uint32_t* row = sp + size_t(a.y + r) * size_t(sw) + size_t(a.x);
        for (int xx = 0; xx < w; ++xx) {
            Premul acc;
            for (const Tap& t : tx[size_t(xx)]) {
                const Premul p = toPremul(row[t.index]);
                acc.b += p.b * t.weight;
                acc.g += p.g * t.weight;
                acc.r += p.r * t.weight;
                acc.a += p.a * t.weight;
            }
            mid[size_t(r) * size_t(w) + size_t(xx)] = acc;
        }
    }
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            Premul acc;
            for (const Tap& t : ty[size_t(yy)]) {
                const Premul& p = mid[size_t(t.index) * size_t(w) + size_t(xx)];
                acc.b += p.b * t.weight;
                acc.g += p.g * t.weight;
                acc.r += p.r * t.weight;
                acc.a += p.a * t.weight;
            }
            dp[size_t(yy) * size_t(w) + size_t(xx)] = fromPremul(acc);
        }
    }
    return out;
}

Image* BitmapScaler::rotateScale(double angle, const Rectangle* area, bool smooth, double factor) {
    Rectangle a;
    // !(factor > 0) also rejects a NaN factor.
    if (!sourceArea(area, a) || !(factor > 0)) return nullptr;
    const int sw = source->getWidth();
    const uint32_t* sp = source->pixels();
    auto at = [&](int xx, int yy) { return sp[size_t(a.y + yy) * size_t(sw) + size_t(a.x + xx)]; };

    // Quarter turns at factor 1: exact copies.
    const int degrees = int(std::trunc(angle * 180.0 / 3.14159265358979 + 0.5));
    if (factor == 1.0) {
        int turn = 0;
        if (degrees == 90 || degrees == -270) turn = 1;
        else if (degrees == 180 || degrees == -180) turn = 2;
        else if (degrees == 270 || degrees == -90) turn = 3;
        if (turn != 0) {
            // Quarter and three-quarter turns swap width and height.
            const int rw = turn == 2 ? a.width : a.height, rh = turn == 2 ? a.height : a.width;
            Image* out = newResult(rw, rh);
            if (!out) return nullptr;
            uint32_t* dp = out->pixels();
            for (int yy = 0; yy < a.height; ++yy)
                for (int xx = 0; xx < a.width; ++xx) {
                    int dx, dy;
                    if (turn == 1) {
                        // With y pointing down, turn 1 sends the area's top-left pixel to the
                        // result's top-right, a clockwise quarter turn.
                        dx = a.height - 1 - yy;
                        dy = xx;
                    } else if (turn == 2) {
                        dx = a.width - 1 - xx;
                        dy = a.height - 1 - yy;
                    } else {
                        dx = yy;
                        dy = a.width - 1 - xx;
                    }
                    dp[size_t(dy) * size_t(rw) + size_t(dx)] = at(xx, yy);
                }
            return out;
        }
    }

    // The forward matrix in 16.16 gives the result's size from the area's corner pixels.
    const double c = std::cos(angle), s = std::sin(angle);
    // The forward matrix of rotation times factor, with 16 fractional bits; only the images of the
    // four corners are used, to size the result.
    const int64_t fa = int64_t(c * factor * 65536), fb = int64_t(-s * factor * 65536);
    const int64_t fc = int64_t(s * factor * 65536), fd = int64_t(c * factor * 65536);
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    const int cx[4] = {0, a.width - 1, 0, a.width - 1}, cy[4] = {0, 0, a.height - 1, a.height - 1};
    for (int i = 0; i < 4; ++i) {
        const int64_t px = fa * cx[i] + fb * cy[i], py = fc * cx[i] + fd * cy[i];
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    // Width and height span the integer parts of the corner images: angle 0, factor 2 and a
    // 100-pixel-wide area give corners at 0 and 198, so 199 columns.
    const int64_t rw64 = (maxX >> 16) - (minX >> 16) + 1, rh64 = (maxY >> 16) - (minY >> 16) + 1;
    // Results over 16384 pixels a side are refused.
    if (rw64 < 1 || rh64 < 1 || rw64 > 16384 || rh64 > 16384) return nullptr;
    const int rw = int(rw64), rh = int(rh64);
    Image* out = newResult(rw, rh);
    if (!out) return nullptr;
    uint32_t* dp = out->pixels();

    // The inverse matrix, stepped across the result from its centre.
    const int64_t ia = int64_t(c / factor * 65536), ib = int64_t(s / factor * 65536);
    const int64_t ic = int64_t(-s / factor * 65536), id = int64_t(c / factor * 65536);
    // Centres in 16.16: (size - 1) / 2 is (size - 1) << 15, so the result's centre maps onto the
    // area's centre.
    const int64_t srcCx = int64_t(a.width - 1) << 15, srcCy = int64_t(a.height - 1) << 15;
    const int64_t dstCx = int64_t(rw - 1) << 15, dstCy = int64_t(rh - 1) << 15;
    for (int yy = 0; yy < rh; ++yy) {
        const int64_t dy = (int64_t(yy) << 16) - dstCy;
        const int64_t dx0 = -dstCx;
        // Each row starts at the result's left edge, relative to its centre; each pixel to the
        // right adds ia and ic to the source position.
        int64_t sx = ((ia * dx0) >> 16) + ((ib * dy) >> 16) + srcCx;
        int64_t sy = ((ic * dx0) >> 16) + ((id * dy) >> 16) + srcCy;
        uint32_t* row = dp + size_t(yy) * size_t(rw);
        for (int xx = 0; xx < rw; ++xx, sx += ia, sy += ic) {
            if (!smooth) {
                // Nearest mode rounds to the closest source pixel; positions outside the area
                // become transparent 0.
                const int64_t nx = (sx + 0x8000) >> 16, ny = (sy + 0x8000) >> 16;
                row[xx] = nx >= 0 && ny >= 0 && nx < a.width && ny < a.height ? at(int(nx), int(ny)) : 0;
                continue;
            }
            const int64_t x0 = sx >> 16, y0 = sy >> 16;
            const float fx = float(sx & 0xFFFF) / 65536.0f, fy = float(sy & 0xFFFF) / 65536.0f;
            Premul acc;
            const float w4[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            for (int k = 0; k < 4; ++k) {
                const int64_t px = x0 + (k & 1), py = y0 + (k >> 1);
                // Bilinear mode blends the four neighbours by distance; neighbours outside the
                // area are left out, so edges fade toward transparent.
                if (w4[k] <= 0 || px < 0 || py < 0 || px >= a.width || py >= a.height) continue;
                const Premul p = toPremul(at(int(px), int(py)));
                acc.b += p.b * w4[k];
                acc.g += p.g * w4[k];
                acc.r += p.r * w4[k];
                acc.a += p.a * w4[k];
            }
            row[xx] = fromPremul(acc);
        }
    }
    return out;
}
