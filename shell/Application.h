#pragma once
// The program's spine from the process entry to its exit: the window system, the resource
// archive, the application frame and the message loop.
#include <string>  // messages

// The name of the resource archive the program needs.
extern const char* const kArchiveName;

// Registers the archive as the first of the chain.  False, with the text to show the player
// (naming the file and every place searched), when it is missing or cannot be read.
bool openGameArchive(std::string& message);

// Checks that the opened archive holds, whole, what the game's section texts name
// (checkArchiveNeeds on "+datfile").  False, with the text to show the player ("Damaged
// archive " + the file + ": " + the reason), when it does not.
bool checkGameArchive(std::string& message);

// The whole run; returns the process's exit code: 0 after a normal end, 1 when the program
// cannot start (no archive, no display, no window).
int runTesselar();
