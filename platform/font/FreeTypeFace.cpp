// FontFace over FreeType, with faces found through fontconfig.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>      // max
#include <cmath>          // rounding of metrics
#include <cstdlib>        // atexit
#include <mutex>          // the library lock
#include <unordered_map>  // glyph cache

#include "platform/FontFace.h"

namespace platform {

namespace {

// FreeType's library object is not thread-safe: every use of it and of the faces made from
// it happens under this lock.
std::mutex& ftLock() {
    // A function-local static, so the lock is built on first use whatever the static
    // initialisation order.
    static std::mutex m;
    return m;
}

FT_Library library() {  // caller holds ftLock
    // Initialised once on the first call; a failed init stays null for the rest of the process, so
    // every later open returns null instead of retrying.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

bool fontconfigReady() {  // caller holds ftLock
    // FcInit is tried once and its result remembered; the exit handler takes the same lock so that
    // FcFini cannot run while another thread is inside fontconfig.
    static bool ok = [] {
        if (FcInit() != FcTrue) return false;
        // Give fontconfig's caches back at exit (they would otherwise show as leaks).  Faces
        // opened by then stay usable: they hold FreeType objects, not fontconfig ones.
        std::atexit([] {
            std::lock_guard<std::mutex> hold(ftLock());
            FcFini();
        });
        return true;
    }();
    return ok;
}

// Rounds to the nearest pixel: 1854 units at 16 px with 2048 units per em gives lround(14.48) =
// 14. A non-positive units-per-em gives 0 instead of dividing by zero.
int scaled(long fontUnits, int pixelHeight, int unitsPerEm) {
    if (unitsPerEm <= 0) return 0;
    return int(std::lround(double(fontUnits) * pixelHeight / unitsPerEm));
}

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(FT_Face face, std::string file, int px, bool emboldenIt, bool slantIt, bool underline, bool smooth)
        : face(face), file(std::move(file)), px(px), embolden(emboldenIt), slant(slantIt), underline(underline),
          smooth(smooth) {
        readMetrics();
    }
    // FT_Done_Face touches the shared library object, so it runs under ftLock like every other
    // FreeType call.
    ~FreeTypeFace() override {
        std::lock_guard<std::mutex> hold(ftLock());
        FT_Done_Face(face);
    }

    const FontFaceMetrics& metrics() const override { return m; }
    bool underlined() const override { return underline; }
    int pixelHeight() const override { return px; }
    std::string fileName() const override { return file; }
    std::string familyName() const override { return face->family_name ? face->family_name : ""; }

    // The returned reference points at a GlyphImage held by unique_ptr, so it stays valid when
    // later insertions rehash the map. A glyph that failed to render is cached empty and is not
    // retried.
    const GlyphImage& glyph(uint32_t cp) override {
        std::lock_guard<std::mutex> hold(ftLock());
        auto it = cache.find(cp);
        if (it != cache.end()) return *it->second;
        auto g = std::make_unique<GlyphImage>();
        render(cp, *g);
        return *cache.emplace(cp, std::move(g)).first->second;
    }

private:
    void readMetrics() {
        const int upem = face->units_per_EM;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        // The OS/2 win ascent and descent are used when the table exists, is not version 0xFFFF
        // and has one of them non-zero; otherwise the size metrics in 26.6 fixed point are rounded
        // up with +63 >> 6.
        if (upem > 0 && os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
            m.ascent = scaled(os2->usWinAscent, px, upem);
            m.descent = scaled(os2->usWinDescent, px, upem);
            m.averageCharWidth = scaled(os2->xAvgCharWidth, px, upem);
            if (hhea) {
                // The hhea Descender is negative, so Ascender - Descender + Line_Gap is the full
                // hhea line; only the amount by which it exceeds the win cell becomes external
                // leading.
                long gap = long(hhea->Line_Gap) + hhea->Ascender - hhea->Descender -
                           (long(os2->usWinAscent) + os2->usWinDescent);
                m.externalLeading = gap > 0 ? scaled(gap, px, upem) : 0;
            }
        } else {
            m.ascent = int((face->size->metrics.ascender + 63) >> 6);
            m.descent = int((-face->size->metrics.descender + 63) >> 6);
            m.averageCharWidth = px / 2;
        }
        m.height = m.ascent + m.descent;
        // Internal leading is the part of the cell beyond the requested pixel height, never
        // negative.
        m.internalLeading = m.height - px > 0 ? m.height - px : 0;
        m.maxCharWidth = upem > 0 ? scaled(face->max_advance_width, px, upem) : px;
        if (upem > 0 && face->underline_thickness > 0) {
            m.underlineThickness = std::max(1, scaled(face->underline_thickness, px, upem));
            // underline_position is negative below the baseline, so negating it gives the distance
            // down to the line's centre; subtracting half the thickness gives its top edge, at
            // least 1.
            m.underlineOffset = std::max(1, scaled(-face->underline_position, px, upem) - m.underlineThickness / 2);
        } else {
            // Without font data the sizes follow px: 28 px gives thickness 2 and offset 2.
            m.underlineThickness = std::max(1, px / 14);
            m.underlineOffset = std::max(1, px / 10);
        }
        // Synthetic bold widens glyphs, so the average width grows by px/24, at least 1 (16 px
        // adds 1).
        if (embolden && m.averageCharWidth > 0) m.averageCharWidth += std::max(1, px / 24);
    }

    // Rasterises one glyph (caller holds ftLock).
    void render(uint32_t cp, GlyphImage& g) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        FT_Int32 flags = FT_LOAD_DEFAULT | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
        // On failure g keeps its default values, which glyph() then caches.
        if (FT_Load_Glyph(face, index, flags) != 0) return;
        FT_GlyphSlot slot = face->glyph;
        // Emboldening and obliquing change the outline, so they must come before FT_Render_Glyph.
        // The advance is read after them.
        if (embolden) FT_GlyphSlot_Embolden(slot);
        if (slant) FT_GlyphSlot_Oblique(slot);
        // The 26.6 advance is rounded to the nearest pixel: 672 (10.5 px) gives (672 + 32) >> 6 =
        // 11.
        g.advance = int((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return;
        const FT_Bitmap& bm = slot->bitmap;
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
        for (int y = 0; y < g.height; ++y) {
            // A negative pitch means the bitmap rows are stored bottom-up, so row y is read from
            // the other end.
            const unsigned char* src = bm.buffer + (bm.pitch >= 0 ? y * bm.pitch : (g.height - 1 - y) * -bm.pitch);
            uint8_t* dst = g.coverage.data() + size_t(y) * size_t(g.width);
            for (int x = 0; x < g.width; ++x) {
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Coverage runs from 0 to 64. Mono bitmaps pack eight pixels a byte, most
                    // significant bit first, and a set bit is full coverage.
                    dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 64 : 0;
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
                    // Grey levels are rescaled to 0..64 with rounding: 128 of 255 gives (8192 +
                    // 127) / 255 = 32.
                    dst[x] = uint8_t((src[x] * 64 + levels / 2) / levels);
                }
            }
        }
    }

    FT_Face face;
    std::string file;
    int px;
    bool embolden, slant, underline, smooth;
    FontFaceMetrics m;
    std::unordered_map<uint32_t, std::unique_ptr<GlyphImage>> cache;
};

// Asks fontconfig for a file; caller holds ftLock.  Returns false when nothing matches.
bool matchFont(const char* family, int px, bool bold, bool italic, std::string& file, int& index,
               int& weight, int& slant, bool& antialias) {
    if (!fontconfigReady()) return false;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    if (family && *family) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddDouble(pat, FC_PIXEL_SIZE, px);
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) != FcResultMatch) weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) != FcResultMatch) slant = FC_SLANT_ROMAN;
        FcBool aa = FcTrue;
        if (FcPatternGetBool(match, FC_ANTIALIAS, 0, &aa) != FcResultMatch) aa = FcTrue;
        antialias = aa == FcTrue;
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::open(const char* family, int pixelHeight, bool bold, bool italic,
                                         bool underline) {
    // A non-positive height becomes 12 and one above 2048 becomes 2048.
    const int px = pixelHeight <= 0 ? 12 : pixelHeight > 2048 ? 2048 : pixelHeight;
    std::lock_guard<std::mutex> hold(ftLock());
    if (!library()) return nullptr;
    std::string file;
    int index = 0, weight = 0, slant = 0;
    bool antialias = true;
    if (!matchFont(family, px, bold, italic, file, index, weight, slant, antialias)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library(), file.c_str(), index, &face) != 0) return nullptr;
    // The Unicode charmap is preferred so that code points look up directly; without one, the
    // face's first charmap is used.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    // No FreeTypeFace owns the face yet, so each failure path frees it here.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    // Bold and italic are synthesised only when fontconfig's match lacks them: a bold request
    // matched to a weight below demibold, or an italic request matched to a roman face.
    const bool emboldenIt = bold && weight < FC_WEIGHT_DEMIBOLD;
    const bool slantIt = italic && slant == FC_SLANT_ROMAN;
    try {
        // The FreeTypeFace takes ownership of face; if construction throws, the catch frees it by
        // hand.
        return std::make_shared<FreeTypeFace>(face, file, px, emboldenIt, slantIt, underline, antialias);
    } catch (...) {
        FT_Done_Face(face);
        return nullptr;
    }
}

bool isFontSmoothing() {
    std::lock_guard<std::mutex> hold(ftLock());
    std::string file;
    int index = 0, weight = 0, slant = 0;
    bool antialias = true;
    // With no match the answer is true, the same as the default of the antialias flag.
    if (!matchFont("sans-serif", 12, false, false, file, index, weight, slant, antialias)) return true;
    return antialias;
}

uint32_t windows1252ToUnicode(uint8_t b) {
    static const uint16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only bytes 0x80 to 0x9F differ from Latin-1; every other byte is its own code point.
    if (b >= 0x80 && b < 0xA0) return high[b - 0x80];
    return b;
}

}  // namespace platform
