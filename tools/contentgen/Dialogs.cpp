// The dialogs and their sub-lists: statistics ("hsdlg"), instructions ("Instructions"), options
// ("Options"), the exit dialog ("ExitDialog"), the game-over dialog ("GameOver"), the notice
// of a web page that could not be shown ("WebNotice") and the player's own pictures
// ("Pictures").  Every
// dialog covers the whole screen (so clicks beside its panel are swallowed), is modal and
// starts hidden.
#include "tools/contentgen/Screens.h"
#include "tools/contentgen/Scenes.h"
#include "tools/contentgen/Style.h"

namespace cg {

namespace {

using namespace style;

// Builds a ButtonSprite entry for one picture. The third value is the frame count: the `looks`
// helper further down passes its own count in the same slot, so every button made here expects a
// sheet of three looks, like those buttonSheet produces for the statistics, instructions, options,
// exit, game-over and picture buttons. The last value is the `state` passed in, which is 0 or 1 in
// the calls below.
SpriteEntry button(const std::string& name, const std::string& image, int x, int y, int state) {
    return SpriteEntry{name, "ButtonSprite", {image}, {x, y, 3, 1, 1, 0, 2, state}};
}

// The class string joins the dialog class and its sub-list name with ":+", e.g.
// "HighScoreSprite:+hsdlgList". The list name given here must match the one the same function
// passed to writeSubList. The 800 x 600 rectangle is what makes each dialog cover the screen.
SpriteEntry dialog(const std::string& name, const std::string& cls, const std::string& list) {
    return SpriteEntry{name, cls + ":+" + list, {}, {0, 0, 800, 600, 1, 0}};
}

// Brown heading ink, darker toward the bottom, with a light gold outline 2 wide and a light
// shadow. Callers change fields afterwards: makeOptions drops the outline and shadow for its
// labels, and makeGameOver turns the fill red and adds a bevel.
TextStyle heading(int size) {
    TextStyle st;
    st.size = size;
    st.fill = hex(0x7A3A12);
    st.fillBottom = hex(0x4A1E06);
    st.outline = kGoldLight;
    st.outlineWidth = 2;
    st.shadow = 0.25f;
    return st;
}

// Plain ink for the words on a panel's parchment.
TextStyle bodyText(int size) {
    TextStyle st;
    st.face = Face::Body;
    st.size = size;
    st.fill = st.fillBottom = kInk;
    // With no outline and no shadow, small body text stays crisp on the parchment.
    st.outlineWidth = 0;
    st.shadow = 0;
    return st;
}

// A dark plaque for a "ModeNames" title at the head of a large panel (panel coordinates).
void titlePlaque(Image& panel, float x, float y) {
    // The plaque is a 312 x 42 rounded rectangle at (x, y) with radius 14, in a mask the size of
    // the whole panel.
    Mask plaque = maskOf(panel.width(), panel.height(), sdfRoundRect(x, y, 312, 42, 14));
    // The shadow is a blurred copy of the plaque moved 2 right and 3 down, painted at half-opacity
    // black before the wood. That order leaves it visible only below and to the right of the
    // plaque.
    panel.composite(maskShift(blur(plaque, 3), 2, 3), 0, 0, solid(hex(0, 0.5f)));
    panel.composite(plaque, 0, 0, woodPaint(kWoodDark, 611));
    panel.bevel(plaque, 0, 0, 2.5f, 1.0f);
    // The rim is inset by 3 on every side: 312 - 6 = 306, 42 - 6 = 36, and the corner radius 14 -
    // 3 = 11 keeps it parallel to the plaque edge.
    goldRim(panel, x + 3, y + 3, 306, 36, 11, 1.5f);
}

// ---- statistics -------------------------------------------------------------------------

void makeStatistics(Content& out, SpriteTable& sprites) {
    // px, py are the panel's screen offset. A 760 x 580 panel at (20, 10) leaves equal margins in
    // the 800 x 600 dialog: 20 + 760 + 20 = 800 and 10 + 580 + 10 = 600.
    const int px = 20, py = 10;
    Image panel = dialogPanel(760, 580, 26, 601);
    // The plaque is placed in panel coordinates: 400 - 20 - 156 = 224 puts its 312-pixel width at
    // screen x 244..556, centred on 400. Its top, 16 - 10 - 1 = 5, is screen y 15, one pixel above
    // the ModeNames sprite at (250, 16).
    titlePlaque(panel, 400 - px - 156, 16 - py - 1);
    out.picture("statsPanel", panel, Format::Jpeg);
    // Faint ruled lines under the rows that hold statistics, as a child of two frames (the
    // screen picks one per page): 0 the Enigma page (rows 0-3, 5-6), 1 the others (rows 0-3,
    // 5-10).  Row 4 stays empty on every page.
    const int cell = statsFontCellHeight();
    // The row pitch is 1.2 times the font cell plus 2. For example, a cell of 20 gives pitch 26
    // and rulesH = 10 * 26 + 20 + 6 = 286. The lowest rule, row 10, then sits at 10 * 26 + 22 =
    // 282, inside its frame.
    const int pitch = cell * 6 / 5 + 2;
    const int rulesW = 664, rulesH = 10 * pitch + cell + 6;
    // The two frames are stacked vertically, each rulesH tall. Frame f's rules are offset by f *
    // rulesH, so the Enigma page's rules occupy only the top half of the sheet.
    Image rules(rulesW, 2 * rulesH);
    for (int frame = 0; frame < 2; ++frame)
        for (int row = 0; row <= (frame == 0 ? 6 : 10); ++row) {
            // Skipping row 4 leaves the gap on both frames.
            if (row == 4) continue;
            float y = float(frame * rulesH + row * pitch + cell + 2);
            // Each rule is a 662 x 1.2 strip starting at x 1, so it stays within the 664-pixel
            // sheet width.
            Mask rule = maskOf(rules.width(), rules.height(), sdfRoundRect(1, y, 662, 1.2f, 0.5f));
            rules.composite(rule, 0, 0, solid(hex(0x8A5A22, 0.35f)));
        }
    out.picture("statsRules", rules, Format::Png);
    // btnPrevPage, btnNextPage and btnClose are also named by the instructions list, which makes
    // no pictures of its own for them.
    out.picture("btnPrevPage", buttonSheet(150, 46, "< Back", ButtonKind::Wood, 18), Format::Png);
    out.picture("btnNextPage", buttonSheet(150, 46, "Next >", ButtonKind::Wood, 18), Format::Png);
    out.picture("btnClose", buttonSheet(150, 46, "Close", ButtonKind::Moss, 18), Format::Png);
    // The ruled sheet at (89, 100) and the Text sprite at (100, 100) share a top, so the rules
    // line up with the text rows.
    writeSubList(out, "hsdlgList",
                 {
                     {"panel", "Sprite", {"statsPanel"}, {px, py}},
                     {"rules", "AnimateSprite", {"statsRules"}, {89, 100, 1, 2, 1}},
                     {"ModeNames", "AnimateSprite", {"modeNames"}, {250, 16, 1, 8, 5}},
                     {"Text", "NewFontSprite", {kFontSheet, kFontTable}, {100, 100, 0}},
                     button("bback", "btnPrevPage", 60, 518, 0),
                     button("bnext", "btnNextPage", 590, 518, 0),
                     button("close", "btnClose", 325, 518, 1),
                 });
    // Registered under the same list name as above, so the dialog finds its sprites.
    sprites.add(dialog("hsdlg", "HighScoreSprite", "hsdlgList"));
}

// ---- instructions -----------------------------------------------------------------------

struct Section {
    // Index into the icons array in instructionPages. 0 draws nothing and starts the text at x 20
    // instead of 70.
    int icon;  // 0 none, 1 wand, 2 hammer, 3 jewel, 4 discard, 5 mouse
    const char* text;
};

// One instructions page: a title drawn as a heading and sections laid out top to bottom.
struct Page {
    const char* title;
    std::vector<Section> sections;
};

// The pages, in frame order: 0 general, 1 Strategery, 2 Traditional, 3 Revealer, 4 Enigma.
std::vector<Page> pages() {
    // The number of pages sets the height of the instructions sheet, five pages of 440 each. It
    // must also match the frame count 5 in the "pages" entry of InstructionsList.
    return {
        {"Welcome to Tesselar",
         {{0, "Every level is a picture cut into cells of a few shapes. Stones of one to twelve cells arrive at the "
              "bottom of the screen. Drag a stone onto the board with the left mouse button, or click it and then "
              "click where it goes: it fits only where every one of its cells lands on an empty cell of the same "
              "shape. Fill every cell to finish the level."},
          {5, "Right-click or press Space to turn the stone in your hand. Escape or P pauses the game; any key or "
              "click goes on."},
          {1, "Wand: click an empty cell to fill it and the empty cells close around it."},
          {2, "Hammer: click a stone to smash it and free its cells."},
          {3, "Jewels sparkle on some cells now and then. Cover one for 250 points."},
          {4, "Can't use a stone? Click the discard well at the bottom left. Its door needs a moment to open again."}}},
        {"Strategery",
         {{0, "The board moves to the left only as you play: every stone you lay, and every stone you discard, "
              "moves it on a little. You start with a full row of stones and get a new one for every stone you "
              "lay."},
          {0, "The cells form groups. Fill a group completely and it clears: every stone in it scores a bonus."},
          {0, "Never let an empty cell reach the line on the left: then the game is over. Cells close to the line "
              "flash as a warning."},
          {0, "Hurry moves the board on at once, for as long as you hold it, and is worth 50 points."},
          {3, "Jewels give 250 points. The blue turning arrow is a rewind: cover it and the board moves back."}}},
        {"Traditional",
         {{0, "Stones glide in from the right and line up on the shelf. A new stone arrives every few seconds, a "
              "little faster on later levels."},
          {0, "Fill every cell of the mosaic to finish the level. When the shelf is full and a stone is left "
              "waiting at the right edge, the game is over."},
          {0, "Next Stone brings a stone at once and is worth 50 points."},
          {2, "Hammers and wands come along the shelf like stones: pick one up and click where it should work."}}},
        {"Revealer",
         {{0, "Revealer plays like Traditional, but the board hides a picture. Every stone you lay fades away and "
              "uncovers the part of the picture beneath it."},
          {0, "Fill every cell to reveal the whole picture and finish the level."},
          {0, "Watch the shelf: when it overflows, the game is over. Next Stone brings a stone at once for 50 "
              "points."},
          {4, "The discard well takes a stone you cannot place anywhere."}}},
        {"Enigma",
         {{0, "Enigma is a calm puzzle without a shelf. All the stones of the picture wait in the tray below the "
              "board; the number on each tray tells how many are left."},
          {5, "Take a stone from the tray and lay it. Click a laid stone to pick it up again, or click the tray "
              "with a stone in hand to put it back."},
          {0, "Hint shows for a moment where one of the stones belongs. Restart begins the puzzle anew."},
          {0, "Six puzzles make one picture: each finished puzzle lifts a veil from it. The clock at the top "
              "counts your time."}}},
    };
}

// A 30 x 30 mouse: a 16 x 24 rounded body lit from top to bottom. The right button is coloured by
// intersecting the body mask with a rectangle starting at x 15.5, so only the upper-right part of
// the body turns orange.
Image mouseIcon() {
    Image img(30, 30);
    Sdf body = sdfRoundRect(7, 3, 16, 24, 8);
    Mask m = maskOf(30, 30, body);
    img.composite(m, 0, 0, linear(0, 3, 0, 27, {hex(0xF4F1EA), hex(0xB8B2A6)}));
    img.bevel(m, 0, 0, 1.5f, 0.8f);
    Mask right = maskMultiply(m, maskOf(30, 30, sdfRoundRect(15.5f, 2, 10, 11, 1)));
    img.composite(right, 0, 0, solid(hex(0xE2A13A)));
    // The outline ring and the divider at x 15, from y 3 to y 13, are drawn last so they sit over
    // both the body and the coloured button.
    Mask lines = maskOf(30, 30, sdfUnion(sdfRing(body, 0.6f), sdfSegment(15, 3, 15, 13, 0.5f)));
    img.composite(lines, 0, 0, solid(hex(0x4A3A2A)));
    return img;
}

// A dark well with a negative bevel, so it reads as sunk into the page, holding a circular arrow.
Image discardIcon() {
    Image img(30, 30);
    Mask well = maskOf(30, 30, sdfRoundRect(2, 4, 26, 22, 5));
    img.composite(well, 0, 0, solid(hex(0x2A1C12)));
    img.bevel(well, 0, 0, 1.5f, -0.8f);
    // The arrow is a ring of radius 6.5 around (15, 15). The triangle (15, 15), (26, 4), (26, 15)
    // cuts a wedge out of its right side, which leaves the gap.
    Mask arrow = maskOf(30, 30, sdfSubtract(sdfRing(sdfCircle(15, 15, 6.5f), 1.6f), sdfPolygon({15, 26, 26}, {15, 4, 15})));
    img.composite(arrow, 0, 0, solid(hex(0xC9A46A)));
    return img;
}

// Small pictures under the text of the mode pages (frame 1 Strategery, 2 Traditional,
// 3 Revealer, 4 Enigma): glazed cells showing what the mode is about.
Image modeIllustration(int frame) {
    // Every illustration is 320 x 96. instructionPages reserves 96 pixels under the text for it
    // and draws it 100 above the page bottom.
    const int W = 320, H = 96;
    Image img(W, H);
    Mask box = maskOf(W, H, sdfRoundRect(1, 1, W - 2, H - 2, 10));
    img.composite(box, 0, 0, linear(0, 0, 0, H, {hex(0x2D4E78), hex(0x1B3050)}));
    img.bevel(box, 0, 0, 3, -0.8f);
    // Four glaze colours, picked by index modulo 4 so neighbouring tiles differ.
    const RGBA tiles[4] = {kAmber, kTeal, hex(0xE9DDC0), hex(0xB0472F)};
    // The tile shape is given in tile-local coordinates, inset 1 pixel inside an s x s square that
    // glazedTile places at (x, y). Each call passes its own seed so tiles do not look identical.
    auto tile = [&](int x, int y, int s, const RGBA& c, uint32_t seed) {
        glazedTile(img, sdfRoundRect(1, 1, float(s) - 2, float(s) - 2, 3), x, y, s, s, c, seed);
    };
    // An empty cell: only a faint white ring. Unlike `tile`, the shape is built directly in image
    // coordinates.
    auto cellOutline = [&](int x, int y, int s) {
        Mask m = maskOf(W, H, sdfRing(sdfRoundRect(float(x) + 1, float(y) + 1, float(s) - 2, float(s) - 2, 3), 0.8f));
        img.composite(m, 0, 0, solid(hex(0xFFFFFF, 0.45f)));
    };
    switch (frame) {
        case 1: {  // cells sliding towards the line on the left
            Mask line = maskOf(W, H, sdfRoundRect(40, 8, 3, H - 16, 1));
            img.composite(line, 0, 0, solid(hex(0xE04A3A)));
            for (int c = 0; c < 8; ++c)
                for (int r = 0; r < 3; ++r) {
                    int x = 70 + c * 28, y = 8 + r * 28;
                    // (c + r) % 3 == 0 leaves a diagonal pattern of empty cells, e.g. (0, 0), (1,
                    // 2), (2, 1), (3, 0).
                    if ((c + r) % 3 == 0) cellOutline(x, y, 28);
                    else tile(x, y, 28, tiles[(c * 3 + r) % 4], 1000u + uint32_t(c * 3 + r));
                }
            // A left-pointing white arrow: a shaft from x 58 to 68 at y 48 and a triangle with its
            // tip at x 50, between the red line at x 40 and the first column at x 70.
            Mask arrow = maskOf(W, H, sdfUnion(sdfSegment(58, 48, 68, 48, 2), sdfPolygon({50, 60, 60}, {48, 41, 55})));
            img.composite(arrow, 0, 0, solid(hex(0xFFFFFF)));
            break;
        }
        case 2: {  // stones gliding along the shelf
            Mask shelf = maskOf(W, H, sdfRoundRect(6, 78, W - 12, 8, 3));
            img.composite(shelf, 0, 0, woodPaint(kWoodLight, 1010));
            int x = 14;
            for (int k = 0; k < 5; ++k) {
                // Stone sizes cycle through 1, 3, 2, 1, 3 cells for k = 0..4. Their left edges
                // fall at x 14, 52, 138, 200 and 238, so the last stone ends at 238 + 72 = 310,
                // inside the 320-pixel width.
                int cells = 1 + (k * 2) % 3;
                // Odd cells are raised by one 24-pixel row (y 30 instead of 54), so stones of
                // several cells zigzag instead of forming flat bars.
                for (int i = 0; i < cells; ++i) tile(x + i * 24, 54 - (i % 2) * 24, 24, tiles[k % 4], 1020u + uint32_t(k * 4 + i));
                x += cells * 24 + 14;
            }
            // A left-pointing arrow at the right end, tip at x 282, shaft to x 306, showing stones
            // moving toward the left.
            Mask arrow = maskOf(W, H, sdfUnion(sdfSegment(290, 30, 306, 30, 2), sdfPolygon({282, 292, 292}, {30, 23, 37})));
            img.composite(arrow, 0, 0, solid(hex(0xFFFFFF)));
            break;
        }
        case 3: {  // a picture uncovered where stones were laid
            // Eleven 28-pixel columns from x 6 reach x 314. The first six are painted as a picture
            // and the other five stay empty outlines.
            for (int c = 0; c < 11; ++c)
                for (int r = 0; r < 3; ++r) {
                    int x = 6 + c * 28, y = 6 + r * 28;
                    if (c < 6) {
                        // A radius of 0 makes adjacent painted cells meet without gaps. The shared
                        // gradient, from y 6 to 90, then reads as one continuous picture.
                        Mask cell = maskOf(W, H, sdfRoundRect(float(x), float(y), 28, 28, 0));
                        img.composite(cell, 0, 0, linear(0, 6, 0, 90, {hex(0x8FC8F0), hex(0xF3D9A4), hex(0x6E9A4E)}));
                    } else {
                        cellOutline(x, y, 28);
                    }
                }
            // The sun at x 60 lies inside the revealed columns, which end at x 174.
            scene::sun(img, 60, 40, 12, hex(0xFFE6A0));
            break;
        }
        // Frame 4, and any frame number not handled above, gets the tray picture.
        default: {  // the tray with its counts
            for (int k = 0; k < 4; ++k) {
                // Tray centres at x 44, 122, 200 and 278.
                int cx = 44 + k * 78;
                // Tray k holds 1 + k % 3 tiles (1, 2, 3, 1), stacked 18 apart and shifted 14 right
                // on odd tiles. The printed count 3 - k % 3 gives 3, 2, 1, 3.
                for (int i = 0; i < 1 + k % 3; ++i) tile(cx - 14 + (i % 2) * 14, 10 + i * 18, 26, tiles[k], 1030u + uint32_t(k * 3 + i));
                Mask back = maskOf(W, H, sdfRoundRect(float(cx) - 18, 70, 36, 22, 11));
                img.composite(back, 0, 0, linear(0, 70, 0, 92, {hex(0x2F6E78), hex(0x173E46)}));
                TextStyle n;
                n.size = 14;
                n.fill = n.fillBottom = hex(0xFFFFFF);
                n.outline = hex(0x0C2A30);
                n.shadow = 0;
                text(img, std::to_string(3 - k % 3), float(cx), 86, 1, n);
            }
            break;
        }
    }
    // The rim is drawn after the content, so tiles that reach the edge are framed rather than left
    // over it.
    Mask rim = maskOf(W, H, sdfRing(sdfRoundRect(1, 1, W - 2, H - 2, 10), 1.2f));
    img.composite(rim, 0, 0, solid(kGoldDark));
    return img;
}

// All pages go into one sheet, each w x h, with page p at y = p * h. This matches the vertical
// frame order of the "pages" sprite.
Image instructionPages(int w, int h) {
    std::vector<Page> all = pages();
    Image sheet(w, h * int(all.size()));
    // Slot 0 is an empty Image and is never drawn, because sections with icon 0 are skipped.
    Image icons[6] = {Image(), wandPicture(), hammerPicture(), jewelPicture(), discardIcon(), mouseIcon()};
    for (size_t p = 0; p < all.size(); ++p) {
        Image page(w, h);
        text(page, all[p].title, float(w) / 2, 34, 1, heading(28));
        Mask flourish = maskOf(w, h, sdfRoundRect(float(w) / 2 - 120, 46, 240, 2, 1));
        page.composite(flourish, 0, 0, solid(kGoldDark));
        float y = 84;
        for (const Section& s : all[p].sections) {
            float x = 20;
            if (s.icon) {
                const Image& ic = icons[s.icon];
                // Icons wider than 34 are scaled to width 34, keeping their aspect ratio (e.g. 68
                // x 60 becomes 34 x 30). Narrower ones keep their size and are centred in the
                // 34-pixel column that starts at x 24.
                Image small = ic.width() > 34 ? ic.resized(34, ic.height() * 34 / ic.width()) : ic;
                page.draw(small, 24 + (34 - small.width()) / 2, int(y) - 20);
                x = 70;
            }
            // The return value of paragraph becomes the next section's top, plus 12 pixels of
            // spacing. With an icon, the text width is 700 - 70 - 20 = 610.
            y = paragraph(page, s.text, x, y, w - int(x) - 20, Face::Body, 16, kInk, 1.35f) + 12;
        }
        // A picture of the mode where the text leaves room for it.
        if (p > 0 && y + 96 <= float(h) - 4) {
            Image pic = modeIllustration(int(p));
            page.draw(pic, (w - pic.width()) / 2, h - 100);
        }
        // Each page is drawn onto its own blank image first, then copied into its slot in the
        // sheet.
        sheet.draw(page, 0, int(p) * h);
    }
    return sheet;
}

void makeInstructions(Content& out, SpriteTable& sprites) {
    // Same placement as the statistics panel: a 760 x 580 panel at (20, 10), with the plaque
    // centred under ModeNames.
    const int px = 20, py = 10;
    Image panel = dialogPanel(760, 580, 26, 621);
    titlePlaque(panel, 400 - px - 156, 16 - py - 1);
    out.picture("instrPanel", panel, Format::Jpeg);
    // Five pages of 700 x 440 make a 700 x 2200 sheet. Placed at (50, 66), a page ends at y 506,
    // just above the buttons at y 512.
    out.picture("instrPages", instructionPages(700, 440), Format::Png);
    writeSubList(out, "InstructionsList",
                 {
                     {"panel", "Sprite", {"instrPanel"}, {px, py}},
                     {"pages", "AnimateSprite", {"instrPages"}, {50, 66, 1, 5, 0}},
                     {"ModeNames", "AnimateSprite", {"modeNames"}, {250, 16, 1, 8, 6}},
                     {"version", "TextSprite", {}, {734, 60, 2}},  // on the parchment, top right
                     button("bback", "btnPrevPage", 60, 512, 0),
                     button("bnext", "btnNextPage", 590, 512, 0),
                     button("bclose", "btnClose", 325, 512, 1),
                 },
                 {5});
    sprites.add(dialog("Instructions", "InstructDialog", "InstructionsList"));
}

// ---- options ----------------------------------------------------------------------------

constexpr int kOptX = 180, kOptY = 110, kOptW = 440, kOptH = 380;
constexpr int kFxTrack = 268, kFxKnobY = 214, kMusicTrack = 268, kMusicKnobY = 292;
constexpr int kKnobW = 24, kKnobH = 30;
constexpr int kTickX = 268, kTickY = 348;

// The knob's left edge travels 255 pixels from `left`. The groove runs along the knob's centre
// line and reaches 4 pixels past both ends. For the effects track: x = 268 - 180 + 12 = 100, y =
// 214 - 110 + 15 = 119, and the groove spans x 96..359 on the panel.
void track(Image& panel, int left, int knobY) {
    float x = float(left - kOptX) + float(kKnobW) / 2, y = float(knobY - kOptY) + float(kKnobH) / 2;
    Mask groove = maskOf(panel.width(), panel.height(), sdfRoundRect(x - 4, y - 4, 255 + 8, 8, 4));
    panel.composite(groove, 0, 0, solid(hex(0x2A180A)));
    panel.bevel(groove, 0, 0, 2, -1.0f);
    // A wedge that grows from nothing at the left to 6 pixels tall at the right, fading from
    // translucent teal to gold, as a volume ramp under the groove.
    Mask fill = maskOf(panel.width(), panel.height(), sdfPolygon({x, x + 255, x + 255}, {y + 2.5f, y - 3.5f, y + 2.5f}));
    panel.composite(fill, 0, 0, linear(x, 0, x + 255, 0, {hex(0x6FA8B0, 0.5f), hex(0xF2C45A, 0.9f)}));
    // Five ticks at 0, 1/4, 1/2, 3/4 and all of the 255-pixel travel, 63.75 pixels apart.
    for (int i = 0; i <= 4; ++i) {
        float tx = x + float(i) * 255 / 4;
        Mask tick = maskOf(panel.width(), panel.height(), sdfRoundRect(tx - 0.8f, y + 8, 1.6f, 6, 0.5f));
        panel.composite(tick, 0, 0, solid(hex(0x6A4520)));
    }
}

// The knob is kKnobW x kKnobH, the same size track() uses to centre the groove on it.
Image knob() {
    Image img(kKnobW, kKnobH);
    Sdf shape = sdfRoundRect(2, 1, float(kKnobW) - 4, float(kKnobH) - 3, 8);
    Mask m = maskOf(kKnobW, kKnobH, shape);
    img.composite(maskShift(blur(m, 1.5f), 1, 2), 0, 0, solid(hex(0, 0.5f)));
    img.composite(m, 0, 0, linear(0, 1, 0, float(kKnobH), {kGoldLight, kGold, kGoldDark}));
    img.bevel(m, 0, 0, 2, 1.2f);
    for (int i = 0; i < 3; ++i) {
        // Three grip lines at x 7.5, 11 and 14.5, centred on the 24-pixel knob.
        Mask grip = maskOf(kKnobW, kKnobH, sdfRoundRect(7.5f + float(i) * 3.5f, 9, 1.2f, 11, 0.6f));
        img.composite(grip, 0, 0, solid(hex(0x6A4514, 0.8f)));
    }
    return img;
}

Image tickMark() {
    Image img(30, 30);
    // A check mark from two thick segments that meet at (12, 22).
    Sdf check = sdfUnion(sdfSegment(6, 15, 12, 22, 2.8f), sdfSegment(12, 22, 25, 6, 2.8f));
    Mask m = maskOf(30, 30, check);
    img.composite(maskShift(blur(m, 1), 1, 1), 0, 0, solid(hex(0, 0.4f)));
    img.composite(m, 0, 0, linear(0, 5, 0, 25, {hex(0x3FAF5A), hex(0x1E6A30)}));
    img.bevel(m, 0, 0, 1.2f, 0.9f);
    return img;
}

void makeOptions(Content& out, SpriteTable& sprites) {
    // Labels and the track geometry are painted onto this panel in panel coordinates.
    Image panel = dialogPanel(kOptW, kOptH, 22, 631);
    text(panel, "Options", float(kOptW) / 2, 62, 1, heading(30));
    TextStyle label = heading(18);
    // Labels are heading ink without outline or shadow, and the music sign reuses them at a larger
    // size.
    label.outlineWidth = 0;
    label.shadow = 0;
    // Each label starts at the track start plus half a knob and sits 8 pixels above the knob's
    // top. For effects this is panel (100, 96).
    text(panel, "Sound effects", float(kFxTrack - kOptX) + 12, float(kFxKnobY - kOptY) - 8, 0, label);
    text(panel, "Music", float(kMusicTrack - kOptX) + 12, float(kMusicKnobY - kOptY) - 8, 0, label);
    track(panel, kFxTrack, kFxKnobY);
    track(panel, kMusicTrack, kMusicKnobY);
    // Speaker and note signs before the tracks.
    TextStyle sign = label;
    sign.size = 26;
    // The note glyph is centred 26 pixels left of the music track's start, level with the middle
    // of the knob.
    text(panel, "\u266B", float(kMusicTrack - kOptX) - 26, float(kMusicKnobY - kOptY) + 24, 1, sign);
    // A six-point speaker in panel coordinates: a box from 40 to 33 pixels before the effects
    // track, between knob top + 10 and + 20, widening into a cone at 24 pixels before the track
    // that spans knob top + 3 to + 27.
    Mask speaker = maskOf(kOptW, kOptH,
                          sdfPolygon({float(kFxTrack - kOptX) - 40, float(kFxTrack - kOptX) - 33, float(kFxTrack - kOptX) - 24,
                                      float(kFxTrack - kOptX) - 24, float(kFxTrack - kOptX) - 33, float(kFxTrack - kOptX) - 40},
                                     {float(kFxKnobY - kOptY) + 10, float(kFxKnobY - kOptY) + 10, float(kFxKnobY - kOptY) + 3,
                                      float(kFxKnobY - kOptY) + 27, float(kFxKnobY - kOptY) + 20, float(kFxKnobY - kOptY) + 20}));
    panel.composite(speaker, 0, 0, solid(hex(0x5A2E0E)));
    // The 26 x 26 box is inset 2 pixels into the 30 x 30 square at the tick position. The 30 x 30
    // tick picture, placed at the same screen point, lands on it.
    Mask box = maskOf(kOptW, kOptH, sdfRoundRect(float(kTickX - kOptX) + 2, float(kTickY - kOptY) + 2, 26, 26, 5));
    panel.composite(box, 0, 0, solid(hex(0xFFF8E8)));
    panel.bevel(box, 0, 0, 2, -1.0f);
    Mask boxRim = maskOf(kOptW, kOptH, sdfRing(sdfRoundRect(float(kTickX - kOptX) + 2, float(kTickY - kOptY) + 2, 26, 26, 5), 1));
    panel.composite(boxRim, 0, 0, solid(hex(0x6A4520)));
    text(panel, "Full screen", float(kTickX - kOptX) + 40, float(kTickY - kOptY) + 22, 0, label);
    out.picture("optPanel", panel, Format::Png);
    out.picture("optKnob", knob(), Format::Png);
    out.picture("optTick", tickMark(), Format::Png);
    out.picture("btnOk", buttonSheet(150, 46, "OK", ButtonKind::Moss, 20), Format::Png);
    out.picture("btnCancel", buttonSheet(150, 46, "Cancel", ButtonKind::Wood, 20), Format::Png);
    // The effects knob starts at full travel (+255) and the music knob at 120 of 255. The hotspot,
    // 180 x 30 from the tick position, covers the box and the "Full screen" label, which starts 40
    // pixels to its right. The trailing values give the screen the start and row of each track.
    writeSubList(out, "OptionsList",
                 {
                     {"panel", "Sprite", {"optPanel"}, {kOptX, kOptY}},
                     {"bfullscreen", "Sprite", {"optTick"}, {kTickX, kTickY}},
                     {"butfxknob", "Sprite", {"optKnob"}, {kFxTrack + 255, kFxKnobY}},
                     {"butmuknob", "Sprite", {"optKnob"}, {kMusicTrack + 120, kMusicKnobY}},
                     {"fullscreenhotspot", "RectButtonSprite", {}, {kTickX, kTickY, 180, 30, 1}},
                     button("bclose", "btnOk", 238, 420, 1),
                     button("bcancel", "btnCancel", 412, 420, 1),
                 },
                 {kFxTrack, kFxKnobY, kMusicTrack, kMusicKnobY});
    sprites.add(dialog("Options", "OptionsSprite", "OptionsList"));
}

// ---- exit and game over -----------------------------------------------------------------

void makeExitDialog(Content& out, SpriteTable& sprites) {
    // The panel at (200, 110), 400 x 380, is centred on the screen: 200 + 400 = 600 and 110 + 380
    // = 490.
    const int x = 200, y = 110, w = 400, h = 380;
    Image panel = dialogPanel(w, h, 22, 641);
    text(panel, "Leave the game?", float(w) / 2, 70, 1, heading(28));
    TextStyle body = bodyText(15);
    // A single centred line, so it is not wrapped. A longer sentence would run past the panel's
    // edges.
    text(panel, "Finished levels stay saved on the map.", float(w) / 2, 104, 1, body);
    out.picture("exitPanel", panel, Format::Png);
    out.picture("btnQuitGameYes", buttonSheet(220, 48, "Quit Tesselar", ButtonKind::Plum, 19), Format::Png);
    out.picture("btnKeepPlaying", buttonSheet(160, 44, "Keep Playing", ButtonKind::Moss, 16), Format::Png);
    out.picture("btnEndGame", buttonSheet(160, 44, "End Game", ButtonKind::Wood, 16), Format::Png);
    out.picture("btnHowToPlay", buttonSheet(160, 44, "How to Play", ButtonKind::Wood, 16), Format::Png);
    out.picture("btnOptionsSmall", buttonSheet(160, 44, "Options", ButtonKind::Wood, 16), Format::Png);
    // The two button columns, 160 wide at x 230 and x 410, are symmetric about x 400. The 220-wide
    // quit button at x 290 spans 290..510.
    writeSubList(out, "ExitDialogList",
                 {
                     {"dlg", "Sprite", {"exitPanel"}, {x, y}},
                     button("bno", "btnKeepPlaying", 230, 240, 1),
                     button("endcurrent", "btnEndGame", 410, 240, 0),
                     button("exitinstruct", "btnHowToPlay", 230, 296, 1),
                     button("exitoptions", "btnOptionsSmall", 410, 296, 1),
                     button("byes", "btnQuitGameYes", 290, 380, 1),
                 });
    sprites.add(dialog("ExitDialog", "ExitDlgSprite", "ExitDialogList"));
}

void makeGameOver(Content& out, SpriteTable& sprites) {
    // The panel at (190, 150), 420 x 300, spans 190..610 by 150..450.
    const int x = 190, y = 150, w = 420, h = 300;
    Image panel = dialogPanel(w, h, 22, 651);
    TextStyle big = heading(44);
    big.fill = hex(0x9A2A1A);
    big.fillBottom = hex(0x5A1008);
    big.bevel = 0.6f;
    text(panel, "Game Over", float(w) / 2, 92, 1, big);
    TextStyle body = bodyText(16);
    out.picture("overPanel", panel, Format::Png);
    // The words under the title, one frame each for a board filled below 25 %, below 60 %,
    // below 90 % and more (the game picks the frame as the dialog opens).
    static const char* const kWords[] = {
        "The queue ran over early. Lay each stone as it comes; drop the ones that fit nowhere on the discard.",
        "A good start: part of the board is filled. Try the level again, or go back to the menu.",
        "Most of the board is filled! A few more stones next time. Try the level again, or go back to the menu.",
        "So close! Only a few cells were left. Try the level again, or go back to the menu.",
    };
    // The message count comes from the array size, so adding a message makes the sheet taller. The
    // "overText" entry below still names 4 frames, and the two must change together.
    const int wordsW = w - 80, wordsH = 76, messages = int(sizeof(kWords) / sizeof(kWords[0]));
    Image words(wordsW, wordsH * messages);
    for (int m = 0; m < messages; ++m) {
        // Lines are 22 apart starting at 18, so a 76-pixel frame holds three lines (18, 40, 62). A
        // fourth line would start at 84 and spill into the next message's frame.
        float lineY = float(m * wordsH) + 18;
        // Wrapping at wordsW - 20 = 320 leaves 10 pixels on each side of the centred lines.
        for (const std::string& line : wrap(Face::Body, 16, kWords[m], wordsW - 20)) {
            text(words, line, float(wordsW) / 2, lineY, 1, body);
            lineY += 22;
        }
    }
    out.picture("overWords", words, Format::Png);
    out.picture("btnRetry", buttonSheet(160, 46, "Try Again", ButtonKind::Moss, 18), Format::Png);
    out.picture("btnOverMenu", buttonSheet(160, 46, "Main Menu", ButtonKind::Wood, 18), Format::Png);
    // The words sheet is 340 wide at x + 40 = 230, centred in the panel. The buttons at 218..378
    // and 422..582 sit symmetrically about x 400.
    writeSubList(out, "GameOverList",
                 {
                     {"panel", "Sprite", {"overPanel"}, {x, y}},
                     {"overText", "AnimateSprite", {"overWords"}, {x + 40, y + 122, 1, 4, 3}},
                     button("retry", "btnRetry", 218, 378, 1),
                     button("OverMenu", "btnOverMenu", 422, 378, 1),
                 });
    sprites.add(dialog("GameOver", "GameOverDialog", "GameOverList"));
}

// ---- the web page notice ------------------------------------------------------------------

// What became of "More Games" when no page could be shown: the text and the address are set by
// the game in the statistics font, centred, in lines of at most kNoticeTextW pixels.
void makeWebNotice(Content& out, SpriteTable& sprites) {
    // The panel spans screen x 180..620 and y 130..470. The Text sprite's x of 400 and its flag 1
    // place the message centred on the screen, 88 below the panel's top.
    constexpr int x = 180, y = 130, w = 440, h = 340;
    constexpr int kNoticeTextW = 360;
    // Only the heading is drawn here. The message and address come from the game at run time.
    Image panel = dialogPanel(w, h, 22, 661);
    text(panel, "More Games", float(w) / 2, 62, 1, heading(30));
    out.picture("noticePanel", panel, Format::Png);
    // The button reuses btnOk from makeOptions. At x 325 its 150 width is centred, and y + h - 76
    // = 394. The trailing kNoticeTextW gives the screen its line width.
    writeSubList(out, "WebNoticeList",
                 {
                     {"panel", "Sprite", {"noticePanel"}, {x, y}},
                     {"Text", "NewFontSprite", {kFontSheet, kFontTable}, {400, y + 88, 1}},
                     button("bok", "btnOk", 325, y + h - 76, 1),
                 },
                 {kNoticeTextW});
    sprites.add(dialog("WebNotice", "NoticeDialog", "WebNoticeList"));
}

// ---- the player's own pictures ------------------------------------------------------------

// A button of `frames` looks side by side, each w x h (the screen sets which look each state
// shows).
Image buttonLooks(int w, int h, const std::vector<Image>& looks) {
    // The sheet is one look wide per entry. An empty list gives a zero-width sheet.
    Image sheet(w * int(looks.size()), h);
    for (size_t i = 0; i < looks.size(); ++i) sheet.draw(looks[i], int(i) * w, 0);
    return sheet;
}

// A small framed landscape: what a picture is, drawn above the words of the empty list.
Image pictureIcon(int w, int h) {
    // Layers are drawn back to front: sky with its horizon at 62 % of the height, sun, hills, then
    // a clip to the frame's opening.
    Image img(w, h);
    scene::sky(img, hex(0x4E86B8), hex(0xF3D9A4), float(h) * 0.62f);
    scene::sun(img, float(w) * 0.7f, float(h) * 0.32f, float(h) * 0.12f, hex(0xFFE6A0));
    scene::hills(img, float(h) * 0.66f, float(h) * 0.12f, float(w) * 0.7f, hex(0x6E9A4E), hex(0x3F6A2C), 681);
    // Clipping to a rectangle inset 4 pixels keeps the scene inside the opening before the wood
    // frame, 5 pixels wide, is drawn over it.
    img.clipTo(maskOf(w, h, sdfRoundRect(4, 4, float(w) - 8, float(h) - 8, 2)), 0, 0);
    img.draw(woodFrame(w, h, 5, 682), 0, 0);
    goldRim(img, 4.5f, 4.5f, float(w) - 9, float(h) - 9, 2, 0.8f);
    return img;
}

// The picture list: up to 8 thumbnails a page (4 x 2), each 160 x 120 in a frame, with the file
// name and the best score under it; the mode buttons above, the message line, the page buttons
// and the actions below.  The screen lays the cells out from the first frame ("cell") and the
// steps of "<data>": cell pitch x and y, the name line's and the score line's top below the
// frame's top, the thumbnail's inset in the frame, the width a text line may take.
void makePictures(Content& out, SpriteTable& sprites) {
    // A thumbnail is 160 x 120 with a 5-pixel frame, so a cell is 170 x 130.
    constexpr int kThumbW = 160, kThumbH = 120, kInset = 5;
    constexpr int kCellW = kThumbW + 2 * kInset, kCellH = kThumbH + 2 * kInset;
    // kGridX = 400 - (4 * 174 - 4) / 2 = 54, so four columns span 54..746 with 54 pixels of margin
    // on both sides. Rows start at y 112 and 292.
    constexpr int kPitchX = 174, kPitchY = 180, kGridX = 400 - (4 * kPitchX - (kPitchX - kCellW)) / 2, kGridY = 112;
    constexpr int kNameDy = kCellH + 2, kScoreDy = kNameDy + 21, kTextW = 164, kMessageY = 474, kMessageW = 660;

    // The screen is covered whole: the panel's rounded corners lie on dark wood.
    Image panel(800, 600);
    // Wood under the whole screen first, so the panel's rounded corners show wood instead of
    // transparency. The result is saved as JPEG, which keeps no alpha.
    panel.fill(woodPaint(kWoodDark, 670));
    panel.draw(dialogPanel(800, 600, 26, 671), 0, 0);
    // This panel covers the whole screen, so screen and panel coordinates coincide: 400 - 156
    // centres the 312-wide plaque.
    titlePlaque(panel, 400 - 156, 15);
    TextStyle title;
    title.size = 28;
    title.fill = kGoldLight;
    title.fillBottom = kGold;
    title.outline = hex(0x2A1606);
    title.outlineWidth = 3;
    title.shadow = 0.6f;
    title.bevel = 0.8f;
    title.tracking = 0.5f;
    text(panel, "Your Pictures", 400, 47, 1, title);
    out.picture("picPanel", panel, Format::Jpeg);

    // The frame of a thumbnail and the glow around the selected one.
    Image frame(kCellW, kCellH);
    // A shadow of the whole cell, blurred and moved 1 right and 2 down at 35 % black, drawn before
    // the frame.
    frame.composite(maskShift(blur(maskOf(kCellW, kCellH, sdfRoundRect(0, 0, kCellW, kCellH, 3)), 2), 1, 2), 0, 0,
                    solid(hex(0, 0.35f)));
    frame.draw(woodFrame(kCellW, kCellH, kInset, 672), 0, 0);
    // The rim sits half a pixel outside the thumbnail opening (kInset - 0.5, size + 1), so it
    // borders the picture rather than covering it.
    goldRim(frame, kInset - 0.5f, kInset - 0.5f, kThumbW + 1, kThumbH + 1, 1, 0.8f);
    out.picture("picFrame", frame, Format::Png);
    // The selected picture stands on a plate of warm light that takes in its name and score.
    const int ringW = kCellW + 8, ringH = kPitchY;
    Image ring(ringW, ringH);
    Sdf plate = sdfRoundRect(1.5f, 1.5f, float(ringW) - 3, float(ringH) - 3, 8);
    ring.composite(maskOf(ringW, ringH, plate), 0, 0, linear(0, 0, 0, float(ringH), {hex(0xFFE7A8, 0.85f), hex(0xF6D27A, 0.75f)}));
    Mask band = maskOf(ringW, ringH, sdfRing(plate, 1.2f));
    ring.composite(band, 0, 0, linear(0, 0, 0, float(ringH), {kGoldLight, kGold, kGoldDark}));
    out.picture("picSelect", ring, Format::Png);

    // A picture without a thumbnail: dark glaze and a faint landscape.
    Image none(kThumbW, kThumbH);
    none.fill(linear(0, 0, 0, kThumbH, {hex(0x2D4E78), hex(0x1B3050)}));
    Image icon = pictureIcon(64, 48);
    // The 64 x 48 icon is centred in the 160 x 120 glaze at 45 % opacity, at (48, 36).
    none.draw(icon, (kThumbW - icon.width()) / 2, (kThumbH - icon.height()) / 2, 0.45f);
    out.picture("picNoThumb", none, Format::Png);

    // The words of the empty list.
    constexpr int kEmptyW = 640, kEmptyH = 190;
    Image empty(kEmptyW, kEmptyH);
    Image bigIcon = pictureIcon(120, 90);
    // The 120 x 90 icon is centred at x 260 on the 640-wide sheet. The text lines below start at
    // 124, just under it.
    empty.draw(bigIcon, (kEmptyW - bigIcon.width()) / 2, 0);
    TextStyle words = bodyText(19);
    float lineY = 124;
    for (const char* line : {"Drop a PNG, JPEG or GIF picture on this window", "to make a level of it."}) {
        // Lines fall at y 124 and 150. After the loop lineY is 176, so the smaller hint sits at
        // 182, inside the 190-pixel height.
        text(empty, line, float(kEmptyW) / 2, lineY, 1, words);
        lineY += 26;
    }
    TextStyle small = words;
    small.size = 15;
    small.fill = small.fillBottom = hex(0x5A4632);
    text(empty, "or start the game with:  tesselar --picture FILE", float(kEmptyW) / 2, lineY + 6, 1, small);
    out.picture("picEmpty", empty, Format::Png);

    // The modes: wood while not picked, amber once picked.
    auto modeButton = [&](const char* label) {
        return buttonLooks(150, 40, {plaque(150, 40, label, ButtonKind::Wood, 0, 17), plaque(150, 40, label, ButtonKind::Wood, 1, 17),
                                     plaque(150, 40, label, ButtonKind::Wood, 2, 17), plaque(150, 40, label, ButtonKind::Amber, 0, 17),
                                     plaque(150, 40, label, ButtonKind::Amber, 1, 17)});
    };
    out.picture("picModeTraditional", modeButton("Traditional"), Format::Png);
    out.picture("picModeRevealer", modeButton("Revealer"), Format::Png);
    out.picture("picModeStrategery", modeButton("Strategery"), Format::Png);
    // Delete asks again on its own face: "Really delete?" is the look of its armed state.
    out.picture("picDeleteButton",
                buttonLooks(150, 46, {plaque(150, 46, "Delete", ButtonKind::Plum, 0, 18), plaque(150, 46, "Delete", ButtonKind::Plum, 1, 18),
                                      plaque(150, 46, "Delete", ButtonKind::Plum, 2, 18),
                                      plaque(150, 46, "Really delete?", ButtonKind::Amber, 0, 16),
                                      plaque(150, 46, "Really delete?", ButtonKind::Amber, 1, 16)}),
                Format::Png);
    out.picture("picPlayButton", buttonSheet(130, 46, "Play", ButtonKind::Moss, 20), Format::Png);
    out.picture("picMenuButton", buttonSheet(120, 46, "< Menu", ButtonKind::Wood, 18), Format::Png);
    out.picture("picPrevButton", buttonSheet(46, 42, "<", ButtonKind::Wood, 20), Format::Png);
    out.picture("picNextButton", buttonSheet(46, 42, ">", ButtonKind::Wood, 20), Format::Png);

    // Like `button`, but the caller gives the frame count and the last value is always 0.
    auto looks = [](const std::string& name, const std::string& image, int x, int y, int frames) {
        return SpriteEntry{name, "ButtonSprite", {image}, {x, y, frames, 1, 1, 0, 2, 0}};
    };
    // The mode buttons, 150 wide at x 165, 325 and 485, leave 10 pixels between them and span
    // 165..635, centred on 400. The "select", "cell" and "noThumb" entries mark the first cell.
    // The trailing values give the screen the pitch, text offsets, inset and widths.
    writeSubList(out, "PicturesList",
                 {
                     {"panel", "Sprite", {"picPanel"}, {0, 0}},
                     {"select", "Sprite", {"picSelect"}, {kGridX - 4, kGridY - 4}},
                     {"cell", "Sprite", {"picFrame"}, {kGridX, kGridY}},
                     {"noThumb", "Sprite", {"picNoThumb"}, {kGridX + kInset, kGridY + kInset}},
                     {"empty", "Sprite", {"picEmpty"}, {400 - kEmptyW / 2, 190}},
                     {"Text", "NewFontSprite", {kFontSheet, kFontTable}, {400, kMessageY, 1}},
                     looks("picTraditional", "picModeTraditional", 165, 66, 5),
                     looks("picRevealer", "picModeRevealer", 325, 66, 5),
                     looks("picStrategery", "picModeStrategery", 485, 66, 5),
                     button("picBack", "picMenuButton", 56, 512, 1),
                     button("picPrev", "picPrevButton", 206, 514, 0),
                     button("picNext", "picNextButton", 350, 514, 0),
                     looks("picDelete", "picDeleteButton", 444, 512, 5),
                     button("picPlay", "picPlayButton", 610, 512, 0),
                 },
                 {kPitchX, kPitchY, kNameDy, kScoreDy, kInset, kTextW, kMessageW});
    // The list already holds the panel covering the whole screen, so this dialog has no visible
    // edge of its own.
    sprites.add(dialog("Pictures", "PicturesSprite", "PicturesList"));
}

}  // namespace

// Each step writes its own pictures, a sub-list and one sprite entry. Statistics runs before
// instructions, which names its page and close buttons. Options runs before the web notice, which
// reuses btnOk.
void makeDialogs(Content& out, SpriteTable& sprites) {
    makeStatistics(out, sprites);
    makeInstructions(out, sprites);
    makeOptions(out, sprites);
    makeExitDialog(out, sprites);
    makeGameOver(out, sprites);
    makeWebNotice(out, sprites);
    makePictures(out, sprites);
}

}  // namespace cg
