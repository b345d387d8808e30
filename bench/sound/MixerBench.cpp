// The mixer's cost as a share of real time: 32 playing channels with linear interpolation,
// beside a bare reference loop that sums the same samples without volume or pitch, and module
// rendering through libopenmpt. The ratios are printed at the end of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sound/Decoder.h"
#include "sound/Mixer.h"
#include "tests/sound/SoundFixtures.h"

namespace {

constexpr int kRate = 22050;
constexpr int kVoices = 32;
constexpr int kFrames = kRate;  // one second of audio per iteration
constexpr int kSampleFrames = 30000;

// Thirty-two different mono sounds.
const std::vector<std::vector<int16_t>>& sounds() {
    static std::vector<std::vector<int16_t>> s = [] {
        std::vector<std::vector<int16_t>> v(kVoices);
        for (int c = 0; c < kVoices; ++c) {
            v[size_t(c)].resize(kSampleFrames);
            for (int i = 0; i < kSampleFrames; ++i)
                v[size_t(c)][size_t(i)] = int16_t(((i * (c + 3) * 37) % 20000) - 10000);
        }
        return v;
    }();
    return s;
}

void setSeconds(benchmark::State& state, double audioSeconds) {
    state.counters["audio_s_per_iter"] = audioSeconds;
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

// What the mixer does minus volume and pitch: sum every channel into an accumulator at the
// same rate, then clamp to 16 bits.
void BM_ReferenceSum(benchmark::State& state) {
    const auto& s = sounds();
    std::vector<int32_t> sum(2 * sound::Mixer::kBlock);
    std::vector<int16_t> out(2 * kFrames);
    size_t pos = 0;
    for (auto _ : state) {
        for (int done = 0; done < kFrames; done += sound::Mixer::kBlock) {
            int n = std::min(sound::Mixer::kBlock, kFrames - done);
            if (pos + size_t(n) > kSampleFrames) pos = 0;
            std::fill(sum.begin(), sum.begin() + 2 * n, 0);
            for (int c = 0; c < kVoices; ++c) {
                const int16_t* src = s[size_t(c)].data() + pos;
                for (int i = 0; i < n; ++i) {
                    int32_t v = src[i];
                    sum[size_t(2 * i)] += v;
                    sum[size_t(2 * i + 1)] += v;
                }
            }
            for (int i = 0; i < 2 * n; ++i)
                out[size_t(2 * done + i)] = int16_t(std::clamp(sum[size_t(i)], -32768, 32767));
            pos += size_t(n);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setSeconds(state, 1.0);
}

void BM_Mixer32Interpolated(benchmark::State& state) {
    const auto& s = sounds();
    sound::Mixer mixer(kRate, kVoices);
    for (int c = 0; c < kVoices; ++c) {
        // Frequencies around the mixing rate, none equal to it: every voice interpolates.
        int hz = 15000 + c * 577;
        mixer.startSample(c, s[size_t(c)].data(), 1, kSampleFrames, true, 0, kSampleFrames, hz,
                          200, false);
    }
    std::vector<int16_t> out(2 * kFrames);
    for (auto _ : state) {
        mixer.render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setSeconds(state, 1.0);
}

void BM_ModuleRender(benchmark::State& state) {
    fixtures::Bytes module = fixtures::s3m(int(state.range(0)));
    auto decoder = sound::openDecoder(sound::Format::Module, module.data(), module.size(), kRate);
    if (!decoder) {
        state.SkipWithError("module did not load");
        return;
    }
    decoder->setRepeat(true);
    std::vector<int16_t> out(2 * kFrames);
    for (auto _ : state) {
        int done = 0;
        while (done < kFrames) {
            int got = decoder->read(out.data() + 2 * done, kFrames - done);
            if (got <= 0) break;
            done += got;
        }
        benchmark::DoNotOptimize(out.data());
    }
    setSeconds(state, 1.0);
}

// Collects each benchmark's CPU time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                cpu[r.benchmark_name()] = r.GetAdjustedCPUTime() * unitSeconds(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;  // seconds of CPU per iteration (one second of audio)

private:
    static double unitSeconds(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond: return 1e-9;
            case benchmark::kMicrosecond: return 1e-6;
            case benchmark::kMillisecond: return 1e-3;
            default: return 1.0;
        }
    }
};

}  // namespace

BENCHMARK(BM_ReferenceSum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer32Interpolated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModuleRender)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& c = reporter.cpu;
    auto share = [](double s) { return 100.0 * s; };  // CPU seconds per audio second, in %
    if (c.count("BM_ReferenceSum") && c.count("BM_Mixer32Interpolated")) {
        double ref = c["BM_ReferenceSum"], mix = c["BM_Mixer32Interpolated"];
        std::printf("\n32 channels at %d Hz, share of one core: mixer %.3f %%, reference %.3f %%\n",
                    kRate, share(mix), share(ref));
        std::printf("mixer / reference = %.2f\n", mix / ref);
        for (const char* m : {"BM_ModuleRender/4", "BM_ModuleRender/16"})
            if (c.count(m))
                std::printf("%s: %.3f %% of one core (%.2f x the reference loop)\n", m,
                            share(c[m]), c[m] / ref);
    }
    benchmark::Shutdown();
    return 0;
}
