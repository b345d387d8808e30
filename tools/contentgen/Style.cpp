/*
 * Builds the shared look of the generated pictures: named palette colours, procedural wood and
 * parchment paints, and ready-made images such as wooden boards and frames, dialog panels,
 * three-state button sheets, digit strips and glazed tiles. Each image routine turns a
 * signed-distance shape into a coverage Mask with maskOf, fills it with a Paint (solid, linear
 * gradient or a procedural closure) through composite, then layers bevels, blurred shadows and
 * gold rims over it. Later layers always sit over earlier ones, so the order of composite calls
 * sets the look. All lettering goes through text(), which plaque, paragraph and digitStrip call.
 */
#include "tools/contentgen/Style.h"

#include <algorithm>  // max, min
#include <cmath>      // sin

namespace cg::style {

const RGBA kWoodDark = hex(0x3B220F);
const RGBA kWood = hex(0x7A4A24);
const RGBA kWoodLight = hex(0xA9713C);
const RGBA kGold = hex(0xE2B553);
const RGBA kGoldDark = hex(0x9C6E1E);
const RGBA kGoldLight = hex(0xFFE7A3);
const RGBA kParchment = hex(0xF4E6C3);
const RGBA kParchmentDark = hex(0xD9BF8A);
const RGBA kInk = hex(0x3A2412);
const RGBA kCream = hex(0xFFF4DA);
const RGBA kLapis = hex(0x2B4F8C);
const RGBA kTeal = hex(0x21807E);
const RGBA kAmber = hex(0xC27A1A);
const RGBA kPlum = hex(0x7B3A6E);
const RGBA kMoss = hex(0x4F7A32);

namespace {

// Copies a mask into one larger by pad pixels on every side, giving dilation and blur room before
// text() places it.
Mask padded(const Mask& m, int pad) {
    Mask out(m.w + 2 * pad, m.h + 2 * pad);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) out.ref(x + pad, y + pad) = m.at(x, y);
    return out;
}

// Wood, like any other value, falls through to kWood.
RGBA kindColour(ButtonKind k) {
    switch (k) {
        case ButtonKind::Lapis: return kLapis;
        case ButtonKind::Teal: return kTeal;
        case ButtonKind::Amber: return kAmber;
        case ButtonKind::Plum: return kPlum;
        case ButtonKind::Moss: return kMoss;
        case ButtonKind::Wood: break;
    }
    return kWood;
}

}  // namespace

// Returns a closure over the seed and two tones: 35% darker and 18% lighter than base. A
// low-frequency warp shifts both the grain and the ring phase; y frequencies far above x ones
// stretch the grain along x, and t = 0.75 grain + 0.25 rings picks the mix.
Paint woodPaint(const RGBA& base, uint32_t seed) {
    RGBA dark = darken(base, 0.35f), light = lighten(base, 0.18f);
    return [=](float x, float y) {
        float warp = fbm(x * 0.004f, y * 0.03f, 3, seed + 7) * 6.0f;
        float grain = fbm(x * 0.006f, y * 0.11f + warp, 4, seed);
        float rings = 0.5f + 0.5f * std::sin((y * 0.35f + warp * 9.0f + grain * 14.0f));
        float t = grain * 0.75f + rings * 0.25f;
        return mix(dark, light, t);
    };
}

// The fibre noise runs far faster in x than in y, stretching streaks vertically; t = 0.35 + 0.8 n
// + 0.15 fibre is clamped to 1 at most.
Paint parchmentPaint(uint32_t seed) {
    return [=](float x, float y) {
        float n = fbm(x * 0.012f, y * 0.012f, 5, seed);
        float fibre = fbm(x * 0.08f, y * 0.01f, 2, seed + 3);
        return mix(kParchmentDark, kParchment, std::min(1.0f, 0.35f + n * 0.8f + fibre * 0.15f));
    };
}

// A band width wide, centred on the outline of the rounded rectangle, in image coordinates since
// the mask spans the whole image; shaded light, gold, dark, gold from top to bottom, then
// bevelled.
void goldRim(Image& img, float x, float y, float w, float h, float radius, float width) {
    Mask m = maskOf(img.width(), img.height(), sdfRing(sdfRoundRect(x, y, w, h, radius), width / 2));
    img.composite(m, 0, 0, linear(0, y, 0, y + h, {kGoldLight, kGold, kGoldDark, kGold}));
    img.bevel(m, 0, 0, 1.2f, 0.9f);
}

Image woodBoard(int w, int h, float radius, uint32_t seed, bool goldLine) {
    Image img(w, h);
    // The shape is inset half a pixel and one pixel smaller, so its anti-aliased edge stays inside
    // the image.
    Mask m = maskOf(w, h, sdfRoundRect(0.5f, 0.5f, float(w) - 1, float(h) - 1, radius));
    img.composite(m, 0, 0, woodPaint(kWood, seed));
    // Darker towards the bottom, a warm sheen at the top.
    img.composite(m, 0, 0, linear(0, 0, 0, float(h), {hex(0xFFE0B0, 0.10f), hex(0x000000, 0.0f), hex(0x000000, 0.25f)}));
    img.bevel(m, 0, 0, 4.0f, 1.1f);
    // The gold line runs 5 pixels in, only when both sides exceed 24, with its corner radius 4
    // smaller than the board's but never under 2.
    if (goldLine && w > 24 && h > 24) goldRim(img, 5, 5, float(w) - 10, float(h) - 10, std::max(2.0f, radius - 4), 2.0f);
    return img;
}

Image woodFrame(int w, int h, int thickness, uint32_t seed) {
    Image img = woodBoard(w, h, 10, seed, false);
    float t = float(thickness);
    // The hole is inset by thickness on every side; keep is its inverse, so clipTo leaves only the
    // wooden ring.
    Mask hole = maskOf(w, h, sdfRoundRect(t, t, float(w) - 2 * t, float(h) - 2 * t, 3));
    Mask keep(w, h);
    for (size_t i = 0; i < keep.v.size(); ++i) keep.v[i] = 1.0f - hole.v[i];
    img.clipTo(keep, 0, 0);
    Mask ring = img.alpha();
    // Bevelling the ring's own alpha shades the new inner edge as well as the outer one.
    img.bevel(ring, 0, 0, 2.5f, 1.0f);
    // One rim straddles the hole's edge, 2 pixels outside it; the other runs 3 pixels in from the
    // outer edge.
    goldRim(img, t - 2, t - 2, float(w) - 2 * t + 4, float(h) - 2 * t + 4, 4, 2.2f);
    goldRim(img, 3, 3, float(w) - 6, float(h) - 6, 8, 1.4f);
    return img;
}

Image parchment(int w, int h, float radius, uint32_t seed) {
    Image img(w, h);
    Mask m = maskOf(w, h, sdfRoundRect(0.5f, 0.5f, float(w) - 1, float(h) - 1, radius));
    img.composite(m, 0, 0, parchmentPaint(seed));
    Mask edge = innerEdge(m, 14.0f);
    // A 14-pixel band inside the edge is browned at 35% opacity.
    img.composite(edge, 0, 0, solid(hex(0x8A5A22, 0.35f)));
    return img;
}

Image dialogPanel(int w, int h, int frame, uint32_t seed) {
    Image img = woodBoard(w, h, 18, seed, false);
    // Drop the wood's middle where the parchment lies, with an inner shadow on the parchment.
    float ix = float(frame), iy = float(frame), iw = float(w - 2 * frame), ih = float(h - 2 * frame);
    Image sheet = parchment(int(iw), int(ih), 8, seed + 11);
    Mask inner = maskOf(int(iw), int(ih), sdfRoundRect(0, 0, iw, ih, 8));
    // Subtracting a blurred copy moved 3 pixels right and down leaves a band along the parchment's
    // top and left edges, darkened as an inner shadow.
    Mask shade = maskSubtract(inner, maskShift(blur(inner, 6), 3, 3));
    sheet.composite(shade, 0, 0, solid(hex(0x2A1606, 0.55f)));
    img.draw(sheet, frame, frame);
    goldRim(img, ix - 3, iy - 3, iw + 6, ih + 6, 10, 3.0f);
    goldRim(img, 6, 6, float(w) - 12, float(h) - 12, 13, 1.6f);
    return img;
}

// align 0 puts x at the left edge, 1 at the centre, 2 at the right; y is the baseline. For a
// 100-pixel line centred at 200 the left edge is 150 and the mask lands at 150 - 2 - pad. Layers
// go shadow, outline, fill, bevel, so each sits over the one before.
void text(Image& dst, const std::string& s, float x, float y, int align, const TextStyle& st) {
    if (s.empty()) return;
    TextLine tl = renderLine(st.face, st.size, s, st.tracking);
    int pad = st.outlineWidth + 6;
    Mask glyphs = padded(tl.mask, pad);
    float left = x - (align == 1 ? float(tl.width) / 2 : align == 2 ? float(tl.width) : 0.0f);
    int ox = int(std::lround(left)) - 2 - pad, oy = int(std::lround(y)) - tl.baseline - pad;
    Mask outer = st.outlineWidth > 0 ? dilate(glyphs, st.outlineWidth) : glyphs;
    if (st.shadow > 0) dst.composite(maskShift(blur(outer, 2.5f), 2, 2), ox, oy, solid(hex(0x000000, st.shadow)));
    if (st.outlineWidth > 0) dst.composite(outer, ox, oy, solid(st.outline));
    // The fill gradient runs from 0.78 of the size above the baseline down to the baseline.
    float top = float(oy + pad + tl.baseline) - float(st.size) * 0.78f;
    dst.composite(glyphs, ox, oy, linear(0, top, 0, float(oy + pad + tl.baseline), {st.fill, st.fillBottom}));
    if (st.bevel > 0) dst.bevel(glyphs, ox, oy, 1.6f, st.bevel);
}

// Wraps to maxWidth and draws left-aligned lines, size * lineGap apart; returns the y below the
// last line so callers can stack further text.
float paragraph(Image& dst, const std::string& s, float x, float y, int maxWidth, Face face, int size, const RGBA& colour,
                float lineGap) {
    TextStyle st;
    st.face = face;
    st.size = size;
    st.fill = st.fillBottom = colour;
    st.outlineWidth = 0;
    st.shadow = 0;
    for (const std::string& l : wrap(face, size, s, maxWidth)) {
        text(dst, l, x, y, 0, st);
        y += float(size) * lineGap;
    }
    return y;
}

// look 0 is the plain plaque, 1 adds a golden glow and a lighter body, 2 is a flat grey with no
// gloss. The corner radius is 0.38 of the body height, capped at 14: h = 40 gives ph = 32 and r =
// 12.16.
Image plaque(int w, int h, const std::string& label, ButtonKind kind, int look, int textSize) {
    Image img(w, h);
    const float m = 4;  // room for the hover glow
    float pw = float(w) - 2 * m, ph = float(h) - 2 * m, r = std::min(ph * 0.38f, 14.0f);
    Sdf shape = sdfRoundRect(m, m, pw, ph, r);
    Mask body = maskOf(w, h, shape);
    RGBA base = kindColour(kind);
    if (look == 1) {
        Mask glow = blur(dilate(body, 2), 3.0f);
        img.composite(glow, 0, 0, solid(hex(0xFFD77A, 0.85f)));
        base = lighten(base, 0.22f);
    }
    if (look == 2) base = hex(0x8E8A83);
    // Shadow under the plaque.
    img.composite(maskShift(blur(body, 2), 1, 2), 0, 0, solid(hex(0x000000, look == 2 ? 0.2f : 0.45f)));
    // Wood plaques use a fixed seed, so every wood button shares one grain; the grey look always
    // takes the gradient.
    Paint fill = kind == ButtonKind::Wood && look != 2
                     ? woodPaint(base, 77)
                     : linear(0, m, 0, m + ph, {lighten(base, 0.25f), base, darken(base, 0.25f)});
    img.composite(body, 0, 0, fill);
    if (look != 2) {
        // Glaze: a soft highlight across the upper half.
        Mask gloss = maskMultiply(body, maskOf(w, h, sdfEllipse(float(w) / 2, m + ph * 0.12f, pw * 0.55f, ph * 0.42f)));
        img.composite(blur(gloss, 2), 0, 0, solid(hex(0xFFFFFF, 0.22f)));
    }
    img.bevel(body, 0, 0, 3.0f, look == 2 ? 0.35f : 1.2f);
    // Rim.
    Mask rim = maskOf(w, h, sdfRing(shape, 1.1f));
    if (look == 2) img.composite(rim, 0, 0, solid(hex(0x6E6A64)));
    else img.composite(rim, 0, 0, linear(0, m, 0, m + ph, {kGoldLight, kGold, kGoldDark}));
    if (!label.empty()) {
        TextStyle st;
        st.face = Face::Display;
        st.size = textSize > 0 ? textSize : std::max(11, int(ph * 0.46f));
        while (st.size > 9 && textWidth(st.face, st.size, label) > int(pw) - 16) --st.size;
        if (look == 2) {
            st.fill = st.fillBottom = hex(0xE2DFD9);
            st.outline = hex(0x5E5A55);
            st.outlineWidth = 1;
            st.shadow = 0;
        } else {
            st.fill = look == 1 ? hex(0xFFFFFF) : kCream;
            st.fillBottom = look == 1 ? kGoldLight : hex(0xF1D9A0);
            st.outline = darken(base, 0.6f);
            st.outlineWidth = 2;
            st.shadow = 0.35f;
        }
        FontMetrics fm = metrics(st.face, st.size);
        // The baseline sits below the body's middle by half of ascent minus descent, less one
        // pixel.
        float baseline = m + ph / 2 + float(fm.ascent - fm.descent) / 2 - 1;
        text(img, label, float(w) / 2, baseline, 1, st);
    }
    return img;
}

// Normal, highlighted and grey looks side by side at x = 0, w and 2w.
Image buttonSheet(int w, int h, const std::string& label, ButtonKind kind, int textSize) {
    Image sheet(w * 3, h);
    for (int look = 0; look < 3; ++look) sheet.draw(plaque(w, h, label, kind, look, textSize), look * w, 0);
    return sheet;
}

// Pixels with alpha under threshold stay at the new image's initial value; the rest become opaque,
// with the stored colour treated as premultiplied and laid over m.
Image matte(const Image& img, const RGBA& m, float threshold) {
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float* s = img.px(x, y);
            if (s[3] < threshold) continue;
            float* d = out.px(x, y);
            d[0] = s[0] + m.r * (1 - s[3]);
            d[1] = s[1] + m.g * (1 - s[3]);
            d[2] = s[2] + m.b * (1 - s[3]);
            d[3] = 1;
        }
    return out;
}

Image digitStrip(const std::vector<std::string>& cells, int cellW, int cellH, int size, const RGBA& top, const RGBA& bottom,
                 const RGBA& outline, const std::vector<int>& leftHalf) {
    Image strip(cellW * int(cells.size()), cellH);
    TextStyle st;
    st.face = Face::Display;
    st.size = size;
    st.fill = top;
    st.fillBottom = bottom;
    st.outline = outline;
    st.outlineWidth = 2;
    st.shadow = 0;
    st.bevel = 0.5f;
    FontMetrics fm = metrics(st.face, size);
    float baseline = float(cellH) / 2 + float(fm.ascent - fm.descent) / 2 - 1;
    for (size_t i = 0; i < cells.size(); ++i) {
        Image cell(cellW, cellH);
        // Cells whose index is listed in leftHalf are centred at a quarter of the cell width: 10
        // instead of 20 for 40-pixel cells.
        bool half = std::find(leftHalf.begin(), leftHalf.end(), int(i)) != leftHalf.end();
        float cx = half ? float(cellW) / 4 : float(cellW) / 2;
        text(cell, cells[i], cx, baseline, 1, st);
        strip.draw(cell, int(i) * cellW, 0);
    }
    return strip;
}

// shape is in tile-local coordinates, since each mask is w by h and composited at (x, y), while
// the diagonal gradient uses destination coordinates. Layers: drop shadow, fill, mottle, bevel, an
// upper-left highlight, then a dark grout line on the outline.
void glazedTile(Image& dst, const Sdf& shape, int x, int y, int w, int h, const RGBA& colour, uint32_t seed) {
    Mask m = maskOf(w, h, shape);
    dst.composite(maskShift(blur(m, 1.5f), 1, 2), x, y, solid(hex(0x000000, 0.35f)));
    dst.composite(m, x, y,
                  linear(float(x), float(y), float(x + w), float(y + h),
                         {lighten(colour, 0.25f), colour, darken(colour, 0.3f)}));
    dst.mottle(m, x, y, 9.0f, 0.10f, seed);
    dst.bevel(m, x, y, 2.5f, 1.0f);
    Mask spec = maskMultiply(m, maskOf(w, h, sdfEllipse(float(w) * 0.34f, float(h) * 0.28f, float(w) * 0.2f, float(h) * 0.12f)));
    dst.composite(blur(spec, 1.5f), x, y, solid(hex(0xFFFFFF, 0.55f)));
    Mask grout = maskOf(w, h, sdfRing(shape, 0.6f));
    dst.composite(grout, x, y, solid(hex(0x1E140C, 0.7f)));
}

}  // namespace cg::style
