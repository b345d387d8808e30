#pragma once
// The window system over SDL2's video: one SDL window per Window, the picture copied into the
// window's surface by our own scaler (only the presented rectangles), SDL's events turned into
// Messages, and SDL message boxes.  SDL is initialised and used on the window thread only;
// other threads reach it through posted messages (a wake-up event interrupts the wait).
#include <memory>  // create

#include "platform/Window.h"  // base class

namespace platform {

// Makes the SDL window system and installs it as the current one; null (with the reason on
// standard error) when SDL's video cannot start, for example without a display.
std::unique_ptr<WindowSystem> createSdlWindowSystem();

// The desktop key code of an SDL key code (SDL_Keycode), 0 for keys without one.
int sdlKeyToKeyCode(int sdlKey);

}  // namespace platform
