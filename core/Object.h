#pragma once
// The root of every engine class: an intrusive, thread-safe reference count, a recursive
// monitor with wait/notify (both created on first use), and the run-time class-name test.
#include <atomic>   // refCount, lazily created monitor parts
#include <cstdint>

class String;

namespace platform {
class RecursiveLock;
class ManualResetEvent;
}  // namespace platform

// Declares a class's run-time name test.  Put it first in the class body; pair it with
// DEFINE_CLASS or DEFINE_CREATABLE_CLASS (core/Class.h) in the class's .cpp file.
#define DECLARE_CLASS(Name)                                               \
public:                                                                   \
    static const char* staticClassName() { return #Name; }                \
    const char* getClassName() const override { return #Name; }           \
    bool instanceOf(const char* className) const override;

// instanceOf along the base chain; the name test ignores the case of A-Z.
#define DEFINE_CLASS(Name, Base)                                          \
    bool Name::instanceOf(const char* className) const {                  \
        return Object::classNameMatches(className, #Name) || Base::instanceOf(className); \
    }

class Object {
public:
    Object();
    // Copies share nothing: a copy starts with its own count of 1 and no monitor.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // Atomically adds a reference; returns the new count.
    virtual int addRef();
    // Drops a reference; the object deletes itself when the count reaches 0.
    virtual void release();

    // The monitor: recursive; lock returns the new depth.
    virtual int lock();
    virtual void unlock();
    // Releases every level of the monitor held by the caller, waits until notified or until
    // `milliseconds` pass (negative: no limit), then takes the monitor back as often.
    // A notify given before the wait starts does not end it.  Returns true when notified.
    virtual bool wait(int milliseconds);
    virtual bool wait() { return wait(-1); }
    // Wakes every thread waiting at this moment (the event stays set until the next wait).
    virtual void notify();
    virtual void notifyAll() { notify(); }

    virtual int hashCode() const { return 0; }
    virtual bool equals(const Object* other) const { return other == this; }
    virtual String toString() const;

    // True when className names this object's class or one of its bases (case-insensitive).
    virtual bool instanceOf(const char* className) const;
    virtual const char* getClassName() const { return "Object"; }

    int getRefCount() const { return refCount.load(std::memory_order_relaxed); }
    int getLockDepth() const { return lockDepth; }

    // Case-insensitive (A-Z only) byte comparison of two class names.
    static bool classNameMatches(const char* asked, const char* own);

private:
    std::atomic<int> refCount{1};
    std::atomic<platform::RecursiveLock*> monitorLock{nullptr};
    std::atomic<platform::ManualResetEvent*> monitorEvent{nullptr};
    int lockDepth = 0;  // changed only by the monitor's owner
};

// Null-safe release: releasing a null object does nothing.
inline void release(Object* o) {
    if (o) o->release();
}

// Scoped monitor guard.  When `callerHoldsReference` is false it keeps the object alive with
// a reference of its own for the guard's lifetime.
class ObjectLock {
public:
    explicit ObjectLock(Object* o, bool callerHoldsReference = true);
    explicit ObjectLock(Object& o) : ObjectLock(&o, true) {}
    ~ObjectLock();
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;
private:
    Object* obj;
    bool addedRef;
};
