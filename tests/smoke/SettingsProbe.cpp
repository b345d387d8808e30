// tesselar-settings-probe NAME: prints the integer setting NAME of the game's user store (the
// one the program writes, under $XDG_CONFIG_HOME), or "absent" when it has none.
#include <cstdio>

#include "core/String.h"
#include "resources/User.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tesselar-settings-probe NAME\n");
        return 2;
    }
    User* user = new User();
    user->open(String("Tesselar"));
    // A value that answers both defaults unchanged is not stored.
    const int a = user->readInt(String(argv[1]), -1);
    const int b = user->readInt(String(argv[1]), -2);
    if (a == -1 && b == -2) std::printf("absent\n");
    else std::printf("%d\n", a);
    user->release();
    return 0;
}
