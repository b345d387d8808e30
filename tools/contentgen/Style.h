#pragma once
// The look shared by every screen: carved wood, parchment, gold trim, glazed tiles, raised
// plaque buttons with normal, hover and disabled looks, and outlined display text.
#include <string>  // labels
#include <vector>  // cells

#include "tools/contentgen/Paint.h"  // Image, RGBA
#include "tools/contentgen/Text.h"   // Face

namespace cg::style {

// The palette.
extern const RGBA kWoodDark, kWood, kWoodLight, kGold, kGoldDark, kGoldLight, kParchment, kParchmentDark, kInk,
    kCream, kLapis, kTeal, kAmber, kPlum, kMoss;

// A wood paint with grain running along x.
Paint woodPaint(const RGBA& base, uint32_t seed);
// A parchment paint.
Paint parchmentPaint(uint32_t seed);

// Carved wood board of w x h with rounded corners, bevel and an inset gold line.
Image woodBoard(int w, int h, float radius, uint32_t seed, bool goldLine = true);
// Parchment sheet with darker, worn edges.
Image parchment(int w, int h, float radius, uint32_t seed);
// A dialog panel: wood frame `frame` pixels wide, parchment inside, gold trim between.
Image dialogPanel(int w, int h, int frame, uint32_t seed);
// A wood frame of w x h whose inside (thickness from every edge) is transparent.
Image woodFrame(int w, int h, int thickness, uint32_t seed);
// A thin gold frame line (ring) around a rounded rectangle, drawn into img.
void goldRim(Image& img, float x, float y, float w, float h, float radius, float width);

// Text drawn with its baseline at y; align 0 left edge at x, 1 centred on x, 2 right edge at x.
struct TextStyle {
    Face face = Face::Display;
    int size = 20;
    RGBA fill = kCream;
    RGBA fillBottom = kCream;   // vertical gradient over the glyph height
    RGBA outline = kWoodDark;
    int outlineWidth = 2;       // 0 = none
    float shadow = 0.5f;        // opacity of the drop shadow, 0 = none
    float bevel = 0.0f;         // strength of a glaze bevel on the letters
    float tracking = 0.0f;
};
void text(Image& dst, const std::string& s, float x, float y, int align, const TextStyle& st);
// Paragraphs wrapped to maxWidth, first baseline at y; returns the y below the last line.
float paragraph(Image& dst, const std::string& s, float x, float y, int maxWidth, Face face, int size, const RGBA& colour,
                float lineGap = 1.3f);

enum class ButtonKind { Wood, Lapis, Teal, Amber, Plum, Moss };
// Three frames side by side, each w x h: 0 normal, 1 hover (lighter with a glow), 2 disabled
// (flat grey).  The sheet is used with the parameters "x y 3 1 1 0 2 state".
Image buttonSheet(int w, int h, const std::string& label, ButtonKind kind, int textSize = 0);
// A single plaque frame (used by buttonSheet): look 0 normal, 1 hover, 2 disabled.
Image plaque(int w, int h, const std::string& label, ButtonKind kind, int look, int textSize = 0);

// For GIF pieces: pixels at least `threshold` covered become opaque, blended over the matte
// colour they will be seen on; the rest become transparent.
Image matte(const Image& img, const RGBA& matteColour, float threshold);
// Outlined, glazed digits (or any short text) centred in cells of a strip.
Image digitStrip(const std::vector<std::string>& cells, int cellW, int cellH, int size, const RGBA& top,
                 const RGBA& bottom, const RGBA& outline, const std::vector<int>& leftHalf = {});

// A glazed tile: coloured rounded shape with bevel and a specular highlight.
void glazedTile(Image& dst, const Sdf& shape, int x, int y, int w, int h, const RGBA& colour, uint32_t seed);

}  // namespace cg::style
