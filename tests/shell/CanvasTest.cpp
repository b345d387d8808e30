// The canvas: the render loop's skip and catch-up rules (fake clock), dirty-region repaint (only
// sprites meeting the region are painted, only the region reaches the window), the drawing list,
// command dispatch, sounds, the text data format and web addresses.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "audio/AudioClip.h"
#include "core/Ref.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "platform/Threads.h"
#include "shell/Event.h"
#include "shell/FrameClock.h"
#include "shell/GameCanvas2.h"
#include "shell/HeadlessSession.h"
#include "shell/WebPage.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/Sprite.h"

namespace {

// ---------------------------------------------------------------- render loop

class FakeClock : public FrameClock {
public:
    // The fake time moves only when something adds to t; sleep advances it at once by the
    // requested milliseconds, so a loop that sleeps never blocks the test.
    int64_t now() override { return t; }
    void sleep(int ms, platform::ManualResetEvent&) override { t += ms; }
    int64_t t = 1000;
};

// A canvas whose tick takes as long as the script says, on the fake clock.
class ScriptedCanvas : public GameCanvas {
public:
    explicit ScriptedCanvas(FakeClock& c) : clock(c) {}
    // Each tick adds its scripted duration to the fake clock. Once the script runs out, the last
    // entry repeats: with tickMs {150, 0}, ticks 0, 1 and 5 take 150, 0 and 0 ms. An empty script
    // makes every tick free.
    void tick() override {
        clock.t += tickMs.empty() ? 0 : tickMs[ticks < tickMs.size() ? ticks : tickMs.size() - 1];
        ++ticks;
    }
    // Recording the tick count means a flush that follows the Nth tick logs N, so frames with no
    // flush show up as gaps, as in {2, 3}.
    void flush() override { flushedAt.push_back(int(ticks)); }
    FakeClock& clock;
    std::vector<int> tickMs;
    size_t ticks = 0;
    std::vector<int> flushedAt;  // the frame numbers (1-based) that were redrawn
};

// One scripted run of the render loop. skipping is passed to setFrameSkipping, and flushed must
// equal flushedAt exactly, in order.
struct LoopCase {
    const char* what;
    std::vector<int> tickMs;  // how long each frame's tick takes
    bool skipping;
    std::vector<int> flushed;  // frames redrawn, out of tickMs.size()
};

}  // namespace

// The cases bracket the skip rule: 40 ms late skips a frame while 39 ms late still draws it. 45 ms
// late is caught up on the same schedule, while 110 ms late restarts the schedule. The many-late
// case shows the cap: after two skipped frames the third is drawn however late it is, giving {3,
// 6} out of six.
TEST(RenderLoop, DropsLateRedrawsAtMostTwiceInARowAndRestartsWhenFarBehind) {
    const LoopCase cases[] = {
        {"on time", {5, 5, 5, 5}, true, {1, 2, 3, 4}},
        {"110 ms late: skipped, the schedule restarts, the next is on time", {150, 5, 5}, true, {2, 3}},
        {"three frames each 40 ms late: two skipped, the third drawn", {80, 40, 40, 5}, true, {3, 4}},
        {"late but within 39 ms: drawn", {79, 5}, true, {1, 2}},
        {"45 ms late once: skipped, then caught up", {85, 0}, true, {2}},
        {"many late frames: never more than two skipped in a row", {100, 90, 90, 90, 90, 90}, true, {3, 6}},
        {"skipping turned off draws every frame", {150, 80, 40}, false, {1, 2, 3}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        // Each case gets a fresh clock and canvas, so no schedule or tick count carries over from
        // the previous case.
        Ref<ScriptedCanvas> canvas = adopt(new ScriptedCanvas(clock));
        canvas->tickMs = c.tickMs;
        canvas->setFrameSkipping(c.skipping);
        RenderLoop loop(canvas.get(), &clock);
        loop.begin();
        for (size_t i = 0; i < c.tickMs.size(); ++i) {
            // frame runs one tick and either flushes or skips. It returns the milliseconds left in
            // the current period, and a negative value is the overrun, so only positive waits are
            // slept off on the fake clock.
            int wait = loop.frame();
            if (wait > 0) clock.t += wait;  // the thread sleeps what is left of the frame
        }
        EXPECT_EQ(canvas->flushedAt, c.flushed);
        // Every frame ends either flushed or skipped, so the two counters together always equal
        // the number of scripted frames.
        EXPECT_EQ(loop.getFlushes() + loop.getSkips(), int(c.tickMs.size()));
    }
}

// A 150 ms first tick overruns the period by more than 100 ms, so frame answers below -100 and the
// schedule restarts. The next tick takes no time, so the whole 40 ms period is left to sleep.
TEST(RenderLoop, AfterARestartTheNextFrameSleepsAWholePeriod) {
    FakeClock clock;
    Ref<ScriptedCanvas> canvas = adopt(new ScriptedCanvas(clock));
    canvas->tickMs = {150, 0};
    RenderLoop loop(canvas.get(), &clock);
    loop.begin();
    EXPECT_LT(loop.frame(), -100);
    EXPECT_EQ(loop.frame(), 40);
}

// ---------------------------------------------------------------- sprites on the canvas

namespace {

// Builds an image filled with one ARGB colour. The caller gets a new image and must adopt it; the
// drawing context is adopted and disposed here.
Image* solidImage(int w, int h, uint32_t argb) {
    Image* img = new Image(w, h, true, false);
    Ref<GraphicsI> g = adopt(img->getGraphics());
    g->setColor(argb);
    g->fillRect(0, 0, w, h);
    g->dispose();
    return img;
}

// A plain image sprite that counts how often the canvas paints it, so tests can tell which sprites
// a repaint touched.
class CountingSprite : public Sprite {
public:
    CountingSprite(int w, int h, uint32_t argb) {
        Ref<Image> img = adopt(solidImage(w, h, argb));
        setImage(img.get());
    }
    void paint(Graphics* g) override {
        ++paints;
        Sprite::paint(g);
    }
    int paints = 0;
};

// Records every command name and argument in arrival order. The argument pointers are compared by
// identity and never dereferenced.
class TestCanvas : public GameCanvas2 {
public:
    void onCommand(Object* argument, const String& name) override {
        commands.push_back(name.c_str());
        arguments.push_back(argument);
    }
    std::vector<std::string> commands;
    std::vector<Object*> arguments;
};

// Layer -1 appends the sprite to the end of the drawing list, on top of all sprites already there.
// The Ref is returned so the test can keep and inspect the sprite.
Ref<CountingSprite> addSprite(GameCanvas2* c, const char* name, int x, int y, int w, int h, uint32_t argb) {
    Ref<CountingSprite> s = adopt(new CountingSprite(w, h, argb));
    s->moveTo(x, y);
    c->insertSprite(name, s.get(), -1);
    return s;
}

// Sums the rectangle areas, so an area covered by two rectangles counts twice.
int area(const std::vector<platform::WindowRect>& rects) {
    int a = 0;
    for (const auto& r : rects) a += r.width * r.height;
    return a;
}

}  // namespace

// The drawing list holds a full-window background with three small squares above it. A second
// frame then moves a and hides b, and checks what is painted and what reaches the window.
TEST(CanvasRepaint, OnlySpritesMeetingTheDirtyRegionArePaintedAndOnlyItReachesTheWindow) {
    HeadlessSession s(adopt<GameCanvas>(new TestCanvas()));
    auto* canvas = static_cast<TestCanvas*>(s.canvas());
    Ref<CountingSprite> back = addSprite(canvas, "back", 0, 0, 800, 600, 0xFF202020);
    Ref<CountingSprite> a = addSprite(canvas, "a", 100, 100, 20, 20, 0xFFFF0000);
    Ref<CountingSprite> b = addSprite(canvas, "b", 600, 400, 30, 30, 0xFF0000FF);
    Ref<CountingSprite> c = addSprite(canvas, "c", 300, 300, 40, 40, 0xFF00FF00);
    s.frames(2);  // the first frames paint everything
    // pixel answers RGB without the alpha byte, so the sprite colour 0xFFFF0000 reads back as
    // 0xFF0000.
    EXPECT_EQ(s.pixel(110, 110), 0xFF0000u);
    EXPECT_EQ(s.pixel(610, 410), 0x0000FFu);
    EXPECT_EQ(s.pixel(310, 310), 0x00FF00u);

    // Counters and the present log are reset so that only the next frame's work is measured.
    back->paints = a->paints = b->paints = c->paints = 0;
    s.window().clearPresentLog();
    a->moveTo(105, 100);  // a stales its old and new place: (100, 100) to (125, 120)
    b->setVisible(false); // b stales its place
    s.frames(1);

    EXPECT_EQ(a->paints, 1);
    EXPECT_EQ(back->paints, 1);  // the background lies under both areas
    // c lies inside the box spanning both stale areas, from (100, 100) to (630, 430), so painting
    // that box instead of the two areas would paint c too.
    EXPECT_EQ(c->paints, 0);     // between the changes but outside them: not painted at all
    EXPECT_EQ(s.pixel(122, 110), 0xFF0000u);
    // x = 102 lies in a's old place but left of its new left edge at 105, so the background shows
    // there again.
    EXPECT_EQ(s.pixel(102, 110), 0x202020u);
    // b is hidden, so its former place now shows the background.
    EXPECT_EQ(s.pixel(610, 410), 0x202020u);
    EXPECT_EQ(s.pixel(310, 310), 0x00FF00u);

    // Exactly the two stale areas reached the screen, not the box around both.
    std::vector<platform::WindowRect> shown;
    for (const auto& p : s.window().presentLog())
        for (const auto& r : p.picture) shown.push_back(r);
    // a's stale area is its old and new place together, 25 by 20. b's is its own 30 by 30.
    // Together they make 1400 pixels.
    EXPECT_EQ(area(shown), 25 * 20 + 30 * 30);
    for (const auto& r : shown) {
        bool inA = r.x >= 100 && r.x + r.width <= 125 && r.y >= 100 && r.y + r.height <= 120;
        bool inB = r.x >= 600 && r.x + r.width <= 630 && r.y >= 400 && r.y + r.height <= 430;
        EXPECT_TRUE(inA || inB) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }

    // Nothing changed: nothing is painted or shown.
    a->paints = back->paints = 0;
    s.window().clearPresentLog();
    // A frame with nothing invalidated must neither paint any sprite nor present anything.
    s.frames(1);
    EXPECT_EQ(a->paints + back->paints, 0);
    EXPECT_TRUE(s.window().presentLog().empty());
}

// An invalidate with zero width covers no pixels, so it must set neither the flush flag nor the
// dirty rectangle or region.
TEST(CanvasRepaint, AZeroWidthInvalidateChangesNothing) {
    HeadlessSession s(adopt<GameCanvas>(new TestCanvas()));
    s.frames(1);
    ASSERT_FALSE(s.canvas()->getNeedsFlush());
    // The arguments are x, y, width and height, so this rectangle is 0 wide and 50 tall.
    Rectangle r(10, 10, 0, 50);
    s.canvas()->invalidate(&r);
    EXPECT_FALSE(s.canvas()->getNeedsFlush());
    EXPECT_TRUE(s.canvas()->getDirtyRect().isEmpty());
    EXPECT_TRUE(s.canvas()->getDirtyRegion().isEmpty());
    // A 5 by 5 rectangle does have area, so it is the first call that marks the canvas for a
    // flush.
    Rectangle q(10, 10, 5, 5);
    s.canvas()->invalidate(&q);
    EXPECT_TRUE(s.canvas()->getNeedsFlush());
}

// After an expose the window gets its pixels back from the back buffer. The canvas also marks
// itself for a flush, and the following frame paints the background once more.
TEST(CanvasRepaint, AnExposedAreaIsRedrawnFromTheBackBufferAndRefreshedNextFrame) {
    HeadlessSession s(adopt<GameCanvas>(new TestCanvas()));
    auto* canvas = static_cast<TestCanvas*>(s.canvas());
    Ref<CountingSprite> back = addSprite(canvas, "back", 0, 0, 800, 600, 0xFF406080);
    s.frames(1);
    back->paints = 0;
    s.canvas()->repaint();  // as the window system asks after an expose
    s.pump();
    // The colour is already back before any further frame has run.
    EXPECT_EQ(s.pixel(5, 5), 0x406080u);
    EXPECT_TRUE(s.canvas()->getNeedsFlush());  // the painted area is brought up to date next
    s.frames(1);
    EXPECT_EQ(back->paints, 1);
}

// ---------------------------------------------------------------- drawing list and commands

TEST(DrawingList, InsertFindLayersAndRemovalAtTheEndOfTheTick) {
    // Layer numbers are positions in the drawing list, counted from 0 at the bottom.
    HeadlessSession s(adopt<GameCanvas>(new TestCanvas()));
    auto* c = static_cast<TestCanvas*>(s.canvas());
    Ref<CountingSprite> a = addSprite(c, "a", 0, 0, 10, 10, 0xFF111111);
    Ref<CountingSprite> b = addSprite(c, "b", 0, 0, 10, 10, 0xFF222222);
    Ref<CountingSprite> d = adopt(new CountingSprite(10, 10, 0xFF333333));
    // Inserting at layer 0 puts d below a and b, so their layers shift up by one.
    c->insertSprite("d", d.get(), 0);
    EXPECT_EQ(c->layerOf(d.get()), 0);
    EXPECT_EQ(c->layerOf(a.get()), 1);
    EXPECT_EQ(c->spriteAtLayer(2), b.get());
    // A layer past the end or below 0 yields nullptr rather than a sprite.
    EXPECT_EQ(c->spriteAtLayer(3), nullptr);
    EXPECT_EQ(c->spriteAtLayer(-1), nullptr);
    EXPECT_EQ(c->findSprite("b"), b.get());

    // Moving a sprite under a new name drops the old one.
    c->insertSprite("bee", b.get(), 99);
    EXPECT_EQ(c->findSprite("b"), nullptr);
    EXPECT_EQ(c->findSprite("bee"), b.get());
    // b first leaves its place, which leaves d and a. Layer 99 lies past the end, so b goes to the
    // end again, at layer 2.
    EXPECT_EQ(c->layerOf(b.get()), 2);

    // Removal hides the sprite and drops its name at once, but it stays in the drawing list and
    // the pending removals until the current tick ends.
    c->removeSprite(a.get());
    c->removeSprite(b.get());
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(c->findSprite("a"), nullptr);
    EXPECT_EQ(c->layerOf(a.get()), 1);  // still listed until the tick ends
    s.frames(1);
    EXPECT_EQ(c->layerOf(a.get()), -1);
    EXPECT_EQ(c->layerOf(b.get()), -1);
    // After the frame only d is left, and the pending removals are cleared.
    EXPECT_EQ(c->getDrawingList()->size(), 1);
    EXPECT_EQ(c->getPendingRemovals().size(), 0);
}

namespace {

// A dialog whose hit test always gives the same answer. It records the x of the event it was
// given, and names the clicked button when the answer is BUTTON.
class FixedAnswerDialog : public DialogSprite {
public:
    explicit FixedAnswerDialog(int answer) : answer(answer) {}
    int hitButton(SpriteEvent* e) override {
        lastX = e->x;
        if (answer == BUTTON) clickedName = "okay";
        return answer;
    }
    int answer;
    int lastX = -1;
};

}  // namespace

// A dialog is stacked over a named button, and each fixed hit answer is mapped to the command the
// canvas sends.
TEST(Commands, ClicksOnDialogsAndButtonsBecomeNamedCommands) {
    HeadlessSession s(adopt<GameCanvas>(new TestCanvas()));
    auto* c = static_cast<TestCanvas*>(s.canvas());
    Ref<ButtonSprite> button = adopt(new ButtonSprite());
    Ref<Image> img = adopt(solidImage(50, 20, 0xFF00FF00));
    ImageArray images;
    images.setSize(1);
    images[0] = img.get();
    IntArray params(8);
    const int values[8] = {500, 500, 1, 1, 0, 0, 0, 1};  // at (500, 500), one frame, state normal
    for (int i = 0; i < 8; ++i) params[i] = values[i];
    // The button is 50 by 20 at (500, 500), so it covers x 500 to 549 and y 500 to 519.
    ASSERT_TRUE(button->configure(images, params));
    button->getBounds();
    // The sprite name given here is the command name a click on the button produces.
    c->insertSprite("Start", button.get(), -1);

    struct Case {
        int answer;
        const char* name;  // null: no command
    };
    // Answers 1 and 2 name the command after the clicked button or after the closing. Answer 3
    // still sends one command, whose name is empty. Answer 0 lets the click pass through the
    // dialog to the Start button below it.
    const Case cases[] = {{1, "okay"}, {2, "CLOSED"}, {3, ""}, {0, "Start"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        Ref<FixedAnswerDialog> dlg = adopt(new FixedAnswerDialog(k.answer));
        c->insertSprite("dlg", dlg.get(), -1);  // on top
        c->commands.clear();
        // (510, 505) lies inside the button, so the click reaches the top dialog first.
        s.click(510, 505);
        // Each click: a mouse down (the command) and a mouse up (nothing).
        ASSERT_EQ(c->commands.size(), 1u);
        EXPECT_EQ(c->commands[0], k.name);
        // The dialog's hit test is given the click's x as it was.
        EXPECT_EQ(dlg->lastX, 510);
        // The removal completes only when the frame's tick ends, so the next dialog can reuse the
        // name "dlg" with the old one gone.
        c->removeSprite(dlg.get());
        s.frames(1);
    }
    // Outside every visible sprite: no command.
    c->commands.clear();
    s.click(50, 50);
    EXPECT_TRUE(c->commands.empty());
    // A hidden button is not hit.
    button->setVisible(false);
    // The same point as before now hits no sprite at all, because the dialog has been removed and
    // the button is hidden.
    s.click(510, 505);
    EXPECT_TRUE(c->commands.empty());
}

// An ACTION event carries the command name as its target. processEvents passes that name, and the
// argument pointer itself, to onCommand.
TEST(Commands, ANamedActionGoesStraightToOnCommand) {
    HeadlessSession s(adopt<GameCanvas>(new TestCanvas()));
    auto* c = static_cast<TestCanvas*>(s.canvas());
    Ref<Event> e = adopt(new Event(Event::ACTION, 0, 0, 0, 0, 0));
    Ref<String> name = adopt(new String("levelDone"));
    Ref<Integer> arg = adopt(new Integer(7));
    e->setTarget(name.get());
    e->setArgument(arg.get());
    {
        // The queue is held under its lock while the event is added. The lock is released before
        // processEvents reads the queue.
        ObjectLock hold(&c->getEventQueue());
        c->getEventQueue().addElement(e.get());
    }
    c->processEvents();
    ASSERT_EQ(c->commands.size(), 1u);
    EXPECT_EQ(c->commands[0], "levelDone");
    EXPECT_EQ(c->arguments[0], arg.get());
}

TEST(Commands, EventsBeforeStartAreRefusedAndAfterStopDropped) {
    // The last argument leaves the canvas unstarted, so the test controls when start is called.
    HeadlessSession s(adopt<GameCanvas>(new TestCanvas()), 800, 600, false);
    GameCanvas* c = s.canvas();
    Ref<Event> e = adopt(new Event(Event::MOUSE_DOWN, 1, 1, 0, 0, 0));
    // Before start, mouseDown returns false and nothing is queued.
    EXPECT_FALSE(c->mouseDown(e.get(), 1, 1));  // not started: refused
    c->start();
    EXPECT_TRUE(c->mouseDown(e.get(), 1, 1));
    EXPECT_EQ(c->getEventQueue().size(), 1);
    c->processEvents();
    // After stop, mouseDown still reports the event as taken, but the queue stays empty.
    c->stop(0);
    EXPECT_TRUE(c->mouseDown(e.get(), 1, 1));  // accepted ...
    EXPECT_EQ(c->getEventQueue().size(), 0);   // ... and dropped
}

// ---------------------------------------------------------------- sounds

namespace {

// A clip that only counts calls, so the canvas's sound rules can be read from the counters.
class CountingClip : public AudioClip {
public:
    void play() override { ++plays; }
    void loop() override { ++loops; }
    void stop() override { ++stops; }
    int plays = 0, loops = 0, stops = 0;
};

}  // namespace

TEST(Sounds, OffStopsEveryClipOnDoesNotRestartThemAndMissingIndexesDoNothing) {
    Ref<TestCanvas> c = adopt(new TestCanvas());
    ObjectArray list;
    list.setSize(3);
    CountingClip* clips[2] = {new CountingClip(), new CountingClip()};
    list[0] = clips[0];
    list[1] = nullptr;  // an empty slot
    list[2] = clips[1];
    // adoptSounds takes the clips out of the list and leaves it empty. It also makes the canvas
    // report its data as loaded.
    c->adoptSounds(list);
    EXPECT_EQ(list.size(), 0);
    EXPECT_TRUE(c->isDataLoaded());

    // Slot 1 is empty, and 7 and -1 are outside the three slots. Those three calls reach no clip,
    // and nothing fails.
    c->playSound(0);
    c->loopSound(2);
    c->playSound(1);   // empty slot
    c->playSound(7);   // no such index
    c->playSound(-1);
    EXPECT_EQ(clips[0]->plays, 1);
    EXPECT_EQ(clips[1]->loops, 1);

    // Turning sound off stops each clip in the list once, whether it was playing or looping.
    c->setSoundEnabled(false);
    EXPECT_EQ(clips[0]->stops, 1);
    EXPECT_EQ(clips[1]->stops, 1);
    c->playSound(0);
    EXPECT_EQ(clips[0]->plays, 1);  // silent while off
    c->stopSound(0);
    EXPECT_EQ(clips[0]->stops, 2);  // stopping works regardless
    // Turning sound back on neither replays nor restarts the clips, so the counts stay where they
    // were.
    c->setSoundEnabled(true);
    EXPECT_EQ(clips[0]->plays, 1);
    EXPECT_EQ(clips[1]->loops, 1);
}

// The GameCanvas class itself, with no subclass, handles the S key in both upper and lower case.
TEST(Sounds, TheSKeyOfTheEngineCanvasTogglesSound) {
    HeadlessSession s(adopt(new GameCanvas()));
    EXPECT_TRUE(s.canvas()->isSoundEnabled());
    s.pressKey('S');
    EXPECT_FALSE(s.canvas()->isSoundEnabled());
    s.type("s");
    EXPECT_TRUE(s.canvas()->isSoundEnabled());
}

// ---------------------------------------------------------------- text data

namespace {

// mkdtemp fills in the XXXXXX part in place and creates the directory, so each run gets its own
// folder.
std::string tempDir() {
    char tmpl[] = "/tmp/shell-canvas-XXXXXX";
    return mkdtemp(tmpl);
}

}  // namespace

// A data file holds four lists in a fixed order: first extra strings, second extra strings,
// integers, then strings. Each list starts with its item count. A file that breaks off keeps the
// items already read and shows one error box.
TEST(TextData, FourListsFillInOrderAndADamagedFileKeepsWhatCameBefore) {
    platform::HeadlessWindowSystem ws;
    std::string dir = tempDir();
    {
        std::ofstream f(dir + "/good.dat", std::ios::binary);
        // Lines end in a bare carriage return, and a line starting with ';' is skipped. A quoted
        // item may hold spaces, so "two words" is a single string.
        f << "; comment line\r2 one \"two words\"\r1 x\r3 10 -20 30\r2 \"a\" b\r";
    }
    {
        std::ofstream f(dir + "/bad.dat", std::ios::binary);
        // The integer list promises four numbers, but after 1 and 2 comes a word, so loading stops
        // there.
        f << "1 first\r1 second\r4 1 2 oops";
    }
    Ref<TestCanvas> c = adopt(new TestCanvas());
    // init sets the file name that loadTextData then reads from the given directory.
    c->init(String(dir.c_str()), nullptr, "good.dat", -1);
    c->loadTextData(String(dir.c_str()));
    ASSERT_EQ(c->getFirstExtraStrings().size(), 2);
    EXPECT_STREQ(c->getFirstExtraStrings().at(1)->c_str(), "two words");
    ASSERT_EQ(c->getSecondExtraStrings().size(), 1);
    ASSERT_EQ(c->getData().size(), 3);
    EXPECT_EQ(c->getData()[1], -20);
    ASSERT_EQ(c->getStrings().size(), 2);
    EXPECT_STREQ(c->getStrings().at(1)->c_str(), "b");
    // A complete file loads without any message box.
    EXPECT_TRUE(ws.messageBoxes().empty());

    c->init(String(dir.c_str()), nullptr, "bad.dat", -1);
    c->loadTextData(String(dir.c_str()));
    auto boxes = ws.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Velmora Error");
    EXPECT_EQ(c->getFirstExtraStrings().size(), 1);
    EXPECT_STREQ(c->getSecondExtraStrings().at(0)->c_str(), "second");
    EXPECT_EQ(c->getData().size(), 2);  // the numbers read before the damage

    // A file that cannot be opened shows a second box, whose text mentions the failed opening.
    c->init(String(dir.c_str()), nullptr, "missing.dat", -1);
    c->loadTextData(String(dir.c_str()));
    boxes = ws.messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find("Error Opening"), std::string::npos);
    // The test removes its two files first, because rmdir only deletes an empty directory.
    std::remove((dir + "/good.dat").c_str());
    std::remove((dir + "/bad.dat").c_str());
    rmdir(dir.c_str());
}

// Numbers beyond the int range in the integer list saturate to it (the conversion stays
// defined); the rest of the file reads on as usual.
TEST(TextData, NumbersBeyondTheIntRangeSaturate) {
    // This window system collects the message boxes shown while the test runs, so their number can
    // be checked.
    platform::HeadlessWindowSystem ws;
    std::string dir = tempDir();
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> data;
        size_t boxes;  // message boxes shown so far
    };
    // boxes counts all boxes since the start. Only the first case shows one; the later cases must
    // add none.
    const std::vector<Case> cases = {
        {"ten digits after a damaged start", std::string(". 1 \xFF 1 7777777777"), {2147483647}, 1},
        {"both ends and one past each", "0 0 4 -7777777777 2147483648 -2147483649 2147483647 0", {INT_MIN, INT_MAX, INT_MIN, INT_MAX}, 1},
        {"a fraction truncates toward zero", "0 0 2 -1.9 1.9 0", {-1, 1}, 1},
    };
    // One canvas serves every case, and each load replaces the integers from the case before.
    Ref<TestCanvas> c = adopt(new TestCanvas());
    for (const Case& k : cases) {
        {
            std::ofstream f(dir + "/n.dat", std::ios::binary);
            f << k.text;
        }
        c->init(String(dir.c_str()), nullptr, "n.dat", -1);
        c->loadTextData(String(dir.c_str()));
        ASSERT_EQ(c->getData().size(), int(k.data.size())) << k.what;
        for (size_t i = 0; i < k.data.size(); ++i) EXPECT_EQ(c->getData()[int(i)], k.data[i]) << k.what << " #" << i;
        EXPECT_EQ(ws.messageBoxes().size(), k.boxes) << k.what;
    }
    std::remove((dir + "/n.dat").c_str());
    rmdir(dir.c_str());
}

// ---------------------------------------------------------------- web addresses

TEST(WebPage, OnlyHttpAddressesAreOpenedAndTheAddressIsOneArgument) {
    const struct {
        const char* address;
        bool ok;
    } cases[] = {
        {"https://www.velmora.example/games/", true},
        {"HTTP://example.org/a?b=1&c=$(touch${IFS}x);d|`id`", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"https://example.org/with space", false},
        {"https://example.org/\nnext", false},
        {"", false},
    };
    // Only http and https are accepted, in any letter case, and only when something follows the
    // "//". Spaces, line breaks, other schemes, option-like text and the empty string are refused.
    // Shell characters inside an accepted address are kept as they are.
    for (const auto& c : cases) EXPECT_EQ(isOpenableWebAddress(c.address), c.ok) << c.address;

    std::string dir = tempDir();
    std::string script = dir + "/opener", out = dir + "/args";
    {
        std::ofstream f(script);
        // The fake opener writes its argument count and first argument to a temporary file and
        // then renames it. The test therefore reads either nothing or the whole output, never part
        // of it.
        f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << ".part'\nmv '" << out << ".part' '" << out << "'\n";
    }
    chmod(script.c_str(), 0755);
    setWebOpenerProgram(script);
    Ref<TestCanvas> canvas = adopt(new TestCanvas());
    // A refused address returns false before any program is started.
    EXPECT_FALSE(canvas->openWebPage("file:///etc/passwd"));
    const char* address = "HTTP://example.org/a?b=1&c=$(touch${IFS}x);d|`id`";
    ASSERT_TRUE(canvas->openWebPage(address));
    std::string got;
    // The opener runs on its own, so the output is polled every 10 ms, for at most 500 tries,
    // about five seconds.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream f(out);
        std::stringstream ss;
        ss << f.rdbuf();
        got = ss.str();
        if (got.empty()) platform::sleepMs(10);
    }
    // One argument that equals the address byte for byte shows that no shell has split or expanded
    // it.
    EXPECT_EQ(got, std::string("1\n") + address + "\n");
    // The empty name clears the test opener before the files are removed.
    setWebOpenerProgram("");
    std::remove(out.c_str());
    std::remove(script.c_str());
    rmdir(dir.c_str());
}

// The outcome tells a browser that came up from an opener that found none or never started.
TEST(WebPage, TheOutcomeTellsWhetherABrowserCouldBeStarted) {
    std::string dir = tempDir();
    // Writes an executable shell script into the temporary directory and returns its path.
    const auto script = [&](const char* name, const char* body) {
        std::string path = dir + "/" + name;
        std::ofstream f(path);
        f << "#!/bin/sh\n" << body << "\n";
        f.close();
        chmod(path.c_str(), 0755);
        return path;
    };
    // atOnce is the outcome right after starting and atEnd the one after the opener has ended. A
    // non-zero exit and death by a signal both end as Failed.
    const struct {
        const char* what;
        std::string opener;
        const char* address;
        WebOpening atOnce, atEnd;
    } cases[] = {
        {"opened", script("ok", "exit 0"), "https://example.org/", WebOpening::Running, WebOpening::Opened},
        {"no browser", script("none", "exit 3"), "https://example.org/", WebOpening::Running, WebOpening::Failed},
        {"killed", script("killed", "kill -9 $$"), "https://example.org/", WebOpening::Running, WebOpening::Failed},
        {"no opener", dir + "/missing", "https://example.org/", WebOpening::Failed, WebOpening::Failed},
        {"refused", script("unused", "exit 0"), "file:///etc/passwd", WebOpening::Refused, WebOpening::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setWebOpenerProgram(c.opener);
        // The outcome is a handle whose value moves from Running to its final state when the
        // opener ends.
        auto outcome = startWebAddress(c.address);
        ASSERT_TRUE(outcome);
        const WebOpening first = *outcome;
        // A quick opener may already have ended.
        EXPECT_TRUE(first == c.atOnce || (c.atOnce == WebOpening::Running && first == c.atEnd)) << int(first);
        // Waits at most about five seconds for the opener to finish.
        for (int i = 0; i < 500 && *outcome == WebOpening::Running; ++i) platform::sleepMs(10);
        EXPECT_EQ(*outcome, c.atEnd);
        // Started again: refused and missing openers answer false at once; an opener that
        // fails may have failed already by the time the answer is read.
        const bool started = openWebAddress(c.address);
        // A refused address or a missing opener gives false at once. An opener that starts gives
        // true, unless its failure was already known when the answer was read.
        if (c.atOnce == WebOpening::Running)
            EXPECT_TRUE(started || c.atEnd == WebOpening::Failed);
        else
            EXPECT_FALSE(started);
    }
    setWebOpenerProgram("");
    // Only the four scripts were created; "missing" never existed, so nothing else needs removing.
    for (const char* f : {"ok", "none", "killed", "unused"}) std::remove((dir + "/" + f).c_str());
    rmdir(dir.c_str());
}
