/*
 * Keeps a game's per-user values in a settings store opened by open. Each accessor splits a
 * backslash name into a subkey and a value through resolve, and while no store is open it writes
 * nothing and reads give their default. High scores live in memory in scores, a table from mode to
 * a Vector of ScoreRecord. loadHighScores fills it from numbered values, and saveHighScores
 * rewrites it in full after each change, with scoreCount remembering how many numbered slots were
 * last read or written so they can be deleted later. The credit balance is kept in memory and
 * written back only by the destructor.
 */
#include "resources/User.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/Vector.h"
#include "platform/Settings.h"

DEFINE_CLASS(ScoreRecord, Object)
DEFINE_CLASS(User, Object)

// High-score values, for entry n = 0, 1, ... (n in decimal), each prefixed by the profile:
//   "SCORE" n (integer; -1 or absence ends the list), "SCORENAME" n (text), "SCOREMODE" n
//   (text, the mode), "SCORESETTING" n (integer), "LEVEL" n (integer).

namespace {

// The company folder every game key lives under.
const char* const kCompany = "Velmora";
// Longest text readString gives back (the rest of a 1023-byte buffer holds the NUL).
const size_t kMaxText = 1022;

// key is the subkey path, empty when the name has no backslash; value names the value inside it.
struct ValueName {
    std::string key;
    std::string value;
};

// Splits at the last backslash: the subkey and the value inside it.
ValueName resolve(const String& name) {
    std::string full(name.c_str(), size_t(name.length()));
    // For example "a\b\c" gives {"a\b", "c"}, "CREDITS" gives {"", "CREDITS"}, and "a\" gives
    // subkey "a" with an empty value name.
    size_t cut = full.find_last_of('\\');
    if (cut == std::string::npos) return {std::string(), full};
    return {full.substr(0, cut), full.substr(cut + 1)};
}

// With profile "P1\", stem "SCORE" and n 3 this gives "P1\SCORE3", which resolve splits into
// subkey "P1" and value "SCORE3".
String numbered(const String& profile, const char* stem, int n) {
    String s(profile);
    s.append(stem);
    s.append(n);
    return s;
}

// When create is set, a missing mode gets a new Vector; release drops the reference from new, so
// the table's reference keeps the list alive and the returned pointer is lent.
Vector* listOf(Hashtable& scores, const String& mode, bool create) {
    auto* list = static_cast<Vector*>(scores.get(&mode));
    if (!list && create) {
        list = new Vector(User::kSavedScores);
        scores.put(mode, list);
        list->release();
    }
    return list;
}

String fromBytes(const std::vector<uint8_t>& data) {
    // The length comes from the vector, so the bytes need no terminating NUL.
    return String(reinterpret_cast<const char*>(data.data()), 0, int(data.size()));
}

}  // namespace

User::User() = default;

User::~User() {
    // A balance of 0 is never written, so whatever "CREDITS" already holds is left in place.
    if (store && credits != 0) writeInt("CREDITS", credits);
}

String User::getStorePath() const { return store ? String(store->path().c_str()) : String(); }

void User::open(const String& gameKey) {
    // The old store is closed before the new one opens. The profile should be set before open,
    // because loadHighScores reads under the current profile.
    store.reset();
    // The key names a file: a '/' would name a folder instead.
    std::string file(gameKey.c_str(), size_t(gameKey.length()));
    for (char& c : file)
        if (c == '/' || c == '\0') c = '_';
    // Examples: "a/b" becomes "a_b", "" becomes "_", and ".." becomes "_..".
    if (file.empty() || file == "." || file == "..") file = "_" + file;
    store = platform::SettingsStore::open(platform::SettingsStore::fileFor(kCompany, file));
    credits = readInt("CREDITS", 0);
    loadHighScores();
}

int User::readInt(const String& name, int def) {
    int value = def;
    // Missing and Unreadable both give def here; only findInt tells them apart.
    return findInt(name, value) == Found::Read ? value : def;
}

User::Found User::findInt(const String& name, int& value) {
    // value is assigned only on Found::Read and is left as passed otherwise.
    if (!store) return Found::Missing;
    ValueName v = resolve(name);
    int32_t got = 0;
    switch (store->readIntValue(v.key, v.value, got)) {
    case platform::SettingsStore::IntRead::Read: value = got; return Found::Read;
    case platform::SettingsStore::IntRead::Unreadable: return Found::Unreadable;
    default: return Found::Missing;
    }
}

void User::writeInt(const String& name, int value) {
    if (!store) return;
    ValueName v = resolve(name);
    store->writeInt(v.key, v.value, value);
}

String User::readString(const String& name, const String& def) {
    if (!store) return def;
    ValueName v = resolve(name);
    platform::SettingsStore::Type type;
    std::vector<uint8_t> data;
    // The length limit is checked before the NUL cut below, so an over-long text with an early NUL
    // still gives def.
    if (!store->read(v.key, v.value, type, data) || type != platform::SettingsStore::Type::Text ||
        data.size() > kMaxText)
        return def;
    // A text ends at its first NUL, as it would in a C buffer.
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i] == 0) data.resize(i);
    return fromBytes(data);
}

void User::writeString(const String& name, const String& value) {
    if (!store) return;
    ValueName v = resolve(name);
    // The text is stored without a terminating NUL; readString cuts at the first NUL anyway.
    store->write(v.key, v.value, platform::SettingsStore::Type::Text, value.c_str(), size_t(value.length()));
}

void User::deleteValue(const String& name) {
    if (!store) return;
    ValueName v = resolve(name);
    // For "a\b" with no value b in subkey a, the subkey "a\b" itself is deleted; a name without a
    // backslash deletes the top-level subkey of that name.
    if (!store->deleteValue(v.key, v.value)) store->deleteKey(v.key.empty() ? v.value : v.key + "\\" + v.value);
}

void User::writeBinary(const String& name, const ByteArray& bytes) {
    if (!store) return;
    ValueName v = resolve(name);
    store->write(v.key, v.value, platform::SettingsStore::Type::Binary, bytes.data, size_t(bytes.size()));
}

bool User::readBinary(const String& name, ByteArray& out) {
    if (!store) return false;
    ValueName v = resolve(name);
    platform::SettingsStore::Type type;
    std::vector<uint8_t> data;
    // A value of another type counts as absent, and out stays untouched.
    if (!store->read(v.key, v.value, type, data) || type != platform::SettingsStore::Type::Binary) return false;
    out.setSize(int(data.size()));
    // An empty value leaves out at size 0 and skips the copy.
    if (!data.empty()) std::memcpy(out.data, data.data(), data.size());
    return true;
}

void User::writeLongBinary(const String& name, const ByteArray& bytes) {
    if (!store) return;
    // One transaction: a reader never sees half of the new chunks with half of the old.
    platform::SettingsStore::Batch batch(*store);
    // Rounding up: 10000 bytes give 3 chunks of 4096, 4096 and 1808 bytes, and empty bytes give 0
    // chunks, so every old chunk is deleted.
    int chunks = (bytes.size() + kChunkSize - 1) / kChunkSize;
    for (int i = 0; i < chunks; ++i) {
        int from = i * kChunkSize;
        int n = bytes.size() - from < kChunkSize ? bytes.size() - from : kChunkSize;
        ByteArray chunk(n);
        std::memcpy(chunk.data, bytes.data + from, size_t(n));
        String chunkName(name);
        chunkName.append('\\');
        chunkName.append(i);
        // "name\i" resolves to subkey name and value i, the same subkey that the deletion loop
        // below builds as key.
        writeBinary(chunkName, chunk);
    }
    // Chunks past the new end belong to an older, longer value; reading them back would
    // append stale bytes.
    ValueName v = resolve(name);
    std::string key = v.key.empty() ? v.value : v.key + "\\" + v.value;
    for (int i = chunks;; ++i)
        if (!store->deleteValue(key, std::to_string(i))) break;
}

bool User::readLongBinary(const String& name, ByteArray& out) {
    std::vector<uint8_t> joined;
    ByteArray scratch;
    int chunks = 0;
    for (;; ++chunks) {
        String chunkName(name);
        chunkName.append('\\');
        chunkName.append(chunks);
        // Reading stops at the first chunk that is missing or not binary; scratch is reused and
        // resized by each read.
        if (!readBinary(chunkName, scratch)) break;
        joined.insert(joined.end(), scratch.data, scratch.data + scratch.size());
    }
    // An empty chunk 0 still counts, giving true with an empty out.
    if (chunks == 0) return false;
    out.setSize(int(joined.size()));
    if (!joined.empty()) std::memcpy(out.data, joined.data(), joined.size());
    return true;
}

void User::listSubkeys(ObjectArray& out) {
    std::vector<std::string> names;
    // The empty key lists the subkeys directly under the game key.
    if (store) names = store->subkeys(std::string());
    out.setSize(int(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        out[int(i)] = new String(names[i].c_str(), 0, int(names[i].size()));
}

void User::loadHighScores() {
    scores.clear();
    int n = 0;
    for (;; ++n) {
        int score = readInt(numbered(profile, "SCORE", n), -1);
        // A missing or unreadable "SCORE" n also gives -1, so the list ends at the first gap.
        if (score == -1) break;
        String name = readString(numbered(profile, "SCORENAME", n), String());
        // An entry with no mode falls into the "" mode, the one that the mode-less overloads use.
        String mode = readString(numbered(profile, "SCOREMODE", n), String());
        int setting = readInt(numbered(profile, "SCORESETTING", n), 0);
        int level = readInt(numbered(profile, "LEVEL", n), 0);
        auto* rec = new ScoreRecord(name, score, level, setting);
        // Entries are appended in stored order; saveHighScores writes each mode best first, so the
        // ranking comes back intact.
        listOf(scores, mode, true)->addElement(rec);
        rec->release();
    }
    // scoreCount tells deleteScoreValues how many slots exist on disk.
    scoreCount = n;
}

void User::setProfile(const String& prefix) {
    profile = prefix;
    // "P1" becomes "P1\", and "" becomes "\", whose names such as "\SCORE0" resolve to an empty
    // subkey, the same as top-level values.
    if (!profile.endsWith("\\")) profile.append('\\');
}

void User::saveHighScores() {
    int n = 0;
    std::unique_ptr<platform::SettingsStore::Batch> batch;
    // Without a store, no batch is made and every write below is a no-op, but scoreCount is still
    // updated.
    if (store) batch = std::make_unique<platform::SettingsStore::Batch>(*store);
    KeyEnumeration* modes = scores.keys();
    while (modes->hasMoreElements()) {
        auto* mode = static_cast<String*>(modes->nextElement());
        Vector* list = listOf(scores, *mode, false);
        int count = list ? list->size() : 0;
        // Slots are numbered across all modes in key-iteration order, at most kSavedScores per
        // mode. Slots from n onward are left as they are, which is why clearHighScores deletes the
        // old ones first.
        for (int i = 0; i < count && i < kSavedScores; ++i) {
            auto* rec = static_cast<ScoreRecord*>(list->elementAt(i));
            writeString(numbered(profile, "SCORENAME", n), rec->name);
            writeString(numbered(profile, "SCOREMODE", n), *mode);
            writeInt(numbered(profile, "SCORE", n), rec->score);
            writeInt(numbered(profile, "LEVEL", n), rec->level);
            writeInt(numbered(profile, "SCORESETTING", n), rec->setting);
            ++n;
        }
    }
    modes->release();
    scoreCount = n;
}

int User::addHighScore(const String& name, const String& mode, int level, int score, int setting) {
    Vector* list = listOf(scores, mode, true);
    int count = list->size();
    int at = count;
    // The search looks for the first strictly lower score, so a tie goes after the existing equal
    // ones: in 900, 500, 500 a new 500 lands at index 3.
    for (int i = 0; i < count; ++i)
        if (static_cast<ScoreRecord*>(list->elementAt(i))->score < score) {
            at = i;
            break;
        }
    // A full list with no lower score rejects the entry. An insert into a full list makes 11 in
    // memory, and only the first 10 are saved.
    if (at == count && count >= kSavedScores) return -1;
    auto* rec = new ScoreRecord(name, score, level, setting);
    list->insertElementAt(rec, at);
    rec->release();
    saveHighScores();
    return at;
}

int User::addHighScore(const String& name, int level, int score, int setting) {
    // The mode-less overload files the score under the "" mode.
    return addHighScore(name, String(), level, score, setting);
}

ScoreRecord* User::scoreAt(const String& mode, int index) {
    Vector* list = listOf(scores, mode, false);
    if (!list || index < 0 || index >= list->size()) return nullptr;
    // The record is lent and is owned by the mode's list.
    return static_cast<ScoreRecord*>(list->elementAt(index));
}

const String& User::getScoreName(const String& mode, int index) {
    // The static empty string gives the returned reference a lifetime beyond the call.
    static const String empty;
    ScoreRecord* r = scoreAt(mode, index);
    return r ? r->name : empty;
}
const String& User::getScoreName(int index) { return getScoreName(String(), index); }

int User::getScoreLevel(const String& mode, int index) {
    ScoreRecord* r = scoreAt(mode, index);
    return r ? r->level : 0;
}
int User::getScoreLevel(int index) { return getScoreLevel(String(), index); }

int User::getScore(const String& mode, int index) {
    ScoreRecord* r = scoreAt(mode, index);
    return r ? r->score : -1;
}
int User::getScore(int index) { return getScore(String(), index); }

int User::getScoreSetting(const String& mode, int index) {
    ScoreRecord* r = scoreAt(mode, index);
    return r ? r->setting : 0;
}

void User::deleteScoreValues(int count) {
    std::unique_ptr<platform::SettingsStore::Batch> batch;
    if (store) batch = std::make_unique<platform::SettingsStore::Batch>(*store);
    // Five values are deleted for each slot from 0 to count - 1, in one batch when a store is
    // open.
    for (int n = 0; n < count; ++n)
        for (const char* stem : {"SCORENAME", "SCOREMODE", "SCORE", "LEVEL", "SCORESETTING"}) {
            ValueName v = resolve(numbered(profile, stem, n));
            if (store) store->deleteValue(v.key, v.value);
        }
}

void User::clearHighScores(const String& mode) {
    // An unknown mode changes nothing, neither in memory nor on disk.
    if (!scores.containsKey(&mode)) return;
    std::unique_ptr<platform::SettingsStore::Batch> batch;
    if (store) batch = std::make_unique<platform::SettingsStore::Batch>(*store);
    scores.remove(&mode);
    // Every old slot is deleted before the remaining modes are rewritten from slot 0, all in one
    // transaction, so a reader never sees a half-cleared table.
    deleteScoreValues(scoreCount);
    saveHighScores();
}

void User::clearAllHighScores() {
    // Deleting comes before clear because it needs the old scoreCount.
    deleteScoreValues(scoreCount);
    scores.clear();
    scoreCount = 0;
}

int User::getCreditsOrDefault() {
    // A balance of 0 counts as unset and becomes kDefaultCredits (500000), which then stays in
    // memory.
    if (credits == 0) credits = kDefaultCredits;
    return credits;
}

// Wrapping arithmetic: an overflowing balance must not be undefined behaviour.
int User::addCredits(int n) {
    // For example, 2147483647 plus 1 wraps to -2147483648 instead of overflowing a signed int.
    credits = int(unsigned(credits) + unsigned(n));
    return credits;
}

int User::subtractCredits(int n) {
    // Subtraction wraps the same way: the smallest int minus 1 gives the largest.
    credits = int(unsigned(credits) - unsigned(n));
    return credits;
}
