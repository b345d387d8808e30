#pragma once
#include <atomic>              // stop flag
#include <condition_variable>  // wake-up on close
#include <mutex>               // the wake-up's lock
#include <thread>              // the clock thread
#include <vector>              // the frames nobody hears

#include "sound/AudioOutput.h"  // base class

namespace sound {

// An output for a machine without a sound device: a thread of its own asks for frames at the
// pace a device would and drops them.  The game plays silently, yet every sound starts, runs
// and ends on time, and the engine can later move to a real device (SoundEngine::switchOutput)
// with everything that is loaded and playing.
class SilentAudioOutput : public AudioOutput {
public:
    ~SilentAudioOutput() override { close(); }
    bool open(int rate, int bufferFrames, Fill fill, void* user) override;
    void close() override;
    bool realtime() const override { return true; }

private:
    void run(int rate, int bufferFrames);

    Fill fill_ = nullptr;
    void* user_ = nullptr;
    std::thread clock_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::vector<int16_t> scratch_;
};

}  // namespace sound
