/*
 * Paints parts of a landscape and its ornaments onto an existing picture: sky gradients, a glowing
 * sun, noise-driven clouds, hills, water with glints, castle and tree silhouettes, mosaic rosettes
 * and tile borders built from glazed tiles, and a closing vignette. Every function composites onto
 * the image it is given, so the order of calls is the order of layers, and later calls cover
 * earlier ones. Most shapes get a mask only over a small local box (maskAt) that is composited at
 * that box's offset, so cost follows the shape's size, not the picture's. Noise and grain depend
 * only on the seeds passed in.
 */
#include "tools/contentgen/Scenes.h"

#include <algorithm>  // min, max
#include <cmath>      // cos, sin

#include "tools/contentgen/Style.h"  // glazedTile

namespace cg::scene {

// The three stops are evenly spaced from 0 to horizonY, so at horizonY / 2 the colour is already
// 55% of the way to the horizon colour.
void sky(Image& img, const RGBA& top, const RGBA& horizon, float horizonY) {
    img.fill(linear(0, 0, 0, horizonY, {top, mix(top, horizon, 0.55f), horizon}));
}

void sun(Image& img, float cx, float cy, float r, const RGBA& colour) {
    // The local box is 6.6 r + 2 pixels square around the centre, enough to hold the glow circle
    // of radius 3.2 r with a margin; for r = 10 it starts 33 pixels up and left of the centre and
    // is 68 pixels wide.
    int gx = int(cx - r * 3.3f), gy = int(cy - r * 3.3f), gs = int(r * 6.6f) + 2;
    Mask glow = maskAt(gx, gy, gs, gs, sdfCircle(cx, cy, r * 3.2f));
    // The glow fades from 0.45 to fully transparent exactly at its circle's edge, so the mask's
    // anti-aliased rim never shows as a line.
    img.composite(glow, gx, gy, radial(cx, cy, r * 3.2f, {withAlpha(colour, 0.45f), withAlpha(colour, 0.12f), withAlpha(colour, 0.0f)}));
    Mask disc = maskAt(gx, gy, gs, gs, sdfCircle(cx, cy, r));
    // The gradient centre is moved 0.3 r up and left, which puts the lightened highlight on the
    // disc's top-left.
    img.composite(disc, gx, gy, radial(cx - r * 0.3f, cy - r * 0.3f, r * 1.3f, {lighten(colour, 0.7f), colour}));
}

void clouds(Image& img, float y0, float y1, const RGBA& colour, float density, uint32_t seed) {
    int w = img.width();
    Mask m(w, img.height());
    // Rows are clamped to the picture, and the loop does nothing when y1 is not below y0, which
    // also keeps the band division below from running.
    for (int y = std::max(0, int(y0)); y < std::min(img.height(), int(y1)); ++y) {
        // The band weight is 1 on the middle row and falls linearly to 0 at y0 and y1; for y0 =
        // 100 and y1 = 200, row 125 gets 0.5.
        float band = 1.0f - std::fabs((float(y) - (y0 + y1) / 2) / ((y1 - y0) / 2));
        for (int x = 0; x < w; ++x) {
            // The x coordinate is scaled about three times less than y, which stretches the noise
            // into wide, flat clouds.
            float n = fbm(float(x) * 0.006f, float(y) * 0.02f, 5, seed);
            // Cloud appears only where the noise is above 1 - density (0.6 for a density of 0.4),
            // and the factor 3 sharpens that threshold into a soft edge.
            float v = (n - (1.0f - density)) * 3.0f * band;
            m.ref(x, y) = std::max(0.0f, std::min(1.0f, v));
        }
    }
    img.composite(m, 0, 0, linear(0, y0, 0, y1, {lighten(colour, 0.3f), colour}));
}

void hills(Image& img, float baseY, float amp, float wavelength, const RGBA& top, const RGBA& bottom, uint32_t seed) {
    int w = img.width(), h = img.height();
    Mask m(w, h);
    for (int x = 0; x < w; ++x) {
        float ridge = baseY - amp * (fbm(float(x) / wavelength, 0.5f, 4, seed) * 2.0f - 0.5f);
        // Coverage is a one-pixel ramp at the ridge line: for a ridge at 50.2, row 49 gets 0, row
        // 50 gets 0.3 and row 51 gets 1, so the ridge is anti-aliased without a distance function.
        for (int y = 0; y < h; ++y) m.ref(x, y) = std::max(0.0f, std::min(1.0f, float(y) + 0.5f - ridge));
    }
    img.composite(m, 0, 0, grainy(linear(0, baseY - amp, 0, float(h), {top, bottom}), 30.0f, 0.03f, seed + 1));
}

void water(Image& img, float y0, float y1, const RGBA& top, const RGBA& bottom, uint32_t seed) {
    int w = img.width();
    // The rectangle reaches 10 pixels past both sides, so only its top and bottom edges are soft.
    Mask m = maskOf(w, img.height(), sdfRoundRect(-10, y0, float(w) + 20, y1 - y0, 0));
    img.composite(m, 0, 0, linear(0, y0, 0, y1, {top, bottom}));
    // Glints: short horizontal light streaks.
    Mask glints(w, img.height());
    for (int y = int(y0) + 2; y < int(y1); ++y)
        for (int x = 0; x < w; ++x) {
            // The noise is scaled 14 times more in y than in x, so it varies little along a row
            // and quickly across rows, giving short horizontal streaks.
            float n = noise2(float(x) * 0.05f, float(y) * 0.7f, seed);
            // Only noise above 0.8 makes a glint, with coverage rising from 0 to 0.6 as the noise
            // goes from 0.8 to 1.
            glints.ref(x, y) = n > 0.8f ? (n - 0.8f) * 3.0f : 0.0f;
        }
    img.composite(glints, 0, 0, solid(hex(0xFFFFFF, 0.5f)));
}

// Every size is a multiple of s; the towers and roofs are placed in picture coordinates around the
// body's left edge x and baseline baseY.
void castle(Image& img, float x, float baseY, float s, const RGBA& colour) {
    Sdf body = sdfRoundRect(x, baseY - 60 * s, 90 * s, 60 * s, 1);
    Sdf keep = sdfRoundRect(x + 30 * s, baseY - 100 * s, 30 * s, 50 * s, 1);
    Sdf t1 = sdfRoundRect(x - 6 * s, baseY - 86 * s, 20 * s, 86 * s, 1);
    Sdf t2 = sdfRoundRect(x + 76 * s, baseY - 86 * s, 20 * s, 86 * s, 1);
    Sdf roof1 = sdfPolygon({x - 9 * s, x + 4 * s, x + 17 * s}, {baseY - 86 * s, baseY - 112 * s, baseY - 86 * s});
    Sdf roof2 = sdfPolygon({x + 73 * s, x + 86 * s, x + 99 * s}, {baseY - 86 * s, baseY - 112 * s, baseY - 86 * s});
    Sdf roof3 = sdfPolygon({x + 27 * s, x + 45 * s, x + 63 * s}, {baseY - 100 * s, baseY - 135 * s, baseY - 100 * s});
    Sdf all = sdfUnion(sdfUnion(sdfUnion(body, keep), sdfUnion(t1, t2)), sdfUnion(sdfUnion(roof1, roof2), roof3));
    Sdf gate = sdfRoundRect(x + 37 * s, baseY - 22 * s, 16 * s, 22 * s, 7 * s);
    // The local box runs from x - 12 s to x + 113 s and from baseY - 140 s to baseY + 2 s, which
    // encloses the side roofs (up to x + 99 s) and the top of the keep's roof at baseY - 135 s.
    int bx = int(x - 12 * s), by = int(baseY - 140 * s);
    // The gate is subtracted from the silhouette, so what lies underneath shows through the
    // doorway.
    Mask m = maskAt(bx, by, int(125 * s), int(142 * s), sdfSubtract(all, gate));
    img.composite(m, bx, by, solid(colour));
    // Lit windows.
    for (int i = 0; i < 3; ++i) {
        Mask win = maskAt(bx, by, int(125 * s), int(142 * s), sdfRoundRect(x + (16 + float(i) * 24) * s, baseY - 48 * s, 5 * s, 9 * s, 2 * s));
        img.composite(win, bx, by, solid(hex(0xFFD58A, 0.85f)));
    }
}

void tree(Image& img, float x, float baseY, float s, const RGBA& crown, const RGBA& trunk, uint32_t seed) {
    // The square box of 54 s + 2 pixels starts 27 s left of the trunk and 52 s above the base,
    // covering the crown whose top circle reaches baseY - 49 s.
    int bx = int(x - 27 * s), by = int(baseY - 52 * s), bw = int(54 * s) + 2, bh = int(54 * s) + 2;
    Mask t = maskAt(bx, by, bw, bh, sdfRoundRect(x - 3 * s, baseY - 22 * s, 6 * s, 22 * s, 2 * s));
    // The trunk is drawn first so the crown, composited after it, hides the trunk's top.
    img.composite(t, bx, by, solid(trunk));
    Sdf c = sdfUnion(sdfCircle(x, baseY - 34 * s, 15 * s),
                     sdfUnion(sdfCircle(x - 10 * s, baseY - 26 * s, 10 * s), sdfCircle(x + 10 * s, baseY - 26 * s, 10 * s)));
    Mask cm = maskAt(bx, by, bw, bh, c);
    img.composite(cm, bx, by, radial(x - 6 * s, baseY - 42 * s, 30 * s, {lighten(crown, 0.3f), crown, darken(crown, 0.35f)}));
    img.mottle(cm, bx, by, 4.0f * s, 0.12f, seed);
}

void rosette(Image& img, float cx, float cy, float radius, const std::vector<RGBA>& palette, uint32_t seed) {
    // Centre medallion, then rings of annular-sector tiles, more tiles in the outer rings.
    float r0 = radius * 0.22f;
    int bw = int(r0 * 2 + 4);
    // glazedTile receives a distance function in the local box's coordinates plus the box's
    // placement, so the circle is centred in a bw by bw box.
    style::glazedTile(img, sdfCircle(float(bw) / 2, float(bw) / 2, r0), int(cx - float(bw) / 2), int(cy - float(bw) / 2), bw,
                      bw, palette[0], seed);
    int rings = 3;
    float gap = 1.6f;
    for (int k = 0; k < rings; ++k) {
        // The rings share the width from r0 + 3 to radius evenly, and each ring's outer edge stops
        // 1.6 pixels short of the next ring's inner edge; for radius 100 the rings are 25 to 48.4,
        // 50 to 73.4 and 75 to 98.4.
        float ri = r0 + 3 + float(k) * (radius - r0 - 3) / float(rings);
        float ro = r0 + 3 + float(k + 1) * (radius - r0 - 3) / float(rings) - gap;
        // Rings hold 10, 16 and 22 tiles from the inside out, and odd rings turn by half a tile so
        // their joints fall between those of their neighbours.
        int n = 10 + k * 6;
        for (int i = 0; i < n; ++i) {
            float a0 = float(i) * 2 * kPi / float(n) + (k % 2 ? kPi / float(n) : 0.0f);
            float a1 = a0 + 2 * kPi / float(n);
            // An angle of gap / ri radians is an arc of about 1.6 pixels at the inner radius,
            // trimmed from both ends of each tile to leave grout between neighbours.
            float ga = gap / ri;
            std::vector<float> xs, ys;
            // Each tile is a polygon of seven points along the outer arc followed by seven back
            // along the inner arc, so the outline closes without crossing itself.
            for (int s = 0; s <= 6; ++s) {
                float a = a0 + ga + (a1 - a0 - 2 * ga) * float(s) / 6;
                xs.push_back(cx + std::cos(a) * ro);
                ys.push_back(cy + std::sin(a) * ro);
            }
            for (int s = 6; s >= 0; --s) {
                float a = a0 + ga + (a1 - a0 - 2 * ga) * float(s) / 6;
                xs.push_back(cx + std::cos(a) * ri);
                ys.push_back(cy + std::sin(a) * ri);
            }
            // The tile's bounding box gets 3 pixels of margin before and 4 after, room for the
            // anti-aliased edge and the rounding of the floor and truncation below.
            float minx = *std::min_element(xs.begin(), xs.end()) - 3, miny = *std::min_element(ys.begin(), ys.end()) - 3;
            float maxx = *std::max_element(xs.begin(), xs.end()) + 4, maxy = *std::max_element(ys.begin(), ys.end()) + 4;
            // The points are moved into the box's own coordinates, matching the local distance
            // function that glazedTile expects.
            for (auto& v : xs) v -= std::floor(minx);
            for (auto& v : ys) v -= std::floor(miny);
            const RGBA& c = palette[size_t((i + k) % int(palette.size()))];
            // Seeds are seed + 100 k + i; with at most 22 tiles per ring, no two tiles of one
            // rosette share a seed.
            style::glazedTile(img, sdfPolygon(xs, ys), int(std::floor(minx)), int(std::floor(miny)), int(maxx - std::floor(minx)),
                              int(maxy - std::floor(miny)), c, seed + uint32_t(k * 100 + i));
        }
    }
}

void tileBorder(Image& img, int x, int y, int w, int h, int tile, const std::vector<RGBA>& palette, uint32_t seed) {
    int n = 0;
    // n counts every tile placed, so colours and seeds keep cycling around the whole border in
    // placement order.
    auto put = [&](int tx, int ty) {
        const RGBA& c = palette[size_t(n % int(palette.size()))];
        style::glazedTile(img, sdfRoundRect(1, 1, float(tile) - 2, float(tile) - 2, 2), tx, ty, tile, tile, c, seed + uint32_t(n));
        ++n;
    };
    // Only whole tiles fit along each row; for w = 100 and tile = 30, tiles go at 0, 30 and 60 and
    // the last 10 pixels stay empty.
    for (int tx = x; tx + tile <= x + w; tx += tile) {
        put(tx, y);
        put(tx, y + h - tile);
    }
    // The side columns start one tile down and end one tile above the bottom row, so the corner
    // tiles placed by the rows are not drawn twice.
    for (int ty = y + tile; ty + tile <= y + h - tile; ty += tile) {
        put(x, ty);
        put(x + w - tile, ty);
    }
}

void vignette(Image& img, float strength) {
    float cx = float(img.width()) / 2, cy = float(img.height()) / 2;
    // r is half the diagonal, so the last gradient stop lands exactly on the corners.
    float r = std::sqrt(cx * cx + cy * cy);
    Mask all = maskOf(img.width(), img.height(), sdfRoundRect(-1, -1, float(img.width()) + 2, float(img.height()) + 2, 0));
    // With stops transparent, transparent and then black at strength, the middle half of the
    // radius stays untouched and the darkening grows from there to the corners.
    img.composite(all, 0, 0, radial(cx, cy, r, {hex(0, 0), hex(0, 0), hex(0, strength)}));
}

}  // namespace cg::scene
