// The stale area shared between the input thread (setters) and the render thread (update).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "SpriteTestUtil.h"

TEST(SpriteThreads, StaleAreasFromAnotherThreadAreNeverLost) {
    // The input thread marks areas while the render thread hands them over: every marked
    // column must come out of some update.
    Ref<Sprite> s = adopt(new Sprite());
    std::atomic<bool> done{false};
    std::vector<int> seen(1000, 0);
    std::thread marker([&] {
        for (int i = 0; i < 1000; ++i) s->invalidateRect(Rectangle(i, 0, 1, 1));
        done = true;
    });
    auto collect = [&] {
        Rectangle out;
        if (s->update(0, out))
            for (int x = out.x; x < out.x + out.width; ++x) seen[size_t(x)] = 1;
    };
    while (!done) collect();
    marker.join();
    collect();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[size_t(i)], 1) << i;
}
