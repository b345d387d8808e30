// The user store over the settings database: values, subkeys, long binaries, the score table,
// credits, reopening, damaged files and two writers at once.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Ref.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "resources/User.h"
#include "TestFiles.h"

namespace {

// SetUp points XDG_CONFIG_HOME at a fresh temporary folder, so each test creates its store there
// and TempDir removes it afterwards.
class UserStore : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1); }
    // The key picks the store file, so different keys give separate files.
    Ref<User> openUser(const char* key = "Tesselar") {
        Ref<User> u = adopt(new User);
        u->open(String(key));
        return u;
    }
    // The expected store location: a fixed subfolder of the config folder holding the key plus
    // ".db".
    std::string dbPath(const char* key = "Tesselar") { return dir.path() + "/Velmora/" + key + ".db"; }
    TempDir dir;
};

TEST_F(UserStore, FileLivesUnderTheConfigFolder) {
    Ref<User> u = openUser();
    EXPECT_EQ(u->getStorePath(), String(dbPath().c_str()));
    // Opening alone writes the file to disk, so it is non-empty before any value is stored.
    EXPECT_FALSE(readWhole(dbPath()).empty());
}

// Names ignore case. readInt parses a text of digits and falls back to the default for other text,
// while readString of an integer value gives its default.
TEST_F(UserStore, DefaultsAndTypes) {
    Ref<User> u = openUser();
    EXPECT_EQ(u->readInt(String("FULLSCREEN"), 1), 1);
    u->writeInt(String("FULLSCREEN"), 0);
    EXPECT_EQ(u->readInt(String("FULLSCREEN"), 1), 0);  // a stored 0 is not the default
    u->writeInt(String("neg"), -5);
    EXPECT_EQ(u->readInt(String("neg"), 0), -5);
    EXPECT_EQ(u->readInt(String("NEG"), 0), -5);  // names ignore letter case

    u->writeString(String("text"), String("12"));
    EXPECT_EQ(u->readInt(String("text"), 7), 12);  // a text of digits reads as its number
    u->writeString(String("words"), String("twelve"));
    EXPECT_EQ(u->readInt(String("words"), 7), 7);  // any other text as the default
    EXPECT_EQ(u->readString(String("neg"), String("d")), "d");
    EXPECT_EQ(u->readString(String("text"), String("d")), "12");
    EXPECT_EQ(u->readString(String("absent"), String("dflt")), "dflt");
    u->writeString(String("empty"), String());
    EXPECT_EQ(u->readString(String("empty"), String("d")), "");

    // A 1022-character text round-trips, but one character more is not stored, so a read returns
    // the default.
    std::string longest(1022, 'x');
    u->writeString(String("long"), String(longest.c_str()));
    EXPECT_EQ(u->readString(String("long"), String("d")), String(longest.c_str()));
    u->writeString(String("toolong"), String((longest + "y").c_str()));
    EXPECT_EQ(u->readString(String("toolong"), String("d")), "d");

    ByteArray bytes(3), out;
    bytes[0] = 0;
    bytes[1] = 0xFF;
    bytes[2] = 7;
    u->writeBinary(String("bin"), bytes);
    ASSERT_TRUE(u->readBinary(String("bin"), out));
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[1], 0xFF);
    // A failed readBinary leaves the output array untouched.
    EXPECT_FALSE(u->readBinary(String("absentbin"), out));
    EXPECT_EQ(out.size(), 3);  // unchanged
}

// Before open(), writes are dropped and reads give defaults; getScore gives -1.
TEST_F(UserStore, NotOpenedStoreGivesDefaults) {
    Ref<User> u = adopt(new User);
    u->writeInt(String("x"), 5);
    EXPECT_EQ(u->readInt(String("x"), 9), 9);
    EXPECT_EQ(u->getScore(0), -1);
}

// Backslashes split a name into a subkey path and a value name. listSubkeys lists only the
// top-level subkeys, in creation order; "direct" is a value, and reading zzz\none creates nothing.
TEST_F(UserStore, BackslashNamesSubkeys) {
    {
        Ref<User> u = openUser();
        u->writeInt(String("a\\b\\c"), 5);
        u->writeInt(String("SOMEBODY\\MODE2\\HIGHESTLVL"), 9);
        u->writeInt(String("direct"), 1);
        EXPECT_EQ(u->readInt(String("A\\B\\C"), 0), 5);
        EXPECT_EQ(u->readInt(String("zzz\\none"), -3), -3);  // reading creates no subkey
        ObjectArray keys;
        u->listSubkeys(keys);
        ASSERT_EQ(keys.size(), 2);
        EXPECT_EQ(*static_cast<String*>(keys[0]), "a");
        EXPECT_EQ(*static_cast<String*>(keys[1]), "SOMEBODY");
        // The caller releases each String that listSubkeys adds.
        for (int i = 0; i < keys.size(); ++i) keys[i]->release();
    }
    // Reading the file through SettingsStore shows the layout: value c sits in subkey path "a\\b",
    // the root has no value c, and "a" has the single subkey "b".
    auto store = platform::SettingsStore::open(dbPath());
    int32_t v = 0;
    ASSERT_TRUE(store->readInt("a\\b", "c", v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(store->readInt("", "c", v));
    EXPECT_EQ(store->subkeys("a"), std::vector<std::string>{"b"});
}

// deleteValue removes the value of that name if one exists. Otherwise it removes the subkey of
// that name, but only when it has no subkeys of its own, whatever values it holds.
TEST_F(UserStore, DeleteValueThenSubkey) {
    Ref<User> u = openUser();
    u->writeInt(String("k\\v"), 1);
    u->writeInt(String("k\\sub\\w"), 2);
    u->deleteValue(String("k\\v"));
    EXPECT_EQ(u->readInt(String("k\\v"), -1), -1);
    u->deleteValue(String("k"));  // k still has the subkey sub: kept
    EXPECT_EQ(u->readInt(String("k\\sub\\w"), -1), 2);
    u->deleteValue(String("k\\sub"));  // no value "sub" in k: the subkey k\sub goes
    EXPECT_EQ(u->readInt(String("k\\sub\\w"), -1), -1);
    u->deleteValue(String("k"));
    ObjectArray keys;
    u->listSubkeys(keys);
    EXPECT_EQ(keys.size(), 0);
}

// writeLongBinary splits the bytes into 4096-byte chunks, stored as values 0, 1, 2... in a subkey
// named after the value: 10000 = 4096 + 4096 + 1808.
TEST_F(UserStore, LongBinaryChunks) {
    Ref<User> u = openUser();
    ByteArray bytes(10000), out;
    for (int i = 0; i < 10000; ++i) bytes[i] = uint8_t(i * 7 + 3);
    u->writeLongBinary(String("SOMEBODY\\FORMATION"), bytes);
    // Chunks 0, 1 and 2 of 4096, 4096 and 1808 bytes in the subkey named by the value.
    int sizes[] = {4096, 4096, 1808};
    for (int i = 0; i < 3; ++i) {
        String name("SOMEBODY\\FORMATION\\");
        name.append(i);
        ASSERT_TRUE(u->readBinary(name, out)) << i;
        EXPECT_EQ(out.size(), sizes[i]);
    }
    EXPECT_FALSE(u->readBinary(String("SOMEBODY\\FORMATION\\3"), out));
    ASSERT_TRUE(u->readLongBinary(String("SOMEBODY\\FORMATION"), out));
    ASSERT_EQ(out.size(), 10000);
    EXPECT_EQ(std::memcmp(out.data, bytes.data, 10000), 0);

    // A shorter value later must not pick up the old third chunk.
    ByteArray shorter(5000);
    for (int i = 0; i < 5000; ++i) shorter[i] = uint8_t(i);
    u->writeLongBinary(String("SOMEBODY\\FORMATION"), shorter);
    ASSERT_TRUE(u->readLongBinary(String("SOMEBODY\\FORMATION"), out));
    ASSERT_EQ(out.size(), 5000);
    EXPECT_EQ(std::memcmp(out.data, shorter.data, 5000), 0);

    // Exactly 4096 bytes fit in one chunk. Writing an empty array makes a later readLongBinary
    // return false, just as for a name never written.
    ByteArray exact(4096);
    u->writeLongBinary(String("x"), exact);
    ASSERT_TRUE(u->readLongBinary(String("x"), out));
    EXPECT_EQ(out.size(), 4096);
    u->writeLongBinary(String("x"), ByteArray());
    EXPECT_FALSE(u->readLongBinary(String("x"), out));
    EXPECT_FALSE(u->readLongBinary(String("never"), out));
}

// addHighScore returns the entry's index, or -1 if it is refused.
TEST_F(UserStore, ScoreInsertRules) {
    Ref<User> u = openUser();
    struct Add {
        int score;
        int wantIndex;
    };
    // Equal scores go behind the existing ones; a full table refuses a score beating none.
    const Add adds[] = {{500, 0}, {700, 0}, {600, 1}, {700, 1}, {100, 4}, {300, 4},
                        {200, 5}, {50, 7},  {40, 8},  {30, 9},  {20, -1}, {30, -1}};
    for (const Add& a : adds)
        EXPECT_EQ(u->addHighScore(String("p"), String("Enigma"), 3, a.score, 1), a.wantIndex) << a.score;
    int want[] = {700, 700, 600, 500, 300, 200, 100, 50, 40, 30};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(u->getScore(String("Enigma"), i), want[i]) << i;
    EXPECT_EQ(u->getScore(String("Enigma"), 10), -1);
    EXPECT_EQ(u->getScoreName(String("Enigma"), 10), "");
    EXPECT_EQ(u->getScoreLevel(String("Enigma"), 0), 3);
    EXPECT_EQ(u->getScoreSetting(String("Enigma"), 0), 1);
    // The overloads without a mode read the empty mode, which has no entries here.
    EXPECT_EQ(u->getScore(0), -1);  // the empty mode has no entries
    // A better score still enters a full table; the list grows, the save keeps 10.
    EXPECT_EQ(u->addHighScore(String("q"), String("Enigma"), 4, 800, 0), 0);
    EXPECT_EQ(u->getScore(String("Enigma"), 10), 30);
    EXPECT_EQ(u->getScoreCount(), 10);
}

// Twelve scores 1000 down to 989 go into one mode; after reopening only the top ten, 1000 to 991,
// remain, plus the one score in the empty mode, giving 11.
TEST_F(UserStore, ScoresSurviveReopenTenPerMode) {
    {
        Ref<User> u = openUser();
        for (int i = 0; i < 12; ++i) u->addHighScore(String("n"), String("Traditional"), i, 1000 - i, i);
        u->addHighScore(String("solo"), 2, 77, 5);
        EXPECT_EQ(u->getScoreCount(), 11);
    }
    Ref<User> u = openUser();
    EXPECT_EQ(u->getScoreCount(), 11);
    EXPECT_EQ(u->getScore(String("Traditional"), 0), 1000);
    EXPECT_EQ(u->getScore(String("Traditional"), 9), 991);
    EXPECT_EQ(u->getScore(String("Traditional"), 10), -1);
    EXPECT_EQ(u->getScoreName(0), "solo");
    EXPECT_EQ(u->getScore(0), 77);
    EXPECT_EQ(u->getScoreLevel(0), 2);

    // Clearing a mode with no scores changes nothing. The clears are saved, as the reopened stores
    // show.
    u->clearHighScores(String("Traditional"));
    u->clearHighScores(String("NoSuchMode"));
    EXPECT_EQ(u->getScoreCount(), 1);
    Ref<User> again = openUser();
    EXPECT_EQ(again->getScore(String("Traditional"), 0), -1);
    EXPECT_EQ(again->getScore(0), 77);
    again->clearAllHighScores();
    Ref<User> third = openUser();
    EXPECT_EQ(third->getScore(0), -1);
    EXPECT_EQ(third->getScoreCount(), 0);
}

// setProfile stores the profile with a trailing backslash, and score values are written under it.
// An empty profile becomes "\", which addresses the game key's root.
TEST_F(UserStore, ProfilesPrefixScoreValues) {
    Ref<User> u = openUser();
    u->setProfile(String("SOMEBODY"));
    EXPECT_EQ(u->getProfile(), "SOMEBODY\\");
    u->addHighScore(String("n"), String("m"), 1, 10, 0);
    EXPECT_EQ(u->readInt(String("SOMEBODY\\SCORE0"), -1), 10);
    EXPECT_EQ(u->readInt(String("SCORE0"), -1), -1);
    u->setProfile(String(""));
    EXPECT_EQ(u->getProfile(), "\\");
    // Reloading after the profile change reads the root, which holds no scores yet.
    u->loadHighScores();
    EXPECT_EQ(u->getScore(String("m"), 0), -1);
    u->addHighScore(String("n"), String("m"), 1, 20, 0);
    EXPECT_EQ(u->readInt(String("SCORE0"), -1), 20);  // "\" addresses the game key itself
    EXPECT_EQ(u->readString(String("SCOREMODE0"), String()), "m");
}

// The first store has 0 credits but reports 500000 as the default. That amount is saved when the
// User is destroyed at the end of the block, so the next open finds CREDITS = 500000.
TEST_F(UserStore, CreditsWrittenOnDestruction) {
    {
        Ref<User> u = openUser();
        EXPECT_EQ(u->getCredits(), 0);
        EXPECT_EQ(u->getCreditsOrDefault(), 500000);
    }
    {
        Ref<User> u = openUser();
        EXPECT_EQ(u->readInt(String("CREDITS"), 0), 500000);
        EXPECT_EQ(u->getCredits(), 500000);
        EXPECT_EQ(u->addCredits(5), 500005);
        // add and subtract return the new total, which is saved again on destruction and read back
        // below.
        EXPECT_EQ(u->subtractCredits(10), 499995);
    }
    Ref<User> u = openUser();
    EXPECT_EQ(u->getCredits(), 499995);
    u->resetCredits();
    EXPECT_EQ(u->getCredits(), 500000);
    EXPECT_EQ(u->reserved(), 0);
}

// Each temporary User is destroyed at the end of its statement. A '/' in the key becomes '_' in
// the file name.
TEST_F(UserStore, GameKeysAreSeparateFiles) {
    openUser("One")->writeInt(String("x"), 1);
    EXPECT_EQ(openUser("Two")->readInt(String("x"), 0), 0);
    EXPECT_EQ(openUser("One")->readInt(String("x"), 0), 1);
    EXPECT_EQ(openUser("a/b")->getStorePath(), String((dir.path() + "/Velmora/a_b.db").c_str()));
}

// 8192 'G' bytes are not a database. Opening logs the path and "moved to <copy> " on stderr and
// then works on a new file.
TEST_F(UserStore, DamagedFileIsMovedAsideAndReplaced) {
    std::string path = dbPath();
    ASSERT_EQ(std::system(("mkdir -p '" + dir.path() + "/Velmora'").c_str()), 0);
    std::string garbage(8192, 'G');
    dir.write("Velmora/Tesselar.db", garbage);
    testing::internal::CaptureStderr();
    {
        Ref<User> u = openUser();
        u->writeInt(String("after"), 3);
    }
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    size_t at = message.find("moved to ");
    ASSERT_NE(at, std::string::npos) << message;
    // The copy's path runs from after "moved to " (9 characters) up to the next space.
    std::string aside = message.substr(at + 9, message.find(' ', at + 9) - at - 9);
    EXPECT_EQ(readWhole(aside), garbage);  // the old bytes are kept for inspection
    EXPECT_EQ(openUser()->readInt(String("after"), 0), 3);
}

// The first 4096 bytes are kept so the file still opens; every later page is overwritten, the
// store is moved aside, and the old values are gone.
TEST_F(UserStore, DatabaseWithDamagedPagesIsMovedAside) {
    {
        Ref<User> u = openUser();
        for (int i = 0; i < 50; ++i) u->writeString(String(("k" + std::to_string(i % 5) + "\\v" + std::to_string(i)).c_str()), String("some text"));
    }
    // Keep the file header (a valid database to SQLite at first sight), ruin every later page.
    std::string bytes = readWhole(dbPath());
    ASSERT_GT(bytes.size(), 4096u);
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = char(0x5A + i * 13);
    dir.write("Velmora/Tesselar.db", bytes);
    testing::internal::CaptureStderr();
    Ref<User> u = openUser();
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("moved to"), std::string::npos) << message;
    EXPECT_EQ(u->readString(String("k0\\v0"), String("gone")), "gone");
    u->writeInt(String("y"), 2);
    EXPECT_EQ(openUser()->readInt(String("y"), 0), 2);
}

// Each of the 400 values holds about 110 bytes, spread over 7 subkeys. Only the page holding value
// 200's text is ruined, and the page > 0 check keeps the header page intact.
TEST_F(UserStore, ADamagedPageLosesOnlyItsOwnValues) {
    const int kValues = 400;
    auto text = [](int i) { return "value-" + std::to_string(i) + "-" + std::string(100, char('a' + i % 26)); };
    {
        Ref<User> u = openUser();
        for (int i = 0; i < kValues; ++i)
            u->writeString(String(("P" + std::to_string(i % 7) + "\\v" + std::to_string(i)).c_str()),
                           String(text(i).c_str()));
    }
    // Ruin the one page that holds value 200 (the values table's leaf; the index holds no texts).
    std::string bytes = readWhole(dbPath());
    const size_t kPage = 4096;
    size_t at = bytes.find(text(200));
    ASSERT_NE(at, std::string::npos);
    size_t page = at / kPage;
    ASSERT_GT(page, 0u);
    for (size_t i = page * kPage; i < (page + 1) * kPage && i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ (i * 7));
    dir.write("Velmora/Tesselar.db", bytes);

    // Message boxes are captured in place of the normal presenter, which is restored right after
    // opening so later code is unaffected.
    std::vector<std::string> boxes;
    platform::MessageBoxPresenter previous = platform::setMessageBoxPresenter(
        [&](const std::string&, const std::string& t) { boxes.push_back(t); });
    testing::internal::CaptureStderr();
    Ref<User> u = openUser();
    testing::internal::GetCapturedStderr();
    platform::setMessageBoxPresenter(std::move(previous));

    // Every value outside the damaged page is in the new store; those inside it are gone.
    int kept = 0;
    std::vector<int> lost;
    // A value is either its exact text or the default, never other bytes.
    for (int i = 0; i < kValues; ++i) {
        String got = u->readString(String(("P" + std::to_string(i % 7) + "\\v" + std::to_string(i)).c_str()), String("gone"));
        if (got == String(text(i).c_str())) {
            ++kept;
        } else {
            lost.push_back(i);
            EXPECT_EQ(got, "gone") << i;
        }
    }
    // A lost value's text must not appear in the damaged file outside the ruined page, so nothing
    // readable was dropped.
    for (int i : lost) {
        size_t where = bytes.find("value-" + std::to_string(i) + "-");
        EXPECT_TRUE(where == std::string::npos || where / kPage == page) << "value " << i << " was readable";
    }
    // Some values are lost, but more than half are kept.
    EXPECT_LT(kept, kValues);
    EXPECT_GT(kept, kValues / 2);

    // The player is told once: how many values were kept and where the damaged file went.
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& box = boxes[0];
    size_t word = box.find(" values could still be read");
    ASSERT_NE(word, std::string::npos) << box;
    // Scanning back from just before " values could still be read" to the first non-digit and
    // adding 1 gives the start of the count.
    size_t digits = box.find_last_not_of("0123456789", word - 1) + 1;
    EXPECT_EQ(std::stoi(box.substr(digits, word - digits)), kept) << box;
    size_t moved = box.find("moved to ");
    ASSERT_NE(moved, std::string::npos) << box;
    std::string aside = box.substr(moved + 9, box.find(' ', moved + 9) - moved - 9);
    EXPECT_EQ(readWhole(aside), bytes);  // the damaged file is kept as it was
    // A new file replaced the damaged one at the store path.
    EXPECT_NE(readWhole(dbPath()), bytes);

    // The next start finds a whole file and says nothing.
    u.reset();
    boxes.clear();
    previous = platform::setMessageBoxPresenter([&](const std::string&, const std::string& t) { boxes.push_back(t); });
    Ref<User> again = openUser();
    platform::setMessageBoxPresenter(std::move(previous));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(again->readString(String("P0\\v0"), String("gone")), String(text(0).c_str()));
}

// A plain file blocks the store's folder, so the store runs in memory for this run, says so on
// stderr, and has an empty path.
TEST_F(UserStore, UnusableFolderFallsBackToMemory) {
    dir.write("Velmora", "a file where the folder should be");
    testing::internal::CaptureStderr();
    Ref<User> u = openUser();
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("will not be kept"), std::string::npos) << message;
    u->writeInt(String("x"), 4);
    EXPECT_EQ(u->readInt(String("x"), 0), 4);  // works for this run
    EXPECT_EQ(u->getStorePath(), "");
}

// The child kills itself right after writeInt, with no destructor or close, so the value must
// already be on disk when writeInt returns. WIFSIGNALED confirms the child died that way.
TEST_F(UserStore, WriteSurvivesAKilledProcess) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        User* u = new User;
        u->open(String("Tesselar"));
        u->writeInt(String("SOMEBODY\\MODE0\\HIGHESTLVL"), 12);
        raise(SIGKILL);  // no destructor, no close
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(openUser()->readInt(String("SOMEBODY\\MODE0\\HIGHESTLVL"), 0), 12);
}

// Opening once first creates the file, so both processes open an existing store. The child leaves
// through _exit, skipping the test framework's teardown in its copy, and all 300 writes must be
// found afterwards.
TEST_F(UserStore, TwoProcessesWriteTheSameFile) {
    openUser();  // create the file first
    const int kWrites = 150;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        User* u = new User;
        u->open(String("Tesselar"));
        for (int i = 0; i < kWrites; ++i) u->writeInt(String(("child\\v" + std::to_string(i)).c_str()), i);
        _exit(0);
    }
    {
        Ref<User> u = openUser();
        for (int i = 0; i < kWrites; ++i) u->writeInt(String(("parent\\v" + std::to_string(i)).c_str()), i);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    Ref<User> u = openUser();
    int found = 0;
    for (int i = 0; i < kWrites; ++i) {
        found += u->readInt(String(("child\\v" + std::to_string(i)).c_str()), -1) == i;
        found += u->readInt(String(("parent\\v" + std::to_string(i)).c_str()), -1) == i;
    }
    EXPECT_EQ(found, 2 * kWrites);
}

// The values of an integer stored in ways the reader does not expect: each is read when its
// bytes can be read as an integer, and otherwise left as it is.
TEST_F(UserStore, IntegersStoredWithOtherTypesAreReadOrLeftAlone) {
    // Writing one value creates the tables before runSql inserts rows at the root path.
    openUser()->writeInt(String("made"), 1);
    // Trace of the rows: a 4-byte blob reads little-endian. An 8-byte blob is read as a 64-bit
    // value and clamped, so 0x100000000 becomes 2147483647. Text, SQL integers and an unknown tag
    // 7 are read when their bytes parse. The other three rows are Unreadable.
    struct Case {
        const char* name;
        const char* sqlData;  // the data column as SQL
        int tag;              // the type column
        User::Found found;
        int value;
    };
    const Case cases[] = {
        {"int", "x'03000000'", 1, User::Found::Read, 3},
        {"max", "x'FFFFFF7F'", 1, User::Found::Read, 2147483647},
        {"min", "x'00000080'", 1, User::Found::Read, -2147483647 - 1},
        {"eightBytes", "x'0300000000000000'", 1, User::Found::Read, 3},
        {"eightBytesHuge", "x'0000000001000000'", 1, User::Found::Read, 2147483647},
        {"eightBytesNegative", "x'FBFFFFFFFFFFFFFF'", 1, User::Found::Read, -5},
        {"textTag", "CAST('42' AS BLOB)", 2, User::Found::Read, 42},
        {"sqlText", "'-17'", 1, User::Found::Read, -17},
        {"sqlInteger", "3", 1, User::Found::Read, 3},
        {"sqlIntegerHuge", "9000000000", 1, User::Found::Read, 2147483647},
        {"otherTag", "x'03000000'", 7, User::Found::Read, 3},
        {"words", "'many'", 2, User::Found::Unreadable, 0},
        {"threeBytes", "x'030000'", 1, User::Found::Unreadable, 0},
        {"empty", "x''", 3, User::Found::Unreadable, 0},
    };
    std::string sql;
    for (const Case& c : cases)
        sql += std::string("INSERT INTO vals(path, name, type, data) VALUES('', '") + c.name + "', " +
               std::to_string(c.tag) + ", " + c.sqlData + ");\n";
    // The final SELECT prints "1" only if every insert ran, since an error prints "error: ...".
    ASSERT_EQ(runSql(dbPath(), sql + "SELECT 1"), "1\n");
    Ref<User> u = openUser();
    for (const Case& c : cases) {
        int value = -99;
        EXPECT_EQ(u->findInt(String(c.name), value), c.found) << c.name;
        if (c.found == User::Found::Read) {
            EXPECT_EQ(value, c.value) << c.name;
        }
        // readInt agrees with findInt, giving the default for an Unreadable row.
        EXPECT_EQ(u->readInt(String(c.name), -99), c.found == User::Found::Read ? c.value : -99) << c.name;
    }
    int none = 0;
    // A name with no row is Missing, which is distinct from Unreadable.
    EXPECT_EQ(u->findInt(String("absent"), none), User::Found::Missing);
}

// Databases that are not ours: left byte for byte as they were, moved aside only after the
// player is told; a store of ours from before the mark is kept and marked.
TEST_F(UserStore, AForeignDatabaseIsLeftAsItWas) {
    struct Case {
        const char* what;
        const char* sql;
        bool ours;
    };
    const Case cases[] = {
        {"someone's notes", "CREATE TABLE notes(t TEXT);\nINSERT INTO notes VALUES('keep me')", false},
        {"a vals table of another shape",
         "CREATE TABLE vals(path TEXT, name TEXT, data BLOB);\nINSERT INTO vals VALUES('a', 'b', x'01')", false},
        {"our tables with another application id",
         "PRAGMA application_id=77;\nCREATE TABLE keys(path TEXT, parent TEXT, name TEXT);\n"
         "CREATE TABLE vals(path TEXT, name TEXT, type INTEGER, data BLOB)", false},
        {"our tables and one more",
         "CREATE TABLE keys(path TEXT, parent TEXT, name TEXT);\n"
         "CREATE TABLE vals(path TEXT, name TEXT, type INTEGER, data BLOB);\nCREATE TABLE extra(x)", false},
        {"a store of ours from before the mark, in WAL mode",
         "PRAGMA journal_mode=WAL;\n"
         "CREATE TABLE keys(path TEXT NOT NULL UNIQUE COLLATE NOCASE, parent TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL);\n"
         "CREATE TABLE vals(path TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, "
         "data BLOB NOT NULL, PRIMARY KEY(path, name));\n"
         "INSERT INTO vals VALUES('', 'kept', 1, x'05000000')", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dbPath();
        // Each case starts from an empty folder.
        ASSERT_EQ(std::system(("rm -rf '" + dir.path() + "/Velmora' && mkdir -p '" + dir.path() + "/Velmora'").c_str()), 0);
        ASSERT_EQ(runSql(path, std::string(c.sql) + ";\nSELECT 1"), std::string(c.ours ? "wal\n1\n" : "1\n"));
        const std::string before = readWhole(path);
        ASSERT_FALSE(before.empty());
        std::vector<std::string> boxes;
        bool movedBeforeTold = false;
        // Records each box, and whether the file had already changed when the box was shown, to
        // check that the move happens only after the player is told.
        platform::MessageBoxPresenter previous = platform::setMessageBoxPresenter(
            [&](const std::string&, const std::string& t) {
                boxes.push_back(t);
                movedBeforeTold = movedBeforeTold || readWhole(path) != before;
            });
        testing::internal::CaptureStderr();
        Ref<User> u = openUser();
        u->writeInt(String("after"), 9);
        testing::internal::GetCapturedStderr();
        platform::setMessageBoxPresenter(std::move(previous));
        // The store from before the mark opens silently and keeps its value. Once the User is
        // destroyed, header bytes 68 to 71, SQLite's application_id field, hold the id in
        // big-endian order.
        if (c.ours) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(u->readInt(String("kept"), 0), 5);
            u.reset();
            // Marked now: the header carries the application id.
            EXPECT_EQ(readWhole(path).substr(68, 4), be32(0x54534C52));
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(movedBeforeTold);
        EXPECT_NE(boxes[0].find("is not a Tesselar settings file"), std::string::npos) << boxes[0];
        size_t at = boxes[0].find("unchanged, to ");
        ASSERT_NE(at, std::string::npos) << boxes[0];
        // The copy's path lies between "unchanged, to " (14 characters) and ", and".
        std::string aside = boxes[0].substr(at + 14, boxes[0].find(", and", at) - at - 14);
        EXPECT_EQ(readWhole(aside), before);  // byte for byte the original
        EXPECT_EQ(u->readInt(String("after"), 0), 9);
        EXPECT_EQ(u->getStorePath(), String(path.c_str()));
        // A new store took the original's path, so its bytes differ.
        EXPECT_NE(readWhole(path), before);
    }
}

// A settings file or folder that cannot be written: said once, the game plays on with what the
// file holds, and the file is neither moved nor replaced.  Run by an ordinary user (a child
// process gives up root's rights first, since root writes anything).
TEST_F(UserStore, AFileOrFolderThatCannotBeWrittenIsSaidOnceAndLeftAsItIs) {
    struct Case {
        const char* what;
        const char* journal;  // the file's journal mode, or null for no file
        bool fileReadOnly;
        bool folderReadOnly;
    };
    const Case cases[] = {
        {"read-only file in WAL mode", "WAL", true, false},
        {"read-only file in rollback mode", "DELETE", true, false},
        {"read-only folder with the file in WAL mode", "WAL", false, true},
        {"read-only folder with the file in rollback mode", "DELETE", false, true},
        {"read-only folder, no file yet", nullptr, false, true},
    };
    // Opening the folder to everyone lets a child that gave up root create a folder for each case.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The checks run in a child that writes failures as text to a pipe, because expectations
        // failing in a forked process would not reach the parent.
        if (child == 0) {
            close(fds[0]);
            std::string report;
            auto check = [&](bool ok, const std::string& what) {
                if (!ok) report += what + "\n";
            };
            // Only when running as root: setgid comes before setuid, because setgid fails once
            // root rights are gone.
            if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) report += "cannot give up root\n";
            // A folder per case, named by its index in cases.
            const std::string folder = dir.path() + "/" + std::to_string(&c - cases);
            setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
            const std::string path = folder + "/Velmora/Tesselar.db";
            if (c.journal) {
                {
                    Ref<User> u = adopt(new User);
                    u->open(String("Tesselar"));
                    u->writeInt(String("SOMEBODY\\MODE0\\HIGHESTLVL"), 7);
                }
                // The store is first written in WAL mode, so the rollback cases switch it through
                // Python, which prints "delete".
                if (std::string(c.journal) != "WAL")
                    check(runSql(path, "PRAGMA journal_mode=DELETE") == "delete\n", "journal mode");
            } else {
                check(mkdir(folder.c_str(), 0755) == 0 && mkdir((folder + "/Velmora").c_str(), 0755) == 0, "mkdir");
            }
            const std::string before = readWhole(path);
            if (c.fileReadOnly) check(chmod(path.c_str(), 0444) == 0, "chmod file");
            if (c.folderReadOnly) check(chmod((folder + "/Velmora").c_str(), 0555) == 0, "chmod folder");
            std::vector<std::string> boxes;
            platform::setMessageBoxPresenter([&](const std::string&, const std::string& t) { boxes.push_back(t); });
            testing::internal::CaptureStderr();
            {
                Ref<User> u = adopt(new User);
                u->open(String("Tesselar"));
                // The value from the file, 7, is read, or the default 1 when there is no file.
                check(u->readInt(String("SOMEBODY\\MODE0\\HIGHESTLVL"), 1) == (c.journal ? 7 : 1), "value read");
                u->writeInt(String("SOMEBODY\\MODE0\\HIGHESTLVL"), 9);  // kept for this run only
                check(u->readInt(String("SOMEBODY\\MODE0\\HIGHESTLVL"), 1) == 9, "value of this run");
            }
            testing::internal::GetCapturedStderr();
            check(boxes.size() == 1, "one message box, not " + std::to_string(boxes.size()));
            if (!boxes.empty())
                check(boxes[0].find("progress of this session will not be kept") != std::string::npos, boxes[0]);
            // The file keeps its bytes exactly.
            check(readWhole(path) == before, "the file changed");
            // Shows that Python still runs under the lowered user, so the earlier journal-mode
            // step ran too.
            std::string listing = runSql(":memory:", "SELECT 1");  // python still runs as this user
            check(listing == "1\n", "python: " + listing);
            // No moved-aside copy with either name fragment appears in the folder.
            for (const char* extra : {".bad-", ".not-tesselar-"})
                check(std::system(("ls '" + folder + "/Velmora' | grep -q -- '" + extra + "'").c_str()) != 0,
                      std::string("a file was moved aside: ") + extra);
            // The child exits with 2 if the report could not be sent whole.
            const bool sent = report.empty() || write(fds[1], report.data(), report.size()) == ssize_t(report.size());
            _exit(sent ? 0 : 2);
        }
        close(fds[1]);
        std::string report;
        char buf[1024];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(report, "");
    }
}

}  // namespace
