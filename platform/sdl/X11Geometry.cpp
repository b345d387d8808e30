#include "platform/sdl/X11Geometry.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct Xlib {
    int (*getAttributes)(Display*, ::Window, XWindowAttributes*) = nullptr;
    int (*moveResize)(Display*, ::Window, int, int, unsigned, unsigned) = nullptr;
    int (*sync)(Display*, int) = nullptr;
    bool ok = false;
};

const Xlib& xlib() {
    static const Xlib lib = [] {
        Xlib l;
        void* h = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!h) return l;
        l.getAttributes = reinterpret_cast<decltype(l.getAttributes)>(dlsym(h, "XGetWindowAttributes"));
        l.moveResize = reinterpret_cast<decltype(l.moveResize)>(dlsym(h, "XMoveResizeWindow"));
        l.sync = reinterpret_cast<decltype(l.sync)>(dlsym(h, "XSync"));
        l.ok = l.getAttributes && l.moveResize && l.sync;
        dlclose(h);  // SDL keeps it loaded
        return l;
    }();
    return lib;
}

bool x11Handles(SDL_Window* win, Display*& display, ::Window& window) {
    if (!win) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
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
    return width > 0 && height > 0;
}

bool nativeMoveResize(SDL_Window* win, int x, int y, int width, int height) {
    Display* d;
    ::Window w;
    if (!x11Handles(win, d, w) || width <= 0 || height <= 0) return false;
    xlib().moveResize(d, w, x, y, unsigned(width), unsigned(height));
    xlib().sync(d, 0);
    return true;
}

#else

bool nativeWindowSize(SDL_Window*, int&, int&) { return false; }
bool nativeMoveResize(SDL_Window*, int, int, int, int) { return false; }

#endif

}  // namespace platform
