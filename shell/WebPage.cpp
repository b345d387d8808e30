/*
 * Checks the address, then starts the opener directly with posix_spawnp, which searches the path,
 * and returns a shared atomic outcome that a detached thread updates when the opener exits. The
 * opener's name is process-wide state behind openerLock, copied before each spawn so a concurrent
 * setWebOpenerProgram cannot change it mid-call.
 */
#include "shell/WebPage.h"

#include <cerrno>
#include <chrono>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::mutex openerLock;
std::string& opener() {
    static std::string program = "xdg-open";
    return program;
}

// Only the text is lowered, so the prefix must be given in lower case; a text shorter than the
// prefix never matches.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isOpenableWebAddress(const std::string& address) {
    size_t rest;
    if (startsWithNoCase(address, "https://")) rest = 8;
    else if (startsWithNoCase(address, "http://")) rest = 7;
    else return false;
    if (address.size() <= rest) return false;  // no host
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F) return false;  // spaces and control characters
    return true;
}

void setWebOpenerProgram(const std::string& program) {
    std::lock_guard<std::mutex> hold(openerLock);
    opener() = program.empty() ? std::string("xdg-open") : program;
}

std::shared_ptr<const std::atomic<WebOpening>> startWebAddress(const std::string& address) {
    auto outcome = std::make_shared<std::atomic<WebOpening>>(WebOpening::Refused);
    if (!isOpenableWebAddress(address)) return outcome;
    std::string program;
    {
        std::lock_guard<std::mutex> hold(openerLock);
        program = opener();
    }
    std::string arg = address;
    // posix_spawnp needs non-const strings, hence the local copies of the program and the address.
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        *outcome = WebOpening::Failed;
        return outcome;
    }
    *outcome = WebOpening::Running;
    // Wait for the opener (so it leaves no zombie behind) and tell how it ended.
    const auto started = std::chrono::steady_clock::now();
    std::thread([pid, outcome, started] {
        int status = 0;
        pid_t r;
        // Retries only when a signal interrupted the wait; any other error leaves r negative, and
        // the outcome becomes Failed unless the grace time has passed.
        while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        const bool ok = r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // Example: an opener that exits with status 1 after 25 seconds counts as Opened; one that
        // exits with status 1 after 2 seconds counts as Failed.
        const bool longRun = std::chrono::steady_clock::now() - started >= std::chrono::seconds(kWebOpenerGraceSeconds);
        *outcome = ok || longRun ? WebOpening::Opened : WebOpening::Failed;
    }).detach();
    return outcome;
}

bool openWebAddress(const std::string& address) {
    // Read at once, so a still-running opener (Running) counts as success.
    const WebOpening o = *startWebAddress(address);
    return o != WebOpening::Refused && o != WebOpening::Failed;
}
