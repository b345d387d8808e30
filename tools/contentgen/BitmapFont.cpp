// The bitmap font of the statistics screen: a glyph sheet and a glyph table.
//
// The table is a 6 x 256 RGBA picture read as little-endian int32 words, one record per row:
// source x, source y, glyph width, glyph height, left offset, advance; record (code - 32) mod 256.
// Every glyph cell has the same height, so record 0 (the space) gives the line height.  Codes
// 32..255 of Windows-1252 are all present; codes without a glyph in the face (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) and the control codes get the space's record.
#include <algorithm>  // max

#include "tools/contentgen/Screens.h"
#include "tools/contentgen/Encode.h"
#include "tools/contentgen/Style.h"
#include "tools/contentgen/Text.h"

namespace cg {

const char* const kFontSheet = "fontStats";
const char* const kFontTable = "fontStatsTable";

namespace {
const Face kFace = Face::BodyCondensed;
const int kSize = 18;
}  // namespace

int statsFontCellHeight() {
    FontMetrics fm = metrics(kFace, kSize);
    return fm.ascent + fm.descent + 2;  // one pixel above for the ink, one below for the highlight
}

void makeBitmapFont(Content& out) {
    const Face face = kFace;
    const int size = kSize;
    FontMetrics fm = metrics(face, size);
    const int cellH = statsFontCellHeight();
    const int sheetW = 512;

    struct Cell {
        int x = 0, y = 0, w = 0, left = 0, advance = 0;
        Glyph g;
    };
    std::vector<Cell> cells(256);
    int penX = 0, penY = 0;
    for (int code = 32; code < 256; ++code) {
        uint32_t cp = cp1252ToUnicode(uint8_t(code));
        if (cp == 0) continue;
        Cell& c = cells[size_t(code - 32)];
        c.g = glyph(face, size, cp);
        c.w = std::max(1, c.g.mask.w + 2);
        c.left = c.g.left - 1;
        c.advance = c.g.advance;
        if (penX + c.w > sheetW) {
            penX = 0;
            penY += cellH;
        }
        c.x = penX;
        c.y = penY;
        penX += c.w;
    }
    int sheetH = penY + cellH;
    Image sheet(sheetW, sheetH);
    const RGBA ink = style::kInk;
    for (int code = 32; code < 256; ++code) {
        const Cell& c = cells[size_t(code - 32)];
        if (c.g.mask.w == 0) continue;
        int gx = c.x + 1, gy = c.y + 1 + fm.ascent - c.g.top;
        // A faint light line under the ink, as if pressed into the parchment.
        sheet.composite(c.g.mask, gx, gy + 1, solid(hex(0xFFF8E6, 0.55f)));
        sheet.composite(c.g.mask, gx, gy, solid(ink));
    }
    // Undefined codes borrow the space.
    const Cell& space = cells[0];
    std::vector<uint32_t> table(6 * 256, 0);
    for (int rec = 0; rec < 256; ++rec) {
        int code = (rec + 32) % 256;
        const Cell* c = &space;
        if (code >= 32 && cp1252ToUnicode(uint8_t(code)) != 0) c = &cells[size_t(code - 32)];
        int32_t v[6] = {c->x, c->y, c->w, cellH, c->left, c->advance};
        for (int k = 0; k < 6; ++k) table[size_t(rec) * 6 + size_t(k)] = uint32_t(v[k]);
    }
    out.picture(kFontSheet, sheet, Format::Png);
    out.bytes(kFontTable, encodePngWords(table, 6, 256));
}

}  // namespace cg
