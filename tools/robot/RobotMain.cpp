// tesselar-robot: the robot player over this build's archive.
//
//     tesselar-robot [--modes 0123] [--levels N] [--seed S] [--attempts K] [--archive FILE]
//
// Plays each chosen mode from its first level (every level unless --levels), prints one line
// per level and a summary, and exits 0 when every level played was won.
#include <stdlib.h>  // mkdtemp

#include <cstdio>   // printf
#include <cstring>  // strcmp
#include <string>

#include "tools/robot/Robot.h"
#include "tools/robot/RobotSession.h"

int main(int argc, char** argv) {
    std::string modes = "0123", archive = TESSELAR_ARCHIVE_FILE;
    robot::Options options;
    long long seed = 1;
    int diagnoseFrom = 0;  // a developer's aid: the canvas jumps to this level (not a player's way)
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--modes")) modes = argv[i + 1];
        else if (!std::strcmp(argv[i], "--levels")) options.levels = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) seed = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--attempts")) options.maxAttempts = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--archive")) archive = argv[i + 1];
        else if (!std::strcmp(argv[i], "--diagnose-from")) diagnoseFrom = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: %s [--modes 0123] [--levels N] [--seed S] [--attempts K] [--archive FILE]\n", argv[0]);
            return 2;
        }
    }
    char dir[] = "/tmp/tesselar-robot-XXXXXX";
    if (!mkdtemp(dir)) return 2;
    robot::RobotSession game(archive, dir, seed);
    if (!game.ok()) {
        std::fprintf(stderr, "tesselar-robot: the game did not load from %s\n", archive.c_str());
        return 2;
    }
    robot::Robot player(game.session(), game.canvas());
    std::vector<robot::LevelReport> all;
    bool allWon = true;
    for (char c : modes) {
        if (c < '0' || c > '3') continue;
        std::vector<robot::LevelReport> r = player.playMode(c - '0', options, diagnoseFrom);
        for (const robot::LevelReport& l : r) allWon = allWon && l.won;
        all.insert(all.end(), r.begin(), r.end());
        std::fputs(robot::formatReport(r).c_str(), stdout);
        std::fflush(stdout);
        // Back to the main menu for the next mode when the run stopped inside this one.
        for (int i = 0; i < 10 && !player.shown("StartTraditional"); ++i) {
            int x = 0, y = 0;
            if (player.childCentre("GameOver", "OverMenu", x, y)) {
                game.session().click(x, y);
            } else {
                game.session().pressKey(27);
                game.session().frames(1);
                if (player.childCentre("ExitDialog", "endcurrent", x, y)) game.session().click(x, y);
                else if (player.centreOf("bQuit", x, y)) game.session().click(x, y);
            }
            game.session().frames(2);
        }
    }
    std::printf("settings: %s\n", dir);
    return allWon ? 0 : 1;
}
