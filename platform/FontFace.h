#pragma once
// Platform fonts: a face found by family name through the system's font matching, scaled to a
// character height in pixels, with grey glyph images for drawing.  No font library type shows
// here.  Every operation is thread-safe (one lock guards the font library); glyph images stay
// valid, unchanged, for the face's whole life.
#include <cstdint>  // code points, coverage bytes
#include <memory>   // shared faces
#include <string>   // file name
#include <vector>   // coverage

namespace platform {

// One glyph's coverage: 65 grey levels, 0 (none) to 64 (full), rows top to bottom.
struct GlyphImage {
    int width = 0, height = 0;       // coverage size in pixels
    int left = 0;                    // from the pen position right to the first column
    int top = 0;                     // from the baseline up to the first row
    int advance = 0;                 // pen advance in whole pixels
    std::vector<uint8_t> coverage;   // width * height levels
};

// Text metrics in whole pixels, in the usual desktop sense: height = ascent + descent, the
// internal leading is height minus the character height asked for.
struct FontFaceMetrics {
    int height = 0, ascent = 0, descent = 0;
    int internalLeading = 0, externalLeading = 0;
    int averageCharWidth = 0, maxCharWidth = 0;
    int underlineOffset = 0;     // from the baseline down to the underline's top row
    int underlineThickness = 1;
};

class FontFace {
public:
    // The face the system picks for `family` (an unknown family gets the system's substitute,
    // "Arial" a metric-compatible face), scaled so that its characters are `pixelHeight` pixels
    // high (0 or less: 12).  Bold and italic take the matching face, or are made by emboldening
    // and slanting when the family has none.  Null when no font can be found at all.
    static std::shared_ptr<FontFace> open(const char* family, int pixelHeight, bool bold, bool italic,
                                          bool underline);
    virtual ~FontFace() = default;

    virtual const FontFaceMetrics& metrics() const = 0;
    // The glyph of a Unicode code point (the face's missing-glyph box when it has none).
    virtual const GlyphImage& glyph(uint32_t codePoint) = 0;
    virtual bool underlined() const = 0;
    virtual int pixelHeight() const = 0;
    // The font file in use (for diagnostics and tests).
    virtual std::string fileName() const = 0;
    // The face's family name, as the font file gives it.
    virtual std::string familyName() const = 0;
};

// Whether text is drawn smoothed (grey edges) rather than in two levels; from the system's
// font configuration, true when it says nothing.
bool isFontSmoothing();

// The Unicode code point of a Windows-1252 byte (undefined bytes map to themselves).
uint32_t windows1252ToUnicode(uint8_t b);

}  // namespace platform
