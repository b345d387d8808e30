/*
 * Parses the arguments left to right into one CommandLine. The first help, version or error ends
 * the reading. A picture option consumes its value, and the display options must agree with each
 * other.
 */
#include "shell/CommandLine.h"

#include <cstring>

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        // A null argument reads as empty, and that is reported as an unexpected argument.
        const char* a = argv[i] ? argv[i] : "";
        int mode = -1;
        // It returns at once, so arguments after it are never checked; an error in an earlier
        // argument has already returned.
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            cl.action = CommandLine::Action::Help;
            return cl;
        } else if (!std::strcmp(a, "--version")) {
            cl.action = CommandLine::Action::Version;
            return cl;
        } else if (!std::strcmp(a, "--windowed")) {
            mode = 0;
        } else if (!std::strcmp(a, "--fullscreen")) {
            mode = 1;
        } else if (!std::strcmp(a, "--picture") || !std::strncmp(a, "--picture=", 10)) {
            // With "--picture" a[9] is the terminator, so the value is taken from the next
            // argument, even one starting with '-'; "--picture=x" takes the text after '='.
            const char* file = a[9] == '=' ? a + 10 : (i + 1 < argc && argv[i + 1] ? argv[++i] : nullptr);
            if (!file || !file[0]) {
                cl.action = CommandLine::Action::Error;
                cl.error = "--picture needs a picture file";
                return cl;
            }
            if (!cl.picture.empty()) {
                cl.action = CommandLine::Action::Error;
                cl.error = "only one --picture can be given";
                return cl;
            }
            cl.picture = file;
            // The display check below is skipped, because a picture option sets no mode.
            continue;
        } else {
            cl.action = CommandLine::Action::Error;
            cl.error = a[0] == '-' ? "unknown option '" + std::string(a) + "'"
                                   : "unexpected argument '" + std::string(a) + "'";
            return cl;
        }
        // Repeating the same display option is accepted; only a contradicting one is an error.
        if (cl.fullScreen >= 0 && cl.fullScreen != mode) {
            cl.action = CommandLine::Action::Error;
            cl.error = "--windowed and --fullscreen cannot be used together";
            return cl;
        }
        cl.fullScreen = mode;
    }
    return cl;
}

std::string commandLineHelp() {
    return "Usage: tesselar [--windowed | --fullscreen] [--picture FILE]\n"
           "       tesselar --help | --version\n"
           "\n"
           "Tesselar, a mosaic puzzle game: fill each picture board with stones of matching shapes.\n"
           "\n"
           "  --windowed     play in a window this time (the stored choice is kept)\n"
           "  --fullscreen   play in full screen this time (the stored choice is kept)\n"
           "  --picture FILE make a level of a PNG, JPEG or GIF picture and play it (it is kept\n"
           "                 under \"Your Pictures\"; a picture can also be dropped on the window)\n"
           "  -h, --help     show this help and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "Settings, progress and best scores are kept in $XDG_CONFIG_HOME/Velmora/Tesselar.db\n"
           "(~/.config/Velmora/Tesselar.db when XDG_CONFIG_HOME is not set); your pictures in\n"
           "$XDG_DATA_HOME/Velmora/Tesselar/pictures (~/.local/share/Velmora/Tesselar/pictures).\n";
}
