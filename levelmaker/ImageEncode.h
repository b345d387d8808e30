#pragma once
// Encoders for generated pictures: PNG (8-bit RGBA or RGB) through libpng and baseline JPEG
// (three components) through libjpeg, both into memory with fixed settings.
#include <cstdint>  // uint8_t
#include <vector>   // bytes

namespace levelmaker {

class Canvas;

// RGBA when `withAlpha`, else RGB. Fully transparent pixels are written as 0, 0, 0, 0.
std::vector<uint8_t> encodePng(const Canvas& c, bool withAlpha = true);
// Quality 1..100, 4:2:0 sampling off (full-resolution colour), no metadata.
std::vector<uint8_t> encodeJpeg(const Canvas& c, int quality = 90);

}  // namespace levelmaker
