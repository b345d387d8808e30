/*
 * Turns pictures, or raw 0xAARRGGBB words, into in-memory PNG, JPEG and GIF files using libpng,
 * libjpeg and giflib. The PNG writers unpack each word into interleaved bytes and hand the rows to
 * pngOf, which points libpng at a growing vector. encodeJpeg streams one RGB scanline at a time
 * from the float pixels, through a destination manager that empties a fixed buffer into the output
 * vector. encodeGif builds a palette from the opaque colours by median cut, maps each pixel to its
 * nearest entry or to a trailing transparent index, and writes the indices through giflib's output
 * callback. Library failures surface as std::runtime_error.
 */
#include "tools/contentgen/Encode.h"

#include <png.h>
#include <cstdio>  // jpeglib needs FILE
#include <jpeglib.h>
#include <gif_lib.h>

#include <algorithm>  // sort, min, max
#include <cstring>    // memcpy
#include <stdexcept>  // runtime_error

namespace cg {

namespace {

// libpng output callback: appends each chunk to the vector that pngOf registers as the io pointer.
void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Nothing is buffered outside the vector, so flushing has nothing to do.
void pngFlush(png_structp) {}

// rows must hold h tightly packed rows of w * channels bytes. channels 4 means RGBA, and any other
// value is written as RGB.
std::vector<uint8_t> pngOf(const std::vector<uint8_t>& rows, int w, int h, int channels) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) throw std::runtime_error("libpng cannot start");
    // With no error function given, libpng reports a failure by longjmp back to this point. The
    // structs are freed here and the failure becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // The zlib level is fixed, so the same pixels always give the same bytes.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rows[size_t(y) * size_t(w) * size_t(channels)]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<uint8_t> encodePng(const Image& img) {
    int w = img.width(), h = img.height();
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = img.argb(x, y);
            uint8_t* d = &rows[(size_t(y) * w + x) * 4];
            // 0xAARRGGBB is reordered to R, G, B, A; for example 0x80FF4020 gives bytes FF 40 20
            // 80.
            d[0] = uint8_t(c >> 16);
            d[1] = uint8_t(c >> 8);
            d[2] = uint8_t(c);
            d[3] = uint8_t(c >> 24);
        }
    return pngOf(rows, w, h, 4);
}

// Same unpacking as encodePng, but the alpha byte is skipped and each pixel takes 3 bytes.
std::vector<uint8_t> encodePngRgb(const Image& img) {
    int w = img.width(), h = img.height();
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = img.argb(x, y);
            uint8_t* d = &rows[(size_t(y) * w + x) * 3];
            d[0] = uint8_t(c >> 16);
            d[1] = uint8_t(c >> 8);
            d[2] = uint8_t(c);
        }
    return pngOf(rows, w, h, 3);
}

// At most w * h words are copied. If argb is shorter, the remaining pixels stay zero, which is
// transparent black.
std::vector<uint8_t> encodePngWords(const std::vector<uint32_t>& argb, int w, int h) {
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < argb.size() && i < size_t(w) * size_t(h); ++i) {
        uint32_t c = argb[i];
        rows[i * 4 + 0] = uint8_t(c >> 16);
        rows[i * 4 + 1] = uint8_t(c >> 8);
        rows[i * 4 + 2] = uint8_t(c);
        rows[i * 4 + 3] = uint8_t(c >> 24);
    }
    return pngOf(rows, w, h, 4);
}

namespace {

// mgr must stay the first member: libjpeg keeps only &mgr in c->dest, and the callbacks cast that
// pointer back to the whole JpegSink.
struct JpegSink {
    jpeg_destination_mgr mgr;
    std::vector<uint8_t>* out;
    uint8_t buf[16384];
};

void jpegInit(j_compress_ptr c) {
    auto* s = reinterpret_cast<JpegSink*>(c->dest);
    s->mgr.next_output_byte = s->buf;
    s->mgr.free_in_buffer = sizeof s->buf;
}
// Called when the buffer is full. All 16384 bytes are appended, and TRUE tells libjpeg it may
// carry on without suspending.
boolean jpegEmpty(j_compress_ptr c) {
    auto* s = reinterpret_cast<JpegSink*>(c->dest);
    s->out->insert(s->out->end(), s->buf, s->buf + sizeof s->buf);
    s->mgr.next_output_byte = s->buf;
    s->mgr.free_in_buffer = sizeof s->buf;
    return TRUE;
}
// Only the used part is flushed; for example, 1000 bytes still free appends 15384.
void jpegTerm(j_compress_ptr c) {
    auto* s = reinterpret_cast<JpegSink*>(c->dest);
    s->out->insert(s->out->end(), s->buf, s->buf + (sizeof s->buf - s->mgr.free_in_buffer));
}
// Replaces libjpeg's default error exit with an exception that reaches encodeJpeg's caller.
[[noreturn]] void jpegError(j_common_ptr) { throw std::runtime_error("libjpeg failed"); }

}  // namespace

std::vector<uint8_t> encodeJpeg(const Image& img, int quality) {
    std::vector<uint8_t> out;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it.
    c.err = jpeg_std_error(&err);
    err.error_exit = jpegError;
    jpeg_create_compress(&c);
    JpegSink sink;
    sink.out = &out;
    sink.mgr.init_destination = jpegInit;
    sink.mgr.empty_output_buffer = jpegEmpty;
    sink.mgr.term_destination = jpegTerm;
    c.dest = &sink.mgr;
    c.image_width = JDIMENSION(img.width());
    c.image_height = JDIMENSION(img.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    // The TRUE argument (force_baseline) keeps the quantisation values within baseline limits.
    jpeg_set_quality(&c, quality, TRUE);
    // Per-image Huffman tables and the integer slow DCT are set explicitly, so the output does not
    // depend on library defaults.
    c.optimize_coding = TRUE;
    c.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(img.width()) * 3);
    // libjpeg advances next_scanline once for each row written, which ends the loop after the last
    // row.
    while (c.next_scanline < c.image_height) {
        int y = int(c.next_scanline);
        for (int x = 0; x < img.width(); ++x) {
            const float* p = img.px(x, y);  // premultiplied: over black as it stands
            for (int k = 0; k < 3; ++k) {
                // Each channel is clamped to 0..1 and then rounded; 0.5 gives 0.5 * 255 + 0.5 =
                // 128.
                float v = std::min(1.0f, std::max(0.0f, p[k]));
                row[size_t(x) * 3 + size_t(k)] = uint8_t(v * 255.0f + 0.5f);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return out;
}

namespace {

struct Box {
    std::vector<uint32_t> colours;  // 0xRRGGBB, with repeats (weights)
};

// k 0, 1 and 2 select red, green and blue; for example channel(0x123456, 1) is 0x34.
int channel(uint32_t c, int k) { return int((c >> (16 - 8 * k)) & 255); }

// Median cut over the opaque colours: repeatedly splits the box with the widest channel range.
std::vector<uint32_t> medianCut(std::vector<uint32_t> colours, int maxColours) {
    // Starts with one box holding every colour. Each round splits the box and channel with the
    // strictly largest range, among boxes with at least two entries; on ties the first one found
    // wins. The loop stops at maxColours boxes, or when no box has a range above 0, so a box of
    // identical colours is never split.
    std::vector<Box> boxes(1);
    boxes[0].colours = std::move(colours);
    while (int(boxes.size()) < maxColours) {
        int best = -1, bestRange = 0, bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            for (int k = 0; k < 3; ++k) {
                int lo = 255, hi = 0;
                for (uint32_t c : boxes[i].colours) {
                    lo = std::min(lo, channel(c, k));
                    hi = std::max(hi, channel(c, k));
                }
                if (hi - lo > bestRange) {
                    bestRange = hi - lo;
                    best = int(i);
                    bestChannel = k;
                }
            }
        }
        if (best < 0) break;
        auto& v = boxes[size_t(best)].colours;
        // The stable sort keeps equal keys in input order, so the split is the same on every run.
        // A box of 5 keeps 2 entries and the new box takes 3.
        std::stable_sort(v.begin(), v.end(),
                         [&](uint32_t a, uint32_t b) { return channel(a, bestChannel) < channel(b, bestChannel); });
        size_t mid = v.size() / 2;
        Box other;
        other.colours.assign(v.begin() + long(mid), v.end());
        v.resize(mid);
        boxes.push_back(std::move(other));
    }
    std::vector<uint32_t> palette;
    // Each non-empty box gives one entry: the rounded mean of each channel, weighted by repeats.
    // For example, reds 10 and 13 give (23 + 1) / 2 = 12.
    for (auto& b : boxes) {
        if (b.colours.empty()) continue;
        uint64_t s[3] = {0, 0, 0};
        for (uint32_t c : b.colours)
            for (int k = 0; k < 3; ++k) s[k] += uint64_t(channel(c, k));
        uint64_t n = b.colours.size();
        palette.push_back(uint32_t(((s[0] + n / 2) / n) << 16 | ((s[1] + n / 2) / n) << 8 | ((s[2] + n / 2) / n)));
    }
    return palette;
}

// giflib output callback. Returning n reports every byte as taken.
int gifWrite(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

}  // namespace

std::vector<uint8_t> encodeGif(const Image& img) {
    int w = img.width(), h = img.height();
    std::vector<uint32_t> argb(size_t(w) * size_t(h));
    bool anyClear = false;
    std::vector<uint32_t> opaque;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = img.argb(x, y);
            argb[size_t(y) * w + x] = c;
            // Alpha below 128 counts as clear. Opaque pixels are stored once each without alpha,
            // so common colours weigh more in the median cut.
            if ((c >> 24) < 128) anyClear = true;
            else opaque.push_back(c & 0xFFFFFF);
        }
    // A fully clear picture still needs one palette colour, so black is used.
    if (opaque.empty()) opaque.push_back(0);
    // When clear pixels exist, 255 leaves room for the transparent slot appended at the end.
    std::vector<uint32_t> palette = medianCut(opaque, anyClear ? 255 : 256);
    int transparent = anyClear ? int(palette.size()) : -1;
    if (anyClear) palette.push_back(0);
    // bits is the smallest value, at least 1, with 2^bits entries covering the palette; 5 colours
    // give bits = 3 and an 8-entry map.
    int bits = 1;
    while ((1 << bits) < int(palette.size())) ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    for (int i = 0; i < (1 << bits); ++i) {
        // Map entries past the palette are filled with black.
        uint32_t c = i < int(palette.size()) ? palette[size_t(i)] : 0;
        map->Colors[i].Red = GifByteType(c >> 16);
        map->Colors[i].Green = GifByteType(c >> 8);
        map->Colors[i].Blue = GifByteType(c);
    }
    // Nearest palette entry per pixel.
    std::vector<GifByteType> indices(argb.size());
    for (size_t i = 0; i < argb.size(); ++i) {
        uint32_t c = argb[i];
        if ((c >> 24) < 128) {
            indices[i] = GifByteType(transparent);
            continue;
        }
        c &= 0xFFFFFF;
        // Linear search on squared RGB distance. Ties keep the lowest index, and n leaves out the
        // transparent slot.
        int best = 0;
        long bestD = -1;
        int n = int(palette.size()) - (anyClear ? 1 : 0);
        for (int k = 0; k < n; ++k) {
            long d = 0;
            for (int ch = 0; ch < 3; ++ch) {
                long e = long(channel(c, ch)) - long(channel(palette[size_t(k)], ch));
                d += e * e;
            }
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = k;
            }
        }
        indices[i] = GifByteType(best);
    }
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &err);
    if (!gif) throw std::runtime_error("giflib cannot start");
    // GIF89a is needed for the graphics control extension written below.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK;
    if (ok && transparent >= 0) {
        // Graphics control block: flags 1 marks a transparent colour, the delay is 0, and the last
        // byte is the transparent index.
        GifByteType gce[4] = {1, 0, 0, GifByteType(transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    // Writing stops at the first line that fails.
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, &indices[size_t(y) * w], w) == GIF_OK;
    // The file is closed and the map freed before any throw, on both success and failure.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("giflib failed");
    return out;
}

}  // namespace cg
