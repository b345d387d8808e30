#pragma once
// Software drawing of spans, lines, polygons and text onto 32-bit pixels, kept inside a list of
// clip boxes.  Used by both kinds of graphics; knows nothing of images or windows.
#include <cstddef>  // size_t
#include <cstdint>  // pixels
#include <vector>   // clip boxes, points

namespace platform {
class FontFace;
}

namespace raster {

// A half-open box [x0, x1) x [y0, y1) in surface pixels.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
Box intersect(const Box& a, const Box& b);
// The part of `a` outside `cut`: up to four boxes appended to `out`.
void subtract(const Box& a, const Box& cut, std::vector<Box>& out);

// Pixels to draw on, lent by the graphics for one operation.
struct Surface {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;               // in pixels
    bool transparent = false;     // alpha carries meaning (text blends with it)
    uint32_t* row(int y) const { return pixels + size_t(y) * size_t(stride); }
};

using Clip = std::vector<Box>;  // disjoint boxes inside the surface

// Stores `colour` into x0 <= x < x1 of row y, inside the clip.
void fillSpan(const Surface& s, const Clip& clip, int y, int x0, int x1, uint32_t colour);
// Stores `colour` at (x, y) when inside the clip.
void plot(const Surface& s, const Clip& clip, int x, int y, uint32_t colour);
// Every point of the line from (x1, y1) to (x2, y2), both ends included.
void line(const Surface& s, const Clip& clip, int x1, int y1, int x2, int y2, uint32_t colour);
// Fills the polygon (even-odd rule, pixel centres inside); points in surface pixels.
void fillPolygon(const Surface& s, const Clip& clip, const std::vector<double>& xs,
                 const std::vector<double>& ys, uint32_t colour);

// Draws Windows-1252 text with its baseline start at (x, y), in `colour`, transparent
// background; underlined when the face is.  Returns the pen advance in pixels.
int text(const Surface& s, const Clip& clip, platform::FontFace& face, const char* bytes, int count, int x,
         int y, uint32_t colour);
// The width of the text in pixels (the sum of the glyph advances).
int textWidth(platform::FontFace& face, const char* bytes, int count);

}  // namespace raster
