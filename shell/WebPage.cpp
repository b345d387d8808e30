#include "shell/WebPage.h"

#include <cerrno>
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

bool openWebAddress(const std::string& address) {
    if (!isOpenableWebAddress(address)) return false;
    std::string program;
    {
        std::lock_guard<std::mutex> hold(openerLock);
        program = opener();
    }
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener when it ends so it leaves no zombie behind.
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
