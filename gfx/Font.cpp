/*
 * Opens a rasteriser face for a font and measures text with it. A Font builds its FontMetrics
 * lazily, and the metrics share the face through a shared pointer, so measuring keeps working on
 * its own. The separator functions copy the platform's one-character number separators into caller
 * buffers as terminated strings.
 */
#include "gfx/Font.h"

#include "platform/FontFace.h"  // the rasteriser
#include "platform/Locale.h"    // number separators
#include "gfx/Raster.h"         // textWidth

DEFINE_CLASS(Font, Object)
DEFINE_CLASS(FontMetrics, Object)

Font::Font(int style, const String& faceName, int size, int, int, int)
    : name(faceName), style(style), size(size) {
    face = platform::FontFace::open(faceName.c_str(), size, (style & BOLD) != 0, (style & ITALIC) != 0,
                                    (style & UNDERLINE) != 0);
}

// Only the font's own reference is released here; references handed out by getMetrics belong to
// their callers.
Font::~Font() {
    if (metrics) metrics->release();
}

FontMetrics* Font::getMetrics() {
    // The lock keeps two threads from each making metrics on the first request.
    ObjectLock hold(this);
    if (!metrics) metrics = new FontMetrics(this);
    // Each call adds a reference for the caller, separate from the one the font releases in its
    // destructor.
    metrics->addRef();
    return metrics;
}

// A null font, or a font with no face, leaves every measurement at 0.
FontMetrics::FontMetrics(Font* f) : font(f), face(f ? f->getSharedFace() : nullptr) {
    if (face) {
        const platform::FontFaceMetrics& m = face->metrics();
        height = m.height;
        ascent = m.ascent;
        descent = m.descent;
        internalLeading = m.internalLeading;
        externalLeading = m.externalLeading;
    }
}

int FontMetrics::stringWidth(const String& text) const {
    if (text.length() == 0 || !face) return 0;
    return raster::textWidth(*face, text.c_str(), text.length());
}

int FontMetrics::charsWidth(const char* chars, int offset, int length) const {
    // A null array, a negative offset or a non-positive length measures 0.
    if (!chars || length <= 0 || offset < 0 || !face) return 0;
    return raster::textWidth(*face, chars + offset, length);
}

bool isFontSmoothing() { return platform::isFontSmoothing(); }

namespace {
int writeSeparator(char c, char* buffer, int length) {
    // At least two bytes are needed, for the character and the 0; with length 1 nothing is written
    // and 0 is returned.
    if (!buffer || length < 2) return 0;
    buffer[0] = c;
    buffer[1] = 0;
    return 2;
}
}  // namespace

int decimalSeparator(char* buffer, int length) { return writeSeparator(platform::decimalSeparator(), buffer, length); }
int thousandSeparator(char* buffer, int length) {
    return writeSeparator(platform::thousandsSeparator(), buffer, length);
}
