// The sound engine on arbitrary bytes: the same bytes loaded as a sample (loop points from the
// WAVE file, looped), as a stream (looped) and as a module through libopenmpt, all played on a
// null output and mixed for a while, then freed. The archive's Ogg, WAVE and S3M items are seeds.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sound/NullAudioOutput.h"
#include "sound/SoundEngine.h"
#include "resources/ArchiveFormat.h"  // kMaxItemSize

namespace {
sound::SoundEngine* engine = nullptr;
sound::NullAudioOutput* output = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine = new sound::SoundEngine();
    auto out = std::make_unique<sound::NullAudioOutput>();
    output = out.get();
    if (!engine->init(std::move(out), 22050, 8)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Sounds come from archive items, so any size an item can have.
    if (size > archive::kMaxItemSize) return 0;
    sound::SoundId sample = engine->loadSample(data, size);
    sound::SoundId stream = engine->openStream(data, size);
    sound::SoundId module = engine->loadModule(data, size);
    if (sample) {
        engine->setSampleLoop(sample, true);
        int ch = engine->playSample(sample);
        // A rate from the input: the mixer must step through any of them.
        if (ch >= 0 && size > 0) engine->setChannelFrequency(ch, 1 + data[0] * 400);
    }
    if (stream) {
        engine->setStreamLoop(stream, true);
        engine->playStream(stream);
    }
    if (module) {
        engine->setModuleVolume(module, int(size % 256));
        engine->playModule(module);
    }
    // About half a second, in buffer-sized pieces.
    static std::vector<int16_t> mixed(2 * 11025);
    output->pull(mixed.data(), 11025);
    if (module) engine->freeModule(module);
    if (stream) engine->closeStream(stream);
    if (sample) engine->freeSample(sample);
    output->pull(mixed.data(), 512);
    return 0;
}
