// The real program started the way things go wrong on a player's machine: a damaged archive
// (cut short, a directory byte flipped, an item the section texts name missing) and no display.
// Each run is a child process with a time limit: it must end with status 1 and say why, never
// hang or show a black window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/ArchiveFormat.h"
#include "tests/ReadWhole.h"

namespace {

// The archive and program are read whole, as raw bytes in a std::string.
std::string readFile(const std::string& path) { return readWholeFile<std::string>(path); }

void writeFile(const std::string& path, const std::string& bytes) {
    // The file is opened in binary mode and truncated, so each test's bytes replace whatever an
    // earlier run left at the same path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Status is the exit code, or 128 plus the signal number when a signal ended the child. For
// example, SIGSEGV (11) gives 139.
struct Outcome {
    bool ended = false;  // false: still running at the time limit (then killed)
    int status = -1;     // exit status when it exited
    std::string err;     // standard error
};

// Runs `program` in `dir` with exactly `env`, for at most `limitMs`.
Outcome runProgram(const std::string& program, const std::string& dir, const std::vector<std::string>& env,
                   int limitMs) {
    int pipeFds[2];
    Outcome out;
    if (pipe(pipeFds) != 0) return out;
    pid_t child = fork();
    // Only the child's standard error reaches the pipe; its other streams go to /dev/null. A
    // failed chdir exits with 126 and a failed execve with 127. The environment is exactly `env`,
    // so nothing such as DISPLAY is inherited from the test.
    if (child == 0) {
        dup2(pipeFds[1], 2);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        close(pipeFds[0]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    // The parent must drop its copy of the write end, otherwise read would never see end-of-file
    // once the child ends.
    close(pipeFds[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char buf[4096];
    for (;;) {
        // The time left is recomputed on every pass. Collecting stops at the deadline, on a poll
        // error, or when nothing arrives before it.
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                           .count());
        if (left <= 0) break;
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, left) <= 0) break;
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;  // the child closed its standard error: it has ended
        out.err.append(buf, size_t(n));
    }
    int status = 0;
    // The child is reaped without blocking every 10 ms until the deadline. A child still running
    // then is killed and waited for, and `ended` stays false.
    for (;;) {
        pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child) {
            out.ended = true;
            out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(10000);
    }
    close(pipeFds[0]);
    return out;
}

// One directory entry with the place of its fields in the file.
struct Placed {
    std::string name;
    size_t at;  // the name-length byte
    uint32_t offset, size;
};

// The archive layout as this parser reads it: a little-endian block size H at byte 4, then the
// item count at 8 + H, then one entry per item. Each entry holds a length byte L, L name bytes, a
// u32 offset and a u32 size, 9 + L bytes in all. A 7-letter name, for example, takes 16 bytes.
std::vector<Placed> placeEntries(const std::string& bytes) {
    std::vector<Placed> out;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    size_t pos = 8 + size_t(u32(4));
    uint32_t count = u32(pos);
    pos += 4;
    for (uint32_t i = 0; i < count; ++i) {
        size_t len = uint8_t(bytes[pos]);
        // The offset lies right after the name and the size 4 bytes after the offset.
        out.push_back({bytes.substr(pos + 1, len), pos, u32(pos + 1 + len), u32(pos + 5 + len)});
        pos += 9 + len;
    }
    return out;
}

// Returns the first entry with that name, or nullptr.
const Placed* entryNamed(const std::vector<Placed>& entries, const std::string& name) {
    for (const Placed& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

class BadStart : public ::testing::Test {
protected:
    // One temporary folder serves the whole suite. The program is copied into it, and each test
    // writes the archive as tesselarui.bin beside that copy.
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/tesselar-badstart-XXXXXX";
        dir = mkdtemp(tmpl);
        program = dir + "/tesselar";
        writeFile(program, readFile(TESSELAR_PROGRAM));
        chmod(program.c_str(), 0755);
        // The intact archive is kept in memory. Each test damages a copy of it, never the
        // original.
        archive = readFile(TESSELAR_ARCHIVE);
    }
    static void TearDownTestSuite() {
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }
    // Headless drivers by name: the error box cannot show, so its text is all on standard error.
    static std::vector<std::string> headless() {
        // The dummy drivers keep the run headless. HOME and XDG_CONFIG_HOME point into the
        // temporary folder, so no real user settings are read or written.
        return withSanitizers({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + dir + "/config",
                               "HOME=" + dir, "PATH=/usr/bin:/bin"});
    }
    // A sanitizer build's settings go to the child too; leaks of system libraries are not the
    // program's (the smoke test's list).
    static std::vector<std::string> withSanitizers(std::vector<std::string> env) {
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
        const char* lsan = std::getenv("LSAN_OPTIONS");
        // The suppressions are always appended to any inherited LSAN options, joined with ':'.
        env.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                      "suppressions=" TESSELAR_LSAN_SUPPRESSIONS ":print_suppressions=0");
        return env;
    }
    // The archive beside the program is `bytes`; the program must end with status 1 saying why.
    static void expectRefused(const std::string& bytes, const std::string& what) {
        // The message must give the full path of the archive beside the program, followed by a
        // reason.
        writeFile(dir + "/tesselarui.bin", bytes);
        Outcome o = runProgram(program, dir, headless(), 10000);
        ASSERT_TRUE(o.ended) << what << ": still running after 10 s";
        EXPECT_EQ(o.status, 1) << what << "\n" << o.err;
        EXPECT_NE(o.err.find("Damaged archive " + dir + "/tesselarui.bin: "), std::string::npos) << what << "\n"
                                                                                               << o.err;
    }

    static std::string dir, program, archive;
};

std::string BadStart::dir, BadStart::program, BadStart::archive;

// The first image a "<sprites>" entry of the section text names (its third token).
std::string firstSpriteImage(const std::string& text) {
    // The search starts after "<sprites>". Lines whose third token is missing, or starts with a
    // digit or '-', are skipped. For example, "dialog HighScoreSprite:+hsdlgList 0 0 800 600 1 0"
    // has "0" as its third token, so it is skipped. The result is empty if no line qualifies.
    std::istringstream in(text.substr(text.find("<sprites>") + 9));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, type, image;
        if ((words >> name >> type >> image) && !image.empty() && !std::isdigit(uint8_t(image[0])) &&
            image[0] != '-')
            return image;
    }
    return "";
}

}  // namespace

// The run is given 1.5 s. An intact archive must leave the program still running then, so
// runProgram kills it, and nothing may say "Damaged".
TEST_F(BadStart, TheWholeArchiveStarts) {
    // The check itself lets the generated archive through: the run goes on until stopped.
    writeFile(dir + "/tesselarui.bin", archive);
    Outcome o = runProgram(program, dir, headless(), 1500);
    EXPECT_FALSE(o.ended) << o.status << "\n" << o.err;
    EXPECT_EQ(o.err.find("Damaged"), std::string::npos) << o.err;
}

TEST_F(BadStart, AnArchiveCutShortIsRefused) {
    std::vector<Placed> entries = placeEntries(archive);
    ASSERT_FALSE(entries.empty());
    size_t directoryEnd = entries.back().at + 9 + entries.back().name.size();
    const size_t n = archive.size();
    // The cut points fall at an empty file, inside and just past the header, in the middle of an
    // entry's fields, one byte before, at and just past the directory's end, inside the item data,
    // and one byte short of the end.
    for (size_t keep : {size_t(0), size_t(5), size_t(11), size_t(16), entries[entries.size() / 2].at + 3,
                        directoryEnd - 1, directoryEnd, directoryEnd + 1000, n / 3, n / 2, n - 100, n - 1})
        expectRefused(archive.substr(0, keep), "cut to " + std::to_string(keep) + " bytes");
}

TEST_F(BadStart, AFlippedDirectoryByteIsRefused) {
    std::vector<Placed> entries = placeEntries(archive);
    const Placed* text = entryNamed(entries, "datfile");
    ASSERT_NE(text, nullptr);
    std::string image = firstSpriteImage(archive.substr(text->offset, text->size));
    const Placed* picture = entryNamed(entries, image);
    ASSERT_NE(picture, nullptr) << image;
    // Only the header size's two low bytes are read. That matches placeEntries while the header
    // block is under 64 KiB.
    const size_t countAt = 8 + (uint8_t(archive[4]) | uint8_t(archive[5]) << 8);
    struct Flip {
        size_t at;
        uint8_t mask;
        const char* what;
    };
    std::vector<Flip> flips = {{4, 0x01, "the header block size"}, {countAt, 0x01, "the item count"},
                               {countAt + 3, 0x80, "the item count's high byte"}};
    for (const Placed* e : {text, picture}) {
        size_t nameEnd = e->at + 1 + e->name.size();
        flips.push_back({e->at, 0x01, "a name length"});
        // Flipping 0x20 changes an ASCII letter's case, so the entry no longer matches the name
        // the section text asks for.
        flips.push_back({e->at + 1, 0x20, "a name's first letter"});
        flips.push_back({nameEnd - 1, 0x01, "a name's last letter"});
        for (size_t b = 0; b < 4; ++b) flips.push_back({nameEnd + b, 0xFF, "an offset byte"});
        for (size_t b = 0; b < 4; ++b) flips.push_back({nameEnd + 4 + b, 0xFF, "a size byte"});
        // Flipping the low bit changes the size by exactly one, the smallest mismatch.
        flips.push_back({nameEnd + 4, 0x01, "a size's lowest bit"});
    }
    for (const Flip& f : flips) {
        std::string bytes = archive;
        bytes[f.at] = char(uint8_t(bytes[f.at]) ^ f.mask);
        expectRefused(bytes, std::string(f.what) + " at " + std::to_string(f.at));
    }
}

TEST_F(BadStart, AnItemTheSectionTextsNameMissingIsRefused) {
    archive::MemorySource src(archive.data(), archive.size());
    archive::Directory dir;
    std::string error;
    // The intact archive is parsed with archive::readDirectory. If that fails, its error text is
    // shown.
    ASSERT_TRUE(archive::readDirectory(src, archive.size(), dir, error)) << error;
    std::string text;
    for (const archive::Entry& e : dir.entries)
        if (e.name == "datfile") text = archive.substr(e.offset, e.size);
    std::string image = firstSpriteImage(text);
    ASSERT_FALSE(image.empty());
    // "+MapScreenList" and the like: a container's own section text.
    size_t colon = text.find(":+");
    ASSERT_NE(colon, std::string::npos);
    // The sub-list name runs from after ":+" to the next blank. In "dialog
    // HighScoreSprite:+hsdlgList 0 0", for example, it is "hsdlgList".
    std::string subText = text.substr(colon + 2, text.find_first_of(" \t\r\n", colon) - colon - 2);
    for (const std::string& missing : {std::string("datfile"), image, subText}) {
        std::vector<archive::Item> items;
        // A fresh archive is written holding every item except the missing one. Offsets therefore
        // stay consistent and only the absence itself is at fault.
        for (const archive::Entry& e : dir.entries)
            if (e.name != missing)
                items.push_back({e.name, std::vector<uint8_t>(archive.begin() + e.offset,
                                                              archive.begin() + e.offset + e.size)});
        std::string path = BadStart::dir + "/rewritten.bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        ASSERT_TRUE(archive::writeArchive(f, items, error)) << error;
        std::fclose(f);
        std::string bytes = readFile(path);
        expectRefused(bytes, "without " + missing);
        // A second run checks that the message quotes the missing item's name.
        EXPECT_NE(runProgram(program, BadStart::dir, headless(), 10000).err.find("\"" + missing + "\""),
                  std::string::npos)
            << "the message names the missing item " << missing;
    }
}

TEST_F(BadStart, NoDisplayEndsWithAMessage) {
    writeFile(dir + "/tesselarui.bin", archive);
    const std::string base = "XDG_CONFIG_HOME=" + dir + "/config";
    // No dummy drivers are set here, so the program tries a real display. Each way of lacking one
    // must still end with status 1 and the same message.
    struct Case {
        std::vector<std::string> env;
        const char* what;
    } cases[] = {
        {{base, "HOME=" + dir}, "DISPLAY unset"},
        {{base, "HOME=" + dir, "DISPLAY="}, "DISPLAY empty"},
        {{base, "HOME=" + dir, "DISPLAY=:4093"}, "DISPLAY pointing nowhere"},
        {{base, "HOME=" + dir, "WAYLAND_DISPLAY=tesselar-none", "XDG_RUNTIME_DIR=" + dir}, "WAYLAND_DISPLAY nowhere"},
    };
    for (const Case& c : cases) {
        Outcome o = runProgram(program, dir, withSanitizers(c.env), 10000);
        ASSERT_TRUE(o.ended) << c.what << ": still running after 10 s";
        EXPECT_EQ(o.status, 1) << c.what << "\n" << o.err;
        EXPECT_NE(o.err.find("no display: set DISPLAY or WAYLAND_DISPLAY"), std::string::npos) << c.what << "\n" << o.err;
    }
}

namespace {

// The current folder holds a damaged archive, the program's folder none: only a program run
// from its build tree (a CMakeCache.txt in its folder or above) may take the one in the
// current folder.
TEST_F(BadStart, OnlyAProgramInItsBuildTreeReadsTheArchiveOfTheCurrentFolder) {
    // The program copy sits in games/ under either "usr" or "tree", and only "tree" gets a
    // CMakeCache.txt one folder above it. The current folder "here" holds half an archive. Only
    // the build-tree run's status is checked.
    struct Case {
        bool buildTree;
        const char* what;
    } cases[] = {{false, "installed"}, {true, "in its build tree"}};
    for (const Case& c : cases) {
        const std::string tree = dir + (c.buildTree ? "/tree" : "/usr");
        // mkdir -p lets both cases share "here" and tolerates folders left by an earlier case.
        ASSERT_EQ(std::system(("mkdir -p '" + tree + "/games' '" + dir + "/here'").c_str()), 0);
        const std::string copy = tree + "/games/tesselar";
        writeFile(copy, readFile(TESSELAR_PROGRAM));
        chmod(copy.c_str(), 0755);
        if (c.buildTree) writeFile(tree + "/CMakeCache.txt", "# a build tree\n");
        const std::string here = dir + "/here/tesselarui.bin";
        writeFile(here, archive.substr(0, archive.size() / 2));
        Outcome o = runProgram(copy, dir + "/here", headless(), 10000);
        // The run counts as having read the current folder's archive only if the damage message
        // names that file's path.
        const bool readHere = o.err.find("Damaged archive " + here) != std::string::npos;
        EXPECT_EQ(readHere, c.buildTree) << c.what << "\n" << o.err;
        if (c.buildTree) {
            EXPECT_EQ(o.status, 1) << o.err;
        }
    }
}

}  // namespace
