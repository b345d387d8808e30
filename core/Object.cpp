/*
 * Implements reference counting and the monitor behind every engine object. The monitor's
 * recursive lock and its event are created on first use under one global mutex and freed with the
 * object. lockDepth counts how many levels the owner holds, so wait can drop every level and take
 * them all back. ObjectLock pairs lock with unlock, adding a reference when asked.
 */
#include "core/Object.h"

#include <mutex>

#include "core/String.h"
#include "platform/Threads.h"

namespace {
// Makes the lazy creation of monitor parts safe; constant-initialised, so it exists before
// any static constructor runs.
std::mutex creationLock;
}  // namespace

Object::Object() = default;

Object::Object(const Object&) : refCount(1) {}

Object::~Object() {
    // The monitor parts are heap objects created lazily, so deleting them here ends their
    // ownership. Either part may still be null.
    delete monitorLock.load();
    delete monitorEvent.load();
}

int Object::addRef() { return refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

void Object::release() {
    // fetch_sub returns the old count, so subtracting 1 gives the new one. acq_rel makes earlier
    // writes from other threads visible to the thread that deletes.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) delete this;
}

int Object::lock() {
    platform::RecursiveLock* l = monitorLock.load(std::memory_order_acquire);
    if (!l) {
        std::lock_guard<std::mutex> hold(creationLock);
        // The second load under creationLock makes sure that racing threads create only one lock.
        l = monitorLock.load(std::memory_order_acquire);
        if (!l) {
            l = new platform::RecursiveLock;
            monitorLock.store(l, std::memory_order_release);
        }
    }
    l->lock();
    // The depth changes only after the lock is held, so only the monitor's owner ever touches it.
    return ++lockDepth;
}

void Object::unlock() {
    // The depth is lowered while this thread still owns the monitor.
    --lockDepth;
    monitorLock.load(std::memory_order_acquire)->unlock();
}

bool Object::wait(int milliseconds) {
    platform::ManualResetEvent* e = monitorEvent.load(std::memory_order_acquire);
    if (!e) {
        std::lock_guard<std::mutex> hold(creationLock);
        e = monitorEvent.load(std::memory_order_acquire);
        if (!e) {
            e = new platform::ManualResetEvent;
            monitorEvent.store(e, std::memory_order_release);
        }
    }
    // Resetting before the monitor is released means a notify given before this wait starts does
    // not end it.
    e->reset();
    // The depth is saved because unlock lowers it. At depth 2 the thread unlocks twice, waits,
    // then locks twice.
    int depth = lockDepth;
    for (int i = 0; i < depth; ++i) unlock();
    bool signalled = e->wait(milliseconds);
    for (int i = 0; i < depth; ++i) lock();
    return signalled;
}

void Object::notify() {
    platform::ManualResetEvent* e = monitorEvent.load(std::memory_order_acquire);
    // With no event yet, no thread has ever waited, so there is nobody to wake.
    if (e) e->set();
}

String Object::toString() const { return String("lang.Object"); }

bool Object::instanceOf(const char* className) const { return classNameMatches(className, "Object"); }

bool Object::classNameMatches(const char* asked, const char* own) {
    if (!asked || !own) return false;
    for (;; ++asked, ++own) {
        unsigned char a = static_cast<unsigned char>(*asked), b = static_cast<unsigned char>(*own);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b) return false;
        // Both strings reach NUL at the same point only when every byte matched, so "color"
        // matches "Color" and "Col" does not.
        if (a == 0) return true;
    }
}

ObjectLock::ObjectLock(Object* o, bool callerHoldsReference) : obj(o), addedRef(!callerHoldsReference) {
    // The reference is taken before locking, so the object outlives the guard.
    if (addedRef) obj->addRef();
    obj->lock();
}

ObjectLock::~ObjectLock() {
    obj->unlock();
    // The monitor is released before the guard's reference, since dropping that reference may
    // delete the object.
    if (addedRef) obj->release();
}
