/*
 * Checks the Object base class: reference counts that drop to zero exactly once across threads,
 * the Ref holder, the monitor's reentrant lock with wait and notify, lookup of classes by name,
 * and Exception's and Object's defaults. Counted's destructor bumps one shared atomic counter, so
 * each test that counts destructions resets it first. Widget and FancyWidget are creatable classes
 * that Class::forName can make. Counted is found by name only while a ConcreteClass descriptor for
 * it is alive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/Class.h"
#include "core/Exception.h"
#include "core/Ref.h"
#include "platform/Threads.h"

namespace {

// Atomic because the last release, and so the destructor, may run on any of the releasing threads.
std::atomic<int> destroyed{0};

class Counted : public Object {
    DECLARE_CLASS(Counted)
public:
    ~Counted() override { destroyed.fetch_add(1); }
};
DEFINE_CLASS(Counted, Object)

class Widget : public Object {
    DECLARE_CLASS(Widget)
};
class FancyWidget : public Widget {
    DECLARE_CLASS(FancyWidget)
};
DEFINE_CREATABLE_CLASS(Widget, Object)
DEFINE_CREATABLE_CLASS(FancyWidget, Widget)

TEST(Object, ConcurrentReleaseDestroysExactlyOnce) {
    // Many rounds give a race in the count a chance to show up as zero or two destructions.
    for (int round = 0; round < 200; ++round) {
        destroyed = 0;
        Counted* o = new Counted;
        constexpr int kThreads = 4, kRefs = 50;
        // The object starts with one reference, so 199 more make 200, exactly the 4 x 50 releases
        // the threads make. Only the very last release may destroy it.
        for (int i = 0; i < kThreads * kRefs - 1; ++i) o->addRef();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([o] {
                for (int i = 0; i < kRefs; ++i) o->release();
            });
        for (auto& t : threads) t.join();
        ASSERT_EQ(destroyed.load(), 1) << "round " << round;
    }
}

TEST(Object, ReleaseOnNullAndRefHolder) {
    release(nullptr);  // does nothing
    destroyed = 0;
    {
        // adopt takes over the reference made by new without adding one, so the count is 1, while
        // building a Ref from a raw pointer adds one.
        Ref<Counted> a = adopt(new Counted);
        EXPECT_EQ(a->getRefCount(), 1);
        Ref<Counted> b(a.get());
        EXPECT_EQ(a->getRefCount(), 2);
        // Moving hands the reference over: b is left empty and the count stays 2. At the end of
        // the scope a and c each release one, which gives exactly one destruction.
        Ref<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(c->getRefCount(), 2);
    }
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(Object, WaitReleasesEveryLevelAndRestoresThem) {
    Object monitor;
    std::atomic<bool> otherEntered{false};
    // Three levels of the reentrant lock, so getLockDepth reports 3.
    monitor.lock();
    monitor.lock();
    monitor.lock();
    std::thread other([&] {
        ObjectLock hold(monitor);  // only possible while the waiter has let go of all three levels
        otherEntered = true;
        monitor.notify();
    });
    // Returns true when woken by notify and false on timeout. On return all three levels are held
    // again.
    bool notified = monitor.wait(10000);
    EXPECT_TRUE(notified);
    EXPECT_TRUE(otherEntered.load());
    EXPECT_EQ(monitor.getLockDepth(), 3);
    other.join();
    monitor.unlock();
    monitor.unlock();
    monitor.unlock();
    EXPECT_EQ(monitor.getLockDepth(), 0);
}

TEST(Object, NotifyBeforeWaitDoesNotEndIt) {
    Object monitor;
    monitor.notify();  // no event yet: nothing to signal
    ObjectLock hold(monitor);
    // Holding the lock before wait is required, since wait lets go of the monitor while it sleeps.
    EXPECT_FALSE(monitor.wait(1));  // creates the event and times out
    monitor.notify();               // leaves the event signalled...
    EXPECT_FALSE(monitor.wait(1));  // ...but the next wait resets it first
}

TEST(Object, NotifyWakesEveryWaiter) {
    Object monitor;
    std::atomic<int> waiting{0}, woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            // Each waiter counts itself while holding the monitor and releases it only inside
            // wait. So once the count reaches 3, all three are waiting.
            ObjectLock hold(monitor);
            waiting.fetch_add(1);
            if (monitor.wait(20000)) woken.fetch_add(1);
        });
    // Notify once all three are inside wait (each releases the monitor only there).
    for (;;) {
        {
            ObjectLock hold(monitor);
            if (waiting.load() == 3) {
                // notifyAll is called under the lock. The three woken waiters then take the
                // monitor back one after another once it is released.
                monitor.notifyAll();
                break;
            }
        }
        // The sleep is outside the lock so that the waiters can get in.
        platform::sleepMs(1);
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(woken.load(), 3);
}

// instanceOf compares whole names without regard to case and climbs the parents up to Object. A
// prefix such as "Widge" does not match. forName compares names case-sensitively.
TEST(Object, InstanceOfIgnoresCaseButRegistryDoesNot) {
    struct Case {
        const char* name;
        bool widget, fancy;
    } cases[] = {
        {"Widget", true, true},   {"widget", true, true}, {"FANCYWIDGET", false, true},
        {"fancywidget", false, true}, {"Object", true, true}, {"object", true, true},
        {"Widge", false, false},  {"", false, false},     {"String", false, false},
    };
    Ref<Object> w = adopt(Class::forName("Widget")->newInstance());
    Ref<Object> f = adopt(Class::forName("FancyWidget")->newInstance());
    for (const Case& c : cases) {
        EXPECT_EQ(w->instanceOf(c.name), c.widget) << c.name;
        EXPECT_EQ(f->instanceOf(c.name), c.fancy) << c.name;
    }
    EXPECT_EQ(Class::forName("widget"), nullptr);
    EXPECT_EQ(Class::forName("FANCYWIDGET"), nullptr);
    EXPECT_STREQ(f->getClassName(), "FancyWidget");
    // The instance made by newInstance is adopted, so its count stays 1.
    EXPECT_EQ(f->getRefCount(), 1);
}

TEST(Object, DescriptorUnregistersOnDestruction) {
    EXPECT_EQ(Class::forName("Counted"), nullptr);
    {
        // The descriptor registers itself when built and unregisters when destroyed, leaving the
        // other registrations in place.
        ConcreteClass<Counted> descriptor("Counted");
        EXPECT_EQ(Class::forName("Counted"), &descriptor);
        destroyed = 0;
        Object* o = descriptor.newInstance();
        EXPECT_TRUE(o->instanceOf("counted"));
        o->release();
        EXPECT_EQ(destroyed.load(), 1);
    }
    EXPECT_EQ(Class::forName("Counted"), nullptr);
    EXPECT_NE(Class::forName("Widget"), nullptr);
}

TEST(Object, ExceptionCarriesItsMessage) {
    try {
        // Exceptions are thrown as heap pointers, and the catcher releases them.
        throw new Exception("Index out of range");
    } catch (Exception* e) {
        EXPECT_TRUE(e->toString().equalsText("Index out of range"));
        EXPECT_TRUE(e->instanceOf("exception"));
        e->release();
    }
    Object o;
    EXPECT_TRUE(o.toString().equalsText("lang.Object"));
    // Object's defaults: the class name as text, a hash of 0, and equals only when comparing with
    // itself.
    EXPECT_EQ(o.hashCode(), 0);
    Object other;
    EXPECT_TRUE(o.equals(&o));
    EXPECT_FALSE(o.equals(&other));
}

}  // namespace
