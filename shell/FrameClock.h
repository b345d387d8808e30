#pragma once
// The clock the render loop keeps its 40 ms schedule by: real time by default, a fake one in
// tests (so the frame-skip rules run without timing).
#include <cstdint>  // milliseconds

#include "platform/Threads.h"  // ManualResetEvent

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Milliseconds since an arbitrary start, never going backwards.
    virtual int64_t now() = 0;
    // Sleeps until `milliseconds` have passed or `wake` is set.
    virtual void sleep(int milliseconds, platform::ManualResetEvent& wake) = 0;

    // The process's real clock (monotonic).
    static FrameClock* real();
};
