#include "platform/Settings.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/MessageBox.h"

namespace platform {

namespace {

// How long a write waits for another process that holds the file.
const int kBusyTimeoutMs = 10000;

// The mark every settings file of ours carries in its database header (the application id,
// "TSLR"): a database without it is someone else's and is never written to.
const uint32_t kApplicationId = 0x54534C52;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  path TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    "  parent TEXT NOT NULL COLLATE NOCASE,"
    "  name TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS keys_parent ON keys(parent);"
    "CREATE TABLE IF NOT EXISTS vals("
    "  path TEXT NOT NULL COLLATE NOCASE,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(path, name));";

// Splits a backslash path into its non-empty parts and joins them again, so "\a\\b\" and
// "a\b" name the same key.
std::string normalise(const std::string& key) {
    std::string out;
    size_t i = 0;
    while (i < key.size()) {
        size_t j = key.find('\\', i);
        if (j == std::string::npos) j = key.size();
        if (j > i) {
            if (!out.empty()) out += '\\';
            out.append(key, i, j - i);
        }
        i = j + 1;
    }
    return out;
}

bool makeDirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeDirs(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

struct SettingsStore::Salvaged {
    std::string path, name;
    int type;
    std::vector<uint8_t> data;
};

struct SettingsStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* getValue = nullptr;
    sqlite3_stmt* putValue = nullptr;
    sqlite3_stmt* delValue = nullptr;
    sqlite3_stmt* putKey = nullptr;
    sqlite3_stmt* hasKey = nullptr;
    sqlite3_stmt* childKeys = nullptr;
    sqlite3_stmt* delKeyValues = nullptr;
    sqlite3_stmt* delKey = nullptr;
    int batchDepth = 0;

    ~Db() {
        for (sqlite3_stmt* s : {getValue, putValue, delValue, putKey, hasKey, childKeys, delKeyValues, delKey})
            sqlite3_finalize(s);
        if (handle) sqlite3_close_v2(handle);
    }

    bool exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Starts a write transaction unless a batch already holds one.  IMMEDIATE takes the write
    // lock at once, so two processes wait for each other instead of failing on upgrade.
    bool begin() { return batchDepth > 0 || exec("BEGIN IMMEDIATE"); }
    bool finish(bool ok) {
        if (batchDepth > 0) return ok;
        if (ok && exec("COMMIT")) return true;
        exec("ROLLBACK");
        return false;
    }

    static bool step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    // Inserts `key` and every ancestor of it; caller holds a transaction.
    bool ensureKey(const std::string& key) {
        size_t pos = 0;
        while (pos <= key.size() && !key.empty()) {
            size_t j = key.find('\\', pos);
            if (j == std::string::npos) j = key.size();
            std::string path = key.substr(0, j);
            std::string parent = pos == 0 ? std::string() : key.substr(0, pos - 1);
            std::string name = key.substr(pos, j - pos);
            sqlite3_bind_text(putKey, 1, path.c_str(), int(path.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(putKey, 2, parent.c_str(), int(parent.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(putKey, 3, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            bool ok = step(putKey);
            sqlite3_clear_bindings(putKey);
            if (!ok) return false;
            pos = j + 1;
        }
        return true;
    }

    // Sets up journal, schema and statements; any failure leaves the connection unusable.  A new
    // file gets the application id and the tables in one transaction before anything else, so
    // a run cut short leaves either nothing or a marked file; an unmarked file of ours from
    // before the mark existed gets it now.
    int prepare(std::string& error, bool create, bool mark) {
        sqlite3_busy_timeout(handle, kBusyTimeoutMs);
        sqlite3_extended_result_codes(handle, 0);
        auto fail = [&](int rc) {
            error = sqlite3_errmsg(handle);
            return rc == SQLITE_OK ? SQLITE_ERROR : rc;
        };
        const std::string markSql = "PRAGMA application_id=" + std::to_string(int32_t(kApplicationId)) + ";";
        if (create) {
            const std::string sql = "BEGIN IMMEDIATE;" + markSql + kSchema + "COMMIT;";
            int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                rc = fail(rc);
                exec("ROLLBACK");
                return rc;
            }
        }
        // journal_mode reports its result as a row; a file that is not a database fails here.
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(handle, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) return fail(rc);
        if (sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(sqlite3_errcode(handle));
        if ((rc = sqlite3_exec(handle, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
        if (mark && (rc = sqlite3_exec(handle, markSql.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
        // The full check: an index that disagrees with its table passes the quick one, and
        // every write through that index would then fail for the whole run.
        rc = sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &s, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(s);
        bool healthy = rc == SQLITE_ROW &&
                       std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
        if (!healthy && rc == SQLITE_ROW) error = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) return fail(rc);
        if (!healthy) return SQLITE_CORRUPT;
        struct { sqlite3_stmt** out; const char* sql; } stmts[] = {
            {&getValue, "SELECT type, data FROM vals WHERE path = ?1 AND name = ?2"},
            {&putValue, "INSERT OR REPLACE INTO vals(path, name, type, data) VALUES(?1, ?2, ?3, ?4)"},
            {&delValue, "DELETE FROM vals WHERE path = ?1 AND name = ?2"},
            {&putKey, "INSERT OR IGNORE INTO keys(path, parent, name) VALUES(?1, ?2, ?3)"},
            {&hasKey, "SELECT 1 FROM keys WHERE path = ?1"},
            {&childKeys, "SELECT name FROM keys WHERE parent = ?1 ORDER BY rowid"},
            {&delKeyValues, "DELETE FROM vals WHERE path = ?1"},
            {&delKey, "DELETE FROM keys WHERE path = ?1"},
        };
        for (auto& st : stmts) {
            rc = sqlite3_prepare_v3(handle, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.out, nullptr);
            if (rc != SQLITE_OK) return fail(rc);
        }
        return SQLITE_OK;
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Db> d, std::string p) : db(std::move(d)), filePath(std::move(p)) {}
SettingsStore::~SettingsStore() = default;

namespace {

// How a connection meets its file: a new file (or memory), a file known to be ours, or an
// unmarked file of ours that gets the mark.
enum class Access { Create, Ours, Mark };

// Opens and readies one connection; null with the SQLite result code and message on failure.
std::unique_ptr<SettingsStore::Db> connect(const std::string& path, Access access, int& rc, std::string& error) {
    auto db = std::make_unique<SettingsStore::Db>();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (access == Access::Create) flags |= SQLITE_OPEN_CREATE;
    if (path.empty()) flags |= SQLITE_OPEN_MEMORY;
    rc = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &db->handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db->handle ? sqlite3_errmsg(db->handle) : sqlite3_errstr(rc);
        return nullptr;
    }
    if (sqlite3_db_readonly(db->handle, "main") == 1) {
        rc = SQLITE_READONLY;
        error = "it cannot be written";
        return nullptr;
    }
    rc = db->prepare(error, access == Access::Create, access == Access::Mark);
    if (rc != SQLITE_OK) return nullptr;
    return db;
}

sqlite3* openForReading(const std::string& path);

// What lies at the settings path before anything opens it.
enum class FileKind {
    Missing,     // nothing, or an empty file: a new store is made there
    Ours,        // a database carrying our application id
    Unmarked,    // a database of ours from before the mark: exactly our tables, no id
    Foreign,     // something else's database (or not a file): never written to
    Damaged,     // not readable as a database at all: ours, ruined
    Unreadable,  // it cannot even be read (permissions)
};

// Looks at the file through a read-only connection that checkpoints nothing, so nothing in it
// changes.  (Not with a plain open and close: closing any descriptor of the file would drop the
// locks this process's own connections hold on it.)
FileKind classify(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileKind::Missing : FileKind::Unreadable;
    if (!S_ISREG(st.st_mode)) return FileKind::Foreign;
    if (st.st_size == 0) return FileKind::Missing;
    if (access(path.c_str(), R_OK) != 0) return FileKind::Unreadable;
    sqlite3* db = openForReading(path);
    if (!db) return FileKind::Damaged;
    auto single = [&](const char* sql, std::string& out) {
        sqlite3_stmt* s = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK;
        int rc = SQLITE_ERROR;  // read only after a step
        while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out += std::string(t ? reinterpret_cast<const char*>(t) : "") + ";";
        }
        ok = ok && rc == SQLITE_DONE;
        sqlite3_finalize(s);
        return ok;
    };
    std::string id, tables;
    // Our tables with exactly their columns, and no table of anyone else.
    const bool readable =
        single("PRAGMA application_id", id) &&
        single("SELECT m.name || '(' || group_concat(c.name, ',') || ')' FROM sqlite_master AS m, "
               "pragma_table_info(m.name) AS c WHERE m.type = 'table' GROUP BY m.name ORDER BY m.name",
               tables);
    sqlite3_close_v2(db);
    if (!readable) return FileKind::Damaged;
    if (id == std::to_string(int32_t(kApplicationId)) + ";") return FileKind::Ours;
    if (id != "0;") return FileKind::Foreign;
    return tables == "keys(path,parent,name);vals(path,name,type,data);" ? FileKind::Unmarked : FileKind::Foreign;
}

// Whether the file (when there is one) and its folder, where the journals live, can be written.
bool writable(const std::string& path, bool fileExists) {
    const std::string folder = folderOf(path);
    if (access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) return false;
    return !fileExists || access(path.c_str(), W_OK) == 0;
}

// A free name beside `path` for a file moved out of the way.
std::string asideName(const std::string& path, const char* why) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string aside = path + "." + why + "-" + stamp;
    for (int n = 1; exists(aside); ++n) aside = path + "." + why + "-" + stamp + "-" + std::to_string(n);
    return aside;
}

// Moves a bad database and its journal files out of the way; the new name is returned, or the
// empty text when nothing could be moved.
std::string moveAside(const std::string& path, std::string aside = std::string()) {
    if (aside.empty()) aside = asideName(path, "bad");
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
    // A journal left behind would be replayed into the fresh file: keep it with the old one.
    for (const char* journal : {"-wal", "-journal"})
        if (exists(path + journal)) std::rename((path + journal).c_str(), (aside + journal).c_str());
    std::remove((path + "-shm").c_str());
    return aside;
}

using Salvaged = SettingsStore::Salvaged;

// Reads every row that `sql` (rows with rowid >= ?1, in rowid order, the rowid first) can
// still reach, calling `take` with each.  A damaged page ends a plain scan; the scan then goes
// on from the first rowid past that page from which it reads again (found by doubling the
// jump, then halving it back), so the rows of the pages after it are read too.
void readRows(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& take) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return;
    }
    // Whether a scan from `from` starts without an error.
    auto reads = [&](sqlite3_int64 from) {
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, from);
        int rc = sqlite3_step(s);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    const sqlite3_int64 kFarthest = sqlite3_int64(1) << 62;
    sqlite3_int64 from = 0;  // rowids start at 1
    for (int pass = 0; pass < 10000; ++pass) {
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, from);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            sqlite3_int64 row = sqlite3_column_int64(s, 0);
            if (row >= from) from = row + 1;
            take(s);
        }
        if (rc == SQLITE_DONE) break;
        // `from` does not read: find the first rowid after it that does.
        sqlite3_int64 jump = 1;
        while (jump < kFarthest && !reads(from + jump)) jump *= 2;
        if (jump >= kFarthest) break;
        sqlite3_int64 bad = from + jump / 2, good = from + jump;
        if (jump == 1) bad = from;
        while (good - bad > 1) {
            sqlite3_int64 mid = bad + (good - bad) / 2;
            if (reads(mid)) good = mid;
            else bad = mid;
        }
        from = good;
    }
    sqlite3_finalize(s);
}

// Every key and value of a damaged settings file that can still be read.  The file is opened
// read-only, so it stays as it was for whoever looks at it later.
// Opens the file for reading only, changing nothing: no checkpoint on close.  A database in
// WAL mode whose folder cannot be written has no shared-memory file to read through; it is then
// read as it stands in the main file (immutable), which is what such a file holds after a clean
// close.  Null when it cannot be read at all.
sqlite3* openForReading(const std::string& path) {
    auto attempt = [](const std::string& name, int flags) -> sqlite3* {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) return db;
        }
        sqlite3_close_v2(db);
        return nullptr;
    };
    if (sqlite3* db = attempt(path, SQLITE_OPEN_READONLY)) return db;
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    uri += "?immutable=1";
    return attempt(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

void salvage(const std::string& path, std::vector<std::string>& keys, std::vector<Salvaged>& values) {
    sqlite3* db = openForReading(path);
    if (!db) return;
    readRows(db, "SELECT rowid, path FROM keys WHERE rowid >= ?1 ORDER BY rowid", [&](sqlite3_stmt* s) {
        const unsigned char* t = sqlite3_column_text(s, 1);
        if (t) keys.emplace_back(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, 1)));
    });
    readRows(db, "SELECT rowid, path, name, type, data FROM vals WHERE rowid >= ?1 ORDER BY rowid",
             [&](sqlite3_stmt* s) {
                 const unsigned char* p = sqlite3_column_text(s, 1);
                 const unsigned char* n = sqlite3_column_text(s, 2);
                 int type = sqlite3_column_int(s, 3);
                 if (!p || !n || type < int(SettingsStore::Type::Int) || type > int(SettingsStore::Type::Binary))
                     return;
                 Salvaged v;
                 v.path.assign(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(s, 1)));
                 v.name.assign(reinterpret_cast<const char*>(n), size_t(sqlite3_column_bytes(s, 2)));
                 v.type = type;
                 const uint8_t* d = static_cast<const uint8_t*>(sqlite3_column_blob(s, 4));
                 int size = sqlite3_column_bytes(s, 4);
                 if (d && size > 0) v.data.assign(d, d + size);
                 values.push_back(std::move(v));
             });
    sqlite3_close_v2(db);
}

}  // namespace

// A store in memory for this run, holding the values read from a file that cannot be used.
std::unique_ptr<SettingsStore> SettingsStore::inMemory(const std::vector<std::string>& keys,
                                                       const std::vector<Salvaged>& values, size_t* kept) {
    int rc = SQLITE_OK;
    std::string error;
    auto db = connect(std::string(), Access::Create, rc, error);
    if (!db) db = std::make_unique<Db>();  // not even memory: every call fails softly
    std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(db), std::string()));
    size_t n = 0;
    {
        Batch batch(*store);
        for (const std::string& k : keys) store->createKey(k);
        for (const Salvaged& v : values) n += store->write(v.path, v.name, Type(v.type), v.data.data(), v.data.size());
    }
    if (kept) *kept = n;
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path) {
    if (path.empty()) return inMemory({}, {}, nullptr);
    const std::string folder = folderOf(path);
    const bool folderMade = makeDirs(folder);
    const int makeError = errno;
    FileKind kind = classify(path);

    // A file or folder that cannot be written: the values the file holds are read into a store
    // in memory, the file stays exactly as it is, and the player is told once.
    if (!folderMade || kind == FileKind::Unreadable || !writable(path, kind != FileKind::Missing)) {
        std::vector<std::string> keys;
        std::vector<Salvaged> values;
        if (kind == FileKind::Ours || kind == FileKind::Unmarked || kind == FileKind::Damaged) salvage(path, keys, values);
        std::string text;
        if (!folderMade)
            text = "The settings folder " + folder + " cannot be made (" + std::strerror(makeError) + ").";
        else if (kind == FileKind::Missing)
            text = "The settings folder " + folder + " cannot be written.";
        else if (kind == FileKind::Unreadable)
            text = "The settings file " + path + " cannot be read.";
        else if (kind == FileKind::Foreign)
            text = "The file " + path + " is not a Tesselar settings file, and its folder cannot be written, so it is left as it is.";
        else
            text = "The settings file " + path + " cannot be written; the game plays on with the values it holds.";
        text += " The progress of this session will not be kept.";
        showMessageBox("Tesselar settings", text.c_str());
        return inMemory(keys, values, nullptr);
    }

    // Someone else's database is never written to: the player is told, then it is moved aside
    // as it is, and a new store takes its place.
    if (kind == FileKind::Foreign) {
        const std::string aside = asideName(path, "not-tesselar");
        std::string text = "The file " + path +
                           " is not a Tesselar settings file. It is moved, unchanged, to " + aside +
                           ", and a new settings file is started.";
        showMessageBox("Tesselar settings", text.c_str());
        if (moveAside(path, aside).empty()) {
            std::fprintf(stderr, "tesselar: cannot move %s aside (%s); settings of this run will not be kept\n",
                         path.c_str(), std::strerror(errno));
            return inMemory({}, {}, nullptr);
        }
        kind = FileKind::Missing;
    }

    int rc = SQLITE_OK;
    std::string error;
    if (kind != FileKind::Damaged) {
        const Access access =
            kind == FileKind::Missing ? Access::Create : kind == FileKind::Unmarked ? Access::Mark : Access::Ours;
        if (auto db = connect(path, access, rc, error)) return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(db), path));
    } else {
        error = "it is not a database";
    }
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        // Another process holds the file longer than the time-out: the file itself is fine.
        std::fprintf(stderr,
                     "tesselar: the settings file %s is locked by another program (%s); "
                     "settings of this run will not be kept\n",
                     path.c_str(), error.c_str());
        return inMemory({}, {}, nullptr);
    }
    // Damaged: what can still be read is copied into the fresh file, so the player's progress
    // survives a damaged page.
    std::vector<std::string> keys;
    std::vector<Salvaged> values;
    if (exists(path)) salvage(path, keys, values);
    std::string aside = exists(path) ? moveAside(path) : std::string();
    if (!aside.empty()) {
        std::string reason = error;
        if (auto db = connect(path, Access::Create, rc, error)) {
            std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(db), path));
            size_t kept = 0;
            {
                Batch batch(*store);
                for (const std::string& k : keys) store->createKey(k);
                for (const Salvaged& v : values)
                    kept += store->write(v.path, v.name, Type(v.type), v.data.data(), v.data.size());
            }
            std::string text = "The settings file " + path + " was damaged (" + reason + "). " +
                               std::to_string(kept) + (kept == 1 ? " value" : " values") +
                               " could still be read and " + (kept == 1 ? "was" : "were") +
                               " kept; the damaged file was moved to " + aside + " for inspection.";
            showMessageBox("Tesselar settings", text.c_str());
            return store;
        }
        std::fprintf(stderr, "tesselar: the damaged settings file %s was moved to %s\n", path.c_str(), aside.c_str());
    }
    std::fprintf(stderr, "tesselar: cannot use the settings file %s (%s); settings of this run will not be kept\n",
                 path.c_str(), error.c_str());
    return inMemory(keys, values, nullptr);
}

std::string SettingsStore::fileFor(const std::string& company, const std::string& product) {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {  // relative values are to be ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            struct passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.config";
    }
    return base + "/" + company + "/" + product + ".db";
}

bool SettingsStore::read(const std::string& keyIn, const std::string& name, Type& type, std::vector<uint8_t>& data) {
    if (!db->getValue) return false;
    std::string key = normalise(keyIn);
    sqlite3_stmt* s = db->getValue;
    sqlite3_bind_text(s, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    bool found = false;
    if (sqlite3_step(s) == SQLITE_ROW) {
        int t = sqlite3_column_int(s, 0);
        if (t >= int(Type::Int) && t <= int(Type::Binary)) {
            type = Type(t);
            const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 1));
            int n = sqlite3_column_bytes(s, 1);
            data.assign(p, p + (p ? n : 0));
            found = true;
        }
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

bool SettingsStore::write(const std::string& keyIn, const std::string& name, Type type, const void* data, size_t size) {
    if (!db->putValue || size > 0x7fffffff) return false;
    std::string key = normalise(keyIn);
    if (!db->begin()) return false;
    bool ok = db->ensureKey(key);
    if (ok) {
        sqlite3_stmt* s = db->putValue;
        sqlite3_bind_text(s, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, int(type));
        // A zero-length blob must still be a blob, not NULL.
        static const uint8_t none = 0;
        sqlite3_bind_blob(s, 4, size ? data : &none, int(size), SQLITE_TRANSIENT);
        ok = Db::step(s);
        sqlite3_clear_bindings(s);
    }
    return db->finish(ok);
}

bool SettingsStore::writeInt(const std::string& key, const std::string& name, int32_t value) {
    uint32_t v = uint32_t(value);
    uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return write(key, name, Type::Int, bytes, 4);
}

namespace {

int32_t saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

// A decimal integer with an optional sign, spaces around it and a final NUL; values past the
// 64-bit range stop at its ends.
bool parseDecimal(const uint8_t* p, size_t n, int64_t& out) {
    while (n > 0 && (p[n - 1] == 0 || p[n - 1] == ' ')) --n;
    size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    if (i == n) return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        const int d = p[i] - '0';
        if (v > (INT64_MAX - d) / 10) v = INT64_MAX;
        else v = v * 10 + d;
    }
    out = negative ? -v : v;
    return true;
}

}  // namespace

SettingsStore::IntRead SettingsStore::readIntValue(const std::string& keyIn, const std::string& name, int32_t& value) {
    if (!db->getValue) return IntRead::Missing;
    std::string key = normalise(keyIn);
    sqlite3_stmt* s = db->getValue;
    sqlite3_bind_text(s, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    IntRead result = IntRead::Missing;
    if (sqlite3_step(s) == SQLITE_ROW) {
        // Whatever the type tag says, the value is read when its bytes can be read as an
        // integer: a column holding an SQL integer or a whole real, a decimal text, or 4 or 8
        // bytes little endian.
        const int tag = sqlite3_column_int(s, 0);
        const int cls = sqlite3_column_type(s, 1);
        int64_t v = 0;
        bool ok = false;
        if (cls == SQLITE_INTEGER) {
            v = sqlite3_column_int64(s, 1);
            ok = true;
        } else if (cls == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(s, 1);
            ok = d == d && d == double(int64_t(d < -9e18 ? -9e18 : d > 9e18 ? 9e18 : d));
            v = ok ? int64_t(d) : 0;
        } else if (cls != SQLITE_NULL) {
            const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 1));
            const size_t n = size_t(sqlite3_column_bytes(s, 1));
            if (cls == SQLITE_TEXT || tag == int(Type::Text)) {
                ok = p && parseDecimal(p, n, v);
            } else if (p && (n == 4 || n == 8)) {
                uint64_t u = 0;
                for (size_t i = n; i-- > 0;) u = u << 8 | p[i];
                v = n == 4 ? int64_t(int32_t(uint32_t(u))) : int64_t(u);
                ok = true;
            }
        }
        result = ok ? IntRead::Read : IntRead::Unreadable;
        if (ok) value = saturate(v);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return result;
}

bool SettingsStore::readInt(const std::string& key, const std::string& name, int32_t& value) {
    return readIntValue(key, name, value) == IntRead::Read;
}

bool SettingsStore::deleteValue(const std::string& keyIn, const std::string& name) {
    if (!db->delValue) return false;
    std::string key = normalise(keyIn);
    if (!db->begin()) return false;
    sqlite3_stmt* s = db->delValue;
    sqlite3_bind_text(s, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    bool ok = Db::step(s) && sqlite3_changes(db->handle) > 0;
    sqlite3_clear_bindings(s);
    return db->finish(ok);
}

bool SettingsStore::createKey(const std::string& keyIn) {
    if (!db->putKey) return false;
    std::string key = normalise(keyIn);
    if (key.empty()) return true;
    if (!db->begin()) return false;
    return db->finish(db->ensureKey(key));
}

bool SettingsStore::keyExists(const std::string& keyIn) {
    if (!db->hasKey) return false;
    std::string key = normalise(keyIn);
    if (key.empty()) return true;
    sqlite3_stmt* s = db->hasKey;
    sqlite3_bind_text(s, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

bool SettingsStore::deleteKey(const std::string& keyIn) {
    if (!db->delKey) return false;
    std::string key = normalise(keyIn);
    if (key.empty()) return false;
    if (!db->begin()) return false;
    bool ok = keyExists(key) && subkeys(key).empty();
    if (ok) {
        sqlite3_bind_text(db->delKeyValues, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
        ok = Db::step(db->delKeyValues);
        sqlite3_clear_bindings(db->delKeyValues);
    }
    if (ok) {
        sqlite3_bind_text(db->delKey, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
        ok = Db::step(db->delKey);
        sqlite3_clear_bindings(db->delKey);
    }
    return db->finish(ok);
}

std::vector<std::string> SettingsStore::subkeys(const std::string& keyIn) {
    std::vector<std::string> out;
    if (!db->childKeys) return out;
    std::string key = normalise(keyIn);
    sqlite3_stmt* s = db->childKeys;
    sqlite3_bind_text(s, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "", size_t(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return out;
}

SettingsStore::Batch::Batch(SettingsStore& s) : store(s), active(false) {
    if (!store.db->handle) return;
    if (store.db->batchDepth > 0 || store.db->exec("BEGIN IMMEDIATE")) {
        ++store.db->batchDepth;
        active = true;
    }
}

SettingsStore::Batch::~Batch() {
    if (!active) return;
    if (--store.db->batchDepth == 0 && !store.db->exec("COMMIT")) store.db->exec("ROLLBACK");
}

}  // namespace platform
