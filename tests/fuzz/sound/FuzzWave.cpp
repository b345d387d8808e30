// Feeds arbitrary bytes to format detection, the RIFF WAVE reader and, for what the detection
// accepts as a WAVE, Ogg or MPEG, the decoder that would play it (bounded output).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/Decoder.h"
#include "sound/Format.h"
#include "sound/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sound::Format format = sound::detectFormat(data, size);
    if (size >= 4) (void)sound::mpegFrameLength(data);

    sound::WaveInfo info;
    std::string error;
    if (sound::parseWave(data, size, info, &error) && info.encoding != sound::WaveEncoding::Mpeg) {
        // Every frame the reader promises must lie inside the data.
        if (info.dataOffset + size_t(info.frames) * size_t(info.frameBytes) > size) __builtin_trap();
        if (info.hasLoop && (info.loopStart >= info.loopEnd || info.loopEnd > info.frames))
            __builtin_trap();
        uint32_t n = info.frames < 4096 ? info.frames : 4096;
        std::vector<int16_t> out(size_t(n) * size_t(info.channels));
        sound::waveToPcm16(data, info, 0, n, out.data());
        if (info.frames > n) sound::waveToPcm16(data, info, info.frames - 1, 1, out.data());
    }

    if (format == sound::Format::Wave || format == sound::Format::OggVorbis ||
        format == sound::Format::Mpeg) {
        auto decoder = sound::openDecoder(format, data, size, 22050);
        if (decoder) {
            if (decoder->channels() < 1 || decoder->channels() > 2) __builtin_trap();
            std::vector<int16_t> out(2 * 1024);
            for (int round = 0; round < 16; ++round)
                if (decoder->read(out.data(), 1024) <= 0) break;
            decoder->rewind();
            decoder->read(out.data(), 1024);
        }
    }
    return 0;
}
