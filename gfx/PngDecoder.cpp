// PNG decoding through libpng, reading from a whole buffer through a read callback.
#include <png.h>      // libpng
#include <csetjmp>    // libpng's error return
#include <cstring>    // memcpy
#include <new>        // nothrow

#include "gfx/ImageCodec.h"

namespace codec {

namespace {

struct Source {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Hands out the next bytes; reading past the end is an error (libpng does not return).
void readCallback(png_structp png, png_bytep dest, png_size_t length) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (length > src->size - src->pos) png_error(png, "read past the end of the data");
    std::memcpy(dest, src->data + src->pos, length);
    src->pos += length;
}

void errorCallback(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warningCallback(png_structp, png_const_charp) {}

// The part that may be left by longjmp: holds no object with a destructor.  `pixels` and
// `rows` are owned by the caller, who frees them whatever happens.
bool decodeInto(png_structp png, png_infop info, Source* src, uint32_t* volatile* pixels,
                png_bytep* volatile* rows, int* width, int* height, int* channels) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, src, readCallback);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, 16u << 20);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!sizeAllowed(w, h)) return false;
    png_set_strip_16(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (trns) png_set_tRNS_to_alpha(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // The channel count after those transforms.
    const int type = png_get_color_type(png, info);
    int ch;
    if (type == PNG_COLOR_TYPE_GRAY) ch = trns ? 2 : 1;
    else if (type == PNG_COLOR_TYPE_GRAY_ALPHA) ch = 2;
    else if (type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_RGB) ch = trns ? 4 : 3;
    else if (type == PNG_COLOR_TYPE_RGB_ALPHA) ch = 4;
    else return false;
    // Every form ends as blue, green, red, alpha: grey is spread over three channels and the
    // missing alpha is filled with 255, so libpng writes the pixels in place.
    if (ch <= 2) png_set_gray_to_rgb(png);
    if (ch == 1 || ch == 3) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4) return false;
    if (png_get_rowbytes(png, info) != size_t(w) * 4) return false;

    *pixels = allocPixels(int(w), int(h)).release();
    if (*pixels == nullptr) return false;
    *rows = new (std::nothrow) png_bytep[h];
    if (*rows == nullptr) return false;
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = reinterpret_cast<png_bytep>(*pixels + size_t(y) * w);
    png_read_image(png, *rows);
    png_read_end(png, nullptr);
    *width = int(w);
    *height = int(h);
    *channels = ch;
    return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, Decoded& out) {
    out = Decoded();
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorCallback, warningCallback);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Source src{data, size, 0};
    uint32_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    int width = 0, height = 0, channels = 0;
    const bool ok = decodeInto(png, info, &src, &pixels, &rows, &width, &height, &channels);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    std::unique_ptr<uint32_t[]> owned(pixels);
    if (!ok) return false;
    out.pixels = std::move(owned);
    out.width = width;
    out.height = height;
    // Grey with alpha keeps its alpha too, so it counts as transparent like four channels.
    out.hasTransparency = channels == 4 || channels == 2;
    return true;
}

}  // namespace codec
