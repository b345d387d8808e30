/*
 * Turns a Canvas or raw RGB rows into PNG or JPEG bytes held in memory. PNG goes through libpng
 * with a write callback that appends each chunk to a byte vector. JPEG goes through libjpeg's
 * memory destination, and the result is copied into a vector afterwards. Both libraries report
 * errors by jumping back to a setjmp in the encoder, which frees the encoder state and throws
 * runtime_error. The Canvas entry points first unpack the picture into packed 8-bit rows, then
 * call the raw-row encoders.
 */
#include "levelmaker/ImageEncode.h"

#include <csetjmp>    // libpng / libjpeg error returns
#include <cstdio>     // FILE for jpeglib.h
#include <cstdlib>    // free
#include <stdexcept>  // runtime_error

#include <jpeglib.h>
#include <png.h>

#include "levelmaker/Raster.h"  // Canvas

namespace levelmaker {

namespace {

// libpng hands each compressed chunk here; the io pointer is the vector given to png_set_write_fn,
// so the chunks arrive in order and are simply appended.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void pngFlush(png_structp) {}

// RGBA rows when `withAlpha`, else RGB.
std::vector<uint8_t> encodePngBytes(const uint8_t* pixels, int width, int height, bool withAlpha) {
    std::vector<uint8_t> out;
    // Bytes per row, for example 760 wide with alpha gives 3040.
    size_t stride = size_t(width) * (withAlpha ? 4 : 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw std::runtime_error("png_create_write_struct failed");
    png_infop info = png_create_info_struct(png);
    // libpng longjmps back here on any later error; info may still be null at this point, so it is
    // only passed when it exists.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level 9 gives the smallest files at the cost of speed.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + size_t(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<uint8_t> encodePng(const Canvas& c, bool withAlpha) {
    std::vector<uint8_t> pixels = withAlpha ? c.rgba8() : c.rgb8();
    return encodePngBytes(pixels.data(), c.width(), c.height(), withAlpha);
}

std::vector<uint8_t> encodePngRgb(const uint8_t* rgb, int width, int height) { return encodePngBytes(rgb, width, height, false); }

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
// Jumps back to the setjmp in encodeJpegRgb instead of returning into libjpeg; the cast works
// because mgr is the first member of JpegError.
void jpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

}  // namespace

std::vector<uint8_t> encodeJpeg(const Canvas& c, int quality) {
    std::vector<uint8_t> pixels = c.rgb8();
    return encodeJpegRgb(pixels.data(), c.width(), c.height(), quality);
}

std::vector<uint8_t> encodeJpegRgb(const uint8_t* rgb, int width, int height, int quality) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    // Declared before setjmp so the failure path can free whatever buffer jpeg_mem_dest has
    // allocated.
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(mem);
        throw std::runtime_error("JPEG encoding failed");
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Must come after in_color_space is set, since the defaults depend on it; the settings that
    // follow override some of them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    // Sampling factor 1 for every component keeps the colour at full resolution.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    size_t stride = size_t(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer from jpeg_mem_dest is malloc'd, so it is copied into the vector and then freed.
    std::vector<uint8_t> out(mem, mem + memSize);
    std::free(mem);
    return out;
}

}  // namespace levelmaker
