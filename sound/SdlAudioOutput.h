#pragma once
#include <cstdint>              // uint32_t
#include "sound/AudioOutput.h"  // base class

namespace sound {

// The platform's default audio device through SDL2. SDL converts the mixing rate to whatever the
// device runs at. Without a usable device open() fails and nothing else happens.
class SdlAudioOutput : public AudioOutput {
public:
    ~SdlAudioOutput() override;
    bool open(int rate, int bufferFrames, Fill fill, void* user) override;
    void close() override;
    bool realtime() const override { return true; }

private:
    static void callback(void* self, unsigned char* stream, int len);
    uint32_t device_ = 0;
    bool subsystem_ = false;
    Fill fill_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace sound
