#pragma once
// Opening a web address in the user's browser: the desktop's opener (xdg-open) started with the
// address as its one argument, never through a shell.  Only http and https addresses are
// opened; anything else (a file, a command-line option, an address with control characters or
// spaces) is refused.
#include <string>  // the address

// True when the opener was started.
bool openWebAddress(const std::string& address);
// Whether the address would be opened.
bool isOpenableWebAddress(const std::string& address);
// The program started (default "xdg-open", found on the search path); tests point it at a
// recorder.  An empty text restores the default.
void setWebOpenerProgram(const std::string& program);
