#pragma once
// Sleeping until the display connection has something for us: the connection's descriptor,
// found through SDL for the X11 and Wayland drivers.  The libraries are reached through the
// loader (SDL has them loaded), so no X11 or Wayland header is needed elsewhere.
struct SDL_Window;

namespace platform {

class DisplayWait {
public:
    // Looks the connection up through one of the program's windows (once; later calls do
    // nothing).  False when the driver gives no descriptor to wait on.
    bool attach(SDL_Window* win);
    bool attached() const { return fd >= 0; }
    // Gets ready to sleep: sends what is buffered for the server and reports whether events
    // have already been read from the connection (then there must be no sleep: false).  After
    // true, `descriptor()` may be waited on, and `finish` must follow.
    bool prepare();
    int descriptor() const { return fd; }
    // After the sleep: reads what arrived (`readable`) or gives the read up.
    void finish(bool readable);

private:
    enum class Kind { Unset, X11, Wayland } kind = Kind::Unset;
    void* display = nullptr;
    int fd = -1;
};

}  // namespace platform
