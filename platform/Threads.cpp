/*
 * Implements the event and tick helpers. The event's flag is read and written only under its
 * mutex, and every wait uses a predicate, so a set() racing a waiter is not lost and spurious
 * wake-ups are ignored.
 */
#include "platform/Threads.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace platform {

void ManualResetEvent::set() {
    std::lock_guard<std::mutex> hold(m);
    signalled = true;
    cv.notify_all();
}

void ManualResetEvent::reset() {
    std::lock_guard<std::mutex> hold(m);
    signalled = false;
}

bool ManualResetEvent::wait(int milliseconds) {
    std::unique_lock<std::mutex> hold(m);
    if (milliseconds < 0) {
        cv.wait(hold, [this] { return signalled; });
        return true;
    }
    return cv.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return signalled; });
}

uint32_t tickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    // Keeping only the low 32 bits makes the count wrap about every 49.7 days.
    return uint32_t(ms);
}

void sleepMs(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
