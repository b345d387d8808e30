#pragma once
// How a fixed-size picture is shown in a window of any size: scaled by one factor in both
// directions so that it fits, centred, with bars on the two sides left over ("letterbox").
// Scaling picks the nearest picture pixel, so whole-number scales stay sharp, and the copy of a
// part of the picture gives exactly the screen pixels a copy of the whole would give there.
#include <cstdint>  // pixels

namespace platform {

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

struct Letterbox {
    int pictureWidth = 0, pictureHeight = 0;
    int outputWidth = 0, outputHeight = 0;
    WindowRect dest;  // where the picture lands on the output
};

// The largest centred rectangle of the picture's aspect inside the output.  When the output is
// a whole multiple of the picture in the limiting direction that multiple is used exactly.
Letterbox computeLetterbox(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);

// The picture pixel under an output pixel (coordinates outside the picture map linearly, so a
// captured pointer beyond the window still moves in picture units).
void outputToPicture(const Letterbox& box, int ox, int oy, int& px, int& py);

// The output pixels whose nearest picture pixel lies in `r` (r cut to the picture first).
WindowRect pictureToOutput(const Letterbox& box, const WindowRect& r);

// Copies the picture pixels of `r` (cut to the picture) to the output pixels
// pictureToOutput(box, r), nearest-pixel scaled.  Output pixels are 32-bit, `outStride` pixels
// apart; `out` is the output's top-left pixel.
void scalePicture(const Letterbox& box, const uint32_t* picture, int pictureStride, const WindowRect& r,
                  uint32_t* out, int outStride);

// Fills the output outside box.dest with `colour`.
void fillBars(const Letterbox& box, uint32_t colour, uint32_t* out, int outStride);

// The part of r inside the picture.
WindowRect clipToPicture(const Letterbox& box, const WindowRect& r);

}  // namespace platform
