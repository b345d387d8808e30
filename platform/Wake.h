#pragma once
// The process's wake-up descriptor and its termination signals.
//
// One descriptor (an eventfd) wakes the window thread from its wait: other threads write to it
// when they queue a message, and so do the handlers of SIGTERM, SIGINT and SIGHUP.  A handler
// does nothing else: it records the signal's number and writes to the descriptor; the window
// thread then closes the game the normal way (the same path as the window's close button).
#include <cstdint>  // counter

namespace platform {

// The descriptor to wait on for reading (made on first use; -1 when the system has none).
int wakeDescriptor();
// Makes the descriptor readable (safe from any thread and from a signal handler).
void wakeNow();
// Empties the descriptor after a wait saw it readable.
void drainWake();

// Installs the handlers of SIGTERM, SIGINT and SIGHUP.  Call once, before SDL starts (SDL then
// leaves these signals alone) and before any other thread exists.
void installTerminationHandlers();
// The number of the first termination signal received, or 0.
int terminationSignal();
// For tests: records `signal` as if it had been received (0 forgets it) and wakes the waiter.
void setTerminationSignal(int signal);

}  // namespace platform
