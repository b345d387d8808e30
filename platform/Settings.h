#pragma once
// The persistent settings store: a tree of keys holding named integer, text and binary values,
// kept in one SQLite database file per game.  This header knows nothing of SQLite.
//
// Keys are paths relative to the store's root, parts separated by a backslash ("a\b"); the
// empty path is the root itself.  Key paths and value names compare without regard to ASCII
// letter case, like the registry this store stands in for.
//
// Durability: every write is its own transaction (WAL journal, full sync), so a value is on
// disk when the call returns; a `Batch` groups several writes into one transaction.  Several
// processes may use the same file: a writer that finds the file locked waits (busy time-out).
//
// Only a database carrying the store's own mark (its application id; or, from before the mark,
// exactly the store's tables) is opened for writing.  Anything else at the path is someone
// else's: the player is told, then it is moved aside byte for byte as it was, and a fresh store
// is made.  A file or folder that cannot be written is never moved or replaced: its values are
// read into a store in memory and one message box says that this session's progress will not be
// kept.  A file of ours that is corrupt is moved aside and a fresh store is used; every key and
// value of the old file that can still be read is copied into the fresh one first, and one
// message box (platform/MessageBox.h) tells how many values were kept and where the old file
// went.  When even that fails, the store lives in memory for this run.  Failed reads and
// writes report false and change nothing; nothing here throws.
//
// Threads: the connection is opened in SQLite's serialised mode, so calls from two threads do
// not corrupt it; a `Batch` should be used by one thread at a time.
#include <cstdint>   // uint8_t
#include <memory>    // unique_ptr
#include <string>    // paths and names
#include <vector>    // value bytes, key lists

namespace platform {

class SettingsStore {
public:
    enum class Type { Int = 1, Text = 2, Binary = 3 };

    // Opens (creating when needed) the database at `path`; its folder is created too.  Never
    // fails: see the class comment for what happens to a bad file.
    static std::unique_ptr<SettingsStore> open(const std::string& path);
    // The file of one game: $XDG_CONFIG_HOME (default ~/.config) / company / product ".db".
    static std::string fileFor(const std::string& company, const std::string& product);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The file actually in use ("" when the store fell back to memory).
    const std::string& path() const { return filePath; }

    // Reads a value: true and its type and bytes when it exists.  Integers are 4 bytes little
    // endian; texts are their bytes without a terminator.
    bool read(const std::string& key, const std::string& name, Type& type, std::vector<uint8_t>& data);
    // Stores a value, creating `key` and all its ancestors when missing.
    bool write(const std::string& key, const std::string& name, Type type, const void* data, size_t size);
    bool writeInt(const std::string& key, const std::string& name, int32_t value);
    // An integer: true when the value exists and its bytes read as one (see readIntValue).
    bool readInt(const std::string& key, const std::string& name, int32_t& value);
    // Reads an integer whatever its type tag says, when its bytes can be read as one: an SQL
    // integer, a decimal text, or 4 or 8 bytes little endian; values past the 32-bit range stop
    // at its ends.  Unreadable: the value exists but is none of these (it is then best left
    // alone).
    enum class IntRead { Missing, Read, Unreadable };
    IntRead readIntValue(const std::string& key, const std::string& name, int32_t& value);
    // Deletes one value; false when there is none.
    bool deleteValue(const std::string& key, const std::string& name);
    // Creates a key (and its ancestors); true when it exists afterwards.
    bool createKey(const std::string& key);
    bool keyExists(const std::string& key);
    // Deletes a key with its values.  Like the registry, a key that still has subkeys is not
    // deleted, and the root cannot be deleted: both give false.
    bool deleteKey(const std::string& key);
    // The names (last path part) of the direct subkeys of `key`, in creation order.
    std::vector<std::string> subkeys(const std::string& key);

    // Groups the writes made during its life into one transaction, committed at its end.
    class Batch {
    public:
        explicit Batch(SettingsStore& s);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    private:
        SettingsStore& store;
        bool active;
    };

    struct Db;        // the connection, opaque outside Settings.cpp
    struct Salvaged;  // a value read back from a file that cannot be used as it is

private:
    explicit SettingsStore(std::unique_ptr<Db> db, std::string path);
    static std::unique_ptr<SettingsStore> inMemory(const std::vector<std::string>& keys,
                                                   const std::vector<Salvaged>& values, size_t* kept);
    std::unique_ptr<Db> db;
    std::string filePath;
};

}  // namespace platform
