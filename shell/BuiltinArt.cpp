/*
 * Draws the program's built-in pictures in code as 0xAARRGGBB pixel grids. The pointer is painted
 * from a character mask into a fixed 32 x 32 grid. The icon is a rounded plate with nine bevelled
 * stones, and its layout is scaled from the size it is asked for.
 */
#include "shell/BuiltinArt.h"

#include <algorithm>
#include <cstring>

namespace {

// '#' outline, '.' fill, anything else transparent.  The hot spot is the fingertip.
const char* const kHand[] = {
    "     ##            ",
    "    #..#           ",
    "    #..#           ",
    "    #..#           ",
    "    #..#           ",
    "    #..###         ",
    "    #..#..###      ",
    "    #..#..#..##    ",
    "    #..#..#..#.#   ",
    " ## #..#..#..#..#  ",
    "#..##...........#  ",
    "#...#...........#  ",
    " #..............#  ",
    "  #.............#  ",
    "  #............#   ",
    "   #...........#   ",
    "   #..........#    ",
    "    #.........#    ",
    "    #.........#    ",
    "    ###########    ",
};

BuiltinPicture makePointer() {
    BuiltinPicture p;
    p.width = 32;
    p.height = 32;
    p.hotX = 5;
    p.hotY = 0;
    // Everything that the mask leaves untouched stays 0, which is fully transparent.
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0u);
    const int rows = int(sizeof kHand / sizeof kHand[0]);
    for (int y = 0; y < rows; ++y) {
        const char* row = kHand[y];
        // Each row stops at the end of its string or at the grid's width, whichever comes first.
        for (int x = 0; row[x] && x < p.width; ++x) {
            uint32_t c = row[x] == '#' ? 0xFF000000u : row[x] == '.' ? 0xFFFFFFFFu : 0u;
            p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = c;
        }
    }
    return p;
}

// Each channel is moved by delta and clamped, and the result is always opaque; for example, a
// channel of 240 with +45 becomes 255.
uint32_t shade(uint32_t rgb, int delta) {
    int r = std::clamp(int((rgb >> 16) & 255) + delta, 0, 255);
    int g = std::clamp(int((rgb >> 8) & 255) + delta, 0, 255);
    int b = std::clamp(int(rgb & 255) + delta, 0, 255);
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

}  // namespace

const BuiltinPicture& builtinPointer() {
    // Built on the first call and kept for the rest of the run.
    static const BuiltinPicture pointer = makePointer();
    return pointer;
}

BuiltinPicture builtinIcon(int size) {
    BuiltinPicture p;
    // Sizes below 4 are raised to 4; at 4 the stone cell works out to 0, so only the plate is
    // drawn.
    if (size < 4) size = 4;
    p.width = p.height = size;
    p.pixels.assign(size_t(size) * size_t(size), 0u);
    // A dark rounded plate with a 3 x 3 mosaic of bevelled stones.
    const uint32_t plate = 0x2F3A3C;
    const uint32_t stones[9] = {0xC8502D, 0xE3B341, 0x3C8F6E, 0x3F6FB5, 0xD9D2BF,
                                0xC8502D, 0x8E4FA3, 0x3C8F6E, 0xE3B341};
    const int radius = size / 6;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // dx and dy measure how far a pixel lies beyond the inner square inset by radius; a
            // pixel is painted when that distance is within the radius.
            int dx = std::max({radius - x, x - (size - 1 - radius), 0});
            int dy = std::max({radius - y, y - (size - 1 - radius), 0});
            if (dx * dx + dy * dy > radius * radius) continue;  // the rounded corners stay clear
            p.pixels[size_t(y) * size_t(size) + size_t(x)] = 0xFF000000u | plate;
        }
    }
    const int margin = std::max(1, size / 10);
    const int gap = std::max(1, size / 16);
    // Example at size 32: margin 3, gap 2, cell 7, bevel 1, so the stones span 3 + 21 + 4 = 28
    // pixels.
    const int cell = (size - 2 * margin - 2 * gap) / 3;
    const int bevel = std::max(1, cell / 6);
    for (int i = 0; i < 9; ++i) {
        int x0 = margin + (i % 3) * (cell + gap);
        int y0 = margin + (i / 3) * (cell + gap);
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                int delta = 0;
                if (x < bevel || y < bevel) delta = 45;                    // lit edges
                // Applied after the lit test, so at the two corners where both edges meet, the
                // shading wins.
                if (x >= cell - bevel || y >= cell - bevel) delta = -55;   // shaded edges
                p.pixels[size_t(y0 + y) * size_t(size) + size_t(x0 + x)] = shade(stones[i], delta);
            }
        }
    }
    return p;
}
