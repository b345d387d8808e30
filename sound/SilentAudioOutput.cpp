/*
 * Paces a caller's fill function as a sound device would, with no device behind it. open checks
 * its arguments, keeps the callback and starts a clock thread running run(). run asks for one
 * buffer of frames per period and then waits until the next deadline or until close wakes it.
 * close sets the stop flag under the lock, wakes and joins the thread, and only then forgets the
 * callback.
 */
#include "sound/SilentAudioOutput.h"

#include <chrono>

namespace sound {

bool SilentAudioOutput::open(int rate, int bufferFrames, Fill fill, void* user) {
    // Any clock thread already running is stopped first, so a second open starts the pace afresh.
    close();
    if (!fill || rate <= 0 || bufferFrames <= 0) return false;
    fill_ = fill;
    user_ = user;
    stop_ = false;
    // The scratch buffer holds two samples per frame, matching the stereo frames the fill function
    // writes.
    scratch_.assign(size_t(bufferFrames) * 2, 0);
    clock_ = std::thread([this, rate, bufferFrames] { run(rate, bufferFrames); });
    return true;
}

void SilentAudioOutput::close() {
    if (clock_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        clock_.join();
    }
    fill_ = nullptr;
    user_ = nullptr;
}

void SilentAudioOutput::run(int rate, int bufferFrames) {
    using Clock = std::chrono::steady_clock;
    // One buffer's worth of time, for example 1024 frames at 48000 Hz gives 21333 microseconds.
    const auto period = std::chrono::microseconds(int64_t(bufferFrames) * 1000000 / rate);
    auto next = Clock::now();
    std::unique_lock<std::mutex> hold(lock_);
    while (!stop_) {
        // The lock is released during the fill, so close can set the stop flag without waiting for
        // a long fill to finish.
        hold.unlock();
        fill_(user_, scratch_.data(), bufferFrames);
        hold.lock();
        next += period;
        // After a long stall (a suspended machine) the pace starts afresh instead of catching up.
        if (Clock::now() > next + 10 * period) next = Clock::now();
        wake_.wait_until(hold, next, [this] { return stop_; });
    }
}

}  // namespace sound
