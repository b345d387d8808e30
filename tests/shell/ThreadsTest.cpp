// The canvas's input and render threads: events handled in order on the input thread, ticks on
// the render thread, and stop joining both (events after stop are dropped).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "core/Ref.h"
#include "platform/Threads.h"
#include "shell/Event.h"
#include "shell/FrameClock.h"
#include "shell/GameCanvas2.h"
#include "shell/HeadlessSession.h"

namespace {

class ThreadedCanvas : public GameCanvas2 {
public:
    bool handleEvent() override {
        Event* e = getCurrentEvent();
        std::lock_guard<std::mutex> hold(lock);
        if (e) xs.push_back(e->x);
        else ++emptyCalls;
        return true;
    }
    void tick() override {
        GameCanvas2::tick();
        ++ticks;
    }
    std::vector<int> handled() {
        std::lock_guard<std::mutex> hold(lock);
        return xs;
    }
    int empties() {
        std::lock_guard<std::mutex> hold(lock);
        return emptyCalls;
    }
    std::mutex lock;
    std::vector<int> xs;
    int emptyCalls = 0;
    std::atomic<int> ticks{0};
};

// Polls until the condition holds; generous, since the machine may be busy.
template <class F>
bool eventually(F cond) {
    for (int i = 0; i < 2000; ++i) {
        if (cond()) return true;
        platform::sleepMs(5);
    }
    return cond();
}

}  // namespace

TEST(CanvasThreads, EventsAreHandledInOrderTicksRunAndStopJoinsBothThreads) {
    HeadlessSession s(adopt<GameCanvas>(new ThreadedCanvas()), 800, 600, false);
    auto* c = static_cast<ThreadedCanvas*>(s.canvas());
    c->setThreadsEnabled(true);
    c->start();
    s.pump();
    ASSERT_NE(c->getInputThread(), nullptr);
    ASSERT_NE(c->getRenderThread(), nullptr);
    Ref<Thread> input(c->getInputThread()), render(c->getRenderThread());

    // With nothing queued the input thread still calls handleEvent, with no event.
    EXPECT_TRUE(eventually([&] { return c->empties() >= 1; }));
    EXPECT_TRUE(eventually([&] { return c->ticks.load() >= 3; }));

    for (int i = 0; i < 20; ++i) s.window().mouseMove(i, 300);
    s.pump();  // the window thread queues them; the input thread takes them
    EXPECT_TRUE(eventually([&] { return c->handled().size() == 20; }));
    std::vector<int> want;
    for (int i = 0; i < 20; ++i) want.push_back(i);
    EXPECT_EQ(c->handled(), want);

    c->stop(0);
    EXPECT_EQ(c->getInputThread(), nullptr);
    EXPECT_EQ(c->getRenderThread(), nullptr);
    EXPECT_TRUE(input->join(1));   // already ended: stop waited for them
    EXPECT_TRUE(render->join(1));
    const int ticksAtStop = c->ticks.load();

    s.window().mouseMove(99, 300);
    s.pump();
    EXPECT_EQ(c->getEventQueue().size(), 0);  // accepted and dropped
    platform::sleepMs(100);
    EXPECT_EQ(c->handled().size(), 20u);
    EXPECT_EQ(c->ticks.load(), ticksAtStop);
    EXPECT_EQ(c->getWindowGraphics(), nullptr);  // stop let go of the window graphics
}

TEST(CanvasThreads, TheRenderThreadPresentsThroughTheWindowThread) {
    HeadlessSession s(adopt<GameCanvas>(new ThreadedCanvas()), 800, 600, false);
    auto* c = static_cast<ThreadedCanvas*>(s.canvas());
    c->setThreadsEnabled(true);
    c->start();
    s.pump();
    Rectangle r(10, 10, 30, 30);
    s.window().clearPresentLog();
    c->invalidate(&r);
    // The render thread copies to the frame buffer and posts; the window thread presents.
    EXPECT_TRUE(eventually([&] {
        s.pump();
        return !s.window().presentLog().empty();
    }));
    c->stop(0);
    s.pump();
}

namespace {

// A clock whose time passes only in sleeps; a sleep ended by the wake passes no time.
class SleepCountingClock : public FrameClock {
public:
    int64_t now() override { return t.load(); }
    void sleep(int ms, platform::ManualResetEvent& wake) override {
        if (wake.wait(0)) return;
        t += ms;
        platform::sleepMs(1);  // lets the test thread look in
    }
    std::atomic<int64_t> t{1000};
};

// At rest after its first frame; the rest ends the way a click ends it when the input thread
// saw the rest a moment before the render thread left it: the wake comes after the thread's
// own reset, while it is already on its way out.
class LateWakeCanvas : public GameCanvas2 {
public:
    bool isAtRest() override {
        const int n = restLooks++;
        if (n == 1)
            if (RenderThread* r = getRenderThread()) r->wakeFromRest();
        return n == 0;
    }
    void tick() override {
        GameCanvas2::tick();
        ++ticks;
    }
    std::atomic<int> restLooks{0};
    std::atomic<int> ticks{0};
};

}  // namespace

TEST(CanvasThreads, AWakeThatComesAsTheRestEndsDoesNotRushTheTicks) {
    SleepCountingClock clock;
    HeadlessSession s(adopt<GameCanvas>(new LateWakeCanvas()), 800, 600, false);
    auto* c = static_cast<LateWakeCanvas*>(s.canvas());
    c->setFrameClock(&clock);
    c->setThreadsEnabled(true);
    c->start();
    s.pump();
    ASSERT_TRUE(eventually([&] { return c->restLooks.load() >= 2 && c->ticks.load() >= 2; }));
    const int64_t t0 = clock.t.load();
    const int ticks0 = c->ticks.load();
    ASSERT_TRUE(eventually([&] { return c->ticks.load() >= ticks0 + 30; }));
    const int64_t t1 = clock.t.load();
    const int ticks1 = c->ticks.load();
    c->stop(0);
    // One frame period of the clock's time a tick (the first sleep may be cut by the late wake).
    EXPECT_GE(t1 - t0, int64_t(c->getFramePeriod()) * (ticks1 - ticks0 - 2));
}
