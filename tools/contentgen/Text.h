#pragma once
// Text for pictures: glyphs of TrueType fonts from Debian's font packages (fonts-dejavu-core and
// fonts-liberation2, which scripts/deps.sh installs), drawn by FreeType into coverage masks.  The
// fonts are found at their fixed Debian paths, or else through fontconfig by family name.
#include <string>  // text
#include <vector>  // lines, code points

#include "tools/contentgen/Paint.h"  // Mask

namespace cg {

enum class Face {
    Display,  // titles, buttons: bold, rounded sans (DejaVu Sans Bold)
    Body,     // running text (DejaVu Sans)
    BodyBold, // emphasis in running text (DejaVu Sans Bold)
    Serif,    // parchment headings (DejaVu Serif Bold)
    Condensed,    // narrow labels (Liberation Sans Bold)
    BodyCondensed // narrow running text (Liberation Sans)
};

// The file a face is read from (throws std::runtime_error when no font can be found).
std::string fontPath(Face face);

// UTF-8 to code points; Windows-1252 byte to code point.
std::vector<uint32_t> utf8(const std::string& s);
uint32_t cp1252ToUnicode(uint8_t b);

struct Glyph {
    Mask mask;         // coverage of the glyph's bitmap
    int left = 0;      // bitmap's left edge relative to the pen
    int top = 0;       // bitmap's top edge above the baseline
    int advance = 0;   // pen advance in pixels
    bool present = false;  // the face has a glyph for the code point
};

struct FontMetrics {
    int ascent = 0, descent = 0, lineHeight = 0;  // pixels; descent positive
};

FontMetrics metrics(Face face, int sizePx);
Glyph glyph(Face face, int sizePx, uint32_t codePoint);

// A line of text as one mask; the baseline lies at `baseline` pixels from its top.
struct TextLine {
    Mask mask;
    int baseline = 0;
    int width = 0;  // pen advance of the whole line
};
TextLine renderLine(Face face, int sizePx, const std::string& text, float tracking = 0);
int textWidth(Face face, int sizePx, const std::string& text, float tracking = 0);
// Breaks text into lines no wider than maxWidth at spaces ("\n" forces a break).
std::vector<std::string> wrap(Face face, int sizePx, const std::string& text, int maxWidth);

}  // namespace cg
