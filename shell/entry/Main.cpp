// tesselar: the program entry.  The command line can print the help or the version (without
// opening a window) and can choose windowed or full screen for this run.
#include <cstdio>

#include "platform/Wake.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/GameCanvas2.h"
#include "shell/LoaderFrame2.h"

#ifndef TESSELAR_VERSION
#define TESSELAR_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    const CommandLine cl = parseCommandLine(argc, argv);
    switch (cl.action) {
    case CommandLine::Action::Help:
        std::fputs(commandLineHelp().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version:
        std::printf("tesselar %s\n", TESSELAR_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "tesselar: %s\nTry 'tesselar --help' for more information.\n", cl.error.c_str());
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    // SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal, kill) close the game
    // the way its window's close does.
    platform::installTerminationHandlers();
    LoaderFrame2::overrideFullScreen(cl.fullScreen);
    if (!cl.picture.empty()) GameCanvas2::setStartupFile(cl.picture);
    return runTesselar();
}
