#pragma once
// Opening a web address in the user's browser: the desktop's opener (xdg-open) started with the
// address as its one argument, never through a shell.  Only http and https addresses are
// opened; anything else (a file, a command-line option, an address with control characters or
// spaces) is refused.
//
// Whether a browser came up is known only when the opener ends: xdg-open ends unsuccessfully
// when it finds no browser it can start.  A thread waits for it and fills in the outcome.
#include <atomic>  // the outcome
#include <memory>  // shared with the waiting thread
#include <string>  // the address

// What became of an opening.
enum class WebOpening {
    Refused,  // not an http or https address: nothing was started
    Failed,   // the opener could not be started, or it ended unsuccessfully (no browser)
    Running,  // the opener has not ended yet
    Opened,   // the opener ended successfully (or ran long enough to be a browser itself)
};

// Starts the opener on the address; the outcome is Refused or Failed at once, or Running and
// later filled in by the thread that waits for the opener.
std::shared_ptr<const std::atomic<WebOpening>> startWebAddress(const std::string& address);
// True when the opener was started (whatever became of it afterwards).
bool openWebAddress(const std::string& address);
// Whether the address would be opened.
bool isOpenableWebAddress(const std::string& address);
// The program started (default "xdg-open", found on the search path); tests point it at a
// recorder.  An empty text restores the default.
void setWebOpenerProgram(const std::string& program);
// An opener that ends unsuccessfully after running this long was a browser that ran in the
// foreground and has been closed: that is not a failure to open.
constexpr int kWebOpenerGraceSeconds = 20;
