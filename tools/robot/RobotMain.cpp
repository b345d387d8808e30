// tesselar-robot: the robot player over this build's archive.
//
//     tesselar-robot [--modes 0123] [--levels N] [--seeds 1,2,3] [--attempts K] [--archive FILE]
//                    [--settings DIR] [--soak SECONDS] [--strategy careful|naive]
//
// For each seed, a fresh game with its own settings store: each chosen mode is played from its
// first level (every level unless --levels), retrying a lost level up to K times in all.  Prints
// one line per level and seed, then per level over the seeds: wins, the first-attempt rate and
// the means, and last one summary line per mode:
//     summary: mode=NAME levels=A-B seeds=S won-first-attempt=K/T
// (T = levels x seeds; a level a seed never reached counts as not won).  Exits 0 when every level
// played was won within the bound.
//
// --strategy naive plays the timed modes as a first-time player does (robot::Strategy).
//
// --soak SECONDS plays the chosen modes over and over (seed after seed) until that much time has
// passed, printing the resident memory and the heap in use after every level
// ("rss KB heap KB mode M level N").
#include <malloc.h>  // mallinfo2
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // sysconf
// Built with the address sanitizer: GCC says so with __SANITIZE_ADDRESS__, clang through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TESSELAR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSELAR_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(TESSELAR_ADDRESS_SANITIZER)
// The sanitizer runtime's own count of live heap bytes (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>  // the soak's duration

#include <cstdio>   // printf
#include <cstring>  // strcmp
#include <map>      // the summary
#include <string>
#include <vector>

#include "game/geometry/LevelTables.h"
#include "tools/robot/Robot.h"
#include "tools/robot/RobotSession.h"


int main(int argc, char** argv) {
    std::string modes = "0123", archive = TESSELAR_ARCHIVE_FILE, settingsDir;
    robot::Options options;
    std::vector<long long> seeds{1};
    int soakSeconds = 0;
    std::chrono::steady_clock::time_point soakUntil;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--modes")) {
            modes = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--levels")) {
            options.levels = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--seeds")) {
            seeds.clear();
            for (const char* p = argv[i + 1]; *p;) {
                char* end = nullptr;
                seeds.push_back(std::strtoll(p, &end, 10));
                p = *end ? end + 1 : end;
            }
        } else if (!std::strcmp(argv[i], "--attempts")) {
            options.maxAttempts = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--archive")) {
            archive = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--soak")) {
            soakSeconds = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--settings")) {
            settingsDir = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--strategy") && !std::strcmp(argv[i + 1], "naive")) {
            options.strategy = robot::Strategy::kNaive;
        } else if (!std::strcmp(argv[i], "--strategy") && !std::strcmp(argv[i + 1], "careful")) {
            options.strategy = robot::Strategy::kCareful;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--modes 0123] [--levels N] [--seeds 1,2,3] [--attempts K] [--archive FILE] "
                         "[--settings DIR] [--strategy careful|naive]\n",
                         argv[0]);
            return 2;
        }
    }
    bool allWon = true;
    struct Sum {
        int runs = 0, won = 0, first = 0, maxAttempts = 0;
        double ticks = 0, stones = 0, discards = 0, tools = 0, score = 0;
    };
    std::map<std::pair<int, int>, Sum> sums;
    if (soakSeconds > 0) {
        options.afterLevel = [](const robot::LevelReport& r) {
            long pages = 0, resident = 0;
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
                std::fclose(f);
            }
            // Resident memory, and the bytes the program holds on the heap (resident memory
            // also counts what the allocator keeps after a free, and under the address
            // sanitizer its quarantine).
#if defined(TESSELAR_ADDRESS_SANITIZER)
            const size_t live = __sanitizer_get_current_allocated_bytes();
#else
            const struct mallinfo2 m = mallinfo2();
            const size_t live = m.uordblks + m.hblkhd;  // in the arenas and in mapped blocks
#endif
            std::printf("rss %ld KB heap %zu KB mode %d level %d\n", resident * (sysconf(_SC_PAGESIZE) / 1024), live / 1024,
                        r.mode, r.level);
            std::fflush(stdout);
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(soakSeconds);
        seeds.clear();
        for (long long seed = 1; seeds.size() < 1000; ++seed) seeds.push_back(seed);
        options.maxAttempts = std::max(options.maxAttempts, 1);
        soakUntil = until;
    }
    for (long long seed : seeds) {
        if (soakSeconds > 0 && std::chrono::steady_clock::now() > soakUntil) break;
        std::string dir = settingsDir;
        if (dir.empty()) {
            char made[] = "/tmp/tesselar-robot-XXXXXX";
            if (!mkdtemp(made)) return 2;
            dir = made;
        }
        std::printf("seed %lld (settings in %s)\n", seed, dir.c_str());
        for (char c : modes) {
            if (c < '0' || c > '3') continue;
            if (soakSeconds > 0 && std::chrono::steady_clock::now() > soakUntil) break;
            // The game started again for each mode, on the same settings store: a run that
            // stops inside a mode leaves it there.
            robot::RobotSession game(archive, dir, seed);
            if (!game.ok()) {
                std::fprintf(stderr, "tesselar-robot: the game did not load from %s\n", archive.c_str());
                return 2;
            }
            robot::Robot player(game.session(), game.canvas());
            std::vector<robot::LevelReport> r = player.playMode(c - '0', options);
            for (const robot::LevelReport& l : r) {
                allWon = allWon && l.won;
                Sum& s = sums[{l.mode, l.level}];
                ++s.runs;
                s.won += l.won;
                s.first += l.won && l.attempts == 1;
                s.maxAttempts = std::max(s.maxAttempts, l.attempts);
                s.ticks += double(l.ticks);
                s.stones += l.stones;
                s.discards += l.discards;
                s.tools += l.hammers + l.wands;
                s.score += l.score;
            }
            if (r.empty()) allWon = false;
            std::fputs(robot::formatReport(r).c_str(), stdout);
            // The settings store holds what the levels played imply (a soak reuses no store).
            if (soakSeconds == 0 && settingsDir.empty()) {
                bool finished = !r.empty() && r.back().won && r.back().level == (c == '1' ? geometry::kPuzzleLevels : geometry::kFormationLevels);
                const std::string wrong = robot::checkStore(game.settings(), c - '0', r, finished);
                std::printf("settings store: %s\n", wrong.empty() ? "as the levels played imply" : "DIFFERS");
                std::fputs(wrong.c_str(), stdout);
                allWon = allWon && wrong.empty();
            }
            std::fflush(stdout);
        }
    }
    static const char* const names[] = {"Traditional", "Enigma", "Revealer", "Strategery"};
    std::printf("\nover %zu seed(s), at most %d attempts a level:\n", seeds.size(), options.maxAttempts);
    std::printf("mode         level land  won first-rate max-att  mean-ticks stones discards tools   score\n");
    for (const auto& [key, s] : sums) {
        const double n = s.runs > 0 ? s.runs : 1;
        const int land = geometry::landOfLevel(key.first, key.second);
        std::printf("%-12s %5d %4d %2d/%-2d %10.2f %7d %11.0f %6.1f %8.1f %5.1f %7.0f\n", names[key.first & 3], key.second,
                    land, s.won, s.runs, s.first / n, s.maxAttempts, s.ticks / n, s.stones / n, s.discards / n,
                    s.tools / n, s.score / n);
    }
    // How the difficulty rises inside each land: the rank correlation (Spearman) of the level
    // number with the mean ticks a level took, over the levels of the land in a mode.
    std::printf("\ndifficulty inside each land (rank correlation of level and mean ticks; 1 = always rising):\n");
    std::map<std::pair<int, int>, std::vector<std::pair<int, double>>> byLand;
    for (const auto& [key, s] : sums)
        if (key.first != 1 && s.runs > 0)
            byLand[{key.first, geometry::landOfLevel(key.first, key.second)}].push_back({key.second, s.ticks / s.runs});
    for (const auto& [key, levels] : byLand) {
        const size_t n = levels.size();
        if (n < 3) continue;
        std::vector<double> rank(n);
        for (size_t i = 0; i < n; ++i) {
            double below = 0, same = 0;
            for (size_t j = 0; j < n; ++j) {
                below += levels[j].second < levels[i].second;
                same += levels[j].second == levels[i].second;
            }
            rank[i] = below + (same + 1) / 2;  // ties share their mean rank
        }
        double d2 = 0;
        for (size_t i = 0; i < n; ++i) d2 += (rank[i] - double(i + 1)) * (rank[i] - double(i + 1));
        const double rho = 1 - 6 * d2 / (double(n) * (double(n) * n - 1));
        std::printf("%-12s land %d: levels %d..%d, mean ticks %.0f -> %.0f, rho %.2f\n", names[key.first & 3], key.second,
                    levels.front().first, levels.back().first, levels.front().second, levels.back().second, rho);
    }
    // One line per mode: the games won at the first attempt out of every level and seed asked for.
    // (A soak plays as many seeds as its time allows and has no such line.)
    std::map<int, int> firstWins;
    for (const auto& [key, s] : sums) firstWins[key.first] += s.first;
    for (char c : modes) {
        if (c < '0' || c > '3' || soakSeconds > 0) continue;
        const int m = c - '0';
        const int levels = options.levels > 0 ? options.levels : (m == 1 ? geometry::kPuzzleLevels : geometry::kFormationLevels);
        std::printf("summary: mode=%s levels=1-%d seeds=%zu won-first-attempt=%d/%zu\n", names[m], levels, seeds.size(),
                    firstWins[m], size_t(levels) * seeds.size());
    }
    return allWon ? 0 : 1;
}
