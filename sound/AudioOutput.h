#pragma once
#include <cstdint>  // int16_t

namespace sound {

// Where mixed sound goes. The engine opens an output with its mixing rate and a fill function;
// the output asks for interleaved 16-bit stereo frames whenever it needs them.
class AudioOutput {
public:
    // Writes `frames` stereo frames to `out`. Called from the output's own thread for a device;
    // it never allocates, never does IO and takes at most the mixer lock.
    using Fill = void (*)(void* user, int16_t* out, int frames);

    virtual ~AudioOutput() = default;
    // Starts asking for frames at `rate` Hz in pieces of about `bufferFrames`. False: no output
    // (the caller goes on silently or tries again).
    virtual bool open(int rate, int bufferFrames, Fill fill, void* user) = 0;
    // Stops asking; when it returns, the fill function is no longer running nor called again.
    virtual void close() = 0;
    // True when fill runs on a real-time thread: then the engine decodes streams ahead on a
    // thread of its own. False: each fill call may decode what it needs first.
    virtual bool realtime() const = 0;
};

}  // namespace sound
