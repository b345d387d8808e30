#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/Threads.h"

namespace platform {

namespace {

std::string hashName(const std::string& settingsPath) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : settingsPath) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char name[40];
    std::snprintf(name, sizeof name, "tesselar-%016llx", static_cast<unsigned long long>(h));
    return name;
}

// The folders the lock may live in, in order: $XDG_RUNTIME_DIR, then the settings file's own.
std::vector<std::string> foldersFor(const std::string& settingsPath) {
    std::vector<std::string> out;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') out.push_back(runtime);
    const size_t slash = settingsPath.find_last_of('/');
    out.push_back(slash == std::string::npos ? std::string(".") : settingsPath.substr(0, slash));
    return out;
}

void makeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
}

bool socketAddress(const std::string& path, sockaddr_un& a) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Asks the game listening at `path` to come to the front (and to open `file`); true when it
// said it did.
bool askToRaise(const std::string& path, const std::string& file) {
    sockaddr_un a;
    if (!socketAddress(path, a)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = false;
    // "raise" alone, or "file " and the path; a path that cannot be sent whole on one line is
    // not sent at all.
    std::string request = "raise\n";
    if (!file.empty() && file.size() <= SingleInstance::kMaxFilePath && file.find('\n') == std::string::npos)
        request = "file " + file + "\n";
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        write(fd, request.data(), request.size()) == ssize_t(request.size())) {
        pollfd p{fd, POLLIN, 0};
        char reply = 0;
        ok = poll(&p, 1, 3000) == 1 && read(fd, &reply, 1) == 1 && reply == 'k';
    }
    close(fd);
    return ok;
}

}  // namespace

std::string SingleInstance::lockPath(const std::string& settingsPath) {
    return foldersFor(settingsPath).front() + "/" + hashName(settingsPath) + ".lock";
}
std::string SingleInstance::socketPath(const std::string& settingsPath) {
    return foldersFor(settingsPath).front() + "/" + hashName(settingsPath) + ".sock";
}

SingleInstance::~SingleInstance() { release(); }

SingleInstance::Result SingleInstance::acquire(const std::string& settingsPath, const std::string& file) {
    std::string base;
    for (const std::string& folder : foldersFor(settingsPath)) {
        if (folder != foldersFor(settingsPath).front()) makeFolders(folder);
        base = folder + "/" + hashName(settingsPath);
        lockFd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd >= 0) break;
    }
    if (lockFd < 0) return Result::Unchecked;
    if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
        socketFile = base + ".sock";
        return Result::First;
    }
    const int why = errno;
    close(lockFd);
    lockFd = -1;
    if (why != EWOULDBLOCK) return Result::Unchecked;
    // The holder may still be starting (its socket not open yet): a few tries.
    const std::string sock = base + ".sock";
    for (int i = 0; i < 10; ++i) {
        if (askToRaise(sock, file)) return Result::OtherRaised;
        sleepMs(200);
    }
    return Result::OtherSilent;
}

void SingleInstance::listen(std::function<void(const std::string& file)> raise) {
    if (lockFd < 0 || listenFd >= 0) return;
    sockaddr_un a;
    if (!socketAddress(socketFile, a)) return;
    unlink(socketFile.c_str());  // left by a game that was killed
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0) return;
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd, 4) != 0) {
        close(listenFd);
        listenFd = -1;
        return;
    }
    chmod(socketFile.c_str(), 0600);
    listener = std::thread([this, raise = std::move(raise)] {
        // Sleeps in accept until a later start knocks.
        for (;;) {
            int c = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (stopping.load()) {
                if (c >= 0) close(c);
                return;
            }
            if (c < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            // One line, read within a second: "raise", or "file " and a path.
            std::string line;
            char buf[512];
            pollfd p{c, POLLIN, 0};
            bool whole = false;
            while (!whole && line.size() <= kMaxFilePath + 8 && poll(&p, 1, 1000) == 1) {
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                line.append(buf, size_t(n));
                whole = line.find('\n') != std::string::npos;
            }
            if (whole || !line.empty()) {
                line = line.substr(0, line.find('\n'));
                const std::string file = line.rfind("file ", 0) == 0 ? line.substr(5) : std::string();
                if (raise) raise(file);
                ssize_t n = write(c, "k", 1);
                (void)n;
            }
            close(c);
        }
    });
}

void SingleInstance::release() {
    if (listener.joinable()) {
        stopping = true;
        shutdown(listenFd, SHUT_RDWR);  // ends the accept
        listener.join();
    }
    if (listenFd >= 0) {
        close(listenFd);
        listenFd = -1;
        unlink(socketFile.c_str());
    }
    if (lockFd >= 0) {
        close(lockFd);  // the lock goes with the descriptor
        lockFd = -1;
    }
}

}  // namespace platform
