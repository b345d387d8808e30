#pragma once
#include <cstddef>   // size_t
#include <cstdint>   // pixel words, bytes
#include <memory>    // owned pixel arrays

// Decoding of GIF, PNG and JPEG data held whole in memory into 32-bit pixels 0xAARRGGBB, rows
// top to bottom, stride width.  Every function here takes any byte sequence: it either yields a
// decoded picture or fails, without reading or writing out of bounds and without allocating
// more than the caps below allow.  Thread-safe: a decode keeps all its state to itself.
namespace codec {

// Pictures beyond these sizes are refused before anything is allocated for them.
constexpr int kMaxSide = 16384;                          // pixels, each dimension
constexpr uint64_t kMaxPixels = (256ull << 20) / 4;      // 256 MiB of 32-bit pixels

struct Decoded {
    int width = 0, height = 0;
    bool hasTransparency = false;          // the alpha channel carries meaning
    std::unique_ptr<uint32_t[]> pixels;    // width * height words, or null on failure
};

// True when width x height is within the caps (both at least 1).
inline bool sizeAllowed(uint64_t width, uint64_t height) {
    return width >= 1 && height >= 1 && width <= uint64_t(kMaxSide) && height <= uint64_t(kMaxSide) &&
           width * height <= kMaxPixels;
}

// Allocates width * height words without throwing; null when refused or out of memory.
std::unique_ptr<uint32_t[]> allocPixels(int width, int height);

// The first image of a GIF87a/GIF89a stream, as the whole logical screen.  Transparency comes
// from a graphic control extension before the image.
bool decodeGif(const uint8_t* data, size_t size, Decoded& out);
// A PNG through libpng: 16-bit channels stripped, palettes, low-bit grey and tRNS expanded.
bool decodePng(const uint8_t* data, size_t size, Decoded& out);
// A JPEG through libjpeg: colour, greyscale (grey pixels) and CMYK/YCCK files; always opaque.
bool decodeJpeg(const uint8_t* data, size_t size, Decoded& out);
// Limits and scaling of a JPEG decode (0: none).  A large picture that is only shown small is
// decoded at the smallest of libjpeg's scales 1/8, 1/4, 1/2 that keeps it at least minWidth x
// minHeight; a file of more than maxPixels, or whose decoding needs more than maxWorkBytes for
// whole-image buffers (progressive files), fails.
struct JpegScaling {
    int minWidth = 0, minHeight = 0;
    uint64_t maxPixels = 0;
    size_t maxWorkBytes = 0;
};
bool decodeJpegScaled(const uint8_t* data, size_t size, const JpegScaling& scaling, Decoded& out);

// Picks the decoder from the first bytes ("GIF87a"/"GIF89a", the PNG signature, else JPEG).
// Fewer than 7 bytes never decode.  On failure `out` is left empty.
bool decode(const uint8_t* data, size_t size, Decoded& out);

}  // namespace codec
