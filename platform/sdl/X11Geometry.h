#pragma once
// The real geometry of an SDL window on X11, asked of the X server itself.  SDL keeps its own
// idea of a window's size; without a window manager a full-screen request changes that idea
// but not the window, so the program asks the server what the player actually sees.
//
// Xlib is reached through the loader (SDL has loaded it), so nothing here links to it.  On any
// other video driver every function answers false.
struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform {

// The window's size in pixels as the X server has it.
bool nativeWindowSize(SDL_Window* win, int& width, int& height);
// Asks the X server to move and resize the window (waits until the server has it).
bool nativeMoveResize(SDL_Window* win, int x, int y, int width, int height);

// The X window behind an SDL window (0 on other drivers).
unsigned long nativeWindowId(SDL_Window* win);
// Asks the server to report when the window becomes fully covered or visible again.
void watchVisibility(SDL_Window* win);

// What an X event passed on by SDL (SDL_SYSWMEVENT) says about one of our windows.
struct NativeWindowNews {
    enum Kind { Nothing, Destroyed, Covered, Uncovered } kind = Nothing;
    unsigned long window = 0;
};
NativeWindowNews readNativeEvent(const SDL_SysWMmsg* msg);

// From the moment the display connection breaks (the server went away), Xlib's calls on it do
// nothing instead of ending the process; `lost` is then called once (on the thread that found
// it).  For the display of `win`; false when the installed Xlib cannot do this.
bool survivePeerLoss(SDL_Window* win, void (*lost)());

}  // namespace platform
