/*
 * Wraps a std::thread in a reference-counted object. start adds a reference that body drops after
 * run ends and finished is set, so the last release can run the destructor on the system thread
 * itself; the destructor then detaches instead of joining itself. join waits on the event first
 * and joins the std::thread only from another thread.
 */
#include "shell/Thread.h"

#include "core/Exception.h"

DEFINE_CLASS(Thread, Object)

Thread::Thread() : target(this) {}

Thread::Thread(Runnable* t) : target(t ? t : this) {
    if (target != this) target->runnableObject()->addRef();
}

Thread::~Thread() {
    if (handle.joinable()) {
        if (handle.get_id() == std::this_thread::get_id()) handle.detach();
        else handle.join();
    }
    if (target != this) target->runnableObject()->release();
}

void Thread::start() {
    if (started) return;
    started = true;
    if (handle.joinable()) handle.join();
    addRef();  // the system thread's reference
    handle = std::thread(&Thread::body, this);
}

void Thread::body(Thread* self) {
    try {
        if (self->target == self) self->run();
        else self->target->run();
    } catch (Exception* e) {
        // Only exceptions thrown as Exception pointers are caught; finished is still set
        // afterwards.
        e->release();
    }
    self->finished.set();
    self->release();
}

void Thread::run() {}

bool Thread::join(int milliseconds) {
    if (!started) return true;
    if (!finished.wait(milliseconds <= 0 ? -1 : milliseconds)) return false;
    if (handle.joinable() && handle.get_id() != std::this_thread::get_id()) handle.join();
    return true;
}
