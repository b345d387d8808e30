#include "platform/sdl/SdlWindowSystem.h"

#include <SDL.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Threads.h"
#include "platform/Wake.h"
#include "platform/sdl/DisplayWait.h"
#include "platform/sdl/X11Geometry.h"

namespace platform {

namespace {

// The fields of Xlib's XErrorEvent that are read here (its layout is fixed by the X11 ABI).
struct XErrorEventFields {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};

int reportXError(void*, XErrorEventFields* e) {
    static std::atomic<int> reported{0};
    if (reported.fetch_add(1) < 3)
        std::fprintf(stderr, "tesselar: X error %d on request %d (resource 0x%lx) ignored\n", int(e->errorCode),
                     int(e->requestCode), e->resourceId);
    return 0;
}

// Xlib's default answer to an error of an asynchronous request is to print it and end the
// process with status 1.  The requests that can fail so (a window the window manager or the
// server has already let go of, at a close) leave nothing to repair: the error is reported and
// the program goes on.  SDL brings Xlib in; it is reached through the loader so that no X
// header is needed here.
void keepXErrorsFromEndingTheProcess() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*, XErrorEventFields*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"))) set(reportXError);
    dlclose(x11);
}

// Set while a message box of ours is up, and for a moment after it closed: the focus changes
// it causes are not the user's switching to another program.
std::atomic<int> messageBoxDepth{0};
// Set (once, by Xlib's handler) when the connection to the X server broke.
std::atomic<bool> displayLost{false};
std::atomic<uint32_t> messageBoxClosed{0};

bool focusFromMessageBox() {
    return messageBoxDepth.load() > 0 || uint32_t(tickCount() - messageBoxClosed.load()) < 300u;
}

class SdlCursor : public CursorShape {
public:
    SdlCursor(SDL_Cursor* c, bool sys, SystemCursor k) : cursor(c), sys(sys), kind(k) {}
    ~SdlCursor() override {
        if (cursor) SDL_FreeCursor(cursor);
    }
    bool isSystem() const override { return sys; }
    SystemCursor systemKind() const override { return kind; }
    SDL_Cursor* cursor;

private:
    bool sys;
    SystemCursor kind;
};

unsigned modsOf(Uint16 m) {
    unsigned r = 0;
    if (m & KMOD_CTRL) r |= MOD_CTRL;
    if (m & KMOD_SHIFT) r |= MOD_SHIFT;
    if (m & KMOD_ALT) r |= MOD_ALT;
    return r;
}

class SdlWindowSystem;

class SdlWindow : public Window {
public:
    SdlWindow(SdlWindowSystem& s, SDL_Window* w, int pw, int ph, bool res);
    ~SdlWindow() override { destroyNative(); }

    void destroyNative() {
        if (displayLost) {
            // Nothing can be asked of a broken connection (SDL would wait for ever for the
            // window's unmapping): the process is ending, the window is simply let go.
            texture = nullptr;
            renderer = nullptr;
            win = nullptr;
            return;
        }
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        texture = nullptr;
        renderer = nullptr;
        if (win) SDL_DestroyWindow(win);
        win = nullptr;
    }

    void show(bool visible) override {
        if (!win || displayLost) return;
        if (visible) SDL_ShowWindow(win);
        else SDL_HideWindow(win);
    }
    bool isShown() const override { return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN); }
    void setTitle(const std::string& text1252) override {
        if (win) SDL_SetWindowTitle(win, windows1252ToUtf8(text1252).c_str());
    }
    void setIcon(const uint32_t* argb, int width, int height) override {
        if (!win || !argb || width <= 0 || height <= 0) return;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        SDL_SetWindowIcon(win, s);
        SDL_FreeSurface(s);
    }
    bool setFullScreen(bool on) override {
        if (!win || displayLost) return false;
        if (on == isFullScreen()) return true;
        if (SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        if (on) {
            // Without a window manager nobody acts on the full-screen request: the window keeps
            // its size while SDL believes it covers the screen.  Cover the screen ourselves.
            SDL_Rect screen;
            int w = 0, h = 0;
            int display = SDL_GetWindowDisplayIndex(win);
            if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) == 0 && nativeWindowSize(win, w, h) &&
                (w != screen.w || h != screen.h))
                nativeMoveResize(win, screen.x, screen.y, screen.w, screen.h);
        } else {
            SDL_SetWindowSize(win, picW, picH);
            centre();
        }
        refreshOutputSize();
        return true;
    }
    bool isFullScreen() const override {
        return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    void minimize() override {
        if (win) SDL_MinimizeWindow(win);
    }
    bool isMinimized() const override { return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_MINIMIZED); }
    void centre() override;
    void setPosition(int x, int y) override {
        if (win && !isFullScreen()) SDL_SetWindowPosition(win, x, y);
    }
    // The hit test installed on resizable windows makes the corner a resize handle, so the
    // window manager resizes from there without our help.
    void startResize() override {}
    void setCursor(const CursorShape* c) override {
        if (c) {
            SDL_SetCursor(static_cast<const SdlCursor*>(c)->cursor);
            SDL_ShowCursor(SDL_ENABLE);
        } else {
            SDL_ShowCursor(SDL_DISABLE);
        }
    }
    void captureMouse(bool on) override {
        if (on == captured) return;
        captured = on;
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
    }
    bool hasCapture() const override { return captured; }
    bool getMousePosition(int& x, int& y) override {
        if (!win) return false;
        int gx, gy, wx, wy;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(win, &wx, &wy);
        outputToPicture(letterbox(), gx - wx, gy - wy, x, y);
        return true;
    }
    void raise() override {
        if (!win || displayLost) return;
        if (SDL_GetWindowFlags(win) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(win);
        SDL_RaiseWindow(win);
    }
    bool takeFocus() override {
        if (!win || !isShown()) return false;
        SDL_RaiseWindow(win);
        return SDL_SetWindowInputFocus(win) == 0 || (SDL_GetWindowFlags(win) & SDL_WINDOW_INPUT_FOCUS);
    }
    void getOutputSize(int& width, int& height) const override {
        width = outW.load();
        height = outH.load();
    }

    // The picture goes into what the player sees: the window's real size where the server
    // tells it, never more than SDL's idea of the size (which its renderer draws into).
    void refreshOutputSize() {
        int w = picW, h = picH;
        if (win) SDL_GetWindowSize(win, &w, &h);
        int realW, realH;
        if (win && nativeWindowSize(win, realW, realH)) {
            w = std::min(w, realW);
            h = std::min(h, realH);
        }
        outW = std::max(1, w);
        outH = std::max(1, h);
    }

    // Whether the player can see the window now; a Visibility message tells each change.
    void updateSeen();

    SDL_Window* win;
    Uint32 id;
    unsigned long nativeId = 0;  // the X window (0 on other drivers)
    bool captured = false;
    bool wasMinimized = false;
    bool shownNow = false, minimizedNow = false, coveredNow = false, seen = true;

protected:
    void presentRects(const std::vector<WindowRect>& rects, const Letterbox& box, bool bars) override;

private:
    bool ensureRenderer();
    SDL_Renderer* renderer = nullptr;  // made on the first present
    SDL_Texture* texture = nullptr;    // the picture, updated where it changed
    std::atomic<int> outW, outH;
};

class SdlWindowSystem : public WindowSystem {
public:
    SdlWindowSystem() {
        previousPresenter = setMessageBoxPresenter([this](const std::string& title, const std::string& text) {
            showBox(title, text);
        });
        install(this);
    }
    ~SdlWindowSystem() override {
        setMessageBoxPresenter(std::move(previousPresenter));
        for (Window* w : liveWindows()) static_cast<SdlWindow*>(w)->destroyNative();
        cursors.clear();
        install(nullptr);
        // After the display went away SDL's closing of its other connection to it would end the
        // process (status 1) in Xlib: the process is ending anyway, so it is left as it is.
        if (!displayLost) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Window* createWindow(int pw, int ph, bool resizable) override {
        Uint32 flags = SDL_WINDOW_HIDDEN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
        SDL_Window* w = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pw, ph, flags);
        if (!w) {
            std::fprintf(stderr, "tesselar: cannot create a window: %s\n", SDL_GetError());
            return nullptr;
        }
        return addWindow(std::unique_ptr<Window>(new SdlWindow(*this, w, pw, ph, resizable)));
    }

    int desktopDepth() override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
        // Bits per pixel as programs count them: a desktop of 8 bits per colour in 32-bit
        // pixels is a 32-bit desktop, whatever number of significant bits SDL reports.
        int bytes = SDL_BYTESPERPIXEL(mode.format);
        return bytes >= 3 ? bytes * 8 : int(SDL_BITSPERPIXEL(mode.format));
    }
    WindowRect workArea() override {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) return WindowRect{0, 0, 1024, 768};
        return WindowRect{r.x, r.y, r.w, r.h};
    }
    int doubleClickTime() override {
        const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
        int t = hint ? std::atoi(hint) : 0;
        return t > 0 ? t : 500;
    }
    const CursorShape* systemCursor(SystemCursor kind) override {
        for (auto& c : cursors)
            if (c->isSystem() && c->systemKind() == kind) return c.get();
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        switch (kind) {
        case SystemCursor::Arrow: id = SDL_SYSTEM_CURSOR_ARROW; break;
        case SystemCursor::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
        case SystemCursor::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
        case SystemCursor::Cross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
        }
        cursors.emplace_back(new SdlCursor(SDL_CreateSystemCursor(id), true, kind));
        return cursors.back().get();
    }
    const CursorShape* createCursor(const uint32_t* argb, int width, int height, int hotX, int hotY) override {
        if (!argb || width <= 0 || height <= 0) return nullptr;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        SDL_Cursor* c = SDL_CreateColorCursor(s, hotX, hotY);
        SDL_FreeSurface(s);
        if (!c) return nullptr;
        cursors.emplace_back(new SdlCursor(c, false, SystemCursor::Arrow));
        return cursors.back().get();
    }

protected:
    // Sleeps until the display connection or our own wake-up descriptor has something, then
    // moves SDL's events into the queue.  SDL's own wait is not used: SDL wakes it by sending an
    // X event to one of our windows over a second connection, and an event racing a window's
    // destruction reached the server after the window had gone (BadWindow, and Xlib ended the
    // process).  Other threads and the termination signals write to the wake-up descriptor.
    void pumpNative(int milliseconds) override {
        const uint32_t begin = tickCount();
        for (;;) {
            SDL_Event e;
            bool any = false;
            while (SDL_PollEvent(&e) != 0) {
                translate(e);
                any = true;
            }
            if (any || milliseconds == 0) return;
            int left = -1;
            if (milliseconds > 0) {
                left = milliseconds - int(uint32_t(tickCount() - begin));
                if (left <= 0) return;
            }
            if (!display.attached())
                if (SdlWindow* w = first()) {
                    display.attach(w->win);
                    survivePeerLoss(w->win, [] {
                        displayLost = true;
                        wakeNow();
                    });
                }
            if (displayLost && !lossTold) {
                // The display server went away: the game closes as if its window had been
                // closed; nothing more is read from the broken connection.
                lossTold = true;
                std::fprintf(stderr, "tesselar: the connection to the display was lost; closing the game\n");
                requestOutsideClose();
                return;
            }
            // Events SDL's own calls queued while ours ran are handled before any sleep.
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) continue;
            pollfd fds[2] = {{wakeDescriptor(), POLLIN, 0}, {-1, POLLIN, 0}};
            int count = 1;
            if (display.attached() && !displayLost) {
                if (!display.prepare()) continue;  // events were read already: take them
                fds[1].fd = display.descriptor();
                count = 2;
            } else {
                // No descriptor to sleep on (no window yet, or a driver without one): SDL is
                // looked at again after a short sleep.
                left = left < 0 ? kFallbackMs : std::min(left, kFallbackMs);
            }
            const int r = poll(fds, nfds_t(count), left);
            const bool fromDisplay = count == 2 && r > 0 && fds[1].revents != 0;
            if (count == 2) display.finish(fromDisplay && (fds[1].revents & POLLIN));
            if (r > 0 && (fds[0].revents & POLLIN)) {
                drainWake();
                return;  // a message was queued, or a termination signal came
            }
            if (r == 0 && milliseconds > 0 && count == 2) return;
        }
    }
    void wakeUp() override { wakeNow(); }
    void releaseNative(Window* w) override { static_cast<SdlWindow*>(w)->destroyNative(); }

public:
    void post(const Message& m) { push(m); }

private:
    SdlWindow* find(Uint32 windowId) {
        for (Window* w : liveWindows()) {
            SdlWindow* s = static_cast<SdlWindow*>(w);
            if (s->id == windowId) return s;
        }
        return nullptr;
    }
    SdlWindow* first() {
        std::vector<Window*> all = liveWindows();
        return all.empty() ? nullptr : static_cast<SdlWindow*>(all.front());
    }

    void queue(SdlWindow* w, Message m) {
        m.window = w;
        m.time = tickCount();
        push(m);
    }

    void translate(const SDL_Event& e);
    void translateWindowEvent(const SDL_WindowEvent& e);
    void translateKey(const SDL_KeyboardEvent& e);

    void showBox(const std::string& title, const std::string& text) {
        // On a driver that shows nothing nobody could close the box: standard error has it.
        if (!showsAnything) return;
        ++messageBoxDepth;
        // Our own box, not SDL's: SDL's runs a loop of its own (in a second process on X11)
        // that no termination signal reaches, and on Wayland it needs a helper program.
        showMessageBoxAnywhere(title, text);
        messageBoxClosed = tickCount();
        --messageBoxDepth;
    }

    // Without a descriptor to sleep on, how long the window thread sleeps between looks at
    // SDL's events.
    static constexpr int kFallbackMs = 10;
    const bool showsAnything = [] {
        const char* d = SDL_GetCurrentVideoDriver();
        const std::string name = d ? d : "";
        return name != "dummy" && name != "offscreen" && name != "evdev";
    }();
    DisplayWait display;
    bool lossTold = false;
    std::vector<std::unique_ptr<SdlCursor>> cursors;
    MessageBoxPresenter previousPresenter;
};

// Resizable windows: the 20 pixels next to the bottom-right corner resize the window.
SDL_HitTestResult SDLCALL cornerHitTest(SDL_Window* win, const SDL_Point* p, void*) {
    int w, h;
    SDL_GetWindowSize(win, &w, &h);
    if (p->x >= w - 20 && p->y >= h - 20 && p->x < w && p->y < h) return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    return SDL_HITTEST_NORMAL;
}

SdlWindow::SdlWindow(SdlWindowSystem& s, SDL_Window* w, int pw, int ph, bool res)
    : Window(s, pw, ph, res), win(w), id(SDL_GetWindowID(w)), outW(pw), outH(ph) {
    refreshOutputSize();
    nativeId = nativeWindowId(win);
    watchVisibility(win);
    if (res) SDL_SetWindowHitTest(win, cornerHitTest, nullptr);
}

void SdlWindow::centre() {
    if (!win || isFullScreen()) return;
    int display = SDL_GetWindowDisplayIndex(win);
    if (display < 0) display = 0;
    SDL_Rect work, screen;
    if (SDL_GetDisplayUsableBounds(display, &work) != 0) return;
    if (SDL_GetDisplayBounds(display, &screen) != 0) screen = work;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right);
    int w, h;
    SDL_GetWindowSize(win, &w, &h);
    int outerW = w + left + right, outerH = h + top + bottom;
    int x = work.x + (work.w - outerW) / 2;
    int y = work.y + (work.h - outerH) / 2;
    x = std::max(x, screen.x);
    y = std::max(y, screen.y);
    SDL_SetWindowPosition(win, x + left, y + top);
}

// The picture is shown through an SDL renderer: a streaming texture of the picture, updated in
// the rectangles that changed, drawn scaled into the window with the bars around it.  This is
// the one path that shows on both X11 and Wayland (SDL's Wayland driver has no plain window
// framebuffer to draw into).  On X11 the software renderer is asked for: it draws straight into
// the window's shared-memory image, with no GL context or driver threads behind it.
bool SdlWindow::ensureRenderer() {
    if (renderer && texture) return true;
    if (!renderer) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool x11 = driver && std::string(driver) == "x11";
        renderer = SDL_CreateRenderer(win, -1, x11 ? SDL_RENDERER_SOFTWARE : 0);
        if (!renderer && !x11) renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            static std::atomic<bool> told{false};
            if (!told.exchange(true))
                std::fprintf(stderr, "tesselar: cannot draw into the window: %s\n", SDL_GetError());
            return false;
        }
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picW, picH);
    if (!texture) return false;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_Rect all{0, 0, picW, picH};
    SDL_UpdateTexture(texture, &all, framePixels(), picW * 4);
    return true;
}

void SdlWindow::presentRects(const std::vector<WindowRect>& rects, const Letterbox& box, bool) {
    if (!win || displayLost || !ensureRenderer()) return;
    for (const WindowRect& r : rects) {
        if (r.empty()) continue;
        SDL_Rect sr{r.x, r.y, r.width, r.height};
        SDL_UpdateTexture(texture, &sr, framePixels() + size_t(r.y) * size_t(picW) + size_t(r.x), picW * 4);
    }
    // The letterbox is in window units; the renderer may count more pixels (a scaled desktop).
    int pw = box.outputWidth, ph = box.outputHeight;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    const double sx = box.outputWidth > 0 ? double(pw) / box.outputWidth : 1.0;
    const double sy = box.outputHeight > 0 ? double(ph) / box.outputHeight : 1.0;
    SDL_Rect dest{int(box.dest.x * sx + 0.5), int(box.dest.y * sy + 0.5), int(box.dest.width * sx + 0.5),
                  int(box.dest.height * sy + 0.5)};
    // Sharp at whole scales, smooth in between.
    const bool whole = dest.w % picW == 0 && dest.h % picH == 0;
    SDL_SetTextureScaleMode(texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const uint32_t bar = barColour();
    SDL_SetRenderDrawColor(renderer, Uint8(bar >> 16), Uint8(bar >> 8), Uint8(bar), 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

void SdlWindow::updateSeen() {
    const bool now = shownNow && !minimizedNow && !coveredNow;
    if (now == seen) return;
    seen = now;
    Message m;
    m.type = MessageType::Visibility;
    m.code = now ? 1 : 0;
    m.window = this;
    m.time = tickCount();
    static_cast<SdlWindowSystem&>(sys).post(m);
}

void SdlWindowSystem::translateWindowEvent(const SDL_WindowEvent& e) {
    SdlWindow* w = find(e.windowID);
    if (!w) return;
    Message m;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        m.type = MessageType::Close;
        queue(w, m);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (focusFromMessageBox()) break;
        m.type = MessageType::Activate;
        m.code = 1;
        queue(w, m);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (w->captured) {
            w->captureMouse(false);
            Message c;
            c.type = MessageType::CaptureLost;
            w->getMousePosition(c.x, c.y);
            queue(w, c);
        }
        if (focusFromMessageBox()) break;
        m.type = MessageType::Activate;
        m.code = 0;
        queue(w, m);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        w->minimizedNow = true;
        w->updateSeen();
        w->wasMinimized = true;
        m.type = MessageType::Minimized;
        queue(w, m);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        w->minimizedNow = false;
        w->updateSeen();
        if (w->wasMinimized) {
            w->wasMinimized = false;
            m.type = MessageType::Restored;
            queue(w, m);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!w->isResizable()) {
            SDL_RestoreWindow(w->win);
            m.type = MessageType::MaximizeRequest;
            queue(w, m);
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        w->refreshOutputSize();
        w->presentAll();
        break;
    case SDL_WINDOWEVENT_SHOWN:
        w->shownNow = true;
        w->updateSeen();
        w->presentAll();
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        w->shownNow = false;
        w->updateSeen();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w->presentAll();
        break;
    default:
        break;
    }
}

void SdlWindowSystem::translateKey(const SDL_KeyboardEvent& e) {
    SdlWindow* w = find(e.windowID);
    if (!w) w = first();
    if (!w) return;
    Message m;
    m.type = e.type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp;
    m.key = sdlKeyToKeyCode(e.keysym.sym);
    m.scancode = int(e.keysym.scancode);
    m.mods = modsOf(e.keysym.mod);
    if (m.type == MessageType::KeyDown) {
        SDL_Keycode sym = e.keysym.sym;
        int ch = 0;
        bool text = false;
        if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) ch = 13;
        else if (sym == SDLK_ESCAPE) ch = 27;
        else if (sym == SDLK_BACKSPACE) ch = 8;
        else if (sym == SDLK_TAB) ch = 9;
        if (ch) {
            // Keys that give a control character: SDL sends no text for them, so the Char
            // message is made here.
            m.ch = ch;
            m.makesText = true;
            queue(w, m);
            if (!(m.mods & (MOD_CTRL | MOD_ALT))) {
                Message c;
                c.type = MessageType::Char;
                c.ch = ch;
                c.mods = m.mods;
                queue(w, c);
            }
            return;
        }
        if (sym >= 0x20 && sym < 0x7F) {
            ch = (sym >= 'a' && sym <= 'z' && (m.mods & MOD_SHIFT)) ? sym - 'a' + 'A' : sym;
            text = true;
        } else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_0) {
            text = (e.keysym.mod & KMOD_NUM) != 0;
            if (text) ch = sym == SDLK_KP_0 ? '0' : '1' + int(sym - SDLK_KP_1);
        } else if (sym == SDLK_KP_PERIOD) {
            text = (e.keysym.mod & KMOD_NUM) != 0;
            ch = text ? '.' : 0;
        } else if (sym == SDLK_KP_DIVIDE || sym == SDLK_KP_MULTIPLY || sym == SDLK_KP_MINUS || sym == SDLK_KP_PLUS) {
            text = true;
            ch = sym == SDLK_KP_DIVIDE ? '/' : sym == SDLK_KP_MULTIPLY ? '*' : sym == SDLK_KP_MINUS ? '-' : '+';
        } else if (sym >= 0xA0 && sym < 0x100) {
            text = true;  // a Latin-1 letter key of a national layout
            ch = int(sym);
        }
        m.ch = ch;
        m.makesText = text;
    }
    queue(w, m);
}

void SdlWindowSystem::translate(const SDL_Event& e) {
    Message m;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        translateWindowEvent(e.window);
        break;
    case SDL_SYSWMEVENT: {
        const NativeWindowNews news = readNativeEvent(e.syswm.msg);
        if (news.kind == NativeWindowNews::Nothing || news.window == 0) break;
        SdlWindow* w = nullptr;
        for (Window* x : liveWindows())
            if (static_cast<SdlWindow*>(x)->nativeId == news.window) w = static_cast<SdlWindow*>(x);
        if (!w) break;  // not ours, or one we destroyed ourselves
        if (news.kind == NativeWindowNews::Destroyed) {
            // Another program destroyed the window: the game closes as if its close button had
            // been pressed (the game in progress is saved and the program ends).
            m.type = MessageType::Close;
            queue(w, m);
        } else {
            w->coveredNow = news.kind == NativeWindowNews::Covered;
            w->updateSeen();
        }
        break;
    }
    case SDL_QUIT:
        // SDL's own quit request: close the main window the normal way.
        if (SdlWindow* w = first()) {
            m.type = MessageType::Close;
            queue(w, m);
        }
        break;
    case SDL_MOUSEMOTION: {
        SdlWindow* w = find(e.motion.windowID);
        if (!w) break;
        m.type = MessageType::MouseMove;
        outputToPicture(w->letterbox(), e.motion.x, e.motion.y, m.x, m.y);
        m.mods = modsOf(SDL_GetModState());
        queue(w, m);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        SdlWindow* w = find(e.button.windowID);
        if (!w) break;
        if (e.button.button == SDL_BUTTON_LEFT) m.button = BUTTON_LEFT;
        else if (e.button.button == SDL_BUTTON_RIGHT) m.button = BUTTON_RIGHT;
        else if (e.button.button == SDL_BUTTON_MIDDLE) m.button = BUTTON_MIDDLE;
        else break;
        m.type = e.type == SDL_MOUSEBUTTONDOWN ? MessageType::ButtonDown : MessageType::ButtonUp;
        outputToPicture(w->letterbox(), e.button.x, e.button.y, m.x, m.y);
        m.mods = modsOf(SDL_GetModState());
        queue(w, m);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(e.key);
        break;
    case SDL_DROPFILE: {
        // A file dropped from a file manager (XDND on X11, the data device on Wayland).
        if (e.drop.file) {
            SdlWindow* w = find(e.drop.windowID);
            if (!w) w = first();
            if (w) {
                m.type = MessageType::FileDrop;
                m.text = e.drop.file;
                queue(w, m);
            }
            SDL_free(e.drop.file);
        }
        break;
    }
    case SDL_DROPTEXT:
        SDL_free(e.drop.file);  // dropped text is not a picture
        break;
    case SDL_TEXTINPUT: {
        Uint16 mod = SDL_GetModState();
        // Ctrl with a key is a command, not typing (Ctrl+Alt is AltGr on some layouts).
        if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) break;
        SdlWindow* w = find(e.text.windowID);
        if (!w) w = first();
        if (!w) break;
        for (unsigned char c : utf8ToWindows1252(e.text.text)) {
            Message t;
            t.type = MessageType::Char;
            t.ch = c;
            t.mods = modsOf(mod) & (MOD_CTRL | MOD_SHIFT);
            queue(w, t);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace

int sdlKeyToKeyCode(int k) {
    if (k >= 'a' && k <= 'z') return k - 'a' + 'A';
    if (k >= '0' && k <= '9') return k;
    if (k >= SDLK_F1 && k <= SDLK_F12) return KEY_F1 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KEY_NUMPAD0 + 1 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return KEY_BACK;
    case SDLK_TAB: return KEY_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KEY_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return KEY_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return KEY_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return KEY_ALT;
    case SDLK_PAUSE: return KEY_PAUSE;
    case SDLK_CAPSLOCK: return KEY_CAPITAL;
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_SPACE: return KEY_SPACE;
    case SDLK_PAGEUP: return KEY_PRIOR;
    case SDLK_PAGEDOWN: return KEY_NEXT;
    case SDLK_END: return KEY_END;
    case SDLK_HOME: return KEY_HOME;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_UP: return KEY_UP;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_INSERT: return KEY_INSERT;
    case SDLK_DELETE: return KEY_DELETE;
    case SDLK_KP_0: return KEY_NUMPAD0;
    case SDLK_KP_MULTIPLY: return KEY_MULTIPLY;
    case SDLK_KP_PLUS: return KEY_ADD;
    case SDLK_KP_MINUS: return KEY_SUBTRACT;
    case SDLK_KP_PERIOD: return KEY_DECIMAL;
    case SDLK_KP_DIVIDE: return KEY_DIVIDE;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

std::unique_ptr<WindowSystem> createSdlWindowSystem() {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SIGTERM, SIGINT and SIGHUP are the program's own (platform/Wake.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Leaving full screen on deactivation is the program's own decision.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A driver named in SDL_VIDEODRIVER is taken as asked.  Otherwise the program wants a real
    // display: SDL would fall back to a driver that draws nowhere, and the game would run
    // unseen until killed.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool named = asked && asked[0];
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && v[0];
    };
    if (!named && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "tesselar: no display: set DISPLAY or WAYLAND_DISPLAY\n");
        return nullptr;
    }
    if (!named) {
        // Only the drivers of the displays that are set: no probing of others (and none of
        // their complaints on standard error).  With both set (a Wayland desktop running
        // XWayland) X11 comes first: the compositor's X server gives the window the desktop's
        // own title bar, moving and full screen on every compositor (GNOME draws no title bar
        // for SDL's Wayland windows without libdecor), and this is SDL's own order too.
        // Wayland is used when it is the only display.
        std::string drivers;
        if (set("DISPLAY")) drivers = "x11";
        if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tesselar: no display: set DISPLAY or WAYLAND_DISPLAY (%s)\n", SDL_GetError());
        return nullptr;
    }
    if (!named) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string d = driver ? driver : "";
        if (d == "offscreen" || d == "dummy" || d == "evdev") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            std::fprintf(stderr, "tesselar: no display: set DISPLAY or WAYLAND_DISPLAY (none of them could be opened)\n");
            return nullptr;
        }
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "x11") {
        keepXErrorsFromEndingTheProcess();
        // The software renderer draws into X11's own shared-memory image of the window (not
        // into a GL texture standing in for it).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // X events about our windows that SDL does not report itself (destroyed from outside, fully
    // covered) come as SDL_SYSWMEVENT.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();
    return std::unique_ptr<WindowSystem>(new SdlWindowSystem());
}

}  // namespace platform
