// The map screen ("MapScreen" and its sub-list): four backgrounds, one per mode, whose islands
// and trails lie under the stamp and marker positions the map uses in that mode; six land
// stamps; level markers with five looks; the selection ring; "Back" and "Start".
#include <algorithm>  // min, max
#include <cmath>      // sqrt

#include "tools/contentgen/Scenes.h"
#include "tools/contentgen/Screens.h"
#include "tools/contentgen/Style.h"
#include "tools/contentgen/Text.h"

namespace cg {

namespace {

using namespace style;

// Stamp and marker sizes. Island shapes, trails and the ring use half of them to reach the
// centres.
constexpr int kStampW = 180, kStampH = 122, kMarker = 26;

struct Pt {
    int x, y;
};

// Marker positions, level 1 first: Enigma (six per land), and every other mode (five per land).
const Pt kMarkersEnigma[36] = {{54, 222},  {89, 223},  {124, 244}, {159, 237}, {194, 224}, {229, 207}, {50, 448},  {84, 465},
                               {119, 459}, {154, 456}, {189, 460}, {224, 454}, {302, 458}, {336, 472}, {371, 474}, {406, 472},
                               {441, 467}, {476, 465}, {320, 253}, {355, 259}, {390, 255}, {425, 253}, {460, 256}, {494, 242},
                               {549, 436}, {583, 442}, {618, 440}, {653, 439}, {688, 445}, {723, 446}, {566, 218}, {601, 217},
                               {636, 232}, {671, 224}, {706, 206}, {740, 198}};
// Each land's five markers are a run of its six Enigma markers with either the first or the last
// dropped; for example, land 1 drops (50, 448).
const Pt kMarkersOther[30] = {{54, 222},  {89, 223},  {124, 244}, {159, 237}, {194, 224}, {84, 465},  {119, 459}, {154, 456},
                              {189, 460}, {224, 454}, {336, 472}, {371, 474}, {406, 472}, {441, 467}, {476, 465}, {320, 253},
                              {355, 259}, {390, 255}, {425, 253}, {460, 256}, {583, 442}, {618, 440}, {653, 439}, {688, 445},
                              {723, 446}, {566, 218}, {601, 217}, {636, 232}, {671, 224}, {706, 206}};

// Stamp positions of Stamp1..Stamp6 per mode, and which stamp serves land 0..5.
struct ModeLayout {
    // 1 selects the Enigma theme and the six-per-land marker table; other values use five per
    // land.
    int mode;
    const char* back;
    Pt stamps[6];
    int landStamp[6];  // 1-based stamp number of each land
};
// Entries run mapBack4 down to mapBack1. In every mode, stamp 6 sits at (571, 57) and serves land
// 5.
const ModeLayout kModes[4] = {
    {1, "mapBack4", {{67, 73}, {50, 290}, {326, 297}, {285, 95}, {547, 280}, {571, 57}}, {1, 2, 3, 4, 5, 6}},
    {2, "mapBack3", {{89, 303}, {35, 66}, {566, 266}, {294, 102}, {309, 309}, {571, 57}}, {2, 1, 5, 4, 3, 6}},
    {3, "mapBack2", {{323, 96}, {534, 276}, {326, 298}, {32, 77}, {63, 301}, {571, 57}}, {4, 5, 3, 1, 2, 6}},
    {0, "mapBack1", {{575, 282}, {50, 290}, {50, 66}, {305, 314}, {298, 94}, {571, 57}}, {3, 2, 4, 5, 1, 6}},
};

struct Theme {
    RGBA sea, seaDeep, paper;
};

// Modes other than 1, 2 and 3 get the day theme.
Theme themeFor(int mode) {
    switch (mode) {
        case 1: return {hex(0x3C6A9E), hex(0x1E3A66), hex(0xE6D6B0)};  // Enigma: deep blue
        case 2: return {hex(0x3E9A98), hex(0x1D5E66), hex(0xE8DDBB)};  // Revealer: teal
        case 3: return {hex(0x6A5A9A), hex(0x3A2E66), hex(0xE8D8C0)};  // Strategery: dusk
        default: return {hex(0x4A8AB8), hex(0x24567E), hex(0xEFE0BC)}; // Traditional: day
    }
}

const RGBA kLandColours[6] = {hex(0x8DBE5A), hex(0xD9C27A), hex(0x5E9E4A), hex(0xB7B9B0), hex(0xB4664A), hex(0xE0B850)};

Image background(const ModeLayout& ml) {
    const int W = 800, H = 600;
    Theme th = themeFor(ml.mode);
    Image img(W, H);
    img.fill(grainy(radial(400, 330, 560, {th.sea, mix(th.sea, th.seaDeep, 0.5f), th.seaDeep}), 60, 0.03f, 700u + uint32_t(ml.mode)));
    // Gentle waves: small arcs scattered over the sea.
    Rng rng(760u + uint32_t(ml.mode));
    for (int i = 0; i < 90; ++i) {
        float wx = rng.range(20, 780), wy = rng.range(60, 590);
        // The 40 x 18 box, starting 14 px left of and 8 px above (wx, wy), encloses both crests.
        int bx = int(wx) - 14, by = int(wy) - 8;
        // Each crest is the part of a thin ring (centre wy + 6, radius 8) that falls inside a
        // rectangle spanning wy - 6..wy + 2, which is its upper part. A second crest sits 12 px to
        // the right.
        Sdf arc = sdfIntersect(sdfRing(sdfCircle(wx, wy + 6, 8), 0.9f), sdfRoundRect(wx - 12, wy - 6, 24, 8, 0));
        Sdf arc2 = sdfIntersect(sdfRing(sdfCircle(wx + 12, wy + 6, 8), 0.9f), sdfRoundRect(wx, wy - 6, 24, 8, 0));
        Mask m = maskAt(bx, by, 40, 18, sdfUnion(arc, arc2));
        img.composite(m, bx, by, solid(hex(0xFFFFFF, 0.3f)));
    }

    int per = ml.mode == 1 ? 6 : 5;
    const Pt* markers = ml.mode == 1 ? kMarkersEnigma : kMarkersOther;
    // One island per land: round blobs under the stamp and along the markers.
    for (int land = 0; land < 6; ++land) {
        // landStamp is 1-based; for example, mode 2, land 0 uses stamp 2 at (35, 66).
        Pt st = ml.stamps[ml.landStamp[land] - 1];
        std::vector<Sdf> parts;
        // Three ellipses 50 px apart, each moved vertically by (k*7 + land*5) % 11 - 5, which is
        // in -5..5; land 1, k = 2 gives +3.
        for (int k = 0; k < 3; ++k)
            parts.push_back(sdfEllipse(float(st.x) + 40 + float(k) * 50, float(st.y) + 58 + float((k * 7 + land * 5) % 11) - 5,
                                       62, 66));
        // Between the stamp and its markers.
        Pt first = markers[land * per], last = markers[land * per + per - 1];
        // Joins the stamp's centre to the point midway between the centres of the land's first and
        // last markers.
        parts.push_back(sdfSegment(float(st.x) + kStampW / 2.0f, float(st.y) + kStampH / 2.0f,
                                   float(first.x + last.x) / 2 + kMarker / 2.0f, float(first.y + last.y) / 2 + kMarker / 2.0f, 34));
        for (int i = 0; i < per; ++i) {
            Pt m = markers[land * per + i];
            parts.push_back(sdfCircle(float(m.x) + kMarker / 2.0f, float(m.y) + kMarker / 2.0f, 30));
        }
        // The minimum over the parts gives their union. fbm noise, offset by 0.5 and scaled by 26,
        // roughens the edge. parts is captured by copy, because the lambda is used after this
        // scope's vector changes.
        Sdf island = [parts, land](float x, float y) {
            float d = 1e9f;
            for (auto& p : parts) d = std::min(d, p(x, y));
            return d + (fbm(x * 0.025f, y * 0.025f, 4, 300u + uint32_t(land)) - 0.5f) * 26.0f;
        };
        // The mask box is the stamp plus a 50/46 margin, widened to cover every marker plus 50.
        // Nothing outside it is drawn.
        int bx0 = st.x - 50, by0 = st.y - 46, bx1 = st.x + kStampW + 50, by1 = st.y + kStampH + 46;
        for (int i = 0; i < per; ++i) {
            Pt mk = markers[land * per + i];
            bx0 = std::min(bx0, mk.x - 50);
            by0 = std::min(by0, mk.y - 50);
            bx1 = std::max(bx1, mk.x + kMarker + 50);
            by1 = std::max(by1, mk.y + kMarker + 50);
        }
        // Subtracting 7 from the island field gives a slightly larger shape. It is composited
        // first, so it shows as a sand rim around the land.
        Mask shore = maskAt(bx0, by0, bx1 - bx0, by1 - by0, [island](float x, float y) { return island(x, y) - 7; });
        img.composite(shore, bx0, by0, solid(hex(0xE8D7A6)));
        Mask m = maskAt(bx0, by0, bx1 - bx0, by1 - by0, island);
        RGBA c = kLandColours[land];
        img.composite(m, bx0, by0, grainy(linear(0, float(st.y), 0, float(st.y) + 220, {lighten(c, 0.15f), darken(c, 0.15f)}), 18, 0.06f, 400u + uint32_t(land)));
        img.mottle(m, bx0, by0, 14, 0.12f, 500u + uint32_t(land));
        img.bevel(m, bx0, by0, 6, 0.6f);
        // Scenery on the island where its stamp will stand: seen until the land is reached.
        Rng deco(800u + uint32_t(land));
        float sx = float(st.x), sy = float(st.y);
        switch (land) {
            case 3:  // mountains
                for (int k = 0; k < 3; ++k) {
                    // Peaks are 48 px apart, and odd peaks are 14 px lower.
                    float mx = sx + 40 + float(k) * 48, my = sy + 96;
                    int ox = int(mx) - 40, oy = int(my) - 70;
                    Sdf peak = sdfPolygon({mx - 38, mx, mx + 38}, {my, my - 62 + float(k % 2) * 14, my});
                    Mask pm = maskAt(ox, oy, 80, 72, peak);
                    img.composite(pm, ox, oy, linear(0, my - 62, 0, my, {hex(0xF4F4F4), hex(0x8A8A90), hex(0x5A5A64)}));
                    img.bevel(pm, ox, oy, 3, 0.8f);
                }
                break;
            case 4:  // a smoking volcano
            {
                float mx = sx + 90, my = sy + 104;
                int ox = int(mx) - 70, oy = int(my) - 100;
                // A four-point polygon gives a flat-topped cone. The lava ellipse and the smoke
                // circles sit on its top edge, at my - 70.
                Sdf cone = sdfPolygon({mx - 66, mx - 14, mx + 14, mx + 66}, {my, my - 70, my - 70, my});
                Mask cm = maskAt(ox, oy, 140, 102, cone);
                img.composite(cm, ox, oy, linear(0, my - 70, 0, my, {hex(0x6A3A2A), hex(0x3A1E16)}));
                img.bevel(cm, ox, oy, 3, 0.8f);
                Mask lava = maskAt(ox, oy, 140, 102, sdfEllipse(mx, my - 70, 14, 4));
                img.composite(lava, ox, oy, solid(hex(0xFF7A2A)));
                Mask smoke = maskAt(ox, oy, 140, 102, sdfUnion(sdfCircle(mx + 6, my - 84, 9), sdfCircle(mx + 18, my - 92, 7)));
                img.composite(smoke, ox, oy, solid(hex(0xE0E0E0, 0.6f)));
                break;
            }
            case 5:  // the castle at the journey's end
                scene::castle(img, sx + 44, sy + 110, 0.75f, hex(0x8A6A4A));
                break;
            default:
                for (int k = 0; k < 6; ++k) {
                    // y before x, named apart: a call's arguments are evaluated in an order
                    // that differs between compilers, and the map must not.
                    const float ty = sy + deco.range(50, float(kStampH) + 4);
                    const float tx = sx + deco.range(20, float(kStampW) - 20);
                    scene::tree(img, tx, ty, 0.75f, land == 1 ? hex(0x7A9A3A) : hex(0x2F7A2A), hex(0x4A3220),
                                810u + uint32_t(land * 10 + k));
                }
                break;
        }
    }
    // The trail from marker to marker, in level order, with dashes.
    int count = per * 6;
    for (int i = 0; i + 1 < count; ++i) {
        Pt a = markers[i], b = markers[i + 1];
        float ax = float(a.x) + kMarker / 2.0f, ay = float(a.y) + kMarker / 2.0f;
        float bx = float(b.x) + kMarker / 2.0f, by = float(b.y) + kMarker / 2.0f;
        float len = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
        // True after a land's last marker; with per = 5, i = 4 joins marker 5 to marker 6.
        bool crossing = (i + 1) % per == 0;  // between two lands: over the sea
        // One dash per 9 units of length, at least one. Each dash covers 0.2..0.65 of its slot, so
        // 36 units give 4 dashes.
        int dashes = std::max(1, int(len / 9));
        for (int k = 0; k < dashes; k += 1) {
            float t0 = (float(k) + 0.2f) / float(dashes), t1 = (float(k) + 0.65f) / float(dashes);
            float px0 = ax + (bx - ax) * t0, py0 = ay + (by - ay) * t0, px1 = ax + (bx - ax) * t1, py1 = ay + (by - ay) * t1;
            // The box is padded by 4 px on each side so the stroke's ends fit.
            int x0 = int(std::min(px0, px1)) - 4, y0 = int(std::min(py0, py1)) - 4;
            int w = int(std::fabs(px1 - px0)) + 9, h = int(std::fabs(py1 - py0)) + 9;
            Mask d = maskAt(x0, y0, w, h, sdfSegment(px0, py0, px1, py1, crossing ? 1.6f : 2.0f));
            img.composite(d, x0, y0, solid(crossing ? hex(0xFFFFFF, 0.8f) : hex(0x6A3A14, 0.85f)));
        }
    }
    // A compass rose in the free lower-right corner of the sea and a decorative frame.
    float cx = 400, cy = 556;
    int rx = int(cx) - 30, ry = int(cy) - 30;
    Mask rose = maskAt(rx, ry, 60, 60, sdfStar(cx, cy, 26, 6, 4, 0));
    img.composite(rose, rx, ry, radial(cx, cy, 26, {kGoldLight, kGold, kGoldDark}));
    img.bevel(rose, rx, ry, 1.5f, 0.8f);
    Mask roseSmall = maskAt(rx, ry, 60, 60, sdfStar(cx, cy, 16, 4, 4, kPi / 4));
    img.composite(roseSmall, rx, ry, solid(hex(0xFFF4DA, 0.85f)));
    TextStyle n;
    n.size = 12;
    n.fill = n.fillBottom = kCream;
    n.outline = hex(0x1E1006);
    // The "N" label sits 30 px above the rose's centre.
    text(img, "N", cx, cy - 30, 1, n);
    scene::vignette(img, 0.35f);
    // Title plaque.
    Image plaque = woodBoard(330, 46, 14, 720u + uint32_t(ml.mode));
    img.composite(blur(plaque.alpha(), 4), 236, 8, solid(hex(0, 0.5f)));
    img.draw(plaque, 235, 4);
    // The frame is drawn last, so it covers the vignette and everything at the edges.
    Image frame = woodFrame(W, H, 8, 730u + uint32_t(ml.mode));
    img.draw(frame, 0, 0);
    return img;
}

// Land stamps: round seals with an emblem and a ribbon, one design per stamp.
Image stamp(int n) {
    // n is 0..5 and indexes both seals and the emblem switch. The seal's centre is (90, 56).
    Image img(kStampW, kStampH);
    const RGBA seals[6] = {hex(0xB8432F), hex(0x2B6C9C), hex(0x3E8A3A), hex(0x7B5A9A), hex(0xC07A1A), hex(0xC9A030)};
    RGBA c = seals[n];
    float cx = kStampW / 2.0f, cy = 56;
    // Ribbon behind the seal.
    Sdf ribbon = sdfPolygon({12, 168, 156, 168, 12, 24}, {86, 86, 100, 114, 114, 100});
    Mask rm = maskOf(kStampW, kStampH, ribbon);
    img.composite(maskShift(blur(rm, 2), 1, 2), 0, 0, solid(hex(0, 0.4f)));
    img.composite(rm, 0, 0, linear(0, 86, 0, 114, {lighten(c, 0.2f), darken(c, 0.3f)}));
    img.bevel(rm, 0, 0, 2, 0.8f);
    // Seal with a scalloped edge.
    Sdf seal = [cx, cy](float x, float y) {
        float dx = x - cx, dy = y - cy;
        float a = std::atan2(dy, dx);
        return std::sqrt(dx * dx + dy * dy) - (46 + 3 * std::cos(a * 14));
    };
    Mask sm = maskOf(kStampW, kStampH, seal);
    img.composite(maskShift(blur(sm, 3), 2, 3), 0, 0, solid(hex(0, 0.45f)));
    img.composite(sm, 0, 0, radial(cx - 14, cy - 16, 70, {kGoldLight, kGold, kGoldDark}));
    img.bevel(sm, 0, 0, 3, 1.0f);
    Mask inner = maskOf(kStampW, kStampH, sdfCircle(cx, cy, 36));
    img.composite(inner, 0, 0, radial(cx - 10, cy - 12, 50, {lighten(c, 0.25f), c, darken(c, 0.35f)}));
    img.bevel(inner, 0, 0, 2.5f, -0.8f);
    // The emblem.
    Sdf emblem;
    switch (n) {
        case 0:  // flame
            emblem = sdfUnion(sdfEllipse(cx, cy + 8, 14, 16),
                              sdfPolygon({cx - 14, cx - 4, cx + 2, cx + 8, cx + 14}, {cy + 6, cy - 26, cy - 8, cy - 30, cy + 6}));
            break;
        case 1:  // wave
            emblem = sdfUnion(sdfSubtract(sdfCircle(cx - 6, cy + 2, 16), sdfCircle(cx + 2, cy - 4, 12)),
                              sdfRoundRect(cx - 24, cy + 10, 48, 8, 4));
            break;
        case 2:  // tree
            emblem = sdfUnion(sdfPolygon({cx - 20, cx, cx + 20}, {cy + 10, cy - 28, cy + 10}), sdfRoundRect(cx - 4, cy + 8, 8, 14, 2));
            break;
        case 3:  // mountains
            emblem = sdfUnion(sdfPolygon({cx - 26, cx - 6, cx + 10}, {cy + 18, cy - 20, cy + 18}),
                              sdfPolygon({cx - 4, cx + 12, cx + 26}, {cy + 18, cy - 8, cy + 18}));
            break;
        case 4:  // tower
            emblem = sdfUnion(sdfRoundRect(cx - 10, cy - 14, 20, 36, 2),
                              sdfUnion(sdfRoundRect(cx - 14, cy - 22, 8, 10, 1),
                                       sdfUnion(sdfRoundRect(cx - 4, cy - 22, 8, 10, 1), sdfRoundRect(cx + 6, cy - 22, 8, 10, 1))));
            break;
        default:  // crown
            emblem = sdfPolygon({cx - 24, cx - 24, cx - 12, cx, cx + 12, cx + 24, cx + 24},
                                {cy + 16, cy - 16, cy - 2, cy - 22, cy - 2, cy - 16, cy + 16});
            break;
    }
    Mask em = maskOf(kStampW, kStampH, emblem);
    img.composite(em, 0, 0, linear(0, cy - 30, 0, cy + 22, {hex(0xFFF6DC), hex(0xE8D2A0)}));
    img.bevel(em, 0, 0, 1.5f, 0.9f);
    return img;
}

// Five looks: 0 neutral, 1 Strategery, 2 Revealer, 3 Enigma (not reached yet), 4 reached.
Image markerSheet() {
    // Five 26 x 26 frames side by side; frame f starts at x = f * 26.
    Image sheet(kMarker * 5, kMarker);
    const RGBA looks[4] = {hex(0x9AA4AE), hex(0x9A6AC0), hex(0x3EB0AA), hex(0x4A7ACC)};
    for (int f = 0; f < 5; ++f) {
        Image img(kMarker, kMarker);
        Sdf disc = sdfCircle(13, 13, 10.5f);
        Mask m = maskOf(kMarker, kMarker, disc);
        img.composite(maskShift(blur(m, 1.5f), 1, 2), 0, 0, solid(hex(0, 0.5f)));
        // Frames 0..3 are tinted from looks; frame 4 is gold with a white star.
        if (f < 4) {
            img.composite(m, 0, 0, radial(10, 9, 14, {lighten(looks[f], 0.45f), looks[f], darken(looks[f], 0.4f)}));
            img.bevel(m, 0, 0, 2, 1.0f);
            Mask ring = maskOf(kMarker, kMarker, sdfRing(disc, 1.0f));
            img.composite(ring, 0, 0, solid(hex(0x2A2A30)));
            Mask dot = maskOf(kMarker, kMarker, sdfCircle(13, 13, 3.5f));
            img.composite(dot, 0, 0, solid(hex(0xFFFFFF, 0.55f)));
        } else {
            img.composite(m, 0, 0, radial(10, 9, 14, {hex(0xFFF0B0), kGold, kGoldDark}));
            img.bevel(m, 0, 0, 2, 1.0f);
            Mask star = maskOf(kMarker, kMarker, sdfStar(13, 13.5f, 8, 3.4f, 5, 0));
            img.composite(star, 0, 0, solid(hex(0xFFFFFF)));
            Mask ring = maskOf(kMarker, kMarker, sdfRing(disc, 1.0f));
            img.composite(ring, 0, 0, solid(hex(0x5A3A08)));
        }
        sheet.draw(img, f * kMarker, 0);
    }
    return sheet;
}

Image selectionRing() {
    // 36 x 36, with the ring centred at (18, 18).
    const int s = kMarker + 10;
    Image img(s, s);
    Sdf ring = sdfRing(sdfCircle(18, 18, 14.5f), 2.4f);
    Mask m = maskOf(s, s, ring);
    img.composite(blur(m, 2.5f), 0, 0, solid(hex(0xFFF2A0, 0.9f)));
    img.composite(m, 0, 0, linear(0, 2, 0, 34, {hex(0xFFFFFF), kGold}));
    return img;
}

}  // namespace

void makeMap(Content& out, SpriteTable& sprites) {
    std::vector<SpriteEntry> children;
    // The backgrounds are written in kModes order: mapBack4, mapBack3, mapBack2, mapBack1.
    for (const ModeLayout& ml : kModes) out.picture(ml.back, background(ml), Format::Jpeg);
    for (int n = 1; n <= 4; ++n)
        children.push_back({"Back" + std::to_string(n), "Sprite", {"mapBack" + std::to_string(n)}, {0, 0}});
    children.push_back({"ModeNames", "AnimateSprite", {"modeNames"}, {layout::kModeNamesX, 7, 1, 8, 4}});
    for (int n = 0; n < 6; ++n) {
        std::string name = "mapStamp" + std::to_string(n + 1);
        out.picture(name, stamp(n), Format::Png);
        children.push_back({"Stamp" + std::to_string(n + 1), "AnimateSprite", {name}, {0, 0, 1, 1, 0}});
    }
    out.picture("mapMarker", markerSheet(), Format::Png);
    // Level markers always take the Enigma positions, 36 of them. The third value, 5 here and 1
    // for the single-picture stamps, equals the number of frames in the picture.
    for (int i = 0; i < 36; ++i) {
        Pt p = kMarkersEnigma[i];
        children.push_back({"Level" + std::to_string(i + 1), "AnimateSprite", {"mapMarker"}, {p.x, p.y, 5, 1, 4}});
    }
    out.picture("mapRing", selectionRing(), Format::Png);
    // Placed 5 px up and left of level 1's marker at (54, 222), so the 36 px ring centres on the
    // 26 px marker.
    children.push_back({"IconSelected", "AnimateSprite", {"mapRing"}, {49, 217, 1, 1, 0}});
    out.picture("btnMapBack", buttonSheet(150, 46, "< Menu", ButtonKind::Wood, 18), Format::Png);
    out.picture("btnMapStart", buttonSheet(150, 46, "Play!", ButtonKind::Moss, 20), Format::Png);
    // At x 24 and 626 with width 150, the two buttons sit 24 px from each side of the 800 px
    // screen.
    children.push_back({"Back", "ButtonSprite", {"btnMapBack"}, {24, 540, 3, 1, 1, 0, 2, 0}});
    children.push_back({"Start", "ButtonSprite", {"btnMapStart"}, {626, 540, 3, 1, 1, 0, 2, 0}});
    writeSubList(out, "MapScreenList", children);
    // "+MapScreenList" names the sub-list written just above, which holds every child entry.
    sprites.add({"MapScreen", "MapSprite:+MapScreenList", {}, {0, 0, 800, 600, 1, 0}});
}

}  // namespace cg
