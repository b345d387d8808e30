// Our blender, fills and decoders against reference implementations on the same data, in one
// run.  At the end a table gives each ratio: time ours / time reference (below 1 is faster).
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <pixman.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/CpuTimeReporter.h"
#include "core/Ref.h"
#include "gfx/Blend.h"
#include "gfx/FancyHelper.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "gfx/ImageCodec.h"
#include "tests/gfx/GifEncoder.h"

namespace {

// 800 × 600 = 480000 pixels, each 4 bytes, in every buffer below.
constexpr int W = 800, H = 600, N = W * H;

// A picture-like scene: smooth gradients, shapes and a little noise.
uint32_t scene(int x, int y, std::mt19937& rng) {
    // Red follows x and green follows y, both 0..255, and blue is a sine wave in 1..255. Inside
    // the circle of radius 150 around (400, 300), red is inverted and green halved. Every seventh
    // diagonal band of 40-pixel tiles gets blue 40. Only red receives noise of -4..4, then it is
    // clamped; alpha is always 0xFF.
    const double fx = x / double(W), fy = y / double(H);
    int r = int(255 * fx), g = int(255 * fy), b = int(128 + 127 * std::sin(fx * 9 + fy * 5));
    const int dx = x - 400, dy = y - 300;
    if (dx * dx + dy * dy < 150 * 150) { r = 255 - r; g = g / 2; }
    if ((x / 40 + y / 40) % 7 == 0) b = 40;
    r = std::min(255, std::max(0, r + int(rng() % 9) - 4));
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Every input is generated once from a fixed seed, so each run and each contender sees the same
// pixels and the same encoded files.
struct Data {
    std::vector<uint32_t> picture;       // opaque
    std::vector<uint32_t> alphaSource;   // random per-pixel alpha, unpremultiplied
    std::vector<uint32_t> premultiplied; // the same for pixman
    std::vector<uint32_t> background;
    std::vector<uint8_t> gif, png, jpeg;
    Data() {
        std::mt19937 rng(42);
        picture.resize(N);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) picture[size_t(y * W + x)] = scene(x, y, rng);
        alphaSource.resize(N);
        premultiplied.resize(N);
        background.resize(N);
        for (int i = 0; i < N; ++i) {
            const uint32_t a = rng() & 255, c = rng() & 0xFFFFFF;
            alphaSource[size_t(i)] = a << 24 | c;
            // Each channel is scaled by alpha for pixman's premultiplied format: channel 200 at
            // alpha 128 becomes 200 × 128 / 255 = 100.
            const uint32_t r = ((c >> 16) & 255) * a / 255, g = ((c >> 8) & 255) * a / 255, b = (c & 255) * a / 255;
            premultiplied[size_t(i)] = a << 24 | r << 16 | g << 8 | b;
            background[size_t(i)] = 0xFF000000u | (rng() & 0xFFFFFF);
        }
        makeGif();
        makePng();
        makeJpeg();
    }
    void makeGif() {
        gifenc::Spec s;
        s.screenW = s.width = W;
        s.screenH = s.height = H;
        // A 3-3-2 palette: bits 0–2 pick red in steps of 36, bits 3–5 pick green in steps of 36,
        // and bits 6–7 pick blue in steps of 85.
        for (int i = 0; i < 256; ++i) s.palette.push_back(uint32_t((i & 7) * 36) << 16 | uint32_t(((i >> 3) & 7) * 36) << 8 | uint32_t((i >> 6) * 85));
        // Each pixel is quantised to that palette. Red 100, green 200 and blue 50 give 2 | 5 << 3
        // | 0 << 6 = index 42, whose entry is (72, 180, 0).
        for (uint32_t p : picture)
            s.indices.push_back(uint8_t((((p >> 16) & 255) / 36 & 7) | ((((p >> 8) & 255) / 36 & 7) << 3) | (((p & 255) / 85 & 3) << 6)));
        gif = gifenc::encode(s);
    }
    void makePng() {
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        img.width = W;
        img.height = H;
        // On a little-endian machine a 0xAARRGGBB word lies in memory as B, G, R, A, which is
        // PNG_FORMAT_BGRA.
        img.format = PNG_FORMAT_BGRA;
        std::vector<uint32_t> withAlpha = picture;
        // Alpha ramps with the row: row 0 gets 0 and row 599 gets 599 × 255 / 600 = 254, so the
        // decoders must handle alpha.
        for (int i = 0; i < N; ++i) withAlpha[size_t(i)] = (withAlpha[size_t(i)] & 0xFFFFFF) | uint32_t((i / W) * 255 / H) << 24;
        png_alloc_size_t size = 0;
        // The first call with a null buffer only reports the size needed. The second call writes,
        // and the final resize keeps only the bytes actually written.
        png_image_write_to_memory(&img, nullptr, &size, 0, withAlpha.data(), 0, nullptr);
        png.resize(size);
        png_image_write_to_memory(&img, png.data(), &size, 0, withAlpha.data(), 0, nullptr);
        png.resize(size);
    }
    void makeJpeg() {
        jpeg_compress_struct c;
        jpeg_error_mgr err;
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&c, &out, &size);
        c.image_width = W;
        c.image_height = H;
        c.input_components = 4;
        // JCS_EXT_BGRA lets libjpeg-turbo read the 32-bit pixels directly as rows of W × 4 bytes.
        c.in_color_space = JCS_EXT_BGRA;
        // jpeg_set_defaults depends on in_color_space, so it must come after the colour space is
        // set and before the quality.
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 90, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(picture.data() + size_t(c.next_scanline) * W);
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg = std::vector<uint8_t>(out, out + size);
        jpeg_destroy_compress(&c);
        // jpeg_mem_dest allocated the output buffer; it is copied out, then released with free
        // after the compressor is destroyed.
        std::free(out);
    }
};

// Built on the first call; main calls it before the runs, so generation is never timed.
Data& data() {
    static Data d;
    return d;
}

// ---- our blender through GraphicsI::drawImage ----

struct Scene {
    Ref<Image> dst, src;
    Ref<GraphicsI> g;
    // Fills the destination with the opaque random background and the source with the given
    // pixels, N 32-bit words each, and marks the source transparent or not.
    Scene(const std::vector<uint32_t>& source, bool transparent, bool backed) {
        dst = adopt(new Image(W, H, false, backed));
        src = adopt(new Image(W, H, false, backed));
        std::memcpy(dst->pixels(), data().background.data(), size_t(N) * 4);
        std::memcpy(src->pixels(), source.data(), size_t(N) * 4);
        src->setTransparent(transparent);
        g = adopt(dst->getGraphics());
    }
};

// Blends the alpha source over the background at full size in each iteration. level and the three
// multipliers go to setBlend, and mode goes to setDrawMode (0 for the alpha cases and 1 for
// additive in the calls below).
void oursBlend(benchmark::State& st, int level, int r, int gr, int b, int mode) {
    Scene s(data().alphaSource, true, false);
    s.g->getFancy()->setBlend(level, r, gr, b);
    s.g->setDrawMode(mode);
    for (auto _ : st) {
        s.g->drawImage(s.src.get(), 0, 0);
        // Keeps the writes to the destination from being optimised away.
        benchmark::ClobberMemory();
    }
}

void BM_ours_opaque_copy(benchmark::State& st) {
    // An opaque source, paired with a plain memcpy in the table at the end.
    Scene s(data().picture, false, true);
    for (auto _ : st) {
        s.g->drawImage(s.src.get(), 0, 0);
        benchmark::ClobberMemory();
    }
}
void BM_ours_alpha_level128(benchmark::State& st) { oursBlend(st, 128, 128, 128, 128, 0); }
void BM_ours_alpha_level64(benchmark::State& st) { oursBlend(st, 64, 128, 128, 128, 0); }
void BM_ours_multipliers(benchmark::State& st) { oursBlend(st, 128, 200, 100, 64, 0); }
void BM_ours_additive(benchmark::State& st) { oursBlend(st, 128, 128, 128, 128, 1); }

void BM_ours_fillRect(benchmark::State& st) {
    Scene s(data().picture, false, false);
    // Fills the whole destination with one opaque colour; its reference is memset writing the same
    // 4 × N bytes.
    s.g->setColor(0xFF336699u);
    for (auto _ : st) {
        s.g->fillRect(0, 0, W, H);
        benchmark::ClobberMemory();
    }
}

// ---- references ----

void BM_ref_memcpy(benchmark::State& st) {
    std::vector<uint32_t> dst(data().background), src(data().picture);
    for (auto _ : st) {
        std::memcpy(dst.data(), src.data(), size_t(N) * 4);
        benchmark::ClobberMemory();
    }
}

void BM_ref_memset(benchmark::State& st) {
    std::vector<uint32_t> dst(data().background);
    for (auto _ : st) {
        std::memset(dst.data(), 0x33, size_t(N) * 4);
        benchmark::ClobberMemory();
    }
}

// pixman_image_create_bits wraps the vectors with a stride of W × 4 bytes. The source is the
// premultiplied copy because a8r8g8b8 is premultiplied. halfMask adds a solid mask of 0x8000 in
// every channel, about 50 %.
void pixmanRun(benchmark::State& st, pixman_op_t op, bool halfMask) {
    std::vector<uint32_t> dst(data().background), src(data().premultiplied);
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, src.data(), W * 4);
    pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, dst.data(), W * 4);
    pixman_color_t half = {0x8000, 0x8000, 0x8000, 0x8000};
    pixman_image_t* mask = halfMask ? pixman_image_create_solid_fill(&half) : nullptr;
    for (auto _ : st) {
        pixman_image_composite32(op, ps, mask, pd, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    // The images are released after the loop; the vectors they wrap outlive them.
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
}
void BM_ref_pixman_over(benchmark::State& st) { pixmanRun(st, PIXMAN_OP_OVER, false); }
void BM_ref_pixman_over_mask50(benchmark::State& st) { pixmanRun(st, PIXMAN_OP_OVER, true); }
void BM_ref_pixman_add(benchmark::State& st) { pixmanRun(st, PIXMAN_OP_ADD, false); }

// ---- decoders ----

void BM_ours_gif(benchmark::State& st) {
    for (auto _ : st) {
        codec::Decoded d;
        benchmark::DoNotOptimize(codec::decode(data().gif.data(), data().gif.size(), d));
    }
}

// A byte range with a read position, shared by the giflib and libpng readers.
struct MemReader {
    const uint8_t* p;
    size_t n, pos;
};
int gifRead(GifFileType* f, GifByteType* buf, int len) {
    auto* m = static_cast<MemReader*>(f->UserData);
    // Reads at most what remains and returns the count: with n 1000, pos 990 and len 20 it copies
    // 10.
    const size_t k = std::min(size_t(len), m->n - m->pos);
    std::memcpy(buf, m->p + m->pos, k);
    m->pos += k;
    return int(k);
}

// giflib reading the first image line by line, then the palette look-up to 32-bit pixels.
void BM_ref_giflib(benchmark::State& st) {
    std::vector<uint8_t> line(W);
    for (auto _ : st) {
        MemReader m{data().gif.data(), data().gif.size(), 0};
        int err = 0;
        GifFileType* f = DGifOpen(&m, gifRead, &err);
        std::vector<uint32_t> out(size_t(f->SWidth) * size_t(f->SHeight));
        GifRecordType type;
        bool done = false;
        while (!done && DGifGetRecordType(f, &type) == GIF_OK) {
            if (type == IMAGE_DESC_RECORD_TYPE) {
                DGifGetImageDesc(f);
                // The image's local colour map wins over the global one; unused table entries stay
                // 0.
                const ColorMapObject* cm = f->Image.ColorMap ? f->Image.ColorMap : f->SColorMap;
                uint32_t table[256] = {};
                for (int i = 0; i < cm->ColorCount; ++i)
                    table[i] = 0xFF000000u | uint32_t(cm->Colors[i].Red) << 16 | uint32_t(cm->Colors[i].Green) << 8 | cm->Colors[i].Blue;
                for (int y = 0; y < f->Image.Height; ++y) {
                    DGifGetLine(f, line.data(), f->Image.Width);
                    uint32_t* row = out.data() + size_t(y) * size_t(f->SWidth);
                    for (int x = 0; x < f->Image.Width; ++x) row[x] = table[line[size_t(x)]];
                }
                // Only the first image is decoded.
                done = true;
            } else if (type == EXTENSION_RECORD_TYPE) {
                int code;
                GifByteType* ext;
                // Extensions are skipped by reading their sub-blocks until giflib returns null.
                DGifGetExtension(f, &code, &ext);
                while (ext) DGifGetExtensionNext(f, &ext);
            } else {
                // The terminator or any other record ends the read.
                break;
            }
        }
        DGifCloseFile(f, &err);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ours_png(benchmark::State& st) {
    for (auto _ : st) {
        codec::Decoded d;
        benchmark::DoNotOptimize(codec::decode(data().png.data(), data().png.size(), d));
    }
}

void pngRead(png_structp p, png_bytep out, png_size_t len) {
    auto* m = static_cast<MemReader*>(png_get_io_ptr(p));
    std::memcpy(out, m->p + m->pos, len);
    m->pos += len;
}

// libpng with the same transforms, straight into a pixel buffer.
void BM_ref_libpng(benchmark::State& st) {
    for (auto _ : st) {
        MemReader m{data().png.data(), data().png.size(), 0};
        png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(p);
        png_set_read_fn(p, &m, pngRead);
        png_read_info(p, info);
        // Stripping 16-bit channels, expanding palettes and swapping to BGR makes rows come out as
        // 8-bit BGRA, one 32-bit output word per pixel. The PNG written above already has alpha,
        // so each row is W × 4 bytes.
        png_set_strip_16(p);
        png_set_palette_to_rgb(p);
        png_set_bgr(p);
        // png_read_update_info must follow the transforms so that the image info reflects them.
        png_read_update_info(p, info);
        const png_uint_32 w = png_get_image_width(p, info), h = png_get_image_height(p, info);
        std::vector<uint32_t> out(size_t(w) * h);
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(out.data() + size_t(y) * w);
        png_read_image(p, rows.data());
        png_read_end(p, nullptr);
        png_destroy_read_struct(&p, &info, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ours_jpeg(benchmark::State& st) {
    for (auto _ : st) {
        codec::Decoded d;
        benchmark::DoNotOptimize(codec::decode(data().jpeg.data(), data().jpeg.size(), d));
    }
}

// libjpeg-turbo straight to BGRA.
void BM_ref_libjpeg(benchmark::State& st) {
    for (auto _ : st) {
        jpeg_decompress_struct c;
        jpeg_error_mgr err;
        c.err = jpeg_std_error(&err);
        jpeg_create_decompress(&c);
        jpeg_mem_src(&c, data().jpeg.data(), static_cast<unsigned long>(data().jpeg.size()));
        jpeg_read_header(&c, TRUE);
        // The output colour space must be chosen between jpeg_read_header and
        // jpeg_start_decompress; BGRA gives 4 bytes per pixel, one output word.
        c.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&c);
        std::vector<uint32_t> out(size_t(c.output_width) * c.output_height);
        while (c.output_scanline < c.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(out.data() + size_t(c.output_scanline) * c.output_width);
            jpeg_read_scanlines(&c, &row, 1);
        }
        jpeg_finish_decompress(&c);
        jpeg_destroy_decompress(&c);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

// Each reference is registered just before its counterpart.
BENCHMARK(BM_ref_memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_opaque_copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ref_pixman_over)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_alpha_level128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ref_pixman_over_mask50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_alpha_level64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_multipliers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ref_pixman_add)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_additive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ref_memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_fillRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ref_giflib)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_gif)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ref_libpng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_png)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ref_libjpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_jpeg)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    data();
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Row {
        const char* ours;
        const char* ref;
        double goal;
    };
    // Each row pairs one of ours with its reference and a goal for time ours / time reference.
    const Row rows[] = {
        {"BM_ours_opaque_copy", "BM_ref_memcpy", 1.1},
        {"BM_ours_alpha_level128", "BM_ref_pixman_over", 1.0},
        {"BM_ours_alpha_level64", "BM_ref_pixman_over_mask50", 1.0},
        {"BM_ours_multipliers", "BM_ref_pixman_over", 2.0},
        {"BM_ours_additive", "BM_ref_pixman_add", 4.0},
        {"BM_ours_fillRect", "BM_ref_memset", 1.2},
        {"BM_ours_gif", "BM_ref_giflib", 1.0},
        {"BM_ours_png", "BM_ref_libpng", 1.1},
        {"BM_ours_jpeg", "BM_ref_libjpeg", 1.1},
    };
    // Reports which inner-loop variant blend::activeIsa chose; anything other than AVX2 is printed
    // as SSE2.
    std::printf("\nblender inner loops: %s\n", blend::activeIsa() == blend::Isa::Avx2 ? "AVX2" : "SSE2");
    std::printf("%-26s %-28s %8s %6s\n", "ours", "reference", "ratio", "goal");
    for (const Row& r : rows) {
        auto a = reporter.seconds.find(r.ours), b = reporter.seconds.find(r.ref);
        // Pairs missing from the run, for example filtered out, or a zero reference are skipped,
        // which avoids a division by zero.
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) continue;
        // For example, 0.90 ms ours against 1.00 ms reference gives 0.90, which is ok under goal
        // 1.0; a ratio of 1.30 would print MISSED.
        const double ratio = a->second / b->second;
        std::printf("%-26s %-28s %8.2f %6.1f %s\n", r.ours, r.ref, ratio, r.goal, ratio <= r.goal ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
