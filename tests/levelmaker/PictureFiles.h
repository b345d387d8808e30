/*
 * Each encoder walks a Draw function row by row and returns the whole file as bytes in memory. PNG
 * output goes through libpng with a callback that appends to a vector, and JPEG output through
 * libjpeg's memory destination. GIF output comes from gifenc, with any extra animation frames
 * appended by hand. If either library reports an error, the code longjmps back to a setjmp that
 * frees the encoder and throws std::runtime_error. Small helpers split a 0xAARRGGBB value into its
 * channels or into one grey level.
 */
#pragma once
// Picture files in the forms players have, written by the tests themselves: PNG of every
// colour type and depth, JPEG in colour, grey, CMYK and progressive, GIF still and animated.
// Pixels come from a drawing function (x, y) -> 0xAARRGGBB.
#include <png.h>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

#include "tests/gfx/GifEncoder.h"

namespace picfiles {

using Draw = std::function<uint32_t(int x, int y)>;

inline int red(uint32_t p) { return int((p >> 16) & 255); }
inline int green(uint32_t p) { return int((p >> 8) & 255); }
inline int blue(uint32_t p) { return int(p & 255); }
// The weights add up to 256, so the shift keeps the result between 0 and 255; pure red gives 255 *
// 77 >> 8 = 76.
inline int greyOf(uint32_t p) { return (red(p) * 77 + green(p) * 150 + blue(p) * 29) >> 8; }

enum class PngForm { Rgb, Rgba, Grey, Palette, Rgb16 };

// libpng calls this with each piece of output, and the io pointer is the vector passed to
// png_set_write_fn.
inline void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// There is nothing to flush, because the output is written to memory.
inline void pngFlush(png_structp) {}

// A palette PNG takes its colours from the first 256 distinct ones drawn (later ones map to
// entry 0).
inline std::vector<uint8_t> png(int w, int h, PngForm form, const Draw& draw) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng's error handling longjmps here; the structures are destroyed before the throw.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG writing failed");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // Rgb16 falls through to the RGB colour type and differs only in its bit depth of 16.
    const int type = form == PngForm::Rgba      ? PNG_COLOR_TYPE_RGB_ALPHA
                     : form == PngForm::Grey    ? PNG_COLOR_TYPE_GRAY
                     : form == PngForm::Palette ? PNG_COLOR_TYPE_PALETTE
                                                : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), form == PngForm::Rgb16 ? 16 : 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    std::vector<uint32_t> colours;
    std::vector<uint8_t> rowIndices;
    // The palette is built from distinct colours in drawing order and stops at 256; alpha is
    // dropped.
    if (form == PngForm::Palette) {
        for (int y = 0; y < h && colours.size() < 256; ++y)
            for (int x = 0; x < w && colours.size() < 256; ++x) {
                const uint32_t c = draw(x, y) & 0xFFFFFF;
                if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
            }
        std::vector<png_color> pal;
        for (uint32_t c : colours) pal.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
        png_set_PLTE(png, info, pal.data(), int(pal.size()));
    }
    png_write_info(png, info);
    std::vector<uint8_t> row;
    for (int y = 0; y < h; ++y) {
        row.clear();
        for (int x = 0; x < w; ++x) {
            const uint32_t p = draw(x, y);
            switch (form) {
            case PngForm::Rgb: row.insert(row.end(), {uint8_t(red(p)), uint8_t(green(p)), uint8_t(blue(p))}); break;
            case PngForm::Rgba: row.insert(row.end(), {uint8_t(red(p)), uint8_t(green(p)), uint8_t(blue(p)), uint8_t(p >> 24)}); break;
            case PngForm::Grey: row.push_back(uint8_t(greyOf(p))); break;
            case PngForm::Palette: {
                auto it = std::find(colours.begin(), colours.end(), p & 0xFFFFFF);
                // A colour beyond the first 256 gets index 0.
                row.push_back(uint8_t(it == colours.end() ? 0 : it - colours.begin()));
                break;
            }
            case PngForm::Rgb16:
                // 16-bit PNG samples are big-endian, so the high byte is the 8-bit value; the low
                // byte is c ^ 0x5A, so 0x20 is written as 0x20, 0x7A.
                for (int c : {red(p), green(p), blue(p)}) row.insert(row.end(), {uint8_t(c), uint8_t(c ^ 0x5A)});
                break;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

enum class JpegForm { Colour, Grey, Cmyk, Progressive };

// mgr must stay the first member, so that the jpeg_error_mgr pointer in c->err can be cast back to
// a JpegFail.
struct JpegFail {
    jpeg_error_mgr mgr;
    jmp_buf back;
};
// This replaces error_exit, which must not return, so it jumps back to the setjmp in jpeg.
inline void jpegFail(j_common_ptr c) { longjmp(reinterpret_cast<JpegFail*>(c->err)->back, 1); }

inline std::vector<uint8_t> jpeg(int w, int h, JpegForm form, const Draw& draw, int quality = 85) {
    jpeg_compress_struct c;
    JpegFail err;
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    // jpeg_mem_dest allocates the buffer and stores it here; it is released with std::free on both
    // the success path and the failure path.
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    if (setjmp(err.back)) {
        jpeg_destroy_compress(&c);
        std::free(mem);
        throw std::runtime_error("JPEG writing failed");
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &mem, &memSize);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = form == JpegForm::Grey ? 1 : form == JpegForm::Cmyk ? 4 : 3;
    c.in_color_space = form == JpegForm::Grey ? JCS_GRAYSCALE : form == JpegForm::Cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&c, quality, TRUE);
    if (form == JpegForm::Progressive) jpeg_simple_progression(&c);
    // CMYK files as image programs write them: Adobe's inverted form.
    if (form == JpegForm::Cmyk) c.write_Adobe_marker = TRUE;
    jpeg_start_compress(&c, TRUE);
    // The row is sized for 4 components, the most any form uses.
    std::vector<uint8_t> row(size_t(w) * 4);
    // Each call to jpeg_write_scanlines advances next_scanline, which ends the loop after the last
    // row.
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        size_t k = 0;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = draw(x, y);
            if (form == JpegForm::Grey) {
                row[k++] = uint8_t(greyOf(p));
            } else if (form == JpegForm::Cmyk) {
                // Inverted CMYK with black 255 (none): the colour in the three others.
                row[k++] = uint8_t(red(p));
                row[k++] = uint8_t(green(p));
                row[k++] = uint8_t(blue(p));
                row[k++] = 255;
            } else {
                row[k++] = uint8_t(red(p));
                row[k++] = uint8_t(green(p));
                row[k++] = uint8_t(blue(p));
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The bytes are copied out of the library's buffer before it is freed.
    std::vector<uint8_t> out(mem, mem + memSize);
    std::free(mem);
    return out;
}

// A GIF of up to 256 colours (the first distinct ones drawn); `frames` > 1 adds further frames
// of other colours after the first, as an animation does.
inline std::vector<uint8_t> gif(int w, int h, const Draw& draw, int frames = 1) {
    gifenc::Spec s;
    s.screenW = s.width = w;
    s.screenH = s.height = h;
    // The looping extension is only written for animations.
    s.netscape = frames > 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = draw(x, y) & 0xFFFFFF;
            auto it = std::find(s.palette.begin(), s.palette.end(), c);
            if (it == s.palette.end() && s.palette.size() < 256) {
                s.palette.push_back(c);
                it = s.palette.end() - 1;
            }
            // A colour that arrives after the palette is full gets index 0.
            s.indices.push_back(uint8_t(it == s.palette.end() ? 0 : it - s.palette.begin()));
        }
    while (s.palette.size() < 2) s.palette.push_back(0);
    std::vector<uint8_t> out = gifenc::encode(s);
    for (int f = 1; f < frames; ++f) {
        // The next frame: every index shifted, with a delay before it.
        out.pop_back();  // the trailer
        // This is a graphic control extension: block size 4, no flags, a delay of 10 hundredths of
        // a second stored little-endian, then a terminator.
        const uint8_t gce[] = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};
        out.insert(out.end(), gce, gce + sizeof gce);
        // This is an image descriptor at (0, 0) with the full size and flags 0, so the frame has
        // no local colour table and uses the global palette.
        out.push_back(0x2C);
        gifenc::put16(out, 0);
        gifenc::put16(out, 0);
        gifenc::put16(out, w);
        gifenc::put16(out, h);
        out.push_back(0);
        std::vector<uint8_t> shifted = s.indices;
        // Frame f shifts every index by f, wrapping at the palette size; with 4 colours, frame 2
        // turns index 3 into 1.
        for (uint8_t& i : shifted) i = uint8_t((i + f) % s.palette.size());
        const std::vector<uint8_t> data = gifenc::lzw(shifted, s.minCodeSize);
        out.insert(out.end(), data.begin(), data.end());
        // The trailer goes back on after each frame, so the bytes always end as a complete GIF.
        out.push_back(0x3B);
    }
    return out;
}

}  // namespace picfiles
