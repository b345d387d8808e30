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

// The same from rows of 8-bit red, green, blue (width * 3 bytes a row, top to bottom).
std::vector<uint8_t> encodePngRgb(const uint8_t* rgb, int width, int height);
std::vector<uint8_t> encodeJpegRgb(const uint8_t* rgb, int width, int height, int quality);

}  // namespace levelmaker
