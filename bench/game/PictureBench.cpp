// A player's 12-megapixel photo made into a level of each timed mode (decode, background,
// land, board and the checker's proof over the game's archive) against decoding the same photo
// alone, in the same process. At the end: the ratio and the absolute time per level (goal: at
// most 2 s). CPU time, so that other work on a shared machine disturbs the figures less.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/CpuTimeReporter.h"
#include "gfx/ImageCodec.h"
#include "levelmaker/ImageEncode.h"
#include "levelmaker/LevelCheck.h"
#include "levelmaker/PictureLevel.h"

namespace {

// A 4000 x 3000 photograph's worth of detail: smooth light, fractal texture at every scale and
// a few sharp edges, written as a camera would (JPEG, quality 92, full-resolution colour).
const std::vector<uint8_t>& photo() {
    // Built once, on first use; main calls photo() before the runs, so no benchmark pays for
    // generating and encoding it.
    static const std::vector<uint8_t> bytes = [] {
        const int w = 4000, h = 3000;
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        // A fixed seed and a linear congruential step give the same photo on every run. The top 8
        // bits minus 128 give a value in -128..127.
        uint32_t seed = 12345;
        auto rnd = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return int(seed >> 24) - 128;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double u = double(x) / w, v = double(y) / h;
                const double hill = 0.6 + 0.1 * std::sin(u * 7.0) + 0.03 * std::sin(u * 41.0);
                const double tex = 18 * std::sin(x * 0.21 + std::sin(y * 0.05) * 3) * std::sin(y * 0.17 + std::sin(x * 0.03) * 2);
                // Integer division truncates toward zero, so the grain lies in -8..7.
                const int grain = rnd() / 16;
                double r, g, b;
                // Rows above the wavy hill line (hill stays near 0.6, within about ±0.13) get the
                // smooth sky colour, and rows below get the textured ground.
                if (v < hill) {
                    r = 90 + 100 * v;
                    g = 140 + 80 * v;
                    b = 220 - 20 * v;
                } else {
                    r = 70 + tex;
                    g = 120 + tex * 1.2;
                    b = 50 + tex * 0.5;
                }
                // A rectangle from x 1200 to 1800 and y 1350 to 2400 adds sharp edges.
                const bool house = u > 0.3 && u < 0.45 && v > 0.45 && v < 0.8;
                if (house) r = 180 + tex, g = 90 + tex, b = 70;
                // Adds the grain, clamps to 0..255 and rounds.
                auto c = [grain](double s) { return uint8_t(std::lround(std::fmin(255, std::fmax(0, s + grain)))); };
                uint8_t* p = rgb.data() + (size_t(y) * w + size_t(x)) * 3;
                p[0] = c(r);
                p[1] = c(g);
                p[2] = c(b);
            }
        return levelmaker::encodeJpegRgb(rgb.data(), w, h, 92);
    }();
    return bytes;
}

const levelcheck::MemoryItems& archive() {
    static const levelcheck::MemoryItems items = [] {
        levelcheck::MemoryItems m;
        std::string error;
        // On failure the error is printed and an empty item set is returned, so the benchmarks
        // still run.
        if (!levelcheck::loadArchive(TESSELAR_ARCHIVE_FILE, m, error)) std::fprintf(stderr, "picture_bench: %s\n", error.c_str());
        return m;
    }();
    return items;
}

// Decoding alone gives the baseline that every ratio is divided by.
void BM_DecodePhoto(benchmark::State& state) {
    const std::vector<uint8_t>& b = photo();
    for (auto _ : state) {
        codec::Decoded d;
        if (!codec::decode(b.data(), b.size(), d)) state.SkipWithError("the photo does not decode");
        benchmark::DoNotOptimize(d.pixels.get());
    }
}

void BM_DecodeForLevel(benchmark::State& state) {
    const std::vector<uint8_t>& b = photo();
    for (auto _ : state) {
        levelmaker::Picture p;
        std::string message;
        if (!levelmaker::decodePlayerPicture(b.data(), b.size(), p, message)) state.SkipWithError(message.c_str());
        benchmark::DoNotOptimize(p.pixels.data());
    }
}

void BM_PhotoToLevel(benchmark::State& state) {
    const std::vector<uint8_t>& b = photo();
    // range(0) is the mode, taken from the 0, 2 and 3 registered below.
    const int mode = int(state.range(0));
    for (auto _ : state) {
        levelmaker::Picture p;
        std::string message;
        if (!levelmaker::decodePlayerPicture(b.data(), b.size(), p, message)) state.SkipWithError(message.c_str());
        const levelmaker::Picture bg = levelmaker::backgroundOf(p);
        levelmaker::PictureLevel level;
        if (!levelmaker::makePictureLevel(bg, mode, archive(), level, message)) state.SkipWithError(message.c_str());
        // The counters show the cell and land counts of the last iteration.
        state.counters["cells"] = level.cells;
        state.counters["land"] = level.land;
    }
}

}  // namespace

BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeForLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoToLevel)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds both statics before any timing starts.
    photo();
    archive();
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto decode = reporter.seconds.find("BM_DecodePhoto");
    std::printf("\n12-megapixel photo (%zu bytes of JPEG) to a proven level, against decoding it alone:\n", photo().size());
    std::printf("%-22s %10s %8s %6s\n", "", "seconds", "ratio", "goal");
    for (const char* name : {"BM_PhotoToLevel/0", "BM_PhotoToLevel/2", "BM_PhotoToLevel/3", "BM_DecodeForLevel"}) {
        const auto it = reporter.seconds.find(name);
        // A row missing from the run, or a missing or zero baseline, is skipped, which also avoids
        // dividing by zero.
        if (it == reporter.seconds.end() || decode == reporter.seconds.end() || decode->second <= 0) continue;
        // Only the mode rows carry the 2 s goal: BM_PhotoToLevel/2 matches "Level/" but
        // BM_DecodeForLevel does not. For example, 1.2 s against a 0.3 s decode prints ratio 4.00
        // and ok.
        const bool level = std::string(name).find("Level/") != std::string::npos;
        std::printf("%-22s %10.3f %8.2f %6s %s\n", name, it->second, it->second / decode->second, level ? "2 s" : "",
                    level ? (it->second <= 2.0 ? "ok" : "MISSED") : "");
    }
    benchmark::Shutdown();
    return 0;
}
