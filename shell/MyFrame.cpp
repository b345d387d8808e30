/*
 * Runs start-up in a fixed order: create shows the window, draws the loading screen into an
 * off-screen buffer, counts the pictures and sounds to load, then starts the loader. Until
 * loadingFinished, timer 1 advances timerTicks and repaints, and update draws the logo, the
 * pulsing caption and the progress bar from loadedItemCount against that count. loadingFinished
 * releases the logo and the buffer under the object lock that update and windowProc also take, so
 * a draw never meets a freed image. After that, update draws nothing and the next timer tick stops
 * the timer.
 */
#include "shell/MyFrame.h"

#include <cmath>
#include <vector>

#include "core/Class.h"
#include "core/Ref.h"
#include "gfx/FancyHelper.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "platform/Paths.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "resources/DataLoader.h"
#include "resources/LoaderHooks.h"
#include "shell/BuiltinArt.h"
#include "shell/GameCanvas2.h"

DEFINE_CLASS(MyFrame, LoaderFrame2)

namespace {

// Returns the new object only when it is a GameCanvas2; anything else it made is released, and the
// result is null when no class has that name.
GameCanvas2* makeRegisteredCanvas() {
    Class* c = Class::forName("SkeletonCanvas");
    Object* o = c ? c->newInstance() : nullptr;
    if (o && o->instanceOf("GameCanvas2")) return static_cast<GameCanvas2*>(o);
    ::release(o);
    return nullptr;
}

// The image of a file beside the program, or null when there is none or it does not decode.
Image* loadBeside(const char* name) {
    std::string path = platform::findBesideProgram(name);
    if (path.empty()) return nullptr;
    Image* img = new Image(String(path.c_str()));
    if (img->isLoaded()) return img;
    img->release();
    return nullptr;
}

}  // namespace

MyFrame::MyFrame() : MyFrame(CanvasMaker(makeRegisteredCanvas)) {}

// 800 x 600 matches the loading buffer and the canvas rectangle that create uses.
MyFrame::MyFrame(CanvasMaker maker) : makeCanvas(std::move(maker)) {
    clientWidth = 800;
    clientHeight = 600;
}

MyFrame::~MyFrame() {
    ::release(logo);
    ::release(caption);
    ::release(loadBuffer);
}

// Example: ticks 6 gives angle 90 and sin(pi/4) times 128, which is 90; ticks 12 gives angle 180
// and 128, the peak; ticks 24 gives 0 again.
int MyFrame::captionAlpha(int ticks) {
    const double pi = 3.14159265358979323846;
    // The 64-bit product cannot overflow for any int; a negative remainder is moved into 0...359
    // on the next line.
    int angle = int((int64_t(ticks) * 15) % 360);
    if (angle < 0) angle += 360;
    // angle * pi / 360 runs over 0...pi, so the sine climbs once and falls once per pulse and
    // never goes negative.
    int alpha = int(std::sin(angle * pi / 360.0) * 128.0);
    return alpha < 0 ? 0 : alpha > 128 ? 128 : alpha;
}

bool MyFrame::create(Component* p, const Rectangle& r) {
    if (!Frame::create(p, r)) return false;
    setBackground(Color(80, 80, 76));

    // The logo: the first of these that loads.
    for (const char* name : {"loading.gif", "loading.png", "loading.jpg"}) {
        logo = loadBeside(name);
        if (logo) break;
    }
    // If no picture beside the program loads, the built-in "+logo" is tried; if that fails too,
    // logo stays null, which also skips the start-up pump below.
    if (!logo) {
        logo = new Image(String("+logo"));
        if (!logo->isLoaded()) {
            logo->release();
            logo = nullptr;
        }
    }
    caption = new Image(String("+loading"));  // kept even when it did not load
    // While this buffer exists the loading screen counts as showing: update draws into it, and
    // windowProc keeps the timer running.
    loadBuffer = new Image(800, 600, true, false);

    window->setTitle(loadString("IDS_GAMETITLE").c_str());
    BuiltinPicture icon = builtinIcon(32);
    window->setIcon(icon.pixels.data(), icon.width, icon.height);

    // adopt takes over the maker's reference; with no maker, or a null result, setCanvasAndLoad is
    // given null.
    Ref<GameCanvas2> c = adopt(makeCanvas ? makeCanvas() : nullptr);
    if (c) c->create(this, Rectangle(0, 0, 800, 600));
    setCanvasAndLoad(c.get(), "+datfile", "Tesselar");
    setVisible(true);

    platform::WindowSystem& ws = window->system();
    // The timer starts before the pump so the caption already pulses during it.
    ws.startTimer(window, kTimerId, kTimerMs);

    // The start-up pump: a moment for the window to show its loading screen.
    bool quit = false;
    const uint32_t begin = platform::tickCount();
    // The unsigned subtraction keeps the elapsed time right even when the tick counter wraps.
    while (uint32_t(platform::tickCount() - begin) < uint32_t(kPumpMs) && logo && logo->isLoaded()) {
        platform::Message m;
        if (ws.peekMessage(m)) {
            if (m.type == platform::MessageType::Quit) {
                quit = true;
                break;
            }
            dispatchMessage(m);
        } else {
            // Waits no longer than the pump's remaining time, so the pump ends within about
            // kPumpMs.
            int left = kPumpMs - int(uint32_t(platform::tickCount() - begin));
            if (left > 0) ws.waitMessage(left);
        }
    }
    // Timer 1 keeps the caption pulsing while the data loads; it stops with the loading screen.
    if (quit) {
        if (window) ws.stopTimer(window, kTimerId);
        return false;
    }
    // What the loading screen's bar measures against: the pictures and sounds the texts name.
    {
        // A separate loader only lists the needs; if listing fails, loadTotal stays 0 and the bar
        // stays empty.
        Ref<DataLoader> lister = adopt(new DataLoader(getProgramDir(), nullptr, nullptr));
        std::vector<DataLoader::Need> needs;
        String error;
        loadTotal = 0;
        if (lister->listNeeds(String("+datfile"), needs, error))
            for (const DataLoader::Need& n : needs) loadTotal += n.kind != DataLoader::Need::Text;
        // Items loaded before this point do not count toward the bar.
        loadedBase = loadedItemCount();
    }
    startLoading();
    if (c) c->requestFocus();
    return true;
}

// Example: 40 items to load, 10 loaded since loadedBase, gives 10 * 300 / 40 = 75 filled pixels;
// the 64-bit product prevents overflow.
int MyFrame::progressPixels() const {
    if (loadTotal <= 0) return 0;
    int done = loadedItemCount() - loadedBase;
    if (done <= 0) return 0;
    if (done >= loadTotal) return kBarWidth;
    return int(int64_t(done) * kBarWidth / loadTotal);
}

void MyFrame::update(Graphics* g) {
    // Held against loadingFinished, which frees loadBuffer and logo under the same lock.
    ObjectLock hold(this);
    if (!loadBuffer) return;
    Ref<GraphicsI> bg = adopt(loadBuffer->getGraphics());
    bg->setColor(Color(80, 80, 76));
    bg->fillRect(0, 0, 800, 600);
    if (logo) bg->drawImage(logo, 0, 0);
    if (caption && caption->isLoaded()) {
        bg->getFancy()->setBlend(captionAlpha(timerTicks), 128, 128, 128);
        bg->drawImage(caption, 0, 326);
        // Puts the blend back at 128 on all four values so later drawing on this graphics does not
        // take the caption's level.
        bg->getFancy()->setBlend(128, 128, 128, 128);
    }
    // The progress bar: a dark track, filled from the left as the loader works.
    bg->setColor(Color(48, 48, 46));
    // The track is one pixel larger on each side than the fill, leaving a dark border.
    bg->fillRect(kBarX - 1, kBarY - 1, kBarWidth + 2, kBarHeight + 2);
    const int filled = progressPixels();
    if (filled > 0) {
        bg->setColor(Color(236, 200, 120));
        bg->fillRect(kBarX, kBarY, filled, kBarHeight);
    }
    bg->dispose();
    g->drawImage(loadBuffer, 0, 0);
}

intptr_t MyFrame::windowProc(const platform::Message& m) {
    if (m.type == platform::MessageType::Timer && m.code == kTimerId) {
        bool showing;
        {
            ObjectLock hold(this);
            // The lock is dropped before the window calls that follow.
            showing = loadBuffer != nullptr;
        }
        if (!showing) {
            // Once loading has finished, the next tick stops the timer itself.
            if (window) window->system().stopTimer(window, kTimerId);
            return 0;
        }
        timerTicks += 1;
        if (window) window->invalidate(nullptr, false);
        return 0;
    }
    return LoaderFrame2::windowProc(m);
}

void MyFrame::onActivate(bool active) {
    if (canvas) {
        if (active) canvas->setDeactivated(false);
        else canvas->onDeactivate();
    }
    LoaderFrame2::onActivate(active);
}

void MyFrame::loadingFinished() {
    // The canvas is shown before the lock is taken; only the image release needs it.
    if (canvas) canvas->setVisible(true);
    ObjectLock hold(this);
    ::release(logo);
    logo = nullptr;
    ::release(loadBuffer);
    loadBuffer = nullptr;
}
