#pragma once
// Platform fonts for the few plain texts the game draws, and their measurements.
#include <memory>            // the shared face

#include "core/Object.h"     // base class
#include "core/String.h"     // face names, measured text

namespace platform {
class FontFace;
}
class FontMetrics;

class Font : public Object {
    DECLARE_CLASS(Font)
public:
    enum Style { BOLD = 1, ITALIC = 2, UNDERLINE = 4 };

    // A font whose characters are `size` pixels high (the height without internal leading),
    // bold, italic and underlined by the style bits.  The face is found by name; a name that
    // is not installed gets the system's substitute ("Arial" a metric-compatible face).  The
    // character set, output precision and pitch-and-family are kept for the caller but do not
    // change the face.  With no usable face at all, text draws nothing and measures 0.
    Font(int style, const String& faceName, int size, int charSet = 1, int outPrecision = 0,
         int pitchAndFamily = 0);
    ~Font() override;

    // The metrics, made once (under the font's monitor); one reference for the caller.
    FontMetrics* getMetrics();

    const String& getName() const { return name; }
    int getStyle() const { return style; }
    int getSize() const { return size; }
    // The rasteriser's face, or null when none was found.  Lent; shared with the metrics.
    platform::FontFace* getFace() const { return face.get(); }
    const std::shared_ptr<platform::FontFace>& getSharedFace() const { return face; }

private:
    String name;
    int style, size;
    std::shared_ptr<platform::FontFace> face;
    FontMetrics* metrics = nullptr;  // one reference, made on first request
};

class FontMetrics : public Object {
    DECLARE_CLASS(FontMetrics)
public:
    explicit FontMetrics(Font* font);

    int getHeight() const { return height; }
    int getAscent() const { return ascent; }
    int getDescent() const { return descent; }
    int getLeading() const { return externalLeading; }
    int getInternalLeading() const { return internalLeading; }
    // The width in pixels of the text drawn in this font; 0 for an empty text.
    int stringWidth(const String& text) const;
    int charsWidth(const char* chars, int offset, int length) const;
    // The font measured (not counted: valid while the font is).
    Font* getFont() const { return font; }

private:
    Font* font;
    std::shared_ptr<platform::FontFace> face;  // keeps measuring valid on its own
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
};

// Whether the system draws text smoothed.
bool isFontSmoothing();
// The user's decimal and thousands separators, written to `buffer` with a terminating 0.
// Return the number of bytes written including the 0, or 0 when `length` is too small.
int decimalSeparator(char* buffer, int length);
int thousandSeparator(char* buffer, int length);
