#pragma once
// The look of cells and stones: glazed ceramic stones in each land's palette and engraved
// board cells, plus the Enigma tray images and a small stroked digit font.
#include <string>  // labels

#include "levelmaker/Raster.h"  // Canvas, Col

namespace contentgen::levels {
using namespace ::levelmaker;  // lands, boards, encoders

struct LandPalette {
    Col stones[6];     // stone glazes, far apart from each other (see stoneColourDistance)
    Col grout;         // outline of stones
    Col cellTint;      // dark wash inside empty board cells: dims the picture under the board
    Col cellLine;      // dark rim along the edge of empty board cells
    Col cellLight;     // light outline just inside the rim
    Col glint;         // colour of the specular highlight
};
// How far the wash of an empty cell covers the picture under it (0..1).
constexpr float kCellWash = 0.6f;
const LandPalette& landPalette(int landNumber);

// An empty board cell of fish type `fishType` (1-based): the size of the cell's box,
// transparent outside the cell.
Canvas renderCell(int landNumber, int fishType);
// The same cell covered (Revealer's "b" variant): opaque, hiding the picture beneath.
Canvas renderCoveredCell(int landNumber, int fishType);
// A stone type: the size of the stone's box, its cells glazed and joined, transparent elsewhere.
Canvas renderStone(int landNumber, int type);
// The glaze colour of a stone type (by its rotation cycle).
Col stoneColour(int landNumber, int type);

// Draws `text` (digits only; other characters leave a gap) with its top-left at (x, y), each
// digit `height` pixels high and height * 0.6 wide, with an outline of `outline` px.
void drawDigits(Canvas& c, float x, float y, float height, const std::string& text, const Col& fill, const Col& outlineCol,
                float outline);
// Width drawDigits uses for `count` digits of that height.
float digitsWidth(int count, float height);

}  // namespace contentgen::levels
