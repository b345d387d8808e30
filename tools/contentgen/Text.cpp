/*
 * Loads TrueType fonts through FreeType and turns text into coverage masks, with one cached
 * FT_Face per Face value held by a single Library object created on first use. fontPath picks the
 * file, first from the fixed paths and then through fontconfig. Library::face opens that file once
 * and sets the pixel size on every request; glyph, metrics and kerning then read from the returned
 * face. textWidth and renderLine walk the decoded code points with the same pen arithmetic
 * (advance, tracking, kerning), so a rendered line is as wide as its measurement. wrap breaks text
 * into lines using textWidth. A face's size holds only until the next request, because each
 * request resizes the shared cached face.
 */
#include "tools/contentgen/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>  // max
#include <cmath>      // lround
#include <filesystem> // exists
#include <map>        // face cache
#include <memory>     // cache owner
#include <stdexcept>  // runtime_error

namespace cg {

namespace {

// The two candidate files are tried in order before fontconfig is asked for family and style.
struct FaceSpec {
    const char* paths[2];
    const char* family;
    const char* style;
};

// Indexes by the enum's numeric value, so the six rows must stay in the same order as the Face
// enumerators.
const FaceSpec& spec(Face f) {
    static const FaceSpec specs[] = {
        {{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
         "DejaVu Sans", "Bold"},
        {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
         "DejaVu Sans", "Book"},
        {{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
         "DejaVu Sans", "Bold"},
        {{"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"},
         "DejaVu Serif", "Bold"},
        {{"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
         "Liberation Sans", "Bold"},
        {{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
         "Liberation Sans", "Regular"},
    };
    return specs[int(f)];
}

// Returns an empty string when fontconfig cannot start or finds no match. The substitute steps
// fill in fontconfig's defaults before matching, and both patterns are destroyed on every path
// that creates them.
std::string viaFontconfig(const char* family, const char* style) {
    std::string found;
    if (!FcInit()) return found;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return found;
}

// Owns the FreeType library and every face it opens; the destructor frees the faces before the
// library.
class Library {
public:
    Library() {
        if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType cannot start");
    }
    ~Library() {
        for (auto& f : faces) FT_Done_Face(f.second);
        FT_Done_FreeType(lib);
    }
    // Opens a face's file only on first use and keeps it under the enum's value. It throws if the
    // file will not open. The pixel size is set on the shared face each time, so a caller must
    // finish with the face before asking for another size.
    FT_Face face(Face f, int sizePx) {
        auto it = faces.find(int(f));
        FT_Face ft;
        if (it == faces.end()) {
            std::string path = fontPath(f);
            if (FT_New_Face(lib, path.c_str(), 0, &ft)) throw std::runtime_error("cannot open font " + path);
            faces[int(f)] = ft;
        } else {
            ft = it->second;
        }
        FT_Set_Pixel_Sizes(ft, 0, FT_UInt(sizePx));
        return ft;
    }

private:
    FT_Library lib = nullptr;
    std::map<int, FT_Face> faces;
};

// A function-local static, so FreeType starts on first use and is shut down at program exit.
Library& library() {
    static Library lib;
    return lib;
}

}  // namespace

// Throws std::runtime_error when neither fixed path exists and fontconfig returns nothing.
std::string fontPath(Face f) {
    const FaceSpec& s = spec(f);
    for (const char* p : s.paths)
        if (std::filesystem::exists(p)) return p;
    std::string fc = viaFontconfig(s.family, s.style);
    if (!fc.empty()) return fc;
    throw std::runtime_error(std::string("no font found for ") + s.family + " " + s.style);
}

// The lead byte sets how many continuation bytes follow; each one adds its low 6 bits. A sequence
// cut short by the end of the string yields the bits gathered so far. For example, 0xC3 0xA9 gives
// (3 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> utf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        uint32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) { cp = c & 7; extra = 3; }
        else if (c >= 0xE0) { cp = c & 15; extra = 2; }
        else if (c >= 0xC0) { cp = c & 31; extra = 1; }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (uint8_t(s[i]) & 63);
        out.push_back(cp);
    }
    return out;
}

// Bytes 0x80–0x9F are looked up in the table, with its zero entries returned as 0; every other
// byte is returned unchanged.
uint32_t cp1252ToUnicode(uint8_t b) {
    static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (b >= 0x80 && b < 0xA0) return high[b - 0x80];
    return b;
}

FontMetrics metrics(Face face, int sizePx) {
    FT_Face ft = library().face(face, sizePx);
    FontMetrics m;
    // FreeType sizes are 26.6 fixed point: adding 63 and shifting by 6 rounds up to whole pixels,
    // e.g. 1180 (18.44 px) becomes 19.
    m.ascent = int((ft->size->metrics.ascender + 63) >> 6);
    m.descent = int((-ft->size->metrics.descender + 63) >> 6);
    m.lineHeight = int((ft->size->metrics.height + 63) >> 6);
    return m;
}

Glyph glyph(Face face, int sizePx, uint32_t cp) {
    FT_Face ft = library().face(face, sizePx);
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(ft, cp);
    // An index of 0 means the face lacks the code point; glyph 0 is still loaded, so `present` is
    // the only sign of this.
    g.present = index != 0;
    // On a load failure the glyph is returned with an empty mask and zero advance.
    if (FT_Load_Glyph(ft, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) return g;
    FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Adding 32 before the shift rounds to the nearest pixel, e.g. 672/64 = 10.5 becomes 11.
    g.advance = int((slot->advance.x + 32) >> 6);
    g.mask = Mask(int(bm.width), int(bm.rows));
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x)
            g.mask.ref(int(x), int(y)) = float(bm.buffer[size_t(y) * size_t(std::abs(bm.pitch)) + x]) / 255.0f;
    return g;
}

namespace {

int kerning(Face face, int sizePx, uint32_t a, uint32_t b) {
    FT_Face ft = library().face(face, sizePx);
    if (!FT_HAS_KERNING(ft)) return 0;
    FT_Vector k;
    if (FT_Get_Kerning(ft, FT_Get_Char_Index(ft, a), FT_Get_Char_Index(ft, b), FT_KERNING_DEFAULT, &k)) return 0;
    return int(std::lround(double(k.x) / 64.0));
}

}  // namespace

int textWidth(Face face, int sizePx, const std::string& text, float tracking) {
    std::vector<uint32_t> cps = utf8(text);
    float pen = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        pen += float(glyph(face, sizePx, cps[i]).advance) + tracking;
        if (i + 1 < cps.size()) pen += float(kerning(face, sizePx, cps[i], cps[i + 1]));
    }
    // Tracking is added after every glyph and one is taken back, so it lies only between glyphs.
    // With three 10 px advances, tracking 1.5 and no kerning: 34.5 − 1.5 = 33.
    return int(std::lround(pen - (cps.empty() ? 0 : tracking)));
}

TextLine renderLine(Face face, int sizePx, const std::string& text, float tracking) {
    FontMetrics fm = metrics(face, sizePx);
    std::vector<uint32_t> cps = utf8(text);
    TextLine line;
    line.width = textWidth(face, sizePx, text, tracking);
    int pad = 2;
    line.baseline = fm.ascent + pad;
    // The width adds 2 px of padding on each side plus a quarter of the size for glyphs that
    // overhang their advance. For size 20 and width 50 that is 50 + 4 + 5 = 59. The max keeps an
    // empty line at least 1 px wide.
    line.mask = Mask(std::max(1, line.width + 2 * pad + sizePx / 4), fm.ascent + fm.descent + 2 * pad);
    float pen = float(pad);
    for (size_t i = 0; i < cps.size(); ++i) {
        Glyph g = glyph(face, sizePx, cps[i]);
        int gx = int(std::lround(pen)) + g.left, gy = line.baseline - g.top;
        for (int y = 0; y < g.mask.h; ++y)
            for (int x = 0; x < g.mask.w; ++x) {
                int tx = gx + x, ty = gy + y;
                // Pixels falling outside the mask are dropped rather than growing it.
                if (tx < 0 || ty < 0 || tx >= line.mask.w || ty >= line.mask.h) continue;
                float& d = line.mask.ref(tx, ty);
                float s = g.mask.at(x, y);
                // Overlapping glyphs combine as a union of coverage, so the value never exceeds 1.
                d = d + s * (1 - d);
            }
        pen += float(g.advance) + tracking;
        if (i + 1 < cps.size()) pen += float(kerning(face, sizePx, cps[i], cps[i + 1]));
    }
    return line;
}

// Splits first at '\n', then at single spaces. A word is moved to a new line only when the current
// line is not empty, so a word wider than maxWidth still gets a line to itself. Empty text yields
// one empty line, and a trailing '\n' adds a final empty line.
std::vector<std::string> wrap(Face face, int sizePx, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string cur;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string trial = cur.empty() ? word : cur + " " + word;
            if (!cur.empty() && textWidth(face, sizePx, trial) > maxWidth) {
                lines.push_back(cur);
                cur = word;
            } else {
                cur = trial;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        lines.push_back(cur);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace cg
