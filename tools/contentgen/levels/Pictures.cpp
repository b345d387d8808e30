// The background pictures ("iAction", "iMosaic") and the Enigma cover pictures: landscapes of
// layered hills, mountains, water, trees and buildings under a sky, and tile patterns.
#include <algorithm>  // min, max
#include <cmath>      // sin, cos, pow

#include "levelmaker/Boards.h"        // cover layout
#include "levelmaker/ImageEncode.h"   // JPEG
#include "tools/contentgen/levels/LevelContent.h"  // GeneratedItem
#include "levelmaker/Raster.h"        // Canvas
#include "levelmaker/Rng.h"           // choices
#include "tools/contentgen/levels/TileArt.h"       // palettes

namespace contentgen::levels {
using namespace ::levelmaker;  // lands, boards, encoders

namespace {

constexpr float kTau = 6.2831853f;

// A colour scheme for landscape. skyTop and skyLow make the sky gradient and the sky mirrored in
// water. sun colours the sun or moon, its glow, the water glitter and round-tree highlights. far
// and near tint the ridges and birds, and ground tints the hills and islands. night adds stars and
// a crescent, drops the birds and lights the castle.
struct Mood {
    Col skyTop, skyLow, sun, far, near, ground, water, tree, cloud;
    bool night;
};

// Times of day and seasons.
const Mood kMoods[] = {
    // dawn
    {rgb(0x3B5BA5), rgb(0xF6B48F), rgb(0xFFE3B0), rgb(0x8C7BA8), rgb(0x5C6B8E), rgb(0x6E8F4E), rgb(0x6C86B8), rgb(0x2F4A34), rgb(0xFFE6E0), false},
    // bright noon
    {rgb(0x2F7FD6), rgb(0xBFE3FA), rgb(0xFFFBE6), rgb(0x7F9CC0), rgb(0x4E7F63), rgb(0x7DB450), rgb(0x3C8FC8), rgb(0x2C5E2E), rgb(0xFFFFFF), false},
    // golden afternoon
    {rgb(0x4C78B8), rgb(0xF7D9A0), rgb(0xFFF0C0), rgb(0x9A8F9E), rgb(0x7A7050), rgb(0xB7A24E), rgb(0x6F93B3), rgb(0x45502A), rgb(0xFFF2D8), false},
    // dusk
    {rgb(0x24204F), rgb(0xE0755A), rgb(0xFFC27A), rgb(0x5A3F6B), rgb(0x3A2E4F), rgb(0x3C3F3A), rgb(0x5B4A7A), rgb(0x1E1E2A), rgb(0xF2A48C), false},
    // night
    {rgb(0x0A1030), rgb(0x2C3C74), rgb(0xF1F3FF), rgb(0x2E3B63), rgb(0x1C2545), rgb(0x1F3040), rgb(0x1E2C58), rgb(0x0E1624), rgb(0x5A6A98), true},
    // misty morning
    {rgb(0x8FA7B8), rgb(0xE4E8E2), rgb(0xFFFFF2), rgb(0xA9B8BC), rgb(0x7E9590), rgb(0x8BA27A), rgb(0x9DB3BC), rgb(0x4D6652), rgb(0xF6F6F2), false},
    // winter
    {rgb(0x5C87BE), rgb(0xDDE9F4), rgb(0xFFFFFF), rgb(0xB6C6DA), rgb(0x8EA4BE), rgb(0xEEF3F8), rgb(0x7C9CC4), rgb(0x3D5A56), rgb(0xFFFFFF), false},
    // autumn
    {rgb(0x5E86B5), rgb(0xF2D6B0), rgb(0xFFF0CC), rgb(0x8E8AA0), rgb(0x8A5A36), rgb(0xB8833A), rgb(0x5F86A8), rgb(0x9C4A1E), rgb(0xFFF4E6), false},
};
// There are eight moods. landscape takes the mood number modulo this count and treats 6 (winter)
// and 3 (dusk) specially.
constexpr int kMoodCount = int(sizeof(kMoods) / sizeof(kMoods[0]));

// Column heights of a ridge: base - amplitude * fractal noise, in pixels.
std::vector<float> ridge(int width, const Noise& n, float base, float amplitude, float scaleX, int octaves, float sharp) {
    // Smaller heights lie higher on screen, so larger noise values make peaks. With sharp 0.6, v
    // 0.5 becomes 0.5^1.6 ≈ 0.33, times 1.36 ≈ 0.45, while v 1 becomes 1.36. Low ground flattens
    // and peaks stretch.
    std::vector<float> h(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        float v = n.fbm1(float(x) / scaleX, octaves);
        if (sharp > 0) v = std::pow(v, 1.f + sharp) * (1.f + sharp * 0.6f);
        h[size_t(x)] = base - amplitude * v;
    }
    return h;
}

// Fills everything below a ridge line with a colour that darkens downwards.
void fillBelow(Canvas& c, const std::vector<float>& top, const Col& colour, float shade, float alpha, const Noise* tex) {
    // top must hold at least one entry per canvas column. Rows start one above the ridge so the
    // edge pixel gets partial cover. With t = 100.3, row 99 is skipped, row 100 gets 0.2 and row
    // 101 full cover.
    for (int x = 0; x < c.width(); ++x) {
        float t = top[size_t(x)];
        for (int y = std::max(0, int(t) - 1); y < c.height(); ++y) {
            float cover = clamp01(float(y) + 0.5f - t);
            if (cover <= 0) continue;
            // The darkening grows with distance below the ridge and reaches the full shade at half
            // the canvas height. A null tex leaves out the grain.
            float depth = (float(y) - t) / float(c.height());
            Col col = scale(colour, 1.f - shade * clamp01(depth * 2.f));
            if (tex) col = scale(col, 0.94f + 0.1f * tex->fbm(float(x) / 40.f, float(y) / 16.f, 3));
            c.blend(x, y, col, cover * alpha);
        }
    }
}

// Three stacked triangles, each lower one wider, sit over a darker trunk. For height 100 the tiers
// start 100, 78 and 56 above the base, end 42, 30 and 18 above it, and have half widths of about
// 23, 32 and 42. The trunk is 10 wide and 20 high.
void conifer(Canvas& c, float x, float base, float height, const Col& col) {
    float w = height * 0.42f;
    for (int i = 0; i < 3; ++i) {
        float top = base - height + float(i) * height * 0.22f;
        float bottom = base - height * 0.18f - float(2 - i) * height * 0.12f;
        float half = w * (0.55f + 0.22f * float(i));
        fillPolygon(c, {{x, top}, {x + half, bottom}, {x - half, bottom}}, col);
    }
    fillPolygon(c, {{x - height * 0.05f, base - height * 0.2f}, {x + height * 0.05f, base - height * 0.2f},
                    {x + height * 0.05f, base}, {x - height * 0.05f, base}},
                scale(col, 0.7f));
}

// The trunk is drawn first so the crown covers its top. Three overlapping circles make the crown,
// and a soft glow in light brightens its upper left.
void roundTree(Canvas& c, float x, float base, float height, const Col& col, const Col& light) {
    fillPolygon(c, {{x - height * 0.06f, base - height * 0.45f}, {x + height * 0.06f, base - height * 0.45f},
                    {x + height * 0.07f, base}, {x - height * 0.07f, base}},
                rgb(0x4A3220));
    float r = height * 0.33f;
    fillCircle(c, x, base - height + r, r, col);
    fillCircle(c, x - r * 0.55f, base - height + r * 1.5f, r * 0.8f, col);
    fillCircle(c, x + r * 0.6f, base - height + r * 1.45f, r * 0.78f, col);
    glow(c, x - r * 0.35f, base - height + r * 0.8f, r * 0.9f, light, 0.25f);
}

// The castle is drawn back to front. First comes the wall, size wide and 0.55 size high, with five
// merlons at 10% to 90% of its width. Then two towers at ±0.42 of the width rise to size, and a
// central keep of 1.25 size overlaps the wall. A door follows. lit adds windows and a glow at the
// keep.
void castle(Canvas& c, float x, float base, float size, const Col& wall, const Col& roof, bool lit) {
    float w = size, h = size * 0.55f;
    fillPolygon(c, {{x - w / 2, base - h}, {x + w / 2, base - h}, {x + w / 2, base}, {x - w / 2, base}}, wall);
    for (int i = 0; i < 5; ++i) {
        float cx = x - w / 2 + w * (0.1f + 0.2f * float(i));
        fillPolygon(c, {{cx - w * 0.05f, base - h - w * 0.07f}, {cx + w * 0.05f, base - h - w * 0.07f}, {cx + w * 0.05f, base - h},
                        {cx - w * 0.05f, base - h}},
                    wall);
    }
    for (int side = -1; side <= 1; side += 2) {
        float tx = x + float(side) * w * 0.42f, tw = w * 0.16f, th = size * 1.0f;
        fillPolygon(c, {{tx - tw, base - th}, {tx + tw, base - th}, {tx + tw, base}, {tx - tw, base}}, scale(wall, 0.92f));
        fillPolygon(c, {{tx - tw * 1.25f, base - th}, {tx, base - th - size * 0.38f}, {tx + tw * 1.25f, base - th}}, roof);
        if (lit) fillCircle(c, tx, base - th * 0.7f, tw * 0.28f, rgb(0xFFD27A));
    }
    float kx = x, kw = w * 0.14f, kh = size * 1.25f;
    fillPolygon(c, {{kx - kw, base - kh}, {kx + kw, base - kh}, {kx + kw, base}, {kx - kw, base}}, scale(wall, 1.05f));
    fillPolygon(c, {{kx - kw * 1.3f, base - kh}, {kx, base - kh - size * 0.5f}, {kx + kw * 1.3f, base - kh}}, roof);
    fillEllipse(c, x, base - h * 0.25f, w * 0.07f, h * 0.28f, rgb(0x2A1E18));
    if (lit) {
        fillCircle(c, kx, base - kh * 0.75f, kw * 0.3f, rgb(0xFFD27A));
        glow(c, kx, base - kh * 0.75f, kw * 1.5f, rgb(0xFFC060), 0.35f);
    }
}

// A landscape. `theme` 0 hills and forest, 1 lake and mountains, 2 sea and islands, 3 volcano,
// 4 castle on a hill, 5 valley with river.
Canvas landscape(int w, int h, uint64_t seed, int theme, int mood, float soften) {
    // Layers are painted in order, each over the ones before: sky, stars, sun or moon, clouds,
    // mountains, volcano, water and islands, hills, river, trees, castle, birds, then the
    // softening veil. Every random choice comes from one Rng in a fixed sequence, so the seed
    // fixes the picture. Adding or removing a draw changes every choice after it.
    Rng rng(seed);
    const Mood& m = kMoods[mood % kMoodCount];
    // Four noise fields come from the same seed with different multipliers, so ridges, clouds and
    // texture do not repeat one another.
    Noise n1(uint32_t(seed * 3 + 1)), n2(uint32_t(seed * 5 + 2)), n3(uint32_t(seed * 7 + 3)), tex(uint32_t(seed * 11 + 4));
    Canvas c(w, h);
    // The horizon falls between 46% and 60% of the height: 276 to 360 pixels for a 600-pixel
    // picture.
    float horizon = float(h) * float(rng.range(0.46, 0.6));
    // Sky with a soft band of light near the horizon.
    c.paint(0, 0, w, h, [&](float x, float y, float& a) {
        // The 1.3 power holds the top colour longer. Below the horizon t stays at 1, so the low
        // sky colour fills the rest until later layers cover it.
        float t = clamp01(y / horizon);
        Col col = mix(m.skyTop, m.skyLow, std::pow(t, 1.3f));
        col = scale(col, 0.97f + 0.05f * tex.value(x / 90.f, y / 90.f));
        a = 1.f;
        return col;
    });
    // Stars at night.
    if (m.night) {
        // 160 stars fall in the top 90% of the sky. A star's brightness also sets its opacity and
        // size, and stars brighter than 0.85 get a small glow.
        for (int i = 0; i < 160; ++i) {
            float sx = float(rng.range(0, w)), sy = float(rng.range(0, horizon * 0.9));
            float b = float(rng.range(0.3, 1.0));
            fillCircle(c, sx, sy, 0.6f + b * 0.7f, rgb(0xFFFFFF), b);
            if (b > 0.85f) glow(c, sx, sy, 5.f, rgb(0xCFE0FF), 0.3f);
        }
    }
    // Sun or moon.
    float sunX = float(rng.range(0.15, 0.85)) * float(w), sunY = horizon * float(rng.range(0.25, 0.6));
    // The radius is 6% of the height by day and 4.5% at night: 36 or 27 pixels for 600 high.
    float sunR = float(h) * (m.night ? 0.045f : 0.06f);
    glow(c, sunX, sunY, sunR * 7.f, m.sun, m.night ? 0.25f : 0.45f);
    fillCircle(c, sunX, sunY, sunR, m.sun);
    // A disc of sky colour, shifted up and to the right over the moon, leaves a crescent.
    if (m.night) fillCircle(c, sunX + sunR * 0.35f, sunY - sunR * 0.2f, sunR * 0.9f, mix(m.skyTop, m.skyLow, 0.3f), 0.95f);
    // Clouds.
    float cloudiness = float(rng.range(0.45, 0.7));
    // Clouds appear only above the horizon and fade towards it. They show where the noise passes
    // cloudiness, so a higher draw gives fewer clouds.
    c.paint(0, 0, w, int(horizon), [&](float x, float y, float& a) {
        float v = n3.fbm(x / 210.f, y / 55.f, 5);
        float band = 1.f - smoothstep(0.2f, 1.f, y / horizon);
        a = smoothstep(cloudiness, cloudiness + 0.18f, v) * band * 0.85f;
        // This compares the noise 12 pixels lower. Where the cloud thickens downwards, lit drops
        // and the darker shade is used, giving lit tops and shaded bottoms.
        float lit = 1.f - clamp01((n3.fbm(x / 210.f, (y + 12.f) / 55.f, 5) - v) * 6.f);
        return mix(scale(m.cloud, 0.82f), m.cloud, lit);
    });
    // Themes 1 and 2 have water. Its line sits 4% of the height below the horizon.
    bool water = theme == 1 || theme == 2;
    float waterline = horizon + float(h) * 0.04f;
    // Far mountains (hazy), then nearer ones.
    if (theme != 2) {
        // The random draws are named one by one, in a fixed order: the order in which a call's
        // arguments are evaluated differs between compilers, and the pictures must not.
        const float farScaleX = float(rng.range(160, 260));
        // The far ridge's amplitude is 16% to 26% of the height, and its base lies 4 pixels under
        // the horizon. Its colour leans 35% towards the low sky as haze.
        const float farAmplitude = float(h) * float(rng.range(0.16, 0.26));
        auto far = ridge(w, n1, horizon + 4.f, farAmplitude, farScaleX, 5, 0.6f);
        fillBelow(c, far, mix(m.far, m.skyLow, 0.35f), 0.1f, 1.f, &tex);
        if (mood == 6) {  // snow on the peaks: only the high parts, fading downwards
            float snowLine = horizon - float(h) * 0.08f;
            for (int x = 0; x < w; ++x) {
                float top = far[size_t(x)];
                for (int y = std::max(0, int(top)); y < int(snowLine + float(h) * 0.03f) && y < h; ++y) {
                    float fade = 1.f - smoothstep(snowLine - float(h) * 0.03f, snowLine + float(h) * 0.03f,
                                                  float(y) + 6.f * tex.value(float(x) / 9.f, 3.f));
                    c.blend(x, y, rgb(0xFFFFFF), 0.85f * fade * clamp01(float(y) + 0.5f - top));
                }
            }
        }
        // The nearer ridge sits 6% of the height below the horizon, with a smaller amplitude and
        // 30% of the far colour. Theme 2 (sea) has no mountains.
        const float nearScaleX = float(rng.range(110, 190));
        const float nearAmplitude = float(h) * float(rng.range(0.08, 0.16));
        auto nearM = ridge(w, n2, horizon + float(h) * 0.06f, nearAmplitude, nearScaleX, 4, 0.2f);
        fillBelow(c, nearM, mix(m.near, m.far, 0.3f), 0.15f, 1.f, &tex);
    }
    if (theme == 3) {  // a volcano with a glowing crater and smoke
        // The cone rises from 8% of the height below the horizon to 26% above it. It is 44% of the
        // width wide at the foot and about 7% at the crater.
        float vx = float(rng.range(0.3, 0.7)) * float(w), vtop = horizon - float(h) * 0.26f, vbase = horizon + float(h) * 0.08f;
        float half = float(w) * 0.22f;
        fillPolygon(c, {{vx - half, vbase}, {vx - half * 0.16f, vtop}, {vx + half * 0.16f, vtop}, {vx + half, vbase}}, scale(m.near, 0.75f));
        glow(c, vx, vtop, half * 0.5f, rgb(0xFF7A2A), 0.7f);
        // Four lava streaks run from the crater down the slope. Their end points are named draws,
        // so the sequence does not depend on argument order.
        for (int i = 0; i < 4; ++i) {
            float lx = vx + float(rng.range(-0.1, 0.1)) * half;
            const float endX = lx + float(rng.range(-0.5, 0.5)) * half;
            const float endY = vtop + float(rng.range(0.3, 0.8)) * (vbase - vtop);
            const float startX = vx + float(rng.range(-0.1, 0.1)) * half;
            strokeLine(c, {startX, vtop + 2.f}, {endX, endY}, 2.5f, rgb(0xFF8A2A), 0.8f);
        }
        // Seven half-transparent smoke puffs follow, each higher, larger and further right than
        // the one before.
        for (int i = 0; i < 7; ++i)
            fillCircle(c, vx + float(i) * half * 0.1f + float(rng.range(-8, 8)), vtop - float(i) * float(h) * 0.035f - 10.f,
                       float(h) * (0.025f + 0.008f * float(i)), mix(rgb(0x6A6470), m.skyLow, 0.3f), 0.5f);
    }
    if (water) {
        // Water: the sky mirrored and darkened, with ripples.
        c.paint(0, int(waterline), w, h, [&](float x, float y, float& a) {
            // d runs from 0 at the waterline to 1 at the bottom. my reflects the row about the
            // waterline, squeezed by 0.8, to pick the sky colour above. That colour is mixed into
            // the water colour and darkens with depth.
            float d = (y - waterline) / (float(h) - waterline);
            float my = std::max(0.f, waterline - (y - waterline) * 0.8f);
            Col sky = mix(m.skyTop, m.skyLow, std::pow(clamp01(my / horizon), 1.3f));
            Col col = mix(mix(sky, m.water, 0.45f), scale(m.water, 0.7f), d);
            float ripple = tex.fbm(x / 60.f, y / 3.f, 3);
            col = scale(col, 0.92f + 0.16f * ripple);
            // Glitter lies in a column under the sun that widens downwards. Its half width is 6%
            // of the width times 0.5 + d: 24 pixels at the waterline and 72 at the bottom for 800
            // wide.
            float glitter = std::fabs(x - sunX) < float(w) * 0.06f * (0.5f + d) ? smoothstep(0.62f, 0.75f, ripple) * 0.6f : 0.f;
            col = mix(col, m.sun, glitter);
            a = 1.f;
            return col;
        });
        if (theme == 2) {  // islands with palms
            int islands = 2 + rng.below(2);
            // Each island is a dark ellipse under a paler sand ellipse, with two palms at ±0.3 of
            // its half width. Each palm is a leaning trunk with five fronds fanned from -2.6 to
            // -0.4 radians.
            for (int i = 0; i < islands; ++i) {
                float ix = float(rng.range(0.1, 0.9)) * float(w), iw = float(w) * float(rng.range(0.08, 0.16));
                float iy = waterline + float(h) * float(rng.range(0.02, 0.12));
                fillEllipse(c, ix, iy, iw, iw * 0.22f, scale(m.ground, 0.9f));
                fillEllipse(c, ix, iy - iw * 0.05f, iw * 0.8f, iw * 0.12f, mix(m.ground, rgb(0xE8D7A0), 0.5f));
                for (int t = 0; t < 2; ++t) {
                    float px = ix + float(t * 2 - 1) * iw * 0.3f, py = iy - iw * 0.1f, ph = iw * 0.9f;
                    strokeLine(c, {px, py}, {px + ph * 0.15f, py - ph}, 3.f, rgb(0x5A4028));
                    for (int k = 0; k < 5; ++k) {
                        float ang = -2.6f + float(k) * 0.55f;
                        strokeLine(c, {px + ph * 0.15f, py - ph}, {px + ph * 0.15f + std::cos(ang) * ph * 0.45f, py - ph - std::sin(ang) * ph * 0.25f}, 3.f, m.tree);
                    }
                }
            }
        }
    }
    // Rolling foreground hills.
    float hillBase = water ? float(h) * 0.86f : horizon + float(h) * 0.16f;
    // With water the first hill line's base is 86% of the height, which keeps the water in view;
    // otherwise it is 16% below the horizon. The second line lies 10% lower and darker and is
    // painted after, covering the first one's foot.
    auto hill1 = ridge(w, n3, hillBase, float(h) * 0.1f, float(rng.range(220, 320)), 3, 0.f);
    fillBelow(c, hill1, m.ground, 0.25f, 1.f, &tex);
    auto hill2 = ridge(w, n1, hillBase + float(h) * 0.1f, float(h) * 0.08f, float(rng.range(180, 260)), 3, 0.f);
    fillBelow(c, hill2, scale(m.ground, 0.85f), 0.3f, 1.f, &tex);
    if (theme == 5) {  // a river winding to the front
        c.paint(0, int(horizon), w, h, [&](float x, float y, float& a) {
            // t runs from 0 at the horizon to 1 at the bottom. The centre swings by up to a
            // quarter of the width, with a phase from the seed. The half width grows from 6 pixels
            // to 6 plus 8% of the width. Only pixels below the first hill line are painted, so the
            // river seems to come from behind that hill.
            float t = (y - horizon) / (float(h) - horizon);
            float centre = float(w) * (0.5f + 0.25f * std::sin(t * 5.f + float(seed % 7)));
            float half = 6.f + t * float(w) * 0.08f;
            a = coverage(std::fabs(x - centre) - half) * (y > hill1[size_t(std::clamp(int(x), 0, w - 1))] ? 1.f : 0.f);
            return mix(m.water, m.skyLow, 0.3f + 0.2f * tex.value(x / 30.f, y / 4.f));
        });
    }
    // Trees along the hill lines.
    int trees = theme == 2 ? 0 : 10 + rng.below(14);
    // A 0 from below(3) puts a larger tree on the front line. The base sits 6 pixels below the
    // line so the trunk sinks in. In winter the conifer test stops before its draw, so later draws
    // fall differently than in other moods.
    for (int i = 0; i < trees; ++i) {
        float tx = float(rng.range(0, w));
        bool front = rng.below(3) == 0;
        const auto& line = front ? hill2 : hill1;
        float base = line[size_t(std::clamp(int(tx), 0, w - 1))] + 6.f;
        float size = float(h) * float(front ? rng.range(0.12, 0.2) : rng.range(0.06, 0.11));
        // Back trees lean 25% towards the far colour, as if farther away.
        Col col = front ? m.tree : mix(m.tree, m.far, 0.25f);
        if (mood == 6 || rng.below(2)) conifer(c, tx, base, size, col);
        else roundTree(c, tx, base, size, col, m.sun);
    }
    // The castle stands on the first hill line at 30% to 70% of the width. It is lit at night and
    // at dusk (mood 3).
    if (theme == 4) {
        float cx = float(rng.range(0.3, 0.7)) * float(w);
        castle(c, cx, hill1[size_t(int(cx))] + 8.f, float(h) * 0.16f, mix(rgb(0xC8BCA8), m.far, 0.2f), rgb(0x8A3A2E), m.night || mood == 3);
    }
    // Birds.
    if (!m.night) {
        // Birds appear by day only, each a V of two short strokes in a darkened near colour.
        int birds = rng.below(6);
        for (int i = 0; i < birds; ++i) {
            float bx = float(rng.range(0.1, 0.9)) * float(w), by = horizon * float(rng.range(0.2, 0.6)), s = float(rng.range(5, 9));
            strokeLine(c, {bx - s, by - s * 0.4f}, {bx, by}, 1.6f, scale(m.near, 0.6f));
            strokeLine(c, {bx, by}, {bx + s, by - s * 0.4f}, 1.6f, scale(m.near, 0.6f));
        }
    }
    // Soften: a gentle veil of the sky's low colour lowers the contrast under the board.
    if (soften > 0) c.paint(0, 0, w, h, [&](float, float, float& a) {
        // soften is the veil's opacity: 0.22 for iAction, 0.12 for iMosaic and 0 for cover
        // pictures.
        a = soften;
        return m.skyLow;
    });
    return c;
}

// Tile patterns: 0 stained glass, 1 rosette, 2 waves, 3 mosaic medallion.
Canvas pattern(int w, int h, uint64_t seed, int kind, int landNumber, float soften) {
    // Unlike landscape, patterns take their colours from the land's stone palette.
    Rng rng(seed);
    const LandPalette& pal = landPalette(landNumber);
    Noise tex(uint32_t(seed * 13 + 5));
    Canvas c(w, h);
    // This wraps any index, negative ones too, onto the six stone colours: -1 gives 5 and 7 gives
    // 1.
    auto palette = [&](int i) { return pal.stones[size_t(((i % 6) + 6) % 6)]; };
    if (kind == 0) {
        // Voronoi panes of glass between lead lines.
        int cols = 11, rows = 8;
        // One seed per cell of an 11 x 8 grid, jittered inside its cell, keeps the panes of even
        // size. Each pane gets a stone colour paled by up to 25% towards white.
        std::vector<Vec2> pts;
        std::vector<Col> colours;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                pts.push_back({(float(i) + float(rng.range(0.15, 0.85))) * float(w) / float(cols),
                               (float(j) + float(rng.range(0.15, 0.85))) * float(h) / float(rows)});
                // The paleness is named before use so the two draws keep a fixed order.
                const float pale = float(rng.range(0.0, 0.25));
                colours.push_back(mix(palette(rng.below(6)), rgb(0xFFFFFF), pale));
            }
        c.paint(0, 0, w, h, [&](float x, float y, float& a) {
            // Every pixel checks all 88 seeds for the nearest and second nearest. Half the
            // difference of their distances is 0 on the boundary between the two panes. So the
            // lead line is solid within 1.5 pixels of that boundary and gone by 3. Panes darken
            // away from their seed.
            float d1 = 1e9f, d2 = 1e9f;
            int best = 0;
            for (size_t k = 0; k < pts.size(); ++k) {
                float d = (x - pts[k].x) * (x - pts[k].x) + (y - pts[k].y) * (y - pts[k].y);
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    best = int(k);
                } else if (d < d2) {
                    d2 = d;
                }
            }
            float edge = (std::sqrt(d2) - std::sqrt(d1)) * 0.5f;
            float lead = 1.f - smoothstep(1.5f, 3.f, edge);
            Col glass = scale(colours[size_t(best)], 0.85f + 0.25f * tex.fbm(x / 25.f, y / 25.f, 3));
            float light = 1.f - 0.35f * std::sqrt(d1) / (float(w) / float(cols));
            glass = scale(glass, 0.8f + 0.3f * light);
            a = 1.f;
            return mix(glass, rgb(0x1A1A1E), lead);
        });
    } else if (kind == 1) {
        // A rosette of petals in rings over a quiet tiled ground.
        float cx = float(w) / 2, cy = float(h) / 2;
        // The petal count is 8 plus twice a draw, so always even. r is 1 at half the height from
        // the centre, and each quarter of r is one ring. Each ring's petals are turned 0.4 radians
        // more than the ring inside it.
        int petals = 8 + 2 * rng.below(4);
        c.paint(0, 0, w, h, [&](float x, float y, float& a) {
            float dx = x - cx, dy = y - cy;
            float r = std::sqrt(dx * dx + dy * dy) / (float(h) * 0.5f);
            float th = std::atan2(dy, dx);
            int ring = int(r * 4.f);
            float petal = std::fabs(std::cos(th * float(petals) / 2.f + float(ring) * 0.4f));
            float f = std::fmod(r * 4.f, 1.f);
            bool inPetal = f < 0.2f + 0.75f * petal;
            Col col = inPetal ? palette(ring * 2 + 1) : mix(palette(ring * 2 + 4), rgb(0xF4EEDC), 0.55f);
            float edge = std::min(std::fabs(f - (0.2f + 0.75f * petal)), std::min(f, 1.f - f));
            col = mix(rgb(0x2A2420), col, smoothstep(0.0f, 0.05f, edge));
            float ground = smoothstep(2.0f, 2.1f, r);
            if (ground > 0) {
                float gx = std::fmod(x / 40.f + 100.f, 1.f), gy = std::fmod(y / 40.f + 100.f, 1.f);
                float line = std::min(std::min(gx, 1 - gx), std::min(gy, 1 - gy));
                Col tile = mix(palette(3), rgb(0xEDE6D6), 0.7f);
                col = mix(col, mix(rgb(0x5A5048), tile, smoothstep(0.0f, 0.05f, line)), ground);
            }
            a = 1.f;
            return scale(col, 0.92f + 0.1f * tex.value(x / 7.f, y / 7.f));
        });
    } else if (kind == 2) {
        // Overlapping scales of waves.
        float R = float(rng.range(34, 46));
        c.paint(0, 0, w, h, [&](float x, float y, float& a) {
            int row = int(std::floor(y / (R * 0.5f)));
            Col col = palette(0);
            // Rows further down lie over the ones above: the last circle that holds the
            // pixel wins.
            for (int rr = row; rr <= row + 2; ++rr) {
                float cyy = float(rr) * R * 0.5f;
                float off = (rr % 2) ? R : 0.f;
                float k = std::round((x - off) / (2 * R));
                float cxx = k * 2 * R + off;
                float d = std::sqrt((x - cxx) * (x - cxx) + (y - cyy) * (y - cyy));
                if (d < R) {
                    float ringT = d / R;
                    // Five bands per scale alternate a pale and a solid colour. A dark line marks
                    // their borders, never darker than 40%.
                    int band = int(ringT * 5.f);
                    col = band % 2 ? mix(palette(rr % 3), rgb(0xFFFFFF), 0.65f) : palette(rr % 3 + 1);
                    float f = std::fmod(ringT * 5.f, 1.f);
                    col = mix(rgb(0x202830), col, smoothstep(0.f, 0.12f, std::min(f, 1 - f)) * 0.4f + 0.6f);
                }
            }
            a = 1.f;
            return col;
        });
    } else {
        // A Roman mosaic: small tesserae forming a medallion and a meander border.
        const float T = 10.f;
        float cx = float(w) / 2, cy = float(h) / 2;
        c.paint(0, 0, w, h, [&](float x, float y, float& a) {
            // Every pixel takes the colour at the centre of its tessera, so each 10-pixel tile has
            // one colour and one noise jitter. The grout comes from the pixel's position within
            // the tile.
            float ix = std::floor(x / T), iy = std::floor(y / T);
            float tx = x / T - ix, ty = y / T - iy;
            float jitter = tex.value(ix * 1.7f, iy * 1.3f);
            float mx = (ix + 0.5f) * T, my = (iy + 0.5f) * T;
            float dx = mx - cx, dy = my - cy;
            float r = std::sqrt(dx * dx + dy * dy) / (float(h) * 0.42f);
            float th = std::atan2(dy, dx);
            Col col = mix(rgb(0xEFE6D2), rgb(0xD9CCB0), jitter);
            // The medallion's radius is 42% of the height. It has six bands, and a six-pointed
            // star crosses the bands beyond the second.
            if (r < 1.f) {
                int band = int(r * 6.f);
                float star = std::cos(th * 6.f + float(band));
                col = (band % 2 == 0) ? palette(band) : mix(palette(band + 2), rgb(0xFFFFFF), 0.3f);
                if (star > 0.6f && band > 1) col = palette(band + 3);
                col = scale(col, 0.9f + 0.15f * jitter);
            }
            // The border is four tiles deep. k counts tiles along the nearer edge, and its pairs
            // alternate against the depth ring to make the meander.
            float bx = std::min(mx, float(w) - mx), by = std::min(my, float(h) - my);
            float border = std::min(bx, by);
            if (border < 4 * T) {
                int k = int((bx < by ? my : mx) / T);
                bool dark = ((k / 2) % 2 == 0) != (int(border / T) % 2 == 0);
                col = dark ? scale(palette(0), 0.7f) : mix(rgb(0xEFE6D2), rgb(0xD9CCB0), jitter);
            }
            float grout = std::min(std::min(tx, 1 - tx), std::min(ty, 1 - ty));
            a = 1.f;
            return mix(rgb(0x8A8070), col, smoothstep(0.02f, 0.12f, grout));
        });
    }
    // Patterns are veiled with a cream colour rather than a sky colour.
    if (soften > 0) c.paint(0, 0, w, h, [&](float, float, float& a) {
        a = soften;
        return rgb(0xF2ECE0);
    });
    return c;
}

// Picture `index` of a family: every fifth (iAction) or fourth (iMosaic) one is a pattern,
// the rest are landscapes of every theme and mood in turn.
Canvas picture(bool action, int index) {
    // The seed differs for every index and family, so every run gives the same pictures. The land
    // cycles through 1..3, with the iMosaic family shifted by one.
    uint64_t seed = uint64_t(index) * 1009u + (action ? 101u : 503u);
    int landNumber = (index + (action ? 0 : 1)) % 3 + 1;
    // iAction 5, 10, ..., 30 and iMosaic 4, 8, ..., 28 are patterns. The pattern kind steps
    // through the four kinds as the index grows; iAction10 gives kind 2 (waves). Patterns get 0.08
    // more veil.
    bool isPattern = action ? index % 5 == 0 : index % 4 == 0;
    // Backgrounds under a board are softened; the Revealer pictures a little less, since the
    // picture is the reward.
    float soften = action ? 0.22f : 0.12f;
    if (isPattern) return pattern(800, 600, seed, (index / (action ? 5 : 4)) % 4, landNumber, soften + 0.08f);
    // Themes and moods step through their ranges: iAction1 gives theme 1 (lake) in mood 6
    // (winter), and iMosaic1 gives theme 4 (castle) in mood 1 (noon).
    int theme = (index * 7 + (action ? 0 : 3)) % 6;
    int mood = (index * 5 + (action ? 1 : 4)) % kMoodCount;
    return landscape(800, 600, seed, theme, mood, soften);
}

// A veil over part of an Enigma picture: a carved panel of the group's land colours with a
// rosette, framed by a thin gold trim.
Canvas veil(int group, int index, int w, int h) {
    // Groups 1..6 map to lands 1, 2, 3, 1, 2, 3. The grain seed depends on both group and veil, so
    // each veil differs.
    int landNumber = (group - 1) % 3 + 1;
    const LandPalette& pal = landPalette(landNumber);
    Noise grain(uint32_t(group * 31 + index));
    Canvas c(w, h);
    Col base = mix(pal.stones[size_t(index % 6)], rgb(0x3A2A1E), 0.55f);
    float cx = float(w) / 2, cy = float(h) / 2;
    c.paint(0, 0, w, h, [&](float x, float y, float& a) {
        // Noise stretched along x looks like wood grain.
        Col col = scale(base, 0.85f + 0.25f * grain.fbm(x / 60.f, y / 6.f, 4));
        float edge = std::min(std::min(x, float(w) - x), std::min(y, float(h) - y));
        float trim = 1.f - smoothstep(0.8f, 1.6f, std::fabs(edge - 6.f));
        float bevel = 1.f - smoothstep(0.f, 5.f, edge);
        col = scale(col, 1.f + (x + y < float(w + h) / 2 ? 0.25f : -0.25f) * bevel);
        col = mix(col, rgb(0xE0B44C), trim * 0.9f);
        float dx = x - cx, dy = y - cy;
        // The rosette's radius is 36% of the shorter side. |cos 4θ| gives eight petals, and a gold
        // boss fills the inside up to 0.22.
        float r = std::sqrt(dx * dx + dy * dy) / (float(std::min(w, h)) * 0.36f);
        float th = std::atan2(dy, dx);
        float petal = 0.55f + 0.35f * std::fabs(std::cos(th * 4.f));
        if (r < petal) col = mix(col, mix(pal.stones[size_t((index + 2) % 6)], rgb(0xFFFFFF), 0.15f), 0.8f * smoothstep(petal, petal - 0.04f, r));
        if (r < 0.22f) col = mix(col, rgb(0xE0B44C), smoothstep(0.22f, 0.18f, r));
        a = 1.f;
        return col;
    });
    return c;
}

}  // namespace

std::vector<GeneratedItem> generateBackgrounds() {
    std::vector<GeneratedItem> items;
    // Indices start at 1, so picture index 0 is never drawn. The JPEG quality is 88.
    for (int i = 1; i <= 30; ++i) items.push_back({"iAction" + std::to_string(i), encodeJpeg(picture(true, i), 88)});
    for (int i = 1; i <= 30; ++i) items.push_back({"iMosaic" + std::to_string(i), encodeJpeg(picture(false, i), 88)});
    return items;
}

std::vector<GeneratedItem> generateCoverPictures() {
    std::vector<GeneratedItem> items;
    for (int g = 1; g <= 6; ++g) {
        // Groups 3 and 6 get patterns (kinds 3 and 2) and the others get landscapes; group 1, for
        // example, is theme 2 (sea) in mood 3 (dusk). Cover pictures are not softened.
        int theme = (g * 2) % 6, mood = (g * 3) % kMoodCount;
        Canvas pic = g % 3 == 0 ? pattern(kCoverWidth, kCoverHeight, uint64_t(g) * 77u, g % 4, (g - 1) % 3 + 1, 0.f)
                                : landscape(kCoverWidth, kCoverHeight, uint64_t(g) * 77u, theme, mood, 0.f);
        items.push_back({coverWord(g, 0), encodeJpeg(pic, 90)});
        // Covers 1..6 are veils sized by veilRect, each named by coverWord for its group and
        // index.
        for (int i = 1; i <= 6; ++i) {
            VeilRect r = veilRect(i);
            items.push_back({coverWord(g, i), encodeJpeg(veil(g, i, r.w, r.h), 90)});
        }
    }
    return items;
}

}  // namespace contentgen::levels
