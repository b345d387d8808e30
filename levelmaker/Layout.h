#pragma once
// The screen layout the boards are planned for.

namespace levelmaker {

// The canvas parameters the boards are laid out for (the "<data>" numbers of "datfile" must
// agree): board origin, the Strategery loss line and right edge, the snap distance and the
// top and bottom of the board band on screen.
struct BoardLayout {
    int originX = 20;
    int originY = 48;
    int lossLineX = 160;
    int rightEdgeX = 780;
    int snapDistance = 16;
    int boardTop = 44;      // below the top strip
    int boardBottom = 410;  // above the queue band
};
const BoardLayout& boardLayout();

}  // namespace levelmaker
