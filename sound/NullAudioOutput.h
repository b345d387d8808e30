#pragma once
#include "sound/AudioOutput.h"  // base class

namespace sound {

// An output without a device: nothing plays until someone pulls frames by hand. Tests use it to
// read exactly what the mixer makes; the engine decodes streams inside each pull.
class NullAudioOutput : public AudioOutput {
public:
    bool open(int rate, int bufferFrames, Fill fill, void* user) override;
    void close() override;
    bool realtime() const override { return false; }

    // Asks the engine for `frames` stereo frames into `out` (in pieces of the buffer length).
    // Returns false (leaving `out` untouched) when the output is not open.
    bool pull(int16_t* out, int frames);
    int rate() const { return rate_; }
    int bufferFrames() const { return bufferFrames_; }

private:
    Fill fill_ = nullptr;
    void* user_ = nullptr;
    int rate_ = 0;
    int bufferFrames_ = 0;
};

}  // namespace sound
