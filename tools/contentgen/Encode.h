#pragma once
// Image file writers for the archive: PNG (libpng), JPEG (libjpeg-turbo) and GIF (giflib), all
// into memory and byte-identical between runs (no time stamps, fixed settings).
#include <cstdint>  // bytes
#include <vector>   // output

#include "tools/contentgen/Paint.h"  // Image

namespace cg {

// 8-bit RGBA PNG; the colour of fully transparent pixels is kept as the picture has it.
std::vector<uint8_t> encodePng(const Image& img);
// 8-bit RGB PNG (the picture's alpha is dropped).
std::vector<uint8_t> encodePngRgb(const Image& img);
// A PNG of exact 0xAARRGGBB words (lossless data such as the glyph table).
std::vector<uint8_t> encodePngWords(const std::vector<uint32_t>& argb, int w, int h);
// Baseline colour JPEG (3 components) of the picture over black; quality 1..100.
std::vector<uint8_t> encodeJpeg(const Image& img, int quality);
// GIF89a with at most 255 colours chosen by median cut; pixels with alpha below one half
// become the one transparent index (only when the picture has such pixels).
std::vector<uint8_t> encodeGif(const Image& img);

}  // namespace cg
