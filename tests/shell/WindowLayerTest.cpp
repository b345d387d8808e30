// The window layer: letterbox scaling and pointer mapping, partial presents that match a whole
// one, the message queue with posts from other threads, presents asked for off the window
// thread, and the headless window's bounded log of presents.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Wake.h"
#include "platform/Window.h"
#include "platform/WindowScale.h"
#include "platform/headless/HeadlessWindowSystem.h"

using platform::Letterbox;
using platform::WindowRect;

TEST(Letterbox, KeepsTheAspectCentredAndUsesWholeScalesExactly) {
    struct Case {
        int ow, oh;
        WindowRect dest;
    };
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}},      // 1:1
        {1600, 1200, {0, 0, 1600, 1200}},  // exactly twice
        {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
        {1024, 1024, {0, 128, 1024, 768}},   // bars above and below
        {2400, 1200, {400, 0, 1600, 1200}},  // twice, with bars
        {401, 301, {0, 0, 401, 300}},        // rounding down, never outside
    };
    for (const Case& c : cases) {
        Letterbox b = platform::computeLetterbox(800, 600, c.ow, c.oh);
        EXPECT_EQ(b.dest.x, c.dest.x) << c.ow << "x" << c.oh;
        EXPECT_EQ(b.dest.y, c.dest.y) << c.ow << "x" << c.oh;
        EXPECT_EQ(b.dest.width, c.dest.width) << c.ow << "x" << c.oh;
        EXPECT_EQ(b.dest.height, c.dest.height) << c.ow << "x" << c.oh;
    }
}

TEST(Letterbox, PointerPositionsMapToThePicturePixelShownThere) {
    Letterbox b = platform::computeLetterbox(800, 600, 1920, 1080);  // scale 1.8, bars of 240
    struct Case {
        int ox, oy, px, py;
    };
    const Case cases[] = {
        {240, 0, 0, 0},
        {241, 1, 0, 0},          // still the first picture pixel
        {242, 2, 1, 1},
        {1679, 1079, 799, 599},  // the last screen pixel of the picture
        {239, 540, -1, 300},     // in the left bar: just left of the picture
        {1680, 540, 800, 300},   // in the right bar
    };
    for (const Case& c : cases) {
        int px, py;
        platform::outputToPicture(b, c.ox, c.oy, px, py);
        EXPECT_EQ(px, c.px) << c.ox;
        EXPECT_EQ(py, c.py) << c.oy;
    }
    // Every screen pixel of a picture rectangle maps back into it, and none outside does.
    WindowRect r{10, 20, 7, 5};
    WindowRect o = platform::pictureToOutput(b, r);
    for (int y = o.y - 1; y <= o.y + o.height; ++y)
        for (int x = o.x - 1; x <= o.x + o.width; ++x) {
            int px, py;
            platform::outputToPicture(b, x, y, px, py);
            bool inPicture = px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height;
            bool inOutput = x >= o.x && x < o.x + o.width && y >= o.y && y < o.y + o.height;
            EXPECT_EQ(inPicture, inOutput) << x << "," << y;
        }
}

TEST(Letterbox, ScalingPartsGivesTheSamePixelsAsScalingTheWhole) {
    const int pw = 80, ph = 60;
    std::vector<uint32_t> picture(size_t(pw * ph));
    for (int i = 0; i < pw * ph; ++i) picture[size_t(i)] = uint32_t(i * 2654435761u) & 0xFFFFFFu;
    for (auto size : {std::pair<int, int>{80, 60}, {160, 120}, {193, 101}, {50, 50}}) {
        Letterbox b = platform::computeLetterbox(pw, ph, size.first, size.second);
        std::vector<uint32_t> whole(size_t(size.first * size.second), 0xABCDEFu);
        std::vector<uint32_t> parts(whole);
        platform::scalePicture(b, picture.data(), pw, WindowRect{0, 0, pw, ph}, whole.data(), size.first);
        // Tiles of odd sizes covering the picture.
        for (int y = 0; y < ph; y += 7)
            for (int x = 0; x < pw; x += 11)
                platform::scalePicture(b, picture.data(), pw, WindowRect{x, y, 11, 7}, parts.data(), size.first);
        EXPECT_EQ(whole, parts) << size.first << "x" << size.second;
        // Nothing outside the picture's place was written.
        for (int y = 0; y < size.second; ++y)
            for (int x = 0; x < size.first; ++x) {
                bool inside = x >= b.dest.x && x < b.dest.x + b.dest.width && y >= b.dest.y &&
                              y < b.dest.y + b.dest.height;
                if (!inside) {
                    EXPECT_EQ(whole[size_t(y * size.first + x)], 0xABCDEFu);
                }
            }
    }
}

TEST(HeadlessWindow, APresentAskedForByAnotherThreadWaitsForTheWindowThreadAndCopiesOnlyItsArea) {
    platform::HeadlessWindowSystem ws;
    platform::Window* w = ws.createWindow(100, 80, false);
    w->show(true);
    static_cast<platform::HeadlessWindow*>(w)->clearPresentLog();
    std::thread painter([w] {
        int stride;
        uint32_t* p = w->lockFrame(stride);
        for (int y = 10; y < 20; ++y)
            for (int x = 30; x < 45; ++x) p[y * stride + x] = 0x112233u;
        WindowRect r{30, 10, 15, 10};
        w->unlockFrame(&r, 1);
    });
    painter.join();
    auto* hw = static_cast<platform::HeadlessWindow*>(w);
    EXPECT_TRUE(hw->presentLog().empty());  // not on the window thread: only a message was posted
    EXPECT_EQ(hw->screenPixel(35, 15), 0u);
    int n = ws.pump([](const platform::Message&) {});
    EXPECT_EQ(n, 0);  // the present is the window system's own business
    ASSERT_EQ(hw->presentLog().size(), 1u);
    const auto& p = hw->presentLog()[0];
    ASSERT_EQ(p.picture.size(), 1u);
    EXPECT_EQ(p.picture[0].x, 30);
    EXPECT_EQ(p.picture[0].width, 15);
    EXPECT_EQ(p.picture[0].height, 10);
    EXPECT_EQ(hw->screenPixel(35, 15), 0x112233u);
}

TEST(HeadlessWindow, ThePresentLogKeepsOnlyTheLatestPresentsInOrder) {
    // A session that runs for hours presents millions of times: the log must not keep them all.
    platform::HeadlessWindowSystem ws;
    auto* w = static_cast<platform::HeadlessWindow*>(ws.createWindow(64, 64, false));
    w->show(true);
    w->clearPresentLog();
    constexpr int kLimit = int(platform::HeadlessWindow::kPresentLogLimit);
    // Each present is one pixel, present i at (i % 64, i / 64), so the log says which it kept.
    auto present = [w](int i, uint32_t colour) {
        int stride;
        uint32_t* p = w->lockFrame(stride);
        p[(i / 64) * stride + i % 64] = colour;
        WindowRect r{i % 64, i / 64, 1, 1};
        w->unlockFrame(&r, 1);
    };
    for (int n : {1, kLimit - 1, kLimit, kLimit + 1, 3 * kLimit + 5}) {
        SCOPED_TRACE(n);
        w->clearPresentLog();
        const uint32_t colour = 0x100000u + uint32_t(n);
        for (int i = 0; i < n; ++i) present(i, colour);
        // Every present reached the screen, logged or not.
        EXPECT_EQ(w->screenPixel(0, 0), colour);
        EXPECT_EQ(w->screenPixel((n - 1) % 64, (n - 1) / 64), colour);
        const auto& log = w->presentLog();
        ASSERT_EQ(int(log.size()), std::min(n, kLimit));
        // The newest ones, oldest first, none skipped.
        const int first = n - int(log.size());
        for (int k = 0; k < int(log.size()); ++k) {
            ASSERT_EQ(log[size_t(k)].picture.size(), 1u);
            const WindowRect& r = log[size_t(k)].picture[0];
            ASSERT_EQ(r.y * 64 + r.x, first + k) << k;
        }
    }
    w->clearPresentLog();
    EXPECT_TRUE(w->presentLog().empty());
}

TEST(HeadlessWindow, PostsFromOtherThreadsArriveInOrderAndWakeAWaitingLoop) {
    platform::HeadlessWindowSystem ws;
    platform::Window* w = ws.createWindow(10, 10, false);
    std::thread poster([&ws, w] {
        for (int i = 0; i < 5; ++i) ws.postMessage(w, 500 + i, i);
        ws.postQuit(7);
    });
    std::vector<int> codes;
    platform::Message m;
    while (ws.getMessage(m)) codes.push_back(m.code);  // blocks until the posts come
    poster.join();
    EXPECT_EQ(codes, (std::vector<int>{500, 501, 502, 503, 504}));
    EXPECT_EQ(m.code, 7);
}

// The termination signals, as the window thread sees them: one Close for the main window, never
// for a message box, not while a box runs, and never twice.
TEST(Termination, ClosesTheMainWindowOnceAndEndsAMessageBoxFirst) {
    platform::HeadlessWindowSystem ws;
    platform::Window* main = ws.createWindow(40, 30, false);
    std::vector<platform::MessageType> seen;
    const auto closes = [&] {
        int n = 0;
        ws.pump([&](const platform::Message& m) {
            if (m.type == platform::MessageType::Close && m.window == main) ++n;
        });
        return n;
    };
    EXPECT_EQ(closes(), 0);  // no signal: nothing

    // A box up when the signal comes: the box ends (false); the main window's messages wait
    // for it, in order, and the Close follows them.
    platform::HeadlessWindow* box = nullptr;
    std::thread other([&] {
        while (!(box = ws.window(1))) std::this_thread::yield();
        ws.postMessage(main, 42);
        platform::setTerminationSignal(15);
        ws.postMessage(main, 43);  // wakes the box's loop
    });
    const bool closedByUser = ws.showMessageBoxWindow("Title", "Text of the box");
    other.join();
    EXPECT_FALSE(closedByUser);
    EXPECT_EQ(ws.window(1), nullptr);  // the box's window is gone
    std::vector<int> order;
    ws.pump([&](const platform::Message& m) {
        if (m.window != main) return;
        if (m.type == platform::MessageType::User) order.push_back(m.code);
        if (m.type == platform::MessageType::Close) order.push_back(-1);
    });
    EXPECT_EQ(order, (std::vector<int>{42, 43, -1}));  // the Close comes after what was queued
    EXPECT_EQ(closes(), 0);                            // once only
    platform::setTerminationSignal(0);
}

TEST(MessageBoxWindow, ShowsTheTextAndClosesWithOkReturnEscapeOrTheWindowsClose) {
    platform::HeadlessWindowSystem ws;
    struct Case {
        const char* what;
        std::function<void(platform::HeadlessWindow*)> act;
    };
    const Case cases[] = {
        {"Return", [](platform::HeadlessWindow* b) { b->pressKey(platform::KEY_RETURN); }},
        {"Escape", [](platform::HeadlessWindow* b) { b->pressKey(platform::KEY_ESCAPE); }},
        {"close", [](platform::HeadlessWindow* b) { b->requestClose(); }},
        {"OK clicked", [](platform::HeadlessWindow* b) {
             // The button: the dark-edged box in the bottom right corner.
             const int w = b->pictureWidth(), h = b->pictureHeight();
             b->click(w - 60, h - 25);
         }},
    };
    for (const Case& c : cases) {
        // The "user" only queues input; what the box shows is read after it has gone (its
        // window object stays readable while the window system lives).
        platform::HeadlessWindow* b = nullptr;
        std::thread user([&] {
            platform::HeadlessWindow* w;
            while (!(w = ws.window(0))) std::this_thread::yield();
            b = w;
            w->click(5, 5);  // not the button: nothing
            c.act(w);
        });
        const bool closed = ws.showMessageBoxWindow("Velmora Error", std::string(300, 'x') + " the end");
        user.join();
        EXPECT_TRUE(closed) << c.what;
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->title(), "Velmora Error") << c.what;
        int dark = 0;
        for (int y = 0; y < b->pictureHeight(); ++y)
            for (int x = 0; x < b->pictureWidth(); ++x) dark += (b->framePixel(x, y) & 0xFF) < 0x60;
        EXPECT_GT(dark, 200) << c.what << ": no text drawn";
        EXPECT_LE(b->pictureWidth(), 800) << c.what << ": a long word is broken to fit";
    }
}

TEST(HeadlessWindow, InvalidationsMergeIntoOnePaint) {
    platform::HeadlessWindowSystem ws;
    platform::Window* w = ws.createWindow(100, 100, false);
    WindowRect a{0, 0, 10, 10}, b{50, 50, 10, 10};
    w->invalidate(&a, false);
    w->invalidate(&b, true);
    int paints = 0;
    std::vector<WindowRect> rects;
    bool erase = false;
    ws.pump([&](const platform::Message& m) {
        if (m.type == platform::MessageType::Paint) {
            ++paints;
            w->takeUpdateRegion(rects, erase);
        }
    });
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(rects.size(), 2u);
    EXPECT_TRUE(erase);
}

TEST(HeadlessWindow, TextConvertsBetweenUtf8AndWindows1252) {
    EXPECT_EQ(platform::utf8ToWindows1252("a\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD"), std::string("a\xE9\x80"));
}

TEST(MessageBoxText, WrapsEveryLineToTheWidth) {
    const std::string path = "/home/someone/.local/share/games/tesselar/with/a/rather/deep/folder/tesselarui.bin";
    struct Case {
        std::string text;
        size_t columns;
        std::string want;
    } cases[] = {
        {"short text", 20, "short text"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly nine", 12, "exactly nine"},
        {"first line\n\nsecond paragraph here", 10, "first line\n\nsecond\nparagraph\nhere"},
        {"abcdefghijkl", 5, "abcde\nfghij\nkl"},
        {"Damaged " + path + ": cut short", 30,
         "Damaged\n" + path.substr(0, 30) + "\n" + path.substr(30, 30) + "\n" + path.substr(60) + ": cut\nshort"},
        {"", 10, ""},
        {"trailing\n", 4, "trai\nling\n"},
    };
    for (const Case& c : cases) {
        std::string got = platform::wrapText(c.text, c.columns);
        EXPECT_EQ(got, c.want) << c.text;
        size_t longest = 0, at = 0;
        while (at <= got.size()) {
            size_t nl = got.find('\n', at);
            if (nl == std::string::npos) nl = got.size();
            longest = std::max(longest, nl - at);
            at = nl + 1;
        }
        EXPECT_LE(longest, c.columns) << c.text;
    }
}
