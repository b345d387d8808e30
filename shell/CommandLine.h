#pragma once
// The program's command line: the one-run display choice and the options that only print.
#include <string>  // texts

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    int fullScreen = -1;  // -1: the stored choice, 0: windowed, 1: full screen (this run only)
    std::string picture;  // --picture FILE: a picture to make into a level and play ("" none)
    std::string error;    // for Error: what was wrong, one line
};

// Reads the arguments after the program name (argv[0] is skipped).  --help and --version end
// the reading; a second display option that contradicts the first is an error.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The text of --help.
std::string commandLineHelp();
