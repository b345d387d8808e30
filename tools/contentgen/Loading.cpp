// The loading screen: "logo", the 800 x 600 picture shown while the game loads, and "loading",
// the caption drawn over it at (0, 326) with a pulsing blend.
#include "tools/contentgen/Scenes.h"
#include "tools/contentgen/Screens.h"
#include "tools/contentgen/Style.h"

namespace cg {

// Layers are painted back to front (sky, clouds, sun, far hills, castle, nearer hills, trees, near
// hills), then the rosette and the title, so call order sets depth.
void makeLoadingScreen(Content& out) {
    using namespace style;
    Image logo(800, 600);
    scene::sky(logo, hex(0x1B2A4A), hex(0xF2A65A), 430);
    scene::clouds(logo, 60, 250, hex(0xF6C9A0, 0.55f), 0.45f, 21);
    scene::sun(logo, 400, 420, 46, hex(0xFFD27A));
    scene::hills(logo, 430, 40, 260, hex(0x5B4A6E), hex(0x3A2E4A), 5);
    scene::castle(logo, 600, 438, 0.9f, hex(0x2C2238));
    scene::hills(logo, 480, 30, 180, hex(0x3E5A3A), hex(0x22361F), 9);
    // Tree positions come from fixed integer formulas, not random numbers. For example, i = 2
    // gives x = 30 + 190 + 34 = 254, y = 520 + 6 = 526 and seed 42.
    for (int i = 0; i < 9; ++i) scene::tree(logo, 30.0f + float(i) * 95.0f + float((i * 37) % 40), 520.0f + float((i * 13) % 20), 0.9f, hex(0x2F5A2A), hex(0x3B2A1A), 40u + uint32_t(i));
    scene::hills(logo, 560, 18, 120, hex(0x2B3F24), hex(0x15200F), 13);
    scene::rosette(logo, 400, 175, 140, {kLapis, kTeal, kAmber, hex(0xE9DDC0), hex(0xB0472F)}, 3);
    TextStyle title;
    title.size = 92;
    title.fill = kGoldLight;
    title.fillBottom = kGoldDark;
    title.outline = hex(0x2A1606);
    title.outlineWidth = 4;
    title.shadow = 0.7f;
    title.bevel = 1.0f;
    text(logo, "Tesselar", 400, 207, 1, title);
    TextStyle tag;
    tag.face = Face::Serif;
    tag.size = 24;
    tag.fill = tag.fillBottom = kCream;
    tag.outline = hex(0x2A1606);
    tag.outlineWidth = 2;
    text(logo, "A Mosaic Puzzle Journey", 400, 350, 1, tag);
    // The vignette runs after the text, so it darkens the edges over everything drawn.
    scene::vignette(logo, 0.45f);
    out.picture("logo", logo, Format::Jpeg);

    // The caption: a small parchment ribbon with "Loading...", on a transparent strip.
    Image cap(800, 120);
    Image ribbon = parchment(260, 52, 24, 8);
    // The blurred alpha of the ribbon is laid 4 px below the ribbon drawn at (270, 60), as a
    // half-opaque black shadow.
    cap.composite(blur(ribbon.alpha(), 4), 270, 64, solid(hex(0, 0.5f)));
    cap.draw(ribbon, 270, 60);
    // The rim is inset 3 px on each side of the 260 x 52 ribbon: 270 + 3 = 273, 260 - 6 = 254, 52
    // - 6 = 46.
    goldRim(cap, 273, 63, 254, 46, 20, 2);
    TextStyle st;
    st.size = 26;
    st.fill = kInk;
    st.fillBottom = hex(0x6A3F18);
    st.outline = kGoldLight;
    st.outlineWidth = 1;
    st.shadow = 0;
    // The ribbon spans x 270..530, so its middle is x 400, the same x the caption uses.
    text(cap, "Loading...", 400, 95, 1, st);
    // PNG keeps the transparent strip around the ribbon.
    out.picture("loading", cap, Format::Png);
}

}  // namespace cg
