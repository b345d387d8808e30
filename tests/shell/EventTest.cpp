// Window messages to Events: kinds, modifiers, click counts, key codes, the offering of key
// events up the parent chain, mouse capture, and the frame's own keys and commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Ref.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "shell/Component.h"
#include "shell/Cursor.h"
#include "shell/Event.h"
#include "shell/Frame.h"

using platform::BUTTON_LEFT;
using platform::BUTTON_RIGHT;
using platform::MOD_ALT;
using platform::MOD_CTRL;
using platform::MOD_SHIFT;

namespace {

// One recorded call to an overridden hook: which hook ran, the Event fields it saw, and which
// recorder took it ("child" or "frame"). Tests build the expected value in the same field order
// and compare it field by field.
struct Seen {
    std::string hook;  // "down", "up", "move", "drag", "keyDown", "keyUp"
    int kind, x, y, modifiers, key, clickCount;
    std::string who;
};

// Shared by every Recorder and by TestFrame. Tests clear it just before the action they check, so
// only the calls caused by that action remain.
std::vector<Seen> seen;

// Appends in call order, so an entry's index in seen gives the order in which hooks fired across
// all components.
void record(const char* hook, Event* e, const std::string& who) {
    seen.push_back(Seen{hook, e->kind, e->x, e->y, e->modifiers, e->key, e->clickCount, who});
}

// A child component whose mouse and key hooks all record the call. Each returns true (handled)
// except keyDown, which returns takesKeys, so a test can make the child decline a key.
class Recorder : public Component {
public:
    explicit Recorder(std::string name) : name(std::move(name)) {}
    bool mouseDown(Event* e, int, int) override { record("down", e, name); return true; }
    bool mouseUp(Event* e, int, int) override { record("up", e, name); return true; }
    bool mouseMove(Event* e, int, int) override { record("move", e, name); return true; }
    bool mouseDrag(Event* e, int, int) override { record("drag", e, name); return true; }
    // Returning false here is what sends the key down on to the frame in
    // KeyDownIsOfferedUpTheParentChainUntilTaken.
    bool keyDown(Event* e, int) override { record("keyDown", e, name); return takesKeys; }
    bool keyUp(Event* e, int) override { record("keyUp", e, name); return true; }
    std::string name;
    bool takesKeys = true;
};

// The top-level frame records only key downs and mouse downs. Its move and up hooks are Frame's
// own, so a move or up that lands on the frame adds nothing to seen.
class TestFrame : public Frame {
public:
    bool keyDown(Event* e, int) override { record("keyDown", e, "frame"); return true; }
    bool mouseDown(Event* e, int, int) override { record("down", e, "frame"); return true; }
    // Set when the window system destroys the window; FrameCorner checks it after destroyWindow
    // and a pump.
    void onDestroy() override { destroyed = true; }
    bool destroyed = false;
};

class Events : public ::testing::Test {
protected:
    // Builds an 800 by 600 frame with one focused child at (100, 50), so a pointer at (110, 60) is
    // (10, 10) in the child's coordinates.
    void SetUp() override {
        seen.clear();
        // The standard cursors are made before any component exists, because the cursor test
        // compares against Cursor::arrow and Cursor::cross. TearDown releases them last.
        Cursor::createStandardCursors();
        frame = adopt(new TestFrame());
        ASSERT_TRUE(frame->create(nullptr, Rectangle(0, 0, 800, 600)));
        child = adopt(new Recorder("child"));
        ASSERT_TRUE(child->create(frame.get(), Rectangle(100, 50, 200, 100)));
        frame->setVisible(true);
        child->setVisible(true);
        child->requestFocus();
        // Dispatches the messages produced by showing and focusing, then clears seen so none of
        // them count toward a test's expectations.
        pump();
        seen.clear();
    }
    void TearDown() override {
        // Only a window that still exists is destroyed. The pump then delivers its closing
        // messages while frame and child are still referenced, and the child is dropped before the
        // frame.
        if (frame->getWindow()) ws.destroyWindow(frame->getWindow());
        pump();
        child.reset();
        frame.reset();
        Cursor::releaseStandardCursors();
    }
    // Hands each queued message from the headless window system to dispatchMessage; this is how
    // injected input reaches components.
    void pump() { ws.pump([](const platform::Message& m) { dispatchMessage(m); }); }
    // The frame's window in the headless system; tests inject input through it.
    platform::HeadlessWindow& win() { return *ws.window(); }

    platform::HeadlessWindowSystem ws;
    Ref<TestFrame> frame;
    Ref<Recorder> child;
};

}  // namespace

// Each case injects one message and expects exactly one recorded hook, at a position in the
// child's coordinates: (120, 70) minus the child's origin (100, 50) gives (20, 20). The cases run
// in order, so a move right after a left down is a drag, and one after the up is a plain move.
TEST_F(Events, MouseMessagesBecomeEventsOfTheComponentUnderThePointer) {
    struct Case {
        const char* what;
        void (*inject)(platform::HeadlessWindow&);
        Seen want;
    };
    // The table also fixes the kinds: 1 down, 2 move, 3 up, 4 drag. A right-button event carries
    // modifiers 1 whatever keys are held, while ctrl+shift on the left button gives 3.
    const Case cases[] = {
        {"left down", [](platform::HeadlessWindow& w) { w.buttonDown(110, 60); },
         {"down", 1, 10, 10, 0, 0, 1, "child"}},
        {"left drag", [](platform::HeadlessWindow& w) { w.mouseMove(120, 70); },
         {"drag", 4, 20, 20, 0, 0, 0, "child"}},
        {"left up", [](platform::HeadlessWindow& w) { w.buttonUp(120, 70); }, {"up", 3, 20, 20, 0, 0, 0, "child"}},
        {"move", [](platform::HeadlessWindow& w) { w.mouseMove(130, 80); }, {"move", 2, 30, 30, 0, 0, 0, "child"}},
        {"ctrl+shift left down", [](platform::HeadlessWindow& w) { w.buttonDown(101, 51, BUTTON_LEFT, MOD_CTRL | MOD_SHIFT); },
         {"down", 1, 1, 1, 3, 0, 1, "child"}},
        {"left up again", [](platform::HeadlessWindow& w) { w.buttonUp(101, 51); }, {"up", 3, 1, 1, 0, 0, 0, "child"}},
        {"right down ignores keys", [](platform::HeadlessWindow& w) { w.buttonDown(150, 90, BUTTON_RIGHT, MOD_SHIFT); },
         {"down", 1, 50, 40, 1, 0, 1, "child"}},
        {"right drag", [](platform::HeadlessWindow& w) { w.mouseMove(160, 95); }, {"drag", 4, 60, 45, 1, 0, 0, "child"}},
        {"right up", [](platform::HeadlessWindow& w) { w.buttonUp(160, 95, BUTTON_RIGHT); },
         {"up", 3, 60, 45, 1, 0, 0, "child"}},
        {"outside the child: the frame", [](platform::HeadlessWindow& w) { w.buttonDown(10, 10); },
         {"down", 1, 10, 10, 0, 0, 1, "frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        // Advancing the clock 1000 ms before each case keeps every down from counting as part of a
        // double click.
        ws.advance(1000);  // far apart: every click counts 1
        c.inject(win());
        pump();
        ASSERT_EQ(seen.size(), 1u);
        const Seen& s = seen[0];
        EXPECT_EQ(s.hook, c.want.hook);
        EXPECT_EQ(s.who, c.want.who);
        EXPECT_EQ(s.kind, c.want.kind);
        EXPECT_EQ(s.x, c.want.x);
        EXPECT_EQ(s.y, c.want.y);
        EXPECT_EQ(s.modifiers, c.want.modifiers);
        // Click counts are checked only on downs; other kinds are not expected to carry one.
        if (c.want.kind == 1) {
            EXPECT_EQ(s.clickCount, c.want.clickCount);
        }
    }
}

// With a 500 ms double-click time, a down counts on from the previous down only when the gap is
// under 500 ms. Gaps of 1000, 200, 499, 500 and 10 give counts 1, 2, 3, 1 and 2.
TEST_F(Events, ClickCountsFollowTheDoubleClickTime) {
    ws.doubleClick = 500;
    std::vector<int> counts;
    const uint32_t gaps[] = {1000, 200, 499, 500, 10};
    for (uint32_t gap : gaps) {
        ws.advance(gap);
        win().click(150, 100);
        pump();
    }
    // Only records of kind 1 are collected, so anything else a click records does not enter
    // counts.
    for (const Seen& s : seen)
        if (s.kind == 1) counts.push_back(s.clickCount);
    // 200 and 499 ms after the last down count on; 500 ms is too late and starts again.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 2}));
}

// The down at (110, 60) captures the mouse for the child. The move to (500, 400) is still the
// child's drag, at (400, 350) in its coordinates.
TEST_F(Events, CaptureKeepsTheMouseWithTheComponentUntilEveryButtonIsUp) {
    win().buttonDown(110, 60);
    win().mouseMove(500, 400);  // far outside the child: still its drag, in its coordinates
    win().buttonUp(500, 400);
    // After the up no button is down, so this move goes to the frame, whose move hook records
    // nothing. seen therefore holds three entries: down, drag and up.
    win().mouseMove(500, 401);  // free again: the frame's
    pump();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].hook, "drag");
    EXPECT_EQ(seen[1].who, "child");
    EXPECT_EQ(seen[1].x, 400);
    EXPECT_EQ(seen[1].y, 350);
    EXPECT_EQ(seen[2].hook, "up");
    // The last button up must release both the platform window's capture and the frame's capture
    // holder.
    EXPECT_FALSE(win().hasCapture());
    EXPECT_EQ(frame->getCaptureHolder(), nullptr);
}

// Two buttons are down when the capture is lost. The child then gets one up per button at the
// pointer's last position, (130, 75), which is (30, 25) in its coordinates.
TEST_F(Events, LosingTheCaptureLetsGoOfEveryButtonStillDown) {
    win().buttonDown(110, 60);
    win().buttonDown(120, 70, BUTTON_RIGHT);
    pump();
    ASSERT_TRUE(win().hasCapture());
    seen.clear();
    win().mouseMove(130, 75);
    win().loseCapture();
    pump();
    ASSERT_EQ(seen.size(), 3u);  // the drag, then one up per button
    // The first up is the left button's (modifiers 0), the second the right button's (modifiers
    // 1).
    EXPECT_EQ(seen[1].hook, "up");
    EXPECT_EQ(seen[1].modifiers, 0);
    EXPECT_EQ(seen[2].hook, "up");
    EXPECT_EQ(seen[2].modifiers, 1);
    EXPECT_EQ(seen[2].x, 30);  // where the pointer is, in the child's coordinates
    EXPECT_EQ(seen[2].y, 25);
    // The child's count of buttons down must drop to zero; that is why the next move is a plain
    // move rather than a drag.
    EXPECT_EQ(child->getButtonsDown(), 0);
    seen.clear();
    win().mouseMove(140, 80);  // no button is down any more: a plain move
    pump();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hook, "move");
}

// Each case presses and releases one key on the focused child. keyDown gets letters as characters
// ('A' alone becomes 'a'; with ctrl, the character as if ctrl were up). keyUp keeps the platform
// key code.
TEST_F(Events, KeysBecomeKeyEventsWithTheirCodes) {
    struct Case {
        const char* what;
        int key;
        unsigned mods;
        std::vector<int> downKeys;  // keys reaching keyDown, in order
        // The expected Event modifiers for key events: ctrl gives 1, shift 2, both 3.
        int modifiers;
        int upKey;
    };
    const Case cases[] = {
        {"left arrow", platform::KEY_LEFT, 0, {Event::LEFT}, 0, Event::LEFT},
        {"up arrow", platform::KEY_UP, 0, {Event::UP}, 0, Event::UP},
        {"right arrow", platform::KEY_RIGHT, 0, {Event::RIGHT}, 0, Event::RIGHT},
        {"down arrow with shift", platform::KEY_DOWN, MOD_SHIFT, {Event::DOWN}, 2, Event::DOWN},
        {"F1", platform::KEY_F1, 0, {Event::F1}, 0, Event::F1},
        {"F2", platform::KEY_F2, 0, {Event::F2}, 0, Event::F2},
        {"F3", platform::KEY_F3, 0, {Event::F3}, 0, Event::F3},
        {"a typed: only the character", 'A', 0, {'a'}, 0, 'A'},
        {"shift+a", 'A', MOD_SHIFT, {'A'}, 2, 'A'},
        {"ctrl+a: the character as if ctrl were up", 'A', MOD_CTRL, {'a'}, 1, 'A'},
        {"ctrl+shift+a", 'A', MOD_CTRL | MOD_SHIFT, {'A'}, 3, 'A'},
        {"escape", platform::KEY_ESCAPE, 0, {27}, 0, platform::KEY_ESCAPE},
        {"pause: no character, its key code", platform::KEY_PAUSE, 0, {19}, 0, platform::KEY_PAUSE},
        {"delete", platform::KEY_DELETE, 0, {platform::KEY_DELETE}, 0, platform::KEY_DELETE},
        {"space", platform::KEY_SPACE, 0, {' '}, 0, platform::KEY_SPACE},
        {"ctrl+F4 keeps its key code", platform::KEY_F4, MOD_CTRL, {platform::KEY_F4}, 1, platform::KEY_F4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        win().pressKey(c.key, c.mods);
        pump();
        std::vector<int> downs;
        // Stays -1 if no keyUp is recorded, so a missing key up fails the comparison with c.upKey.
        int upKey = -1;
        for (const Seen& s : seen) {
            EXPECT_EQ(s.who, "child");
            if (s.hook == "keyDown") {
                downs.push_back(s.key);
                // Key downs are kind 5 and key ups kind 6.
                EXPECT_EQ(s.kind, 5);
                EXPECT_EQ(s.modifiers, c.modifiers);
            } else if (s.hook == "keyUp") {
                upKey = s.key;
                EXPECT_EQ(s.kind, 6);
            }
        }
        EXPECT_EQ(downs, c.downKeys);
        EXPECT_EQ(upKey, c.upKey);
    }
}

TEST_F(Events, KeyDownIsOfferedUpTheParentChainUntilTaken) {
    // With the child declining, a typed 'x' reaches the child and then the frame. Once the child
    // takes keys, only the child sees 'y'.
    child->takesKeys = false;
    win().type("x");
    pump();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].who, "child");
    EXPECT_EQ(seen[1].who, "frame");
    EXPECT_EQ(seen[1].key, 'x');
    EXPECT_EQ(seen[1].x, 0);  // a character event carries no key code

    seen.clear();
    child->takesKeys = true;
    win().type("y");
    pump();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].who, "child");

    // Key-ups are the focused component's alone.
    seen.clear();
    // Key ups go only to the focused component, even while it declines key downs: exactly one
    // keyUp record and no frame entry.
    child->takesKeys = false;
    win().keyUp('Q');
    pump();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hook, "keyUp");
}

// Alt+Enter switches the frame and its window to full screen, and F11 switches back. Neither key
// reaches any component, so seen stays empty.
TEST_F(Events, AltEnterAndF11ToggleFullScreenAndReachNoComponent) {
    EXPECT_FALSE(frame->isFullScreen());
    win().pressKey(platform::KEY_RETURN, MOD_ALT);
    pump();
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_TRUE(win().isFullScreen());
    win().pressKey(platform::KEY_F11);
    pump();
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_FALSE(win().isFullScreen());
    // Reports the hook of any entry with key 13 before the stricter emptiness check that follows.
    for (const Seen& s : seen) EXPECT_NE(s.key, 13) << s.hook;
    EXPECT_TRUE(seen.empty());
}

// When the window system refuses full screen, a user maximise leaves the frame windowed and shows
// one error message box. Once full screen is allowed, the same maximise switches.
TEST_F(Events, MaximiseSwitchesAFixedFrameToFullScreenAndARefusalSaysSo) {
    ws.allowFullScreen = false;
    win().userMaximize();
    pump();
    EXPECT_FALSE(frame->isFullScreen());
    auto boxes = ws.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Velmora Error");
    EXPECT_EQ(boxes[0].text, "Unable to switch to Fullscreen mode.");

    ws.allowFullScreen = true;
    win().userMaximize();
    pump();
    EXPECT_TRUE(frame->isFullScreen());
}

// The resizable frame is 400 by 300. A down at (385, 285) is 15 pixels from both the right and
// bottom edges, so it starts a resize and makes no event. A down at (370, 285) is 30 from the
// right edge, so it becomes an ordinary down at x 370.
TEST(FrameCorner, AClickNearTheCornerOfAResizableFrameResizesAndMakesNoEvent) {
    platform::HeadlessWindowSystem ws;
    // A plain test, not the fixture, so seen is cleared here and the window system is local.
    seen.clear();
    Ref<TestFrame> f = adopt(new TestFrame());
    f->setResizable(true);
    ASSERT_TRUE(f->create(nullptr, Rectangle(0, 0, 400, 300)));
    f->setVisible(true);
    ws.window()->buttonDown(385, 285);  // within 20 pixels of both edges
    ws.window()->buttonDown(370, 285);  // not within 20 of the right edge
    ws.pump([](const platform::Message& m) { dispatchMessage(m); });
    EXPECT_EQ(ws.window()->resizeStarts, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 370);
    // Destroying the window and pumping must reach the frame's onDestroy.
    ws.destroyWindow(f->getWindow());
    ws.pump([](const platform::Message& m) { dispatchMessage(m); });
    EXPECT_TRUE(f->destroyed);
}

// In full screen the output is 1600 by 1200, twice the 800 by 600 picture, so output positions are
// halved with the half dropped. (221, 121) becomes (110, 60), which is (10, 10) in the child.
TEST_F(Events, PointerPositionsOnAScaledScreenMapBackToThePicture) {
    frame->setFullScreen(true, false);  // 1600 x 1200: twice the picture
    pump();
    win().mouseAtOutput(platform::MessageType::ButtonDown, 221, 121, BUTTON_LEFT);
    win().mouseAtOutput(platform::MessageType::ButtonUp, 221, 121, BUTTON_LEFT);
    pump();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].who, "child");
    EXPECT_EQ(seen[0].x, 10);  // (110, 60) in the picture, the child starts at (100, 50)
    EXPECT_EQ(seen[0].y, 10);
}

// The child's cursor shows while the pointer is over it, and the arrow while it is over the frame.
// A resource cursor with no shape hides the pointer instead.
TEST_F(Events, TheComponentsCursorShowsOverItAndACursorWithoutPictureHidesThePointer) {
    child->setCursor(Cursor::cross());
    win().mouseMove(150, 100);
    pump();
    EXPECT_EQ(win().cursor(), Cursor::cross()->getShape());
    win().mouseMove(10, 10);  // over the frame: the arrow
    pump();
    EXPECT_EQ(win().cursor(), Cursor::arrow()->getShape());
    child->setCursor(Cursor::resource(107));
    win().mouseMove(150, 100);
    pump();
    EXPECT_TRUE(win().cursorHidden());
    ASSERT_NE(Cursor::resource(104), nullptr);
    EXPECT_TRUE(Cursor::resource(104)->hasShape());  // the program's own pointer has a picture
    EXPECT_FALSE(Cursor::resource(105)->hasShape());
}
