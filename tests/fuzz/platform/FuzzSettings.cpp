// The settings store opening a damaged or foreign file of any size: whatever the bytes, opening
// gives a working store (the bad or foreign file moved aside), every key it lists can be walked,
// values of every kind read, and a value written reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Settings.h"

namespace {

std::string folder;
void removeFolder() { std::system(("rm -rf '" + folder + "'").c_str()); }

// Removes the files of the last run (the database, its journal and the files moved aside).
void emptyFolder() {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((folder + "/" + e->d_name).c_str());
    closedir(d);
}

// The names the game's own files hold, and a few more of each kind.
const char* const kNames[] = {"", "Sound", "Music", "Name", "Level", "Score", "Data", "Int", "Text", "Bin", "a"};

void walk(platform::SettingsStore& store, const std::string& key, int depth, int& budget) {
    for (const char* name : kNames) {
        platform::SettingsStore::Type type;
        std::vector<uint8_t> bytes;
        store.read(key, name, type, bytes);
        int32_t v;
        store.readInt(key, name, v);
    }
    if (depth >= 4) return;
    for (const std::string& sub : store.subkeys(key)) {
        if (--budget < 0) return;
        walk(store, key.empty() ? sub : key + "\\" + sub, depth + 1, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory when the system offers it: the store syncs every write to disk.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && tmp[0] ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder = base + "/fuzz_settings." + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    emptyFolder();
    const std::string path = folder + "/Game.db";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        std::unique_ptr<platform::SettingsStore> store = platform::SettingsStore::open(path);
        if (!store) std::abort();
        int budget = 64;
        walk(*store, "", 0, budget);
        // The store works afterwards, whatever it opened.
        if (!store->writeInt("Fuzz\\Check", "Value", 12345)) std::abort();
        int32_t back = 0;
        if (!store->readInt("Fuzz\\Check", "Value", back) || back != 12345) std::abort();
    }
    return 0;
}
