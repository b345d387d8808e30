/*
 * Maps a fixed-size picture onto an output surface of any size. computeLetterbox fixes the
 * destination rectangle, and the other functions read only the resulting Letterbox.
 * pictureToOutput finds the output pixels whose nearest picture pixel lies in a rectangle,
 * scalePicture fills exactly those pixels, and fillBars paints everything outside dest. Products
 * of coordinates and sizes are taken in 64 bits so that large outputs cannot overflow int.
 */
#include "platform/WindowScale.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// floor(a / b) for b > 0.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// ceil(a / b) for b > 0.
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

}  // namespace

Letterbox computeLetterbox(int pw, int ph, int ow, int oh) {
    Letterbox box;
    box.pictureWidth = pw;
    box.pictureHeight = ph;
    box.outputWidth = ow;
    box.outputHeight = oh;
    // Any non-positive size leaves dest all zeros. outputToPicture then passes points through
    // unchanged, and pictureToOutput and scalePicture draw nothing.
    if (pw <= 0 || ph <= 0 || ow <= 0 || oh <= 0) return box;
    int w, h;
    // Width-limited when ow/pw <= oh/ph.
    if (int64_t(ow) * ph <= int64_t(oh) * pw) {
        w = ow;
        h = int(int64_t(ow) * ph / pw);
    } else {
        h = oh;
        w = int(int64_t(oh) * pw / ph);
    }
    // Truncation can give 0 for an extreme output: picture 800 x 600 in 1 x 1000 gives h = 600/800
    // = 0, so both sizes are raised to 1.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    // For 800 x 600 in 1920 x 1080, 1920*600 exceeds 1080*800, so h = 1080, w = 1440 and dest is
    // (240, 0, 1440, 1080); an odd leftover puts the extra pixel in the right or bottom bar.
    box.dest.x = (ow - w) / 2;
    box.dest.y = (oh - h) / 2;
    box.dest.width = w;
    box.dest.height = h;
    return box;
}

void outputToPicture(const Letterbox& box, int ox, int oy, int& px, int& py) {
    if (box.dest.width <= 0 || box.dest.height <= 0) {
        px = ox;
        py = oy;
        return;
    }
    // floorDiv keeps points left of or above dest mapping outside the picture: with dest.x 240 and
    // width 1440 for 800 columns, output x 239 gives floor(-800/1440) = -1, not 0.
    px = int(floorDiv(int64_t(ox - box.dest.x) * box.pictureWidth, box.dest.width));
    py = int(floorDiv(int64_t(oy - box.dest.y) * box.pictureHeight, box.dest.height));
}

WindowRect clipToPicture(const Letterbox& box, const WindowRect& r) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.width, box.pictureWidth), y1 = std::min(r.y + r.height, box.pictureHeight);
    WindowRect c;
    if (x1 > x0 && y1 > y0) c = WindowRect{x0, y0, x1 - x0, y1 - y0};
    return c;
}

WindowRect pictureToOutput(const Letterbox& box, const WindowRect& r) {
    WindowRect c = clipToPicture(box, r);
    WindowRect o;
    if (c.empty() || box.dest.empty()) return o;
    // Output column d shows picture column floor(d * pw / dw): the columns of [x0, x1) are
    // those d with ceil(x0 * dw / pw) <= d < ceil(x1 * dw / pw).
    int64_t dx0 = ceilDiv(int64_t(c.x) * box.dest.width, box.pictureWidth);
    // At 1440/800, picture column 0 covers output columns 0 up to ceil(1440/800) = 2, and
    // scalePicture's floor(d*800/1440) gives 0 for d = 0 and 1.
    int64_t dx1 = ceilDiv(int64_t(c.x + c.width) * box.dest.width, box.pictureWidth);
    int64_t dy0 = ceilDiv(int64_t(c.y) * box.dest.height, box.pictureHeight);
    int64_t dy1 = ceilDiv(int64_t(c.y + c.height) * box.dest.height, box.pictureHeight);
    o.x = box.dest.x + int(dx0);
    o.y = box.dest.y + int(dy0);
    o.width = int(dx1 - dx0);
    o.height = int(dy1 - dy0);
    return o;
}

void scalePicture(const Letterbox& box, const uint32_t* picture, int pictureStride, const WindowRect& r,
                  uint32_t* out, int outStride) {
    WindowRect o = pictureToOutput(box, r);
    if (o.empty()) return;
    const int dw = box.dest.width, dh = box.dest.height;
    const int pw = box.pictureWidth, ph = box.pictureHeight;
    // At scale 1 the output rectangle is the picture rectangle shifted by dest, so each row is a
    // straight copy.
    if (dw == pw && dh == ph) {
        for (int y = 0; y < o.height; ++y) {
            const uint32_t* src =
                picture + size_t(o.y - box.dest.y + y) * size_t(pictureStride) + size_t(o.x - box.dest.x);
            std::copy(src, src + o.width, out + size_t(o.y + y) * size_t(outStride) + size_t(o.x));
        }
        return;
    }
    // Source column of every output column of the rectangle, computed once.
    std::vector<int> cols(size_t(o.width));
    for (int i = 0; i < o.width; ++i)
        cols[size_t(i)] = int(int64_t(o.x - box.dest.x + i) * pw / dw);
    // When upscaling, consecutive output rows often sample the same picture row; the finished
    // output row is copied instead of being sampled again.
    int lastSrcRow = -1;
    uint32_t* lastOut = nullptr;
    for (int j = 0; j < o.height; ++j) {
        int sy = int(int64_t(o.y - box.dest.y + j) * ph / dh);
        uint32_t* dst = out + size_t(o.y + j) * size_t(outStride) + size_t(o.x);
        if (sy == lastSrcRow && lastOut) {
            std::copy(lastOut, lastOut + o.width, dst);  // the same picture row again
            continue;
        }
        const uint32_t* src = picture + size_t(sy) * size_t(pictureStride);
        for (int i = 0; i < o.width; ++i) dst[i] = src[cols[size_t(i)]];
        lastSrcRow = sy;
        lastOut = dst;
    }
}

void fillBars(const Letterbox& box, uint32_t colour, uint32_t* out, int outStride) {
    const WindowRect& d = box.dest;
    for (int y = 0; y < box.outputHeight; ++y) {
        uint32_t* row = out + size_t(y) * size_t(outStride);
        // Rows outside dest, or every row when dest is empty, are filled whole; other rows get
        // only their left and right bars, and dest itself is left alone.
        if (y < d.y || y >= d.y + d.height || d.empty()) {
            std::fill(row, row + box.outputWidth, colour);
        } else {
            std::fill(row, row + std::max(0, d.x), colour);
            if (d.x + d.width < box.outputWidth) std::fill(row + d.x + d.width, row + box.outputWidth, colour);
        }
    }
}

}  // namespace platform
