#pragma once
// The pictures built into the program rather than the archive: its own mouse pointer (cursor
// resource 104, a pointing hand) and its window icon (resource 102, a small mosaic), drawn by
// the code below when first asked for.
#include <cstdint>  // pixels
#include <vector>   // pixels

struct BuiltinPicture {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;        // for pointers: the pixel that points
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top to bottom
};

// The pointing hand of cursor resource 104.
const BuiltinPicture& builtinPointer();
// The window icon of resource 102 at size x size pixels (32 and 16 are the sizes used).
BuiltinPicture builtinIcon(int size);
