// The playing screen: the frame around the board (top bar, side pillars, the queue shelf and
// the bottom bar), the discard well with its door and frame, the number displays, the level
// banner, the tips, the play buttons, the pause banner and the dimming layers, and the Enigma
// tray pieces "iPieceBack" and "inEnigmaNumbers".
#include "tools/contentgen/Scenes.h"
#include "tools/contentgen/Screens.h"
#include "tools/contentgen/Style.h"

namespace cg {

namespace {

using namespace style;
using namespace layout;

const RGBA kRecess = hex(0x24160A);

// A dark inset slot carved into wood.
void recess(Image& img, float x, float y, float w, float h) {
    Mask m = maskOf(img.width(), img.height(), sdfRoundRect(x, y, w, h, 6));
    img.composite(m, 0, 0, solid(kRecess));
    Mask inner = maskSubtract(m, maskShift(blur(m, 3), 2, 2));
    img.composite(inner, 0, 0, solid(hex(0x000000, 0.6f)));
    goldRim(img, x - 1, y - 1, w + 2, h + 2, 7, 1.2f);
}

Image topBar() {
    Image bar(kWidth, kTopBar);
    bar.fill(woodPaint(kWood, 201));
    Mask all = maskOf(kWidth, kTopBar, sdfRoundRect(-20, -20, kWidth + 40, kTopBar + 19, 0));
    bar.composite(all, 0, 0, linear(0, 0, 0, kTopBar, {hex(0xFFE0B0, 0.12f), hex(0, 0), hex(0, 0.3f)}));
    bar.bevel(all, 0, 0, 3, 1.0f);
    // Gold line along the bottom edge.
    Mask line = maskOf(kWidth, kTopBar, sdfRoundRect(-5, kTopBar - 4, kWidth + 10, 2.5f, 0));
    bar.composite(line, 0, 0, solid(kGold));
    TextStyle label;
    label.size = 14;
    label.fill = kGoldLight;
    label.fillBottom = kGold;
    label.outline = hex(0x1E1006);
    label.outlineWidth = 2;
    label.shadow = 0.4f;
    label.tracking = 1.0f;
    text(bar, "LEVEL", 12, 28, 0, label);
    recess(bar, 70, 7, 54, 30);
    recess(bar, 134, 7, 110, 30);
    // The mode title's plaque.
    Mask plaque = maskOf(kWidth, kTopBar, sdfRoundRect(kModeNamesX - 6, 3, kModeNamesW + 12, 38, 12));
    bar.composite(plaque, 0, 0, linear(0, 3, 0, 41, {hex(0x5A3418), hex(0x3E2210)}));
    bar.bevel(plaque, 0, 0, 2.5f, -0.9f);
    goldRim(bar, kModeNamesX - 6, 3, kModeNamesW + 12, 38, 12, 1.5f);
    text(bar, "SCORE", 562, 28, 0, label);
    recess(bar, 626, 7, 164, 30);
    return bar;
}

Image pillar(uint32_t seed) {
    const int h = kQueueTop - kTopBar;
    Image img(kSideW, h);
    img.fill(woodPaint(kWoodDark, seed));
    Mask all = maskOf(kSideW, h, sdfRoundRect(0, -10, kSideW, float(h) + 20, 0));
    img.bevel(all, 0, 0, 3, 1.2f);
    Mask line = maskOf(kSideW, h, sdfRoundRect(float(kSideW) / 2 - 1.2f, -5, 2.4f, float(h) + 10, 0));
    img.composite(line, 0, 0, solid(kGold));
    for (int y = 30; y < h; y += 90) {
        Mask stud = maskOf(kSideW, h, sdfCircle(float(kSideW) / 2, float(y), 4.5f));
        img.composite(stud, 0, 0, radial(float(kSideW) / 2 - 1.5f, float(y) - 1.5f, 6, {kGoldLight, kGold, kGoldDark}));
    }
    return img;
}

Image queueShelf() {
    const int h = kBaseline - kQueueTop;
    Image img(kWidth, h);
    img.fill(linear(0, 0, 0, float(h), {hex(0x4A2E18), hex(0x3A2212)}));
    Mask all = maskOf(kWidth, h, sdfRoundRect(-10, 0, kWidth + 20, float(h) + 10, 0));
    img.mottle(all, 0, 0, 40, 0.25f, 211);
    // Soft shadow under the top edge and a faint mosaic of the back wall.
    int t = 26, n = 0;
    for (int y = 6; y + t <= h; y += t)
        for (int x = (y / t) % 2 ? -t / 2 : 0; x < kWidth; x += t, ++n) {
            Mask tile = maskOf(t, t, sdfRoundRect(1.5f, 1.5f, float(t) - 3, float(t) - 3, 3));
            img.composite(tile, x, y, solid(hex(n % 3 ? 0x4E321E : 0x533622, 0.45f)));
            img.bevel(tile, x, y, 1.5f, 0.3f);
        }
    Mask shade = maskOf(kWidth, h, sdfRoundRect(-10, -10, kWidth + 20, 16, 0));
    img.composite(blur(shade, 6), 0, 0, solid(hex(0, 0.55f)));
    Mask line = maskOf(kWidth, h, sdfRoundRect(-5, 0, kWidth + 10, 2.5f, 0));
    img.composite(line, 0, 0, solid(kGold));
    return img;
}

Image shelfRail() {
    Image img(kWidth, 10);
    img.fill(woodPaint(kWoodLight, 221));
    Mask all = maskOf(kWidth, 10, sdfRoundRect(-10, 0, kWidth + 20, 10, 2));
    img.bevel(all, 0, 0, 2, 1.3f);
    Mask line = maskOf(kWidth, 10, sdfRoundRect(-5, 0, kWidth + 10, 1.5f, 0));
    img.composite(line, 0, 0, solid(kGoldLight));
    return img;
}

Image bottomBar() {
    const int h = kHeight - 548;
    Image img(kWidth, h);
    img.fill(woodPaint(kWood, 231));
    Mask all = maskOf(kWidth, h, sdfRoundRect(-10, 0, kWidth + 20, float(h) + 10, 0));
    img.composite(all, 0, 0, linear(0, 0, 0, float(h), {hex(0, 0.25f), hex(0, 0), hex(0, 0.2f)}));
    img.bevel(all, 0, 0, 3, 1.0f);
    // Carved bands along the bar.
    for (int x : {8, 550}) {
        Mask groove = maskOf(kWidth, h, sdfRoundRect(float(x), 17, 242, 34, 9));
        img.composite(groove, 0, 0, solid(hex(0x2A180A, 0.55f)));
        img.bevel(groove, 0, 0, 2, -0.8f);
    }
    return img;
}

Image discardWell() {
    Image img(kDiscardW, kDiscardH);
    Mask well = maskOf(kDiscardW, kDiscardH, sdfRoundRect(0, 0, kDiscardW, kDiscardH, 10));
    img.composite(well, 0, 0, radial(61, 50, 80, {hex(0x3A2A20), hex(0x1C120B), hex(0x0E0805)}));
    Mask inner = maskSubtract(well, maskShift(blur(well, 6), 4, 4));
    img.composite(inner, 0, 0, solid(hex(0, 0.7f)));
    // A circular arrow: what goes in comes back as a new stone.
    Sdf ring = sdfSubtract(sdfRing(sdfCircle(61, 50, 24), 4.5f), sdfPolygon({61, 100, 100}, {50, 16, 50}));
    Sdf head = sdfPolygon({76, 96, 86}, {26, 26, 44});
    Mask arrow = maskOf(kDiscardW, kDiscardH, sdfUnion(ring, head));
    img.composite(arrow, 0, 0, solid(hex(0xC9A46A, 0.85f)));
    img.bevel(arrow, 0, 0, 1.5f, 0.8f);
    TextStyle st;
    st.size = 13;
    st.fill = kGoldLight;
    st.fillBottom = kGold;
    st.outline = hex(0x120A04);
    st.outlineWidth = 2;
    st.tracking = 1.0f;
    text(img, "DISCARD", 61, 100, 1, st);
    return img;
}

Image discardDoor() {
    Image img(kDiscardW, kDiscardH);
    for (int p = 0; p < 4; ++p) {
        float x = 1 + float(p) * 30;
        Sdf plank = sdfRoundRect(x, 1, 29, kDiscardH - 2, 4);
        Mask m = maskOf(kDiscardW, kDiscardH, plank);
        img.composite(m, 0, 0, woodPaint(mix(kWood, kWoodLight, float(p % 2) * 0.35f), 240u + uint32_t(p)));
        img.bevel(m, 0, 0, 2.5f, 1.1f);
    }
    for (float y : {18.0f, 92.0f}) {
        Mask band = maskOf(kDiscardW, kDiscardH, sdfRoundRect(0, y, kDiscardW, 7, 2));
        img.composite(band, 0, 0, linear(0, y, 0, y + 7, {hex(0x9AA0A8), hex(0x5A6068)}));
        img.bevel(band, 0, 0, 1.5f, 1.0f);
        for (float x : {8.0f, 114.0f}) {
            Mask rivet = maskOf(kDiscardW, kDiscardH, sdfCircle(x, y + 3.5f, 2.5f));
            img.composite(rivet, 0, 0, solid(hex(0xD8DCE0)));
        }
    }
    Mask handle = maskOf(kDiscardW, kDiscardH, sdfRing(sdfCircle(104, 57, 7), 2));
    img.composite(handle, 0, 0, solid(kGold));
    img.bevel(handle, 0, 0, 1, 1.0f);
    return img;
}

Image discardFrame() {
    const int w = 130, h = 124;
    Image img = woodBoard(w, h, 10, 251, false);
    Mask hole = maskOf(w, h, sdfRoundRect(4, 6, 118, 110, 8));
    Mask keep(w, h);
    for (size_t i = 0; i < keep.v.size(); ++i) keep.v[i] = 1.0f - hole.v[i];
    img.clipTo(keep, 0, 0);
    goldRim(img, 3, 5, 120, 112, 9, 2);
    return img;
}

// The gold lettering of a banner's title, at most `room` pixels wide.
TextStyle bannerTitle(const std::string& title, int size, float room) {
    TextStyle st;
    st.size = size;
    st.fill = kGoldLight;
    st.fillBottom = hex(0xD08A1A);
    st.outline = hex(0x4A1E08);
    st.outlineWidth = 3;
    st.shadow = 0.5f;
    st.bevel = 0.9f;
    while (textWidth(st.face, st.size, title) > room) --st.size;
    return st;
}

Image banner(int w, int h, const std::string& title, const std::string& sub, uint32_t seed) {
    Image img(w, h);
    // A ribbon with folded tails behind a parchment plaque.
    float cy = float(h) / 2;
    for (int side = 0; side < 2; ++side) {
        float x0 = side ? float(w) - 70 : 0, x1 = side ? float(w) : 70;
        float tip = side ? float(w) - 18 : 18;
        Sdf tail = side ? sdfPolygon({x0, x1, tip, x1, x0}, {cy - 22, cy - 22, cy + 4, cy + 30, cy + 30})
                        : sdfPolygon({x1, x0, tip, x0, x1}, {cy - 22, cy - 22, cy + 4, cy + 30, cy + 30});
        Mask m = maskOf(w, h, tail);
        img.composite(m, 0, 0, linear(0, cy - 22, 0, cy + 30, {hex(0xB8432F), hex(0x7A2418)}));
        img.bevel(m, 0, 0, 2, 0.8f);
    }
    Image plate = parchment(w - 100, h - 20, 18, seed);
    img.composite(blur(plate.alpha(), 5), 50, 14, solid(hex(0, 0.45f)));
    img.draw(plate, 50, 10);
    goldRim(img, 53, 13, float(w) - 106, float(h) - 26, 16, 2.5f);
    text(img, title, float(w) / 2, sub.empty() ? cy + 16 : cy + 4, 1, bannerTitle(title, sub.empty() ? 46 : 40, float(w - 140)));
    if (!sub.empty()) {
        TextStyle s2;
        s2.face = Face::Body;
        s2.size = 16;
        s2.fill = s2.fillBottom = kInk;
        s2.outlineWidth = 0;
        s2.shadow = 0;
        text(img, sub, float(w) / 2, cy + 36, 1, s2);
    }
    // Little stars on the plaque's corners.
    for (int i = 0; i < 2; ++i) {
        float sx = i ? float(w) - 80 : 80;
        Mask star = maskOf(w, h, sdfStar(sx, 28, 11, 4.5f, 5, 0));
        img.composite(star, 0, 0, radial(sx - 3, 25, 12, {kGoldLight, kGold, kGoldDark}));
        img.bevel(star, 0, 0, 1.2f, 0.8f);
    }
    return img;
}

// The banner of a finished level: the title above room for the level's points (a number
// sprite drawn over it at kPointsY) and the word "points" below.  Two frames stacked: the
// level's and the Enigma puzzle's.
constexpr int kBannerW = 480, kBannerH = 170, kPointsY = 78;
Image pointsBanner(const std::string& title, uint32_t seed) {
    Image img = banner(kBannerW, kBannerH, "", "", seed);
    text(img, title, float(kBannerW) / 2, 68, 1, bannerTitle(title, 40, float(kBannerW - 140)));
    TextStyle s2;
    s2.face = Face::Body;
    s2.size = 17;
    s2.fill = s2.fillBottom = kInk;
    s2.outlineWidth = 0;
    s2.shadow = 0;
    text(img, "points", float(kBannerW) / 2, 130, 1, s2);
    return img;
}

Image completionBanners() {
    Image sheet(kBannerW, 2 * kBannerH);
    sheet.draw(pointsBanner("Level Complete!", 281), 0, 0);
    sheet.draw(pointsBanner("Puzzle Solved!", 283), 0, kBannerH);
    return sheet;
}

Image tooltip(int w, int h, const std::string& body, float arrowX) {
    Image img(w, h);
    int boxH = h - 22;
    Sdf box = sdfRoundRect(4, 4, float(w) - 8, float(boxH) - 4, 12);
    Sdf arrow = sdfPolygon({arrowX - 12, arrowX + 12, arrowX - 6}, {float(boxH) - 2, float(boxH) - 2, float(h) - 2});
    Mask m = maskOf(w, h, sdfUnion(box, arrow));
    img.composite(maskShift(blur(m, 3), 2, 3), 0, 0, solid(hex(0, 0.45f)));
    img.composite(m, 0, 0, parchmentPaint(261));
    Mask rim = maskOf(w, h, sdfRing(sdfUnion(box, arrow), 1.2f));
    img.composite(rim, 0, 0, solid(kGoldDark));
    // A light bulb of a hint: a small gold star in the corner.
    Mask star = maskOf(w, h, sdfStar(26, 26, 11, 4.5f, 5, 0));
    img.composite(star, 0, 0, radial(23, 23, 12, {kGoldLight, kGold, kGoldDark}));
    img.bevel(star, 0, 0, 1.2f, 0.8f);
    paragraph(img, body, 44, 28, w - 58, Face::BodyBold, 14, kInk, 1.35f);
    return img;
}

Image pieceBack() {
    Image img(36, 24);
    Mask m = maskOf(36, 24, sdfRoundRect(1, 1, 34, 22, 11));
    img.composite(m, 0, 0, linear(0, 0, 0, 24, {hex(0x2F6E78), hex(0x173E46)}));
    img.bevel(m, 0, 0, 2, 1.0f);
    Mask rim = maskOf(36, 24, sdfRing(sdfRoundRect(1, 1, 34, 22, 11), 0.8f));
    img.composite(rim, 0, 0, solid(kGold));
    return matte(img, hex(0x5A3A22), 0.35f);
}

SpriteEntry button(const std::string& name, const std::string& image, int x, int y) {
    return SpriteEntry{name, "ButtonSprite", {image}, {x, y, 3, 1, 1, 0, 2, 0}};
}

}  // namespace

void makePlayScreen(Content& out, SpriteTable& sprites) {
    out.picture("frameTop", topBar(), Format::Png);
    out.picture("frameLeft", pillar(271), Format::Gif);
    out.picture("frameRight", pillar(272), Format::Gif);
    out.picture("frameShelf", queueShelf(), Format::Jpeg);
    out.picture("frameRail", shelfRail(), Format::Gif);
    out.picture("frameBottom", bottomBar(), Format::Jpeg);
    out.picture("discardWell", discardWell(), Format::Png);
    out.picture("discardDoor", discardDoor(), Format::Png);
    out.picture("discardFrame", discardFrame(), Format::Png);

    const std::vector<std::string> digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    out.picture("digitsGold",
                matte(digitStrip(digits, 16, 26, 22, kGoldLight, kGold, hex(0x1E1006)), kRecess, 0.3f), Format::Gif);
    std::vector<std::string> fifteen = {":", "-", "$", ",", "."};
    fifteen.insert(fifteen.end(), digits.begin(), digits.end());
    out.picture("digitsClock",
                matte(digitStrip(fifteen, 12, 22, 17, kCream, hex(0xE8D3A0), hex(0x1E1006), {3, 4}), kRecess, 0.3f),
                Format::Gif);
    out.picture("inEnigmaNumbers",
                matte(digitStrip(digits, 12, 20, 15, hex(0xFFFFFF), kCream, hex(0x0C2A30)), hex(0x1F4E56), 0.3f),
                Format::Gif);
    out.picture("iPieceBack", pieceBack(), Format::Gif);

    out.picture("bannerLevelComplete", completionBanners(), Format::Png);
    out.picture("bannerPaused", banner(420, 150, "Paused", "Click anywhere to go on playing", 282), Format::Png);
    out.picture("tipDiscard",
                tooltip(300, 104, "Can't use this stone? Click the discard well to throw it away.", 40), Format::Png);
    out.picture("tipRotate",
                tooltip(320, 104, "Turn the stone in your hand: click the right mouse button or press Space.", 160),
                Format::Png);

    const int bw = 116, bh = 32, by = kButtonY - 1;
    out.picture("btnFeed", buttonSheet(bw, bh, "Next Stone", ButtonKind::Teal, 15), Format::Png);
    out.picture("btnScroll", buttonSheet(bw, bh, "Hurry", ButtonKind::Teal, 15), Format::Png);
    out.picture("btnHint", buttonSheet(bw, bh, "Hint", ButtonKind::Amber, 15), Format::Png);
    out.picture("btnResetPuzzle", buttonSheet(bw, bh, "Restart", ButtonKind::Wood, 15), Format::Png);
    out.picture("btnPause", buttonSheet(bw, bh, "Pause", ButtonKind::Wood, 15), Format::Png);
    out.picture("btnResume", buttonSheet(bw, bh, "Resume", ButtonKind::Moss, 15), Format::Png);
    out.picture("btnQuitGame", buttonSheet(bw, bh, "Quit", ButtonKind::Wood, 15), Format::Png);

    // The level pictures cover the whole screen; the frame pieces lie over their edges.
    sprites.add({"TraditionalBG", "Sprite", {}, {0, 0}});
    sprites.add({"InterfaceBottom", "Sprite", {"frameShelf"}, {0, kQueueTop}});
    sprites.add({"InterfaceBottomMiddle", "Sprite", {"frameRail"}, {0, kBaseline - 2}});
    sprites.add({"InterfaceBottomBottom", "Sprite", {"frameBottom"}, {0, 548}});
    sprites.add({"BonusBack", "Sprite", {}, {0, 0}});
    sprites.add({"BonusLeft", "Sprite", {}, {0, 0}});
    sprites.add({"Discard", "Sprite", {"discardWell"}, {kDiscardX, kDiscardY}});
    sprites.add({"Numbers", "Sprite", {}, {0, 0}});
    sprites.add({"HintFade", "RectSprite", {}, {kBoardX, kTopBar, kBoardRight - kBoardX, kQueueTop - kTopBar, 0, 0}});
    sprites.add({"InterfaceRight", "Sprite", {"frameRight"}, {kWidth - kSideW, kTopBar}});
    sprites.add({"InterfaceLeft", "Sprite", {"frameLeft"}, {0, kTopBar}});
    sprites.add({"InterfaceTop", "Sprite", {"frameTop"}, {0, 0}});
    sprites.add({"DiscardDoor", "AnimateSprite", {"discardDoor"}, {kDiscardX - kDiscardW, kDiscardY, 1, 1, 0}});
    sprites.add({"DiscardFrame", "Sprite", {"discardFrame"}, {0, kDiscardY - 4}});
    sprites.add({"Level", "NumberSprite", {"digitsGold"}, {76, 9, 0, 0, 1}});
    sprites.add({"Score", "NumberSprite", {"digitsGold"}, {784, 9, 2, 0, 1}});
    sprites.add({"TimePlayed", "NumberSprite", {"digitsClock"}, {236, 11, 2, 0, 3}});
    sprites.add({"LevelComplete", "AnimateSprite", {"bannerLevelComplete"}, {160, 140, 1, 2, 0}});
    sprites.add({"LevelPoints", "NumberSprite", {"digitsGold"}, {kWidth / 2, 140 + kPointsY, 1, 0, 1}});
    sprites.add({"ToolTipDiscard", "AnimateSprite", {"tipDiscard"}, {24, 318, 1, 1, 0}});
    sprites.add({"ToolTipRotate", "AnimateSprite", {"tipRotate"}, {250, 318, 1, 1, 0}});
    sprites.add(button("bFeed", "btnFeed", 10, by));
    sprites.add(button("bScroll", "btnScroll", 10, by));
    sprites.add(button("bHint", "btnHint", 10, by));
    sprites.add(button("bResetPuzzle", "btnResetPuzzle", 132, by));
    sprites.add(button("bPause", "btnPause", 552, by));
    sprites.add(button("bResume", "btnResume", 552, by));
    sprites.add(button("bQuit", "btnQuitGame", 674, by));
    sprites.add({"Paused", "Sprite", {"bannerPaused"}, {190, 200}});
    sprites.add({"Dim", "RectSprite", {}, {0, 0, kWidth, kHeight, signedColour(0x90101828), 0}});
    sprites.add({"MenuDim", "RectSprite", {}, {0, 0, kWidth, kHeight, signedColour(0x60000000), 0}});
    sprites.add({"MenuDim2", "RectSprite", {}, {0, 0, kWidth, kHeight, signedColour(0x80101828), 0}});
}

}  // namespace cg
