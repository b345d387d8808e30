#include "platform/Paths.h"

#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A program run from its CMake build tree (its folder or one above it holds CMakeCache.txt).
bool inBuildTree(const std::string& exe) {
    std::filesystem::path dir(exe);
    for (int depth = 0; depth < 64 && !dir.empty(); ++depth) {
        if (isRegularFile((dir / "CMakeCache.txt").string())) return true;
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
    return false;
}

std::vector<std::string> allSearchDirs() {
    std::vector<std::string> dirs;
    const std::string exe = executableDir();
    // The current folder only for a program run from its build tree (where the archive is made
    // beside the sources' scripts): an installed program never reads a file a folder it was
    // merely started in happens to hold.
    const std::string cwd = !exe.empty() && inBuildTree(exe) ? currentDir() : std::string();
    for (const std::string& d : {exe, cwd, dataDir()}) {
        if (d.empty()) continue;
        bool seen = false;
        for (const std::string& e : dirs) seen = seen || e == d;
        if (!seen) dirs.push_back(d);
    }
    return dirs;
}

}  // namespace

std::string executableDir() {
    char buf[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) return std::string();
    std::string path(buf, size_t(n));
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string currentDir() {
    char buf[PATH_MAX + 1];
    if (!getcwd(buf, sizeof buf)) return std::string();
    return std::string(buf);
}

std::string dataDir() {
#ifdef TESSELAR_DATADIR_FROM_BINDIR
    // The installed layout seen from the program (bin/../share/tesselar) comes first: it holds
    // wherever the tree was installed or moved to, while the built-in path is only where it was
    // meant to go.
    const std::string exe = executableDir();
    if (!exe.empty()) {
        std::string dir = std::filesystem::path(joinPath(exe, TESSELAR_DATADIR_FROM_BINDIR)).lexically_normal().string();
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        struct stat st;
        if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    }
#endif
#ifdef TESSELAR_DATADIR
    return std::string(TESSELAR_DATADIR);
#else
    return std::string();
#endif
}

std::string searchDirs(int index) {
    std::vector<std::string> dirs = allSearchDirs();
    return index >= 0 && size_t(index) < dirs.size() ? dirs[size_t(index)] : std::string();
}

std::string findBesideProgram(const std::string& name) {
    if (name.empty()) return std::string();
    if (name.find('/') != std::string::npos) return isRegularFile(name) ? name : std::string();
    for (const std::string& dir : allSearchDirs()) {
        std::string path = joinPath(dir, name);
        if (isRegularFile(path)) return path;
    }
    return std::string();
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace platform
