// Contact-sheet panels of the level content and the entry points that bundle the items.
#include <algorithm>  // max
#include <cstdio>     // snprintf

#include "levelmaker/Boards.h"        // plans
#include "levelmaker/Lands.h"         // cells and stones
#include "tools/contentgen/levels/LevelContent.h"  // the API
#include "levelmaker/Raster.h"        // Canvas
#include "tools/contentgen/levels/TileArt.h"       // cells, stones, digits

namespace contentgen::levels {
using namespace ::levelmaker;  // lands, boards, encoders

namespace {

PreviewImage preview(const std::string& name, const Canvas& c) { return {name, c.width(), c.height(), c.argb()}; }

const Col kSheetBack = rgb(0x23262B);
const Col kLabel = rgb(0xE8E2D0);

// Every cell shape and every stone type of a land, each stone labelled with its type number.
PreviewImage landSheet(int landNumber) {
    const Land& L = land(landNumber);
    const int width = 1200, pad = 14, labelH = 12;
    // Lay out first to know the height.
    struct Spot {
        int x, y;
    };
    std::vector<Spot> spots;
    int x = pad, y = pad + 60, rowH = 0;
    for (const StoneDef& s : L.stones) {
        int w = std::max(s.width, int(digitsWidth(2, float(labelH)))) + pad;
        if (x + w > width) {
            x = pad;
            y += rowH + labelH + pad;
            rowH = 0;
        }
        spots.push_back({x, y});
        x += w;
        rowH = std::max(rowH, s.height);
    }
    Canvas c(width, y + rowH + labelH + 2 * pad);
    c.clear(kSheetBack, 1.f);
    // The cells over a strip of the land's picture colour.
    int cx = pad;
    for (int f = 1; f <= L.fishTypes(); ++f) {
        Canvas cell = renderCell(landNumber, f);
        c.paint(cx - 4, pad - 4, cx + cell.width() + 4, pad + cell.height() + 4, [](float, float, float& a) {
            a = 1.f;
            return rgb(0x8C9AA8);
        });
        c.draw(cell, cx, pad);
        cx += cell.width() + 3 * pad;
    }
    for (size_t t = 0; t < L.stones.size(); ++t) {
        Canvas stone = renderStone(landNumber, int(t));
        c.draw(stone, spots[t].x, spots[t].y);
        drawDigits(c, float(spots[t].x), float(spots[t].y + L.stones[t].height + 2), float(labelH), std::to_string(t), kLabel,
                   rgb(0x000000), 0.f);
    }
    return preview("sheet" + L.name, c);
}

// A thumbnail of a board at half size: the screen (800 x 600) with the board band marked and
// the cells in the land's colours. Strategery boards are squeezed to fit their whole length.
PreviewImage boardThumb(const std::string& name, int landNumber, const std::vector<std::vector<int>>& groups,
                        const std::vector<int>& pieceOf, int offX, int offY) {
    const Land& L = land(landNumber);
    const BoardLayout& lay = boardLayout();
    int right = 800;
    for (const auto& g : groups)
        for (int cell : g) right = std::max(right, lay.originX + offX + L.cells[size_t(cell)].box.x1 + 20);
    float k = 400.f / float(right);
    Canvas c(400, int(600.f * k) + 1);
    c.clear(rgb(0x1B1D22), 1.f);
    c.paint(0, int(float(lay.boardTop) * k), c.width(), int(float(lay.boardBottom) * k), [](float, float, float& a) {
        a = 1.f;
        return rgb(0x2C3139);
    });
    const LandPalette& pal = landPalette(landNumber);
    int index = 0;
    for (size_t g = 0; g < groups.size(); ++g)
        for (int cell : groups[g]) {
            std::vector<Vec2> poly;
            for (const PixelPoint& p : L.tiling.polygon(L.cells[size_t(cell)].key))
                poly.push_back({float(lay.originX + offX + p.x) * k, float(lay.originY + offY + p.y) * k});
            int colourIndex = pieceOf.empty() ? int(g) : pieceOf[size_t(index)];
            Col col = pal.stones[size_t(colourIndex % 6)];
            fillPolygon(c, poly, scale(col, 0.75f + 0.25f * float((colourIndex / 6) % 2)));
            for (size_t i = 0; i < poly.size(); ++i)  // a thin grout line between cells
                strokeLine(c, poly[i], poly[(i + 1) % poly.size()], 0.7f, rgb(0x15171B), 0.7f);
            ++index;
        }
    return preview(name, c);
}

}  // namespace

std::vector<PreviewImage> contactSheetPanels() {
    std::vector<PreviewImage> out;
    for (int n = 1; n <= 3; ++n) out.push_back(landSheet(n));
    for (const FormationPlan& p : formationPlans()) {
        char name[40];
        std::snprintf(name, sizeof name, "board%s%02d", p.mode == 0 ? "Traditional" : p.mode == 2 ? "Revealer" : "Strategery", p.level);
        out.push_back(boardThumb(name, p.land, p.groups, {}, p.offsetX, p.offsetY));
    }
    for (const PuzzlePlan& p : puzzlePlans()) {
        // Colour the cells by the piece that covers them in the solution.
        std::vector<int> pieceOf;
        for (int cell : p.cells) {
            int which = 0;
            for (size_t i = 0; i < p.pieces.size(); ++i)
                for (int pc : p.pieces[i].cells)
                    if (pc == cell) which = int(i);
            pieceOf.push_back(which);
        }
        char name[40];
        std::snprintf(name, sizeof name, "boardEnigma%02d", p.level);
        out.push_back(boardThumb(name, p.land, {p.cells}, pieceOf, p.levelOffsetX + p.puzzleX, p.levelOffsetY + p.puzzleY));
    }
    return out;
}

std::vector<GeneratedItem> generateLevelData() {
    std::vector<GeneratedItem> all;
    for (auto* part : {generateLandTables, generateLandImages, generateFormations, generatePuzzles, generateLevelOffsets})
        for (GeneratedItem& item : part()) all.push_back(std::move(item));
    return all;
}

std::vector<GeneratedItem> generateAll() {
    std::vector<GeneratedItem> all;
    for (auto* part : {generateLandTables, generateLandImages, generateFormations, generatePuzzles, generateCoverPictures,
                       generateLevelOffsets, generateBackgrounds, generateTrayImages})
        for (GeneratedItem& item : part()) all.push_back(std::move(item));
    return all;
}

}  // namespace contentgen::levels
