#pragma once
// Thread primitives the core library stands on: a recursive lock, a manual-reset event with
// time-outs, and the millisecond tick count.  Plain C++ underneath; nothing here names SDL.
#include <condition_variable>  // ManualResetEvent
#include <cstdint>             // uint32_t
#include <mutex>               // RecursiveLock, ManualResetEvent

namespace platform {

// A lock the owning thread may take again; every lock() needs one unlock().
class RecursiveLock {
public:
    void lock() { m.lock(); }
    void unlock() { m.unlock(); }
    bool tryLock() { return m.try_lock(); }
private:
    std::recursive_mutex m;
};

// An event that stays signalled until reset: one set() releases every waiting thread.
class ManualResetEvent {
public:
    void set();
    void reset();
    // Waits until the event is signalled or `milliseconds` have passed (negative: no limit).
    // Returns true when the event was signalled.
    bool wait(int milliseconds);
private:
    std::mutex m;
    std::condition_variable cv;
    bool signalled = false;
};

// Milliseconds since an arbitrary start, wrapping at 2^32 like the classic tick count.
uint32_t tickCount();

// Sleeps the calling thread for at least `milliseconds`.
void sleepMs(int milliseconds);

}  // namespace platform
