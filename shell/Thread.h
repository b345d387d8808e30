#pragma once
// Threads as engine objects.  A Thread runs the `run` of its target (a Runnable, or itself) on a
// system thread of its own; the system thread holds a reference on the Thread while it runs.
#include <thread>  // the system thread

#include "core/Object.h"       // base class
#include "platform/Threads.h"  // the end-of-run event

// Something a thread can run.  Classes that are Objects and Runnables at once name their Object
// side, which the thread keeps a reference on.
class Runnable {
public:
    virtual ~Runnable() = default;
    virtual void run() = 0;
    virtual Object* runnableObject() = 0;
};

class Thread : public Object, public Runnable {
    DECLARE_CLASS(Thread)
public:
    // A thread running its own run().
    Thread();
    // A thread running target->run(); a reference is held on target's object.
    explicit Thread(Runnable* target);
    // Joins the system thread unless it is the calling thread (then it is let go).
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the system thread; a second call does nothing.
    virtual void start();
    // Waits for run to end: at most `milliseconds`, no limit for 0.  True when it ended (or was
    // never started).
    bool join(int milliseconds);
    bool isStarted() const { return started; }

    // The default body: the target's run, or nothing.
    void run() override;
    Object* runnableObject() override { return this; }

private:
    static void body(Thread* self);

    Runnable* target;  // this, or the target (its object holds one reference from us)
    bool started = false;
    std::thread handle;
    platform::ManualResetEvent finished;
};
