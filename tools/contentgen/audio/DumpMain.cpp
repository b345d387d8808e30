// contentgen_audio_dump FOLDER: writes every generated sound and music item into FOLDER under
// its item name (with ".wav", ".ogg" or ".s3m" added so players recognise it), renders each
// module once through and two seconds past its loop point into "<name>.render.wav" with
// libopenmpt, and prints each item's size, length and peak level.
#include <cmath>                  // log10 for the report
#include <cstdio>                 // printing
#include <fstream>                // writing files
#include <string>
#include <vector>
#include <libopenmpt/libopenmpt.h>  // rendering modules for listening

#include "tools/contentgen/audio/AudioContent.h"
#include "tools/contentgen/audio/Encoders.h"  // WAV writer for the renders

using contentgen::audio::GeneratedItem;

namespace {

// Returns false when the file cannot be opened or fully written.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Anything that is neither RIFF nor Ogg is assumed to be a module.
std::string extensionOf(const std::vector<uint8_t>& b) {
    if (b.size() >= 4 && b[0] == 'R' && b[1] == 'I' && b[2] == 'F' && b[3] == 'F') return ".wav";
    if (b.size() >= 4 && b[0] == 'O' && b[1] == 'g' && b[2] == 'g' && b[3] == 'S') return ".ogg";
    return ".s3m";
}

double dbfs(double v) { return v > 0 ? 20.0 * std::log10(v) : -999.0; }

bool renderModule(const std::string& folder, const GeneratedItem& item) {
    openmpt_module* mod = openmpt_module_create_from_memory2(item.bytes.data(), item.bytes.size(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!mod) {
        std::fprintf(stderr, "%s: libopenmpt cannot load it\n", item.name.c_str());
        return false;
    }
    // A repeat count of -1 makes libopenmpt loop forever, so reading can run past the end. The
    // reported duration is one pass.
    openmpt_module_set_repeat_count(mod, -1);
    double seconds = openmpt_module_get_duration_seconds(mod);
    const int rate = 44100;
    // For example, 64.0 s gives 66 * 44100 = 2,910,600 frames.
    long frames = static_cast<long>((seconds + 2.0) * rate);
    std::vector<float> buf(static_cast<size_t>(frames) * 2);
    long done = 0;
    while (done < frames) {
        long n = frames - done < 4096 ? frames - done : 4096;
        size_t got = openmpt_module_read_interleaved_float_stereo(mod, rate, static_cast<size_t>(n), buf.data() + done * 2);
        // A read returning 0 stops early. `done` then sizes the signals to the frames actually
        // rendered.
        if (got == 0) break;
        done += static_cast<long>(got);
    }
    openmpt_module_destroy(mod);
    contentgen::audio::dsp::Signal l(static_cast<size_t>(done)), r(static_cast<size_t>(done));
    double peak = 0, sum = 0;
    for (long i = 0; i < done; ++i) {
        l[i] = buf[static_cast<size_t>(i) * 2];
        r[i] = buf[static_cast<size_t>(i) * 2 + 1];
        peak = std::fabs(l[i]) > peak ? std::fabs(l[i]) : peak;
        peak = std::fabs(r[i]) > peak ? std::fabs(r[i]) : peak;
        sum += l[i] * l[i] + r[i] * r[i];
    }
    // The RMS is taken over both channels together.
    double rms = done > 0 ? std::sqrt(sum / (2.0 * done)) : 0;
    std::printf("%-12s %8zu bytes  module  %6.1f s  peak %6.1f dBFS  rms %6.1f dBFS\n", item.name.c_str(),
                item.bytes.size(), seconds, dbfs(peak), dbfs(rms));
    return writeFile(folder + "/" + item.name + ".render.wav", contentgen::audio::encodeWav({l, r}, rate));
}

void reportWav(const GeneratedItem& item) {
    const std::vector<uint8_t>& b = item.bytes;
    // Assumes the 44-byte canonical header, with the channel count at byte 22 and samples from
    // byte 44.
    int channels = b[22] | (b[23] << 8);
    size_t samples = (b.size() - 44) / 2;
    double peak = 0, sum = 0;
    for (size_t i = 0; i < samples; ++i) {
        int16_t v = static_cast<int16_t>(b[44 + 2 * i] | (b[45 + 2 * i] << 8));
        double x = v / 32768.0;
        peak = std::fabs(x) > peak ? std::fabs(x) : peak;
        sum += x * x;
    }
    // The length is samples divided by channels at 22050 Hz. For example, 44100 stereo samples
    // give 1.000 s.
    std::printf("%-12s %8zu bytes  wav %dch  %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", item.name.c_str(), b.size(),
                channels, static_cast<double>(samples / channels) / contentgen::audio::kEffectRate, dbfs(peak),
                dbfs(samples ? std::sqrt(sum / samples) : 0));
}

} // namespace

// Exits with 2 for bad usage and 1 when any write or render failed.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    bool ok = true;
    for (const GeneratedItem& item : contentgen::audio::generateSoundEffects()) {
        std::string ext = extensionOf(item.bytes);
        // Writing before `&& ok` keeps later items written after a failure.
        ok = writeFile(folder + "/" + item.name + ext, item.bytes) && ok;
        if (ext == ".wav") reportWav(item);
        else std::printf("%-12s %8zu bytes  ogg\n", item.name.c_str(), item.bytes.size());
    }
    for (const GeneratedItem& item : contentgen::audio::generateMusic()) {
        ok = writeFile(folder + "/" + item.name + ".s3m", item.bytes) && ok;
        ok = renderModule(folder, item) && ok;
    }
    if (!ok) std::fprintf(stderr, "some items could not be written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
