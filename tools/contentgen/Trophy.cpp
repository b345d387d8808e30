// The trophy room ("trophy" and its sub-list): the darkening layer, the wall with one niche per
// mode, two sparkle templates, the four small trophies, the big trophy, its gleam and the close
// button.  The small trophies are the big one at 40 %, the size it shrinks to in the finale.
#include <cmath>  // cos, sin

#include "tools/contentgen/Scenes.h"
#include "tools/contentgen/Screens.h"
#include "tools/contentgen/Style.h"

namespace cg {

namespace {

using namespace style;

constexpr int kCupW = 320, kCupH = 300;             // the cup's drawing
// The small size is 40 % of the big picture: 360 × 0.4 = 144 and 320 × 0.4 = 128.
constexpr int kBigW = 360, kBigH = 320, kSmallW = 144, kSmallH = 128;  // the big trophy's picture, and 40 % of it
// Spaced 190 px apart and symmetric about x = 400 on the 800 px wall.
constexpr int kNicheX[4] = {115, 305, 495, 685};  // niche centres
constexpr int kShelfY = 372;

Image cup(const RGBA& gem) {
    const int w = kCupW, h = kCupH;
    Image img(w, h);
    float cx = w / 2.0f;
    // The gradient runs across x 40–280 with a pale stop in the middle, so it shades the bowl's
    // width rather than its height.
    const Paint gold = linear(40, 0, 280, 0, {kGoldDark, kGoldLight, kGold, hex(0xFFF6D0), kGold, kGoldDark});
    // Handles.
    for (int side = -1; side <= 1; side += 2) {
        // Each handle is an elliptical ring 104 px out from the centre line.
        Sdf handle = sdfRing(sdfEllipse(cx + float(side) * 104, 92, 34, 44), 7);
        // The cut covers the band 40–80 px from the centre on that side, which removes the ring's
        // inner part so only the outer loop shows beside the bowl.
        Sdf cut = sdfRoundRect(side < 0 ? cx - 80 : cx + 40, 30, 40, 130, 0);
        Mask hm = maskOf(w, h, sdfSubtract(handle, cut));
        img.composite(maskShift(blur(hm, 3), 3, 4), 0, 0, solid(hex(0, 0.4f)));
        img.composite(hm, 0, 0, gold);
        img.bevel(hm, 0, 0, 3, 1.2f);
    }
    // Bowl: a wide cup narrowing to the stem.
    std::vector<float> xs, ys;
    // The 21 points trace a half ellipse from (cx − 96, 40) down to y 170 and back to (cx + 96,
    // 40). The polygon closes along y = 40, which the rim ellipse then covers.
    for (int i = 0; i <= 20; ++i) {
        float t = float(i) / 20;
        float a = kPi * t;
        xs.push_back(cx - std::cos(a) * 96);
        ys.push_back(40 + std::sin(a) * 130);
    }
    Sdf bowl = sdfPolygon(xs, ys);
    // The stem starts at y 160, inside the bowl's lowest point at 170, and ends at 222, where the
    // trapezoid base begins, so the union has no gaps.
    Sdf stem = sdfRoundRect(cx - 14, 160, 28, 62, 6);
    Sdf knot = sdfEllipse(cx, 196, 26, 10);
    Sdf base1 = sdfPolygon({cx - 44, cx + 44, cx + 70, cx - 70}, {222, 222, 262, 262});
    Sdf base2 = sdfRoundRect(cx - 82, 260, 164, 26, 6);
    Sdf body = sdfUnion(sdfUnion(bowl, stem), sdfUnion(knot, sdfUnion(base1, base2)));
    Mask bm = maskOf(w, h, body);
    img.composite(maskShift(blur(bm, 4), 4, 6), 0, 0, solid(hex(0, 0.45f)));
    img.composite(bm, 0, 0, gold);
    img.bevel(bm, 0, 0, 5, 1.2f);
    // Rim of the bowl.
    Mask rim = maskOf(w, h, sdfEllipse(cx, 40, 96, 12));
    img.composite(rim, 0, 0, linear(0, 28, 0, 52, {hex(0x8A5A12), hex(0x5A3808)}));
    Mask rimLine = maskOf(w, h, sdfRing(sdfEllipse(cx, 40, 96, 12), 2.5f));
    img.composite(rimLine, 0, 0, solid(kGoldLight));
    // A band of glazed tiles around the bowl.
    const RGBA tiles[4] = {kLapis, kTeal, hex(0xE9DDC0), hex(0xB0472F)};
    for (int i = 0; i < 9; ++i) {
        float tx = cx - 80 + float(i) * 18;
        // Outer tiles are lowered in proportion to their distance from the centre so the band
        // follows the curve. The first tile's centre is 73 px off, giving dy ≈ 8.8; the middle
        // tile's is 1 px off, giving about 0.1.
        float dy = std::fabs(tx + 7 - cx) * 0.12f;
        glazedTile(img, sdfRoundRect(1, 1, 14, 14, 3), int(tx), int(80 + dy), 16, 16, tiles[i % 4], 900u + uint32_t(i));
    }
    // The gem.
    Sdf g = sdfStar(cx, 132, 20, 14, 8, 0);
    Mask gm = maskOf(w, h, g);
    img.composite(gm, 0, 0, radial(cx - 6, 124, 24, {lighten(gem, 0.6f), gem, darken(gem, 0.45f)}));
    img.bevel(gm, 0, 0, 2.5f, 1.0f);
    Mask spark = maskOf(w, h, sdfStar(cx - 7, 125, 6, 1.5f, 4, 0));
    img.composite(spark, 0, 0, solid(hex(0xFFFFFF, 0.9f)));
    // Sheen.
    Mask sheen = maskMultiply(bm, maskOf(w, h, sdfEllipse(cx - 40, 100, 12, 50)));
    img.composite(blur(sheen, 3), 0, 0, solid(hex(0xFFFFFF, 0.35f)));
    return img;
}

Image wall() {
    const int W = 800, H = 600;
    Image img(W, H);
    // Stone blocks.
    img.fill(solid(hex(0x4A3E36)));
    int n = 0;
    // Fifteen rows of 40 px fill the 600 px height. Odd rows start 40 px left for a running bond,
    // and each 76 × 36 block leaves 4 px joints that show the mortar fill.
    for (int row = 0; row * 40 < H; ++row) {
        int off = (row % 2) ? 40 : 0;
        for (int x = -off; x < W; x += 80, ++n) {
            Sdf block = sdfRoundRect(2, 2, 76, 36, 4);
            Mask m = maskOf(80, 40, block);
            // The shade steps through tenths as n runs across all blocks: for n = 1, (37 % 10) /
            // 10 = 0.7.
            RGBA c = mix(hex(0x8A7A6A), hex(0x6A5C50), float((n * 37) % 10) / 10.0f);
            img.composite(m, x, row * 40, grainy(solid(c), 6, 0.05f, 950u + uint32_t(n)));
            img.bevel(m, x, row * 40, 2.5f, 0.9f);
        }
    }
    // Warm light from above.
    Mask all = maskOf(W, H, sdfRoundRect(-5, -5, W + 10, H + 10, 0));
    img.composite(all, 0, 0, radial(400, 120, 620, {hex(0xFFD890, 0.25f), hex(0, 0.0f), hex(0, 0.55f)}));
    // Niches with shelves and name plates.
    const char* names[4] = {"Traditional", "Enigma", "Revealer", "Strategery"};
    for (int i = 0; i < 4; ++i) {
        float cx = float(kNicheX[i]);
        // A rectangle from y 200 down to the shelf, topped by a circle of radius 80, makes a
        // round-topped arch 160 px wide.
        Sdf niche = sdfUnion(sdfRoundRect(cx - 80, 200, 160, float(kShelfY) - 200, 0), sdfCircle(cx, 200, 80));
        Mask nm = maskOf(W, H, niche);
        img.composite(nm, 0, 0, radial(cx, 260, 140, {hex(0x3A2E4A), hex(0x1E1828)}));
        img.bevel(nm, 0, 0, 6, -1.0f);
        Mask arch = maskOf(W, H, sdfRing(niche, 3));
        img.composite(arch, 0, 0, solid(kGoldDark));
        Image shelf = woodBoard(180, 16, 4, 960u + uint32_t(i), false);
        img.draw(shelf, int(cx) - 90, kShelfY);
        Image plate = parchment(150, 30, 6, 970u + uint32_t(i));
        img.draw(plate, int(cx) - 75, kShelfY + 28);
        // The rim is inset 2 px inside the 150 × 30 plate.
        goldRim(img, cx - 73, float(kShelfY) + 30, 146, 26, 5, 1.5f);
        TextStyle st;
        st.size = 16;
        st.fill = st.fillBottom = kInk;
        st.outline = kGoldLight;
        st.outlineWidth = 1;
        st.shadow = 0;
        text(img, names[i], cx, float(kShelfY) + 49, 1, st);
    }
    // Title banner.
    Image plaque = woodBoard(420, 60, 16, 980);
    // The board's shadow is its blurred alpha drawn 2 px right and 6 px lower, before the board
    // itself.
    img.composite(blur(plaque.alpha(), 5), 192, 30, solid(hex(0, 0.5f)));
    img.draw(plaque, 190, 24);
    TextStyle title;
    title.size = 34;
    title.fill = kGoldLight;
    title.fillBottom = kGold;
    title.outline = hex(0x2A1606);
    title.outlineWidth = 3;
    title.bevel = 0.8f;
    text(img, "Hall of Trophies", 400, 67, 1, title);
    return img;
}

Image sparkles(const RGBA& colour) {
    const int s = 20;
    Image sheet(s * 4, s);
    for (int f = 0; f < 4; ++f) {
        // Radii by frame are 5, 7, 9, 7.
        float r = 4.0f + float(f % 2 ? 3 : (f == 2 ? 5 : 1));
        Image img(s, s);
        Mask glow = maskOf(s, s, sdfCircle(10, 10, r * 0.55f));
        img.composite(blur(glow, 3), 0, 0, solid(withAlpha(colour, 0.8f)));
        Mask star = maskOf(s, s, sdfStar(10, 10, r, r * 0.25f, 4, float(f) * 0.35f));
        img.composite(star, 0, 0, radial(10, 10, r, {hex(0xFFFFFF), colour}));
        sheet.draw(img, f * s, 0);
    }
    return sheet;
}

Image gleam() {
    const int s = 56;
    Image sheet(s * 2, s);
    for (int f = 0; f < 2; ++f) {
        Image img(s, s);
        Mask glow = maskOf(s, s, sdfCircle(28, 28, 8));
        img.composite(blur(glow, 5), 0, 0, solid(hex(0xFFF4C0, 0.9f)));
        // The two frames alternate a longer upright star with a shorter one turned by 45°.
        Mask star = maskOf(s, s, sdfStar(28, 28, f ? 22 : 26, 2.5f, 4, f ? kPi / 4 : 0));
        img.composite(star, 0, 0, radial(28, 28, 26, {hex(0xFFFFFF), hex(0xFFF0B0, 0.6f)}));
        sheet.draw(img, f * s, 0);
    }
    return sheet;
}

}  // namespace

void makeTrophyRoom(Content& out, SpriteTable& sprites) {
    // Stored as JPEG; the wall fills its whole picture, so no transparency is needed.
    out.picture("trophyWall", wall(), Format::Jpeg);
    // The cup in the middle of a picture large enough for the gleams the room scatters over it.
    auto framed = [](const Image& c) {
        // The cup is centred with a margin of 20 px across and 10 px down, leaving room for gleams
        // near its edges.
        Image img(kBigW, kBigH);
        img.draw(c, (kBigW - kCupW) / 2, (kBigH - kCupH) / 2);
        return img;
    };
    out.picture("trophyBig", framed(cup(hex(0xC0283C))), Format::Png);
    const RGBA gems[4] = {kAmber, kLapis, kTeal, kPlum};
    for (int i = 0; i < 4; ++i)
        out.picture("trophySmall" + std::to_string(i), framed(cup(gems[i])).resized(kSmallW, kSmallH), Format::Png);
    out.picture("trophySparkleGold", sparkles(hex(0xFFD860)), Format::Png);
    out.picture("trophySparkleBlue", sparkles(hex(0x9AD8FF)), Format::Png);
    out.picture("trophyGleam", gleam(), Format::Png);
    out.picture("btnTrophyClose", buttonSheet(150, 46, "Close", ButtonKind::Moss, 18), Format::Png);

    std::vector<SpriteEntry> children = {
        {"bg", "RectSprite", {}, {0, 0, 800, 600, 0, 1}},
        {"bgwall", "Sprite", {"trophyWall"}, {0, 0}},
        {"sparkle1", "AnimateSprite", {"trophySparkleGold"}, {0, 640, 4, 1, 0}},
        {"sparkle2", "AnimateSprite", {"trophySparkleBlue"}, {0, 640, 4, 1, 0}},
    };
    for (int i = 0; i < 4; ++i)
        children.push_back({"trophy" + std::to_string(i), "AnimateSprite", {"trophySmall" + std::to_string(i)},
                            {kNicheX[i] - kSmallW / 2, kShelfY - kSmallH + 2, 1, 1, 0}});
    // Centred on (400, 300), which places it at (220, 140).
    children.push_back({"trophy", "MagnifySprite", {"trophyBig"}, {400 - kBigW / 2, 300 - kBigH / 2, 1, 1, 0}});
    children.push_back({"gleam", "AnimateSprite", {"trophyGleam"}, {0, 0, 2, 1, 0}});
    // The numbers follow the button sheet's documented pattern; x = 325 centres the 150 px button
    // on x = 400.
    children.push_back({"bclosetrophy", "ButtonSprite", {"btnTrophyClose"}, {325, 528, 3, 1, 1, 0, 2, 0}});
    writeSubList(out, "trophyList", children);
    sprites.add({"trophy", "TrophySprite:+trophyList", {}, {0, 0, 800, 600, 1, 0}});
}

}  // namespace cg
