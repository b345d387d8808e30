// Tools, bonuses and floating messages: "Wand", "Hammer", "BonusJewel", "BonusRewind",
// "BonusSparkle", "GreenStar", "HitMessages", "MessagesT".
#include <cmath>  // cos, sin

#include "tools/contentgen/Screens.h"
#include "tools/contentgen/Style.h"

namespace cg {

namespace {

using namespace style;

// The wand: a dark stick with a gold star whose centre is the pointer's spot (8, 8).
Image wand() {
    // The stick runs from (14, 14) to (44, 44), away from the star at the top-left corner.
    const int s = 48;
    Image img(s, s);
    Mask stick = maskOf(s, s, sdfSegment(14, 14, 44, 44, 3.2f));
    // The shadow is the stick's mask blurred and moved 1 px right and 2 px down, drawn before the
    // stick so it lies beneath.
    img.composite(maskShift(blur(stick, 1.5f), 1, 2), 0, 0, solid(hex(0, 0.4f)));
    img.composite(stick, 0, 0, linear(14, 14, 44, 44, {hex(0x6A3E8A), hex(0x2E1640)}));
    img.bevel(stick, 0, 0, 1.5f, 1.0f);
    // A slightly thicker segment over the last part of the stick gives a gold cap at its far end.
    Mask tipBand = maskOf(s, s, sdfSegment(38, 38, 44, 44, 3.4f));
    img.composite(tipBand, 0, 0, solid(kGold));
    Mask glow = maskOf(s, s, sdfCircle(8, 8, 9));
    img.composite(blur(glow, 4), 0, 0, solid(hex(0xFFF2B0, 0.8f)));
    // The star's centre coincides with the documented pointer spot, so moving it means moving that
    // spot too.
    Mask star = maskOf(s, s, sdfStar(8, 8, 8, 3.4f, 5, 0));
    img.composite(star, 0, 0, radial(6, 6, 9, {hex(0xFFFFFF), kGoldLight, kGold}));
    img.bevel(star, 0, 0, 1.0f, 0.8f);
    return img;
}

// The hammer: a pick whose point, the pointer's spot, is at (5, 33).
Image hammer() {
    const int w = 56, h = 48;
    Image img(w, h);
    // The handle rises from (28, 33), inside the head, to the top-right corner.
    Mask handle = maskOf(w, h, sdfSegment(28, 33, 50, 6, 3.0f));
    img.composite(maskShift(blur(handle, 1.5f), 1, 2), 0, 0, solid(hex(0, 0.4f)));
    img.composite(handle, 0, 0, woodPaint(kWoodLight, 301));
    img.bevel(handle, 0, 0, 1.5f, 1.0f);
    // The head's leftmost vertex (4, 33) lies on the head's axis, one pixel left of the documented
    // pointer spot.
    Sdf head = sdfPolygon({4, 16, 40, 42, 40, 16}, {33, 26, 26, 33, 40, 40});
    Mask hm = maskOf(w, h, head);
    img.composite(maskShift(blur(hm, 1.5f), 1, 2), 0, 0, solid(hex(0, 0.45f)));
    img.composite(hm, 0, 0, linear(0, 26, 0, 40, {hex(0xE4E8EE), hex(0x9AA2AE), hex(0x5E6672)}));
    img.bevel(hm, 0, 0, 1.8f, 1.2f);
    // The gold band spans x 24–31 and so covers the joint where the handle starts, at x = 28.
    Mask band = maskOf(w, h, sdfRoundRect(24, 24, 7, 18, 2));
    img.composite(band, 0, 0, solid(kGold));
    img.bevel(band, 0, 0, 1, 0.8f);
    return img;
}

// A faceted gem of radius r turning (the light moves round it from frame to frame), centred in
// its 30 x 30 frame. On the board it is small (r = 5.5, 11 px across): it stays inside the
// smallest cell (a triangle) and the cell's outline around it stays in sight.
Image jewelSheet(float r = 5.5f) {
    const int s = 30, frames = 8;
    // k scales the highlight, glint and bevel with the radius, so r = 5.5 gives k = 1.
    const float c = 15, k = r / 5.5f;
    Image sheet(s * frames, s);
    for (int f = 0; f < frames; ++f) {
        Image img(s, s);
        std::vector<float> xs, ys;
        // Eight vertices at 22.5° plus steps of 45° form an octagon whose flat sides face the
        // axes.
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * kPi / 4 + kPi / 8;
            xs.push_back(c + std::cos(a) * r);
            ys.push_back(c + std::sin(a) * r);
        }
        Mask gem = maskOf(s, s, sdfPolygon(xs, ys));
        // The light moves 45° per frame, so the eight frames make one full turn and the loop
        // repeats seamlessly.
        float la = float(f) * kPi / 4;
        img.composite(maskShift(blur(gem, 1.0f), 0, 1), 0, 0, solid(hex(0, 0.55f)));
        img.composite(gem, 0, 0,
                      radial(c + std::cos(la) * 2.5f * k, c + std::sin(la) * 2.5f * k, r + 1, {hex(0xFFB3CC), hex(0xD81E5B), hex(0x7A0A30)}));
        img.bevel(gem, 0, 0, k, 1.0f);
        Mask glint = maskOf(s, s, sdfStar(c + std::cos(la) * 3 * k, c + std::sin(la) * 3 * k, 3.5f * k, 0.9f * k, 4, 0));
        img.composite(glint, 0, 0, solid(hex(0xFFFFFF, 0.9f)));
        sheet.draw(img, f * s, 0);
    }
    return sheet;
}

// A turning arrow in a ring: time flows back.
Image rewindSheet() {
    const int s = 30, frames = 8;
    Image sheet(s * frames, s);
    for (int f = 0; f < frames; ++f) {
        Image img(s, s);
        // As small as the jewel: a disc of 6.5 px with the arrow round its middle.
        Mask disc = maskOf(s, s, sdfCircle(15, 15, 6.5f));
        img.composite(disc, 0, 0, radial(13, 13, 9, {hex(0x9FE3F0), hex(0x2A8FB0), hex(0x145070)}));
        img.bevel(disc, 0, 0, 1, 1.0f);
        // The arrow's start moves backward by 45° per frame, so the eight frames complete one
        // turn.
        float a0 = -float(f) * kPi / 4;
        std::vector<float> xs, ys;
        // The outer edge of the band runs over 1.35π at radius 4.8, and the inner edge comes back
        // at 2.9 in reverse order, so the points form one closed polygon.
        for (int i = 0; i <= 10; ++i) {
            float a = a0 + float(i) * 1.35f * kPi / 10;
            xs.push_back(15 + std::cos(a) * 4.8f);
            ys.push_back(15 + std::sin(a) * 4.8f);
        }
        for (int i = 10; i >= 0; --i) {
            float a = a0 + float(i) * 1.35f * kPi / 10;
            xs.push_back(15 + std::cos(a) * 2.9f);
            ys.push_back(15 + std::sin(a) * 2.9f);
        }
        Mask arc = maskOf(s, s, sdfPolygon(xs, ys));
        float ha = a0;
        // The head sits at the band's middle radius, (4.8 + 2.9) / 2 = 3.85, on the arc's start.
        float hx = 15 + std::cos(ha) * 3.85f, hy = 15 + std::sin(ha) * 3.85f;
        float tx = -std::sin(ha), ty = std::cos(ha);  // tangent, direction of the arc's growth
        // Two corners lie 3 px either side of the band along the radius; the third lies 3 px back
        // along the tangent, so the head points against the arc's growth.
        Sdf head = sdfPolygon({hx + std::cos(ha) * 3, hx - std::cos(ha) * 3, hx - tx * 3},
                              {hy + std::sin(ha) * 3, hy - std::sin(ha) * 3, hy - ty * 3});
        Mask hm = maskOf(s, s, head);
        img.composite(maskUnion(arc, hm), 0, 0, solid(hex(0xFFFFFF)));
        sheet.draw(img, f * s, 0);
    }
    return sheet;
}

Image sparkleSheet(const RGBA& colour) {
    const int s = 18, frames = 4;
    Image sheet(s * frames, s);
    for (int f = 0; f < frames; ++f) {
        // The radius pulses over the frames as 5, 7, 9, 7, while the star turns by 0.2 rad per
        // frame.
        float r = 4.0f + float(f == 2 ? 4 : f == 1 || f == 3 ? 2 : 0) + 1.0f;
        Image img(s, s);
        Mask glow = maskOf(s, s, sdfCircle(9, 9, r * 0.6f));
        img.composite(blur(glow, 2.5f), 0, 0, solid(withAlpha(colour, 0.7f)));
        Mask star = maskOf(s, s, sdfStar(9, 9, r, r * 0.28f, 4, float(f) * 0.2f));
        img.composite(star, 0, 0, radial(9, 9, r, {hex(0xFFFFFF), colour}));
        sheet.draw(img, f * s, 0);
    }
    return sheet;
}

Image greenStar() {
    const int s = 56;
    Image img(s, s);
    Mask glow = maskOf(s, s, sdfCircle(28, 28, 20));
    img.composite(blur(glow, 6), 0, 0, solid(hex(0xB8FFB0, 0.6f)));
    Sdf star = sdfStar(28, 29, 24, 10, 5, 0);
    Mask m = maskOf(s, s, star);
    img.composite(m, 0, 0, radial(22, 20, 30, {hex(0xD8FFC8), hex(0x3DBE4A), hex(0x16702A)}));
    img.bevel(m, 0, 0, 2.5f, 1.1f);
    Mask rim = maskOf(s, s, sdfRing(star, 0.8f));
    img.composite(rim, 0, 0, solid(hex(0x0E4A1C)));
    return img;
}

// Each text gets its own row of height h. The baseline sits at 0.74 of the row and the text is
// centred on w / 2; for msgJewel the second row's baseline is 44 + 32.56 = 76.56.
Image messageSheet(const std::vector<std::string>& texts, int w, int h, int size) {
    Image sheet(w, h * int(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        TextStyle st;
        st.size = size;
        st.fill = hex(0xFFFDE8);
        // Only the first row uses gold; later rows are pink with a darker outline.
        st.fillBottom = i ? hex(0xFF9FC0) : kGoldLight;
        st.outline = i ? hex(0x6A0A30) : hex(0x5A3008);
        st.outlineWidth = 3;
        st.shadow = 0.5f;
        st.bevel = 0.7f;
        text(sheet, texts[i], float(w) / 2, float(h) * float(i) + float(h) * 0.74f, 1, st);
    }
    return sheet;
}

}  // namespace

Image wandPicture() { return wand(); }
Image hammerPicture() { return hammer(); }
// At r = 12 the octagon spans 3–27 inside the 30 px frame; only the first frame is kept.
Image jewelPicture() { return jewelSheet(12).crop(0, 0, 30, 30); }

void makeToolsAndBonuses(Content& out, SpriteTable& sprites) {
    out.picture("toolWand", wand(), Format::Png);
    out.picture("toolHammer", hammer(), Format::Png);
    out.picture("bonusJewel", jewelSheet(), Format::Png);
    out.picture("bonusRewind", rewindSheet(), Format::Png);
    out.picture("bonusSparkle", sparkleSheet(hex(0xFFE89A)), Format::Png);
    out.picture("greenStar", greenStar(), Format::Png);
    out.picture("msgHit", messageSheet({"+10"}, 72, 40, 28), Format::Png);
    out.picture("msgJewel", messageSheet({"+10", "+250"}, 96, 44, 32), Format::Png);

    sprites.add({"Wand", "Sprite", {"toolWand"}, {0, 0}});
    sprites.add({"Hammer", "Sprite", {"toolHammer"}, {0, 0}});
    // The counts after the position match each sheet's layout: 8 frames across for the jewel and
    // rewind, 4 for the sparkle, and 1 across by 2 down for msgJewel.
    sprites.add({"BonusJewel", "AnimateSprite", {"bonusJewel"}, {0, 0, 8, 1, 0}});
    sprites.add({"BonusRewind", "AnimateSprite", {"bonusRewind"}, {0, 0, 8, 1, 0}});
    sprites.add({"BonusSparkle", "SparkleSprite", {"bonusSparkle"}, {0, 0, 4, 1, 0}});
    sprites.add({"GreenStar", "MagnifySprite", {"greenStar"}, {-1000, -1000, 1, 1, 0}});
    sprites.add({"HitMessages", "MessageSprite", {"msgHit"}, {0, 0, 1, 1, -1}});
    sprites.add({"MessagesT", "MessageSprite", {"msgJewel"}, {0, 0, 1, 2, -1}});
}

}  // namespace cg
