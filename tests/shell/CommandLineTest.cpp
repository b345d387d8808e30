// The command line: display options, --picture and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/CommandLine.h"

namespace {

// fullScreen is -1 when no display option was given, 0 for --windowed and 1 for --fullscreen.
// picture is empty without --picture.
struct Case {
    const char* what;
    std::vector<const char*> args;
    CommandLine::Action action;
    int fullScreen;
    const char* picture;
    const char* error;  // a part of the error line
};

// --picture takes the next argument as its file even when that argument looks like an option. An
// empty file name or a second picture is an error, and --help wins over every other option.
TEST(CommandLine, ReadsDisplayOptionsAndOnePicture) {
    const Case cases[] = {
        {"nothing", {}, CommandLine::Action::Run, -1, "", ""},
        {"windowed", {"--windowed"}, CommandLine::Action::Run, 0, "", ""},
        {"a picture", {"--picture", "cat.jpg"}, CommandLine::Action::Run, -1, "cat.jpg", ""},
        {"a picture with =", {"--picture=my garden.png"}, CommandLine::Action::Run, -1, "my garden.png", ""},
        {"a picture named like an option", {"--picture", "--windowed"}, CommandLine::Action::Run, -1, "--windowed", ""},
        {"a picture and full screen", {"--fullscreen", "--picture", "a.gif"}, CommandLine::Action::Run, 1, "a.gif", ""},
        {"--picture without a file", {"--picture"}, CommandLine::Action::Error, -1, "", "needs a picture file"},
        {"--picture= empty", {"--picture="}, CommandLine::Action::Error, -1, "", "needs a picture file"},
        {"two pictures", {"--picture", "a.png", "--picture", "b.png"}, CommandLine::Action::Error, -1, "", "only one"},
        {"a bare file", {"cat.jpg"}, CommandLine::Action::Error, -1, "", "unexpected argument"},
        {"help wins", {"--picture", "a.png", "--help"}, CommandLine::Action::Help, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // parseCommandLine gets a full argv, so a program name is placed before the case's
        // arguments.
        std::vector<const char*> argv{"tesselar"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine cl = parseCommandLine(int(argv.size()), argv.data());
        EXPECT_EQ(cl.action, c.action);
        // The display and picture fields are checked only on a Run result, and the error text only
        // on an Error result.
        if (c.action == CommandLine::Action::Run) {
            EXPECT_EQ(cl.fullScreen, c.fullScreen);
            EXPECT_EQ(cl.picture, c.picture);
        }
        if (c.action == CommandLine::Action::Error) {
            EXPECT_NE(cl.error.find(c.error), std::string::npos) << cl.error;
        }
    }
    // The help text must document the --picture option together with its file operand.
    EXPECT_NE(commandLineHelp().find("--picture FILE"), std::string::npos);
}

}  // namespace
