// JPEG decoding through libjpeg(-turbo) from a whole buffer, with an error handler that returns.
#include <cstdio>     // jpeglib.h needs FILE
#include <csetjmp>    // the error return
#include <cstring>    // memcpy

#include <jpeglib.h>  // libjpeg

#include "gfx/ImageCodec.h"

namespace codec {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf back;
};

void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    longjmp(err->back, 1);
}
void outputMessage(j_common_ptr) {}

// Inverted (Adobe) CMYK to a pixel.
inline uint32_t fromCmyk(const uint8_t* p) {
    const uint32_t k = p[3];
    const uint32_t r = p[0] * k / 255, g = p[1] * k / 255, b = p[2] * k / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The part that may be left by longjmp: holds no object with a destructor.  `pixels` and
// `line` are owned by the caller, who frees them whatever happens.
bool decodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err, const uint8_t* data, size_t size, const JpegScaling& scaling,
                uint32_t* volatile* pixels, uint8_t* volatile* line, int* width, int* height) {
    if (setjmp(err->back)) return false;
    jpeg_create_decompress(cinfo);
    // Bounds the whole-image buffers a progressive or multi-scan file needs: past it libjpeg
    // has no backing store and fails.
    if (scaling.maxWorkBytes > 0) cinfo->mem->max_memory_to_use = long(scaling.maxWorkBytes);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!sizeAllowed(cinfo->image_width, cinfo->image_height)) return false;
    if (scaling.maxPixels > 0 && uint64_t(cinfo->image_width) * cinfo->image_height > scaling.maxPixels) return false;
    // The smallest of libjpeg's scales 1/8, 1/4, 1/2 that keeps the picture at least as large
    // as asked (1/1 when none does).
    for (unsigned denom = 8; denom >= 2; denom /= 2)
        if (scaling.minWidth > 0 && scaling.minHeight > 0 && cinfo->image_width / denom >= unsigned(scaling.minWidth) &&
            cinfo->image_height / denom >= unsigned(scaling.minHeight)) {
            cinfo->scale_num = 1;
            cinfo->scale_denom = denom;
            break;
        }
    // Colour and greyscale files come out as blue, green, red, alpha 255 directly; CMYK files
    // are converted here.
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    const int w = int(cinfo->output_width), h = int(cinfo->output_height);
    if (!sizeAllowed(uint64_t(w), uint64_t(h)) || cinfo->output_components != 4) return false;
    *pixels = allocPixels(w, h).release();
    if (*pixels == nullptr) return false;
    if (cmyk) {
        *line = new (std::nothrow) uint8_t[size_t(w) * 4];
        if (*line == nullptr) return false;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        const size_t y = cinfo->output_scanline;
        uint32_t* row = *pixels + y * size_t(w);
        JSAMPROW target = cmyk ? reinterpret_cast<JSAMPROW>(*line) : reinterpret_cast<JSAMPROW>(row);
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) return false;
        if (cmyk)
            for (int x = 0; x < w; ++x) row[x] = fromCmyk(*line + size_t(x) * 4);
    }
    jpeg_finish_decompress(cinfo);
    *width = w;
    *height = h;
    return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* data, size_t size, Decoded& out) { return decodeJpegScaled(data, size, JpegScaling(), out); }

bool decodeJpegScaled(const uint8_t* data, size_t size, const JpegScaling& scaling, Decoded& out) {
    out = Decoded();
    if (data == nullptr || size < 2) return false;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.output_message = outputMessage;
    uint32_t* volatile pixels = nullptr;
    uint8_t* volatile line = nullptr;
    int width = 0, height = 0;
    const bool ok = decodeInto(&cinfo, &err, data, size, scaling, &pixels, &line, &width, &height);
    jpeg_destroy_decompress(&cinfo);
    delete[] line;
    std::unique_ptr<uint32_t[]> owned(pixels);
    if (!ok) return false;
    out.pixels = std::move(owned);
    out.width = width;
    out.height = height;
    out.hasTransparency = false;
    return true;
}

}  // namespace codec
