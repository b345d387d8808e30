// The main menu: background, mode titles, start buttons, description panel, art preview and
// its frames, and the menu buttons.
#include "tools/contentgen/Scenes.h"
#include "tools/contentgen/Screens.h"
#include "tools/contentgen/Style.h"

namespace cg {

namespace {

using namespace style;

// Layout of the menu (screen coordinates).
constexpr int kPreviewX = 30, kPreviewY = 70, kPreviewW = 457, kPreviewH = 357;
// The start buttons are spaced 58 apart, which is their height of 50 plus an 8-pixel gap. They sit
// at y 72, 130, 188 and 246, so the last one ends at 296, above the description panel at 318.
constexpr int kStartX = 520, kStartY = 72, kStartW = 260, kStartH = 50, kStartStep = 58;
// menuFrame3 is 20 pixels larger than this panel and is placed 10 pixels up and left of it, so its
// opening lines up with the panel.
constexpr int kIntroX = 518, kIntroY = 318, kIntroW = 264, kIntroH = 128;
constexpr int kMenuBtnY = 457, kMenuBtnW = 106, kMenuBtnH = 44;
// The buttons are 117 apart (106 wide plus an 11-pixel gap), so the fourth one ends at 487, which
// is kPreviewX + kPreviewW, the right edge of the preview.
constexpr int kMenuBtnX[4] = {30, 147, 264, 381};

// Builds the 800x600 backdrop by painting one layer over the next, far to near, so the order of
// the scene calls is the depth order. It then places the header plaque, the welcome window and the
// dark wood panels on top.
Image menuBackground() {
    Image bg(800, 600);
    scene::sky(bg, hex(0x2E5E8E), hex(0xF3D9A4), 470);
    scene::clouds(bg, 40, 260, hex(0xFFFFFF, 0.7f), 0.42f, 71);
    scene::sun(bg, 660, 430, 34, hex(0xFFE6A0));
    scene::hills(bg, 455, 50, 240, hex(0x7C8FB0), hex(0x5B6E90), 31);
    scene::castle(bg, 640, 480, 0.8f, hex(0x4E5C7A));
    scene::hills(bg, 505, 35, 170, hex(0x6E9A4E), hex(0x3F6A2C), 33);
    // Spaces eleven trees 78 apart, with a fixed jitter and a per-tree seed. For example, i = 1
    // gives x 15 + 78 + 29 = 122, y 548 + 17 = 565 and seed 91.
    for (int i = 0; i < 11; ++i)
        scene::tree(bg, 15.0f + float(i) * 78.0f + float((i * 29) % 30), 548.0f + float((i * 17) % 18), 1.0f, hex(0x3D7A34),
                    hex(0x4A3220), 90u + uint32_t(i));
    // The nearest hills are painted after the trees, so they lie over the trees wherever the two
    // overlap.
    scene::hills(bg, 575, 14, 110, hex(0x4A7A36), hex(0x2C4A20), 35);
    scene::vignette(bg, 0.35f);

    // Header plaque behind the title, wholly on screen (the title is centred at about y 22).
    Image header = woodBoard(340, 46, 14, 41);
    // The shadow is the plaque's own alpha, blurred and filled with half-opaque black at y 5. The
    // plaque itself is drawn at y 1, so the shadow shows 4 pixels below it.
    bg.composite(blur(header.alpha(), 4), 230, 5, solid(hex(0, 0.5f)));
    bg.draw(header, 230, 1);

    // The welcome emblem shown in the preview window until the slideshow starts.
    Image window(kPreviewW, kPreviewH);
    // The gradient is centred 20 pixels above the window's middle. Points farther than 320 away
    // take the last, darkest stop.
    window.fill(radial(float(kPreviewW) / 2, float(kPreviewH) / 2 - 20, 320,
                       {hex(0x2D4E78), hex(0x1B3050), hex(0x0E1A2E)}));
    // The rosette is centred horizontally in the window at y 150. The title at y 175 is drawn
    // after it, so the text lies over the rosette.
    scene::rosette(window, float(kPreviewW) / 2, 150, 118, {kLapis, kTeal, kAmber, hex(0xE9DDC0), hex(0xA8452E)}, 12);
    TextStyle title;
    title.size = 66;
    title.fill = kGoldLight;
    title.fillBottom = kGoldDark;
    title.outline = hex(0x1E1006);
    title.outlineWidth = 3;
    title.shadow = 0.7f;
    title.bevel = 1.0f;
    text(window, "Tesselar", float(kPreviewW) / 2, 175, 1, title);
    TextStyle sub;
    sub.face = Face::Serif;
    sub.size = 20;
    sub.fill = sub.fillBottom = kCream;
    sub.outline = hex(0x0E1A2E);
    // The tagline is split into two lines, set 27 pixels apart, below the emblem.
    text(window, "Glaze, fit and lay the stones", float(kPreviewW) / 2, 305, 1, sub);
    text(window, "of three enchanted lands", float(kPreviewW) / 2, 332, 1, sub);
    bg.draw(window, kPreviewX, kPreviewY);

    // Dark wood behind the start buttons and the menu buttons.
    Image column = woodBoard(276, 242, 6, 43, false);
    // The column covers x 512 to 788 and y 62 to 304, which holds the four start buttons (x 520 to
    // 780, y 72 to 296). menuFrame2, at 508,58 and 284x250, extends 4 pixels beyond it on every
    // side.
    bg.draw(column, 512, 62, 0.92f);
    Image shelf = woodBoard(473, 56, 6, 47, false);
    // The shelf covers y 451 to 507 under the menu buttons (y 457 to 501). menuFrame4, at 18,447
    // and 481x64, again adds a 4-pixel margin on each side.
    bg.draw(shelf, 22, 451, 0.92f);
    return bg;
}

// One description card per frame: 0 welcome, 1 Traditional, 2 Strategery, 3 Revealer, 4 Enigma.
Image introSheet() {
    const char* const cards[5][2] = {
        {"Welcome!", "Lay glazed stones into the picture until every cell is filled. Point at a game to read about it."},
        {"Traditional", "Stones glide in along the bottom. Fill the whole mosaic before the queue runs over."},
        {"Strategery", "Every stone you lay moves the board to the left. Fill each group of cells before it reaches the line."},
        {"Revealer", "Every stone you lay uncovers part of a hidden picture. Fill the board to see it all."},
        {"Enigma", "A calm puzzle with no clock pressure: every stone is given. Find where each one belongs."},
    };
    // The five cards are stacked vertically: frame f starts at y f * 128, so the sheet is 640
    // pixels tall.
    Image sheet(kIntroW, kIntroH * 5);
    for (int f = 0; f < 5; ++f) {
        // The card fills its frame's opening to the edge, corners included (the opening's shape:
        // a rectangle rounded by 3 pixels), so none of the menu background shows around it.
        Image card(kIntroW, kIntroH);
        // The wood is clipped by the same rounded rectangle, radius 3, that the parchment uses. It
        // therefore fills any corner pixels the parchment leaves partly transparent.
        card.composite(maskOf(kIntroW, kIntroH, sdfRoundRect(0, 0, float(kIntroW), float(kIntroH), 3)), 0, 0,
                       woodPaint(kWoodDark, 70u + uint32_t(f)));
        card.draw(parchment(kIntroW, kIntroH, 3, 60u + uint32_t(f)), 0, 0);
        TextStyle head;
        head.size = 20;
        head.fill = hex(0x5A2E0E);
        head.fillBottom = hex(0x3A1C06);
        head.outline = kGoldLight;
        head.outlineWidth = 1;
        head.shadow = 0;
        text(card, cards[f][0], float(kIntroW) / 2, 30, 1, head);
        // The text starts at x 14 and is 236 pixels wide (264 - 28), which leaves a 14-pixel
        // margin on both sides.
        paragraph(card, cards[f][1], 14, 56, kIntroW - 28, Face::Body, 13, kInk, 1.35f);
        sheet.draw(card, 0, f * kIntroH);
    }
    return sheet;
}

// The mode titles: 0 Traditional, 1 Enigma, 2 Revealer, 3 Strategery (in play), 4 map,
// 5 statistics, 6 instructions, 7 main menu.
Image modeNamesSheet() {
    using namespace layout;
    // The order here differs from the cards in introSheet. Index 7, the main-menu title, is the
    // frame the ModeNames sprite is created with in makeMenu.
    const char* const names[8] = {"Traditional", "Enigma", "Revealer", "Strategery",
                                  "Choose a Level", "Statistics", "How to Play", "Tesselar"};
    Image sheet(kModeNamesW, kModeNamesH * 8);
    for (int f = 0; f < 8; ++f) {
        TextStyle st;
        st.size = f == 7 ? 32 : 28;
        st.fill = kGoldLight;
        st.fillBottom = kGold;
        st.outline = hex(0x2A1606);
        st.outlineWidth = 3;
        st.shadow = 0.6f;
        st.bevel = 0.8f;
        st.tracking = f == 7 ? 2.0f : 0.5f;
        while (textWidth(st.face, st.size, names[f], st.tracking) > kModeNamesW - 16) --st.size;
        // Each title drawn in a frame of its own: a descender's outline must not reach into the
        // top of the next frame (it would show above that title).
        Image frame(kModeNamesW, kModeNamesH);
        text(frame, names[f], float(kModeNamesW) / 2, 31, 1, st);
        sheet.draw(frame, 0, f * kModeNamesH);
    }
    return sheet;
}

// Tiles the preview back with 24-pixel glazed squares, starting at x 4 and y 2. Only whole tiles
// fit: 18 columns by 14 rows, 252 tiles in all. n keeps counting across rows, so each tile gets
// its own seed (500 + n), and its colour comes from (n * 7 + y) % 4.
Image previewBack() {
    Image img(kPreviewW, kPreviewH);
    // The solid fill first makes the whole image opaque, so the gaps between tiles carry no
    // transparency for the JPEG encoding to drop.
    img.fill(solid(hex(0x14202E)));
    const std::vector<RGBA> tiles = {hex(0x1F3656), hex(0x24406A), hex(0x1A2E4A), hex(0x2A4A66)};
    int t = 24;
    int n = 0;
    for (int y = 2; y + t <= kPreviewH; y += t)
        for (int x = 4; x + t <= kPreviewW; x += t, ++n)
            glazedTile(img, sdfRoundRect(1, 1, float(t) - 2, float(t) - 2, 3), x, y, t, t, tiles[size_t((n * 7 + y) % 4)], 500u + uint32_t(n));
    return img;
}

// Wraps an image name and screen position into a ButtonSprite entry, with the same fixed
// parameters for every menu button and an optional state value that defaults to 0.
SpriteEntry button(const std::string& name, const std::string& image, int x, int y, int state = 0) {
    return SpriteEntry{name, "ButtonSprite", {image}, {x, y, 3, 1, 1, 0, 2, state}};
}

}  // namespace

// Registers every menu picture under a name, then adds sprite entries that refer to those pictures
// by the same names. A picture renamed in the first block must therefore be renamed in the sprite
// entries too.
void makeMenu(Content& out, SpriteTable& sprites) {
    using namespace layout;
    out.picture("menuBg", menuBackground(), Format::Jpeg);
    out.picture("menuIntro", introSheet(), Format::Png);
    out.picture("modeNames", modeNamesSheet(), Format::Png);
    out.picture("previewBack", previewBack(), Format::Jpeg);
    // The preview frame is 24 pixels larger than the preview and is placed 12 pixels up and left
    // of it, so a 12-pixel rim surrounds the art on every side.
    out.picture("menuFrame1", woodFrame(kPreviewW + 24, kPreviewH + 24, 12, 101), Format::Png);
    out.picture("menuFrame2", woodFrame(284, 250, 10, 102), Format::Png);
    out.picture("menuFrame3", woodFrame(kIntroW + 20, kIntroH + 20, 10, 103), Format::Png);
    out.picture("menuFrame4", woodFrame(481, 64, 8, 104), Format::Png);

    out.picture("btnStartTraditional", buttonSheet(kStartW, kStartH, "Traditional", ButtonKind::Amber, 24), Format::Png);
    out.picture("btnStartEnigma", buttonSheet(kStartW, kStartH, "Enigma", ButtonKind::Lapis, 24), Format::Png);
    out.picture("btnStartRevealer", buttonSheet(kStartW, kStartH, "Revealer", ButtonKind::Teal, 24), Format::Png);
    out.picture("btnStartStrategery", buttonSheet(kStartW, kStartH, "Strategery", ButtonKind::Plum, 24), Format::Png);
    out.picture("btnInstructions", buttonSheet(kMenuBtnW, kMenuBtnH, "Help", ButtonKind::Wood, 17), Format::Png);
    out.picture("btnOptions", buttonSheet(kMenuBtnW, kMenuBtnH, "Options", ButtonKind::Wood, 17), Format::Png);
    out.picture("btnScores", buttonSheet(kMenuBtnW, kMenuBtnH, "Statistics", ButtonKind::Wood, 15), Format::Png);
    out.picture("btnQuit", buttonSheet(kMenuBtnW, kMenuBtnH, "Quit", ButtonKind::Wood, 17), Format::Png);
    // These two buttons are as wide as the description panel and sit under it, at y 466 and 516.
    // That is below the panel's frame, which ends at 456.
    out.picture("btnMoreGames", buttonSheet(kIntroW, kMenuBtnH, "More Games", ButtonKind::Moss, 18), Format::Png);
    out.picture("btnPictures", buttonSheet(kIntroW, kMenuBtnH, "Your Pictures", ButtonKind::Teal, 18), Format::Png);

    sprites.add({"bg", "Sprite", {"menuBg"}, {0, 0}});
    // The five frames match the five cards in introSheet, and the last value 0 matches the welcome
    // card's index.
    sprites.add({"Intro", "AnimateSprite", {"menuIntro"}, {kIntroX, kIntroY, 1, 5, 0}});
    sprites.add({"ArtPreviewBack", "Sprite", {"previewBack"}, {kPreviewX, kPreviewY}});
    // Uses previewBack as a single-frame image in the place where the slideshow is shown.
    sprites.add({"ArtPreview", "AnimateSprite", {"previewBack"}, {kPreviewX, kPreviewY, 1, 1, 0}});
    sprites.add({"MenuFrameOne", "Sprite", {"menuFrame1"}, {kPreviewX - 12, kPreviewY - 12}});
    sprites.add({"MenuFrameTwo", "Sprite", {"menuFrame2"}, {508, 58}});
    sprites.add({"MenuFrameThree", "Sprite", {"menuFrame3"}, {kIntroX - 10, kIntroY - 10}});
    sprites.add({"MenuFrameFour", "Sprite", {"menuFrame4"}, {18, 447}});
    sprites.add({"ModeNames", "AnimateSprite", {"modeNames"}, {kModeNamesX, kModeNamesY, 1, 8, 7}});
    // The modes in the order of the instructions and the statistics: Traditional, Strategery,
    // Revealer, Enigma.
    sprites.add(button("StartTraditional", "btnStartTraditional", kStartX, kStartY));
    // The sprite names stand apart from the picture names: StartAction shows the Strategery
    // button, StartStrategy shows Revealer, and StartPuzzle shows Enigma.
    sprites.add(button("StartAction", "btnStartStrategery", kStartX, kStartY + kStartStep));
    sprites.add(button("StartStrategy", "btnStartRevealer", kStartX, kStartY + 2 * kStartStep));
    sprites.add(button("StartPuzzle", "btnStartEnigma", kStartX, kStartY + 3 * kStartStep));
    sprites.add(button("bInstructions", "btnInstructions", kMenuBtnX[0], kMenuBtnY));
    sprites.add(button("bOptions", "btnOptions", kMenuBtnX[1], kMenuBtnY));
    sprites.add(button("Scores", "btnScores", kMenuBtnX[2], kMenuBtnY));
    sprites.add(button("Quit", "btnQuit", kMenuBtnX[3], kMenuBtnY));
    sprites.add(button("MoreGames", "btnMoreGames", kIntroX, 466));
    sprites.add(button("bPictures", "btnPictures", kIntroX, 516));
}

}  // namespace cg
