#pragma once
// Message boxes: the one way the program tells the user about an error.  The text always goes to
// standard error as well ("title: text"), because with no display that is the only trace.
//
// Which box appears is decided by the installed presenter: the window system installs one that
// shows a modal SDL box (platform/sdl), the headless window system one that only records it, and
// tests may install their own.  With none installed, standard error is all there is.
// Texts are Windows-1252 bytes, as everywhere in the engine; they are converted for display.
#include <functional>  // presenter
#include <string>      // texts

namespace platform {

// Shows a message box with an OK button; returns once the user has closed it (or at once when
// no box can be shown).  Safe from any thread.
void showMessageBox(const char* title, const char* text);

// The presenter called by showMessageBox after the text has been written to standard error.
// An empty function removes it.  Returns the previous one.
using MessageBoxPresenter = std::function<void(const std::string& title, const std::string& text)>;
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);

// The text broken into lines of at most `columns` characters (single-byte text): at the last
// space that fits, or inside a word (a long path) when none does.  Line breaks already in the
// text stay; the spaces a break replaces go.
std::string wrapText(const std::string& text, size_t columns);

// Windows-1252 bytes as UTF-8 (for the display and for standard error on a UTF-8 terminal).
std::string windows1252ToUtf8(const std::string& bytes);

}  // namespace platform
