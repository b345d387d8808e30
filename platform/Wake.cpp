#include "platform/Wake.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> wakeFd{-1};
std::once_flag wakeMade;
// Lock-free, so that the handler may store to it.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores to an atomic int");

void makeWake() {
    std::call_once(wakeMade, [] { wakeFd.store(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)); });
}

extern "C" void onTerminationSignal(int signal) {
    const int saved = errno;  // the interrupted code may be about to read errno
    int none = 0;
    received.compare_exchange_strong(none, signal);
    wakeNow();
    errno = saved;
}

}  // namespace

int wakeDescriptor() {
    makeWake();
    return wakeFd.load();
}

void wakeNow() {
    // Only async-signal-safe calls here: the handler comes through this path.
    const int fd = wakeFd.load();
    if (fd < 0) return;
    const uint64_t one = 1;
    ssize_t n = write(fd, &one, sizeof one);
    (void)n;  // full (EAGAIN) means it is readable already
}

void drainWake() {
    const int fd = wakeFd.load();
    if (fd < 0) return;
    uint64_t count;
    ssize_t n = read(fd, &count, sizeof count);
    (void)n;
}

void installTerminationHandlers() {
    makeWake();
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // Restarted system calls: the rest of the program never sees EINTR from these signals.
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&sa.sa_mask, s);
    }
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

int terminationSignal() { return received.load(); }

void setTerminationSignal(int signal) {
    makeWake();
    received.store(signal);
    if (signal) wakeNow();
}

}  // namespace platform
