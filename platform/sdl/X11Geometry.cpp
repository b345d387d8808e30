/*
 * Reaches the X server behind an SDL window through Xlib functions found at run time in the libX11
 * that SDL has already loaded, so nothing links to Xlib. Every public function first resolves the
 * SDL window to its display and X window with x11Handles, which also checks that the cached
 * function table is usable. The functions then read or set geometry, add visibility events, turn
 * SDL's raw X events into NativeWindowNews, or install I/O-error handlers that share the peerLost
 * callback. Builds without the X11 driver get stubs that answer false, 0 or nothing.
 */
#include "platform/sdl/X11Geometry.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Only the three geometry functions decide `ok`; callers check selectInput and both error-handler
// setters themselves, since they may be absent.
struct Xlib {
    int (*getAttributes)(Display*, ::Window, XWindowAttributes*) = nullptr;
    int (*moveResize)(Display*, ::Window, int, int, unsigned, unsigned) = nullptr;
    int (*sync)(Display*, int) = nullptr;
    int (*selectInput)(Display*, ::Window, long) = nullptr;
    void (*setIOErrorExitHandler)(Display*, void (*)(Display*, void*), void*) = nullptr;
    XIOErrorHandler (*setIOErrorHandler)(XIOErrorHandler) = nullptr;
    bool ok = false;
};

const Xlib& xlib() {
    // Built once on first use. RTLD_NOLOAD makes dlopen succeed only if libX11 is already in the
    // process, so it never loads the library; otherwise every pointer stays null and `ok` false.
    static const Xlib lib = [] {
        Xlib l;
        void* h = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!h) return l;
        l.getAttributes = reinterpret_cast<decltype(l.getAttributes)>(dlsym(h, "XGetWindowAttributes"));
        l.moveResize = reinterpret_cast<decltype(l.moveResize)>(dlsym(h, "XMoveResizeWindow"));
        l.sync = reinterpret_cast<decltype(l.sync)>(dlsym(h, "XSync"));
        l.selectInput = reinterpret_cast<decltype(l.selectInput)>(dlsym(h, "XSelectInput"));
        // Xlib 1.7 and later.
        l.setIOErrorHandler = reinterpret_cast<decltype(l.setIOErrorHandler)>(dlsym(h, "XSetIOErrorHandler"));
        l.setIOErrorExitHandler =
            reinterpret_cast<decltype(l.setIOErrorExitHandler)>(dlsym(h, "XSetIOErrorExitHandler"));
        l.ok = l.getAttributes && l.moveResize && l.sync;
        dlclose(h);  // SDL keeps it loaded
        return l;
    }();
    return lib;
}

bool x11Handles(SDL_Window* win, Display*& display, ::Window& window) {
    if (!win) return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version in info.version before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    // Requiring `ok` here lets callers use getAttributes, moveResize and sync without null checks.
    return display && window && xlib().ok;
}

}  // namespace

bool nativeWindowSize(SDL_Window* win, int& width, int& height) {
    Display* d;
    ::Window w;
    if (!x11Handles(win, d, w)) return false;
    XWindowAttributes a;
    if (!xlib().getAttributes(d, w, &a)) return false;
    width = a.width;
    height = a.height;
    // A zero or negative size from the server is reported as failure.
    return width > 0 && height > 0;
}

bool nativeMoveResize(SDL_Window* win, int x, int y, int width, int height) {
    Display* d;
    ::Window w;
    if (!x11Handles(win, d, w) || width <= 0 || height <= 0) return false;
    xlib().moveResize(d, w, x, y, unsigned(width), unsigned(height));
    // XSync with discard 0 blocks until the server has handled the request and keeps queued
    // events. The result of moveResize is not checked, so true only means the request was sent.
    xlib().sync(d, 0);
    return true;
}

unsigned long nativeWindowId(SDL_Window* win) {
    Display* d;
    ::Window w;
    return x11Handles(win, d, w) ? static_cast<unsigned long>(w) : 0ul;
}

void watchVisibility(SDL_Window* win) {
    Display* d;
    ::Window w;
    if (!x11Handles(win, d, w) || !xlib().selectInput) return;
    XWindowAttributes a;
    if (!xlib().getAttributes(d, w, &a)) return;
    // OR-ing with the current mask keeps the events SDL already selected; passing
    // VisibilityChangeMask alone would replace them.
    xlib().selectInput(d, w, a.your_event_mask | VisibilityChangeMask);
}

NativeWindowNews readNativeEvent(const SDL_SysWMmsg* msg) {
    NativeWindowNews news;
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return news;
    const XEvent& e = msg->msg.x11.event;
    if (e.type == DestroyNotify) {
        news.kind = NativeWindowNews::Destroyed;
        news.window = e.xdestroywindow.window;
    } else if (e.type == VisibilityNotify) {
        // A partially obscured window counts as Uncovered.
        news.kind = e.xvisibility.state == VisibilityFullyObscured ? NativeWindowNews::Covered
                                                                   : NativeWindowNews::Uncovered;
        news.window = e.xvisibility.window;
    }
    return news;
}

namespace {
// Set by survivePeerLoss and cleared after the first call, so `lost` runs at most once.
void (*peerLost)() = nullptr;
void onPeerLost(Display*, void*) {
    if (peerLost) peerLost();
    peerLost = nullptr;
}
// Xlib's own handler ends the process; this one only says what happened (once).
int reportPeerLoss(Display*) {
    static bool told = false;
    if (!told) std::fprintf(stderr, "tesselar: the X server closed the connection\n");
    told = true;
    return 0;
}
}  // namespace

bool survivePeerLoss(SDL_Window* win, void (*lost)()) {
    Display* d;
    ::Window w;
    // The I/O error handler is process-wide, while the exit handler applies to this display only.
    if (!x11Handles(win, d, w) || !xlib().setIOErrorExitHandler || !xlib().setIOErrorHandler) return false;
    peerLost = lost;
    xlib().setIOErrorHandler(reportPeerLoss);
    xlib().setIOErrorExitHandler(d, onPeerLost, nullptr);
    return true;
}

#else

bool nativeWindowSize(SDL_Window*, int&, int&) { return false; }
bool nativeMoveResize(SDL_Window*, int, int, int, int) { return false; }
unsigned long nativeWindowId(SDL_Window*) { return 0; }
void watchVisibility(SDL_Window*) {}
NativeWindowNews readNativeEvent(const SDL_SysWMmsg*) { return NativeWindowNews(); }
bool survivePeerLoss(SDL_Window*, void (*)()) { return false; }

#endif

}  // namespace platform
