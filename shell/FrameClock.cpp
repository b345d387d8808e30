/*
 * Provides the real frame clock: steady-clock milliseconds and sleeps that the wake event can end
 * early.
 */
#include "shell/FrameClock.h"

#include <chrono>

namespace {

class RealClock : public FrameClock {
public:
    int64_t now() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleep(int milliseconds, platform::ManualResetEvent& wake) override {
        // Zero or negative durations return at once, without waiting on the event.
        if (milliseconds > 0) wake.wait(milliseconds);
    }
};

}  // namespace

FrameClock* FrameClock::real() {
    static RealClock clock;
    return &clock;
}
