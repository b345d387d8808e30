/*
 * Finds the descriptor of SDL's X11 or Wayland display connection so the window thread can sleep
 * on it. Library functions are looked up once into a static table, only from libraries already
 * loaded. attach chooses the backend from the window's WM info. Each sleep must then be bracketed
 * by prepare, which must return true before waiting, and finish, which on Wayland reads the events
 * or cancels the read.
 */
#include "platform/sdl/DisplayWait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace platform {

namespace {

// A pointer stays null when its library is not loaded or lacks the symbol; attach checks every one
// it needs before choosing a backend.
struct Calls {
    // Xlib
    int (*xConnectionNumber)(void*) = nullptr;
    int (*xEventsQueued)(void*, int) = nullptr;
    // libwayland-client
    int (*wlGetFd)(void*) = nullptr;
    int (*wlFlush)(void*) = nullptr;
    int (*wlPrepareRead)(void*) = nullptr;
    int (*wlReadEvents)(void*) = nullptr;
    void (*wlCancelRead)(void*) = nullptr;
};

template <class F>
void load(void* lib, const char* name, F& f) {
    f = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}

Calls& calls() {
    // Filled once on first use; initialisation of a function-local static is thread-safe in C++.
    static Calls c = [] {
        Calls k;
        // RTLD_NOLOAD only finds a library already loaded and never loads one.
        if (void* x = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
            load(x, "XConnectionNumber", k.xConnectionNumber);
            load(x, "XEventsQueued", k.xEventsQueued);
            dlclose(x);  // SDL keeps it loaded
        }
        if (void* w = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD)) {
            load(w, "wl_display_get_fd", k.wlGetFd);
            load(w, "wl_display_flush", k.wlFlush);
            load(w, "wl_display_prepare_read", k.wlPrepareRead);
            load(w, "wl_display_read_events", k.wlReadEvents);
            load(w, "wl_display_cancel_read", k.wlCancelRead);
            dlclose(w);
        }
        return k;
    }();
    return c;
}

const int kQueuedAfterFlush = 2;  // Xlib's QueuedAfterFlush

}  // namespace

bool DisplayWait::attach(SDL_Window* win) {
    // Once a descriptor is held, later calls return true without looking again.
    if (fd >= 0) return true;
    if (!win) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info)) return false;
    Calls& c = calls();
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && c.xConnectionNumber && c.xEventsQueued && info.info.x11.display) {
        kind = Kind::X11;
        display = info.info.x11.display;
        fd = c.xConnectionNumber(display);
        // A negative descriptor leaves fd below zero, so a later attach looks again.
        return fd >= 0;
    }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND && c.wlGetFd && c.wlFlush && c.wlPrepareRead && c.wlReadEvents &&
        c.wlCancelRead && info.info.wl.display) {
        kind = Kind::Wayland;
        display = info.info.wl.display;
        fd = c.wlGetFd(display);
        return fd >= 0;
    }
#endif
    (void)c;
    return false;
}

bool DisplayWait::prepare() {
    Calls& c = calls();
    switch (kind) {
    case Kind::X11:
        // Replies our own requests waited for may have brought events along into Xlib's queue,
        // where the descriptor no longer shows them.
        return c.xEventsQueued(display, kQueuedAfterFlush) == 0;
    case Kind::Wayland:
        // Requests buffered on the client side are sent before sleeping, since no reply could come
        // for requests the server never got.
        c.wlFlush(display);
        // Refused while events wait in the queue for dispatching (SDL's pump does that).
        return c.wlPrepareRead(display) == 0;
    case Kind::Unset:
        break;
    }
    return false;
}

void DisplayWait::finish(bool readable) {
    // A prepared Wayland read must be ended by exactly one of read or cancel; X11 needs no closing
    // step.
    if (kind != Kind::Wayland) return;
    Calls& c = calls();
    if (readable) c.wlReadEvents(display);
    else c.wlCancelRead(display);
}

}  // namespace platform
