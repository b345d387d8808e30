#pragma once
// Small file fixtures for the resources tests: a private temporary folder and helpers that write
// files and archives into it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "resources/ArchiveFormat.h"
#include "tests/ReadWhole.h"

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/tesselar-res-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) dir = buf.data();
    }
    ~TempDir() {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = file(name);
        FILE* f = std::fopen(p.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p;
    }

    // Writes an archive of (name, bytes) pairs with the format writer, holding those items alone
    // (no checksum item).
    std::string archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& items) const {
        std::vector<archive::Item> list;
        for (const auto& [n, b] : items) list.push_back({n, std::vector<uint8_t>(b.begin(), b.end())});
        std::string p = file(name);
        FILE* f = std::fopen(p.c_str(), "wb");
        std::string error;
        if (f) {
            archive::writeArchive(f, list, error, {}, false);
            std::fclose(f);
        }
        return p;
    }

private:
    std::string dir;
};

inline std::string readWhole(const std::string& path) { return readWholeFile<std::string>(path); }

// Little-endian 32-bit integer as 4 bytes.
inline std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char(v >> (8 * i));
    return s;
}
inline std::string be32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char(v >> (24 - 8 * i));
    return s;
}

// Runs SQL statements on the SQLite file `db` through another program (Python's sqlite3, so
// that no test includes the database library) and returns what they print: each row of each
// SELECT as its columns joined by '|', one row a line.  An error prints "error: " + the reason.
inline std::string runSql(const std::string& db, const std::string& sql) {
    static const char* const kScript =
        "import sqlite3, sys\n"
        "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
        "try:\n"
        "    for st in sys.argv[2].split(';\\n'):\n"
        "        for row in c.execute(st):\n"
        "            print('|'.join(str(x) for x in row))\n"
        "except Exception as e:\n"
        "    print('error: %s' % e)\n"
        "c.close()\n";
    int fds[2];
    if (pipe(fds) != 0) return "error: pipe";
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execlp("python3", "python3", "-c", kScript, db.c_str(), sql.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}
