#pragma once
// The real geometry of an SDL window on X11, asked of the X server itself.  SDL keeps its own
// idea of a window's size; without a window manager a full-screen request changes that idea
// but not the window, so the program asks the server what the player actually sees.
//
// Xlib is reached through the loader (SDL has loaded it), so nothing here links to it.  On any
// other video driver every function answers false.
struct SDL_Window;

namespace platform {

// The window's size in pixels as the X server has it.
bool nativeWindowSize(SDL_Window* win, int& width, int& height);
// Asks the X server to move and resize the window (waits until the server has it).
bool nativeMoveResize(SDL_Window* win, int x, int y, int width, int height);

}  // namespace platform
