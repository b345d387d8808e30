// The player's kept pictures: one folder a picture, named by its bytes alone; kept once; listed
// newest first; removed; damaged files skipped or made again, never a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "levelmaker/PictureStore.h"
#include "tests/levelmaker/Fixtures.h"

using levelmaker::PictureLevel;
using levelmaker::PictureStore;
using picfiles::PngForm;
using fixture::Folder;
using fixture::readAll;
using fixture::snapshot;
namespace fs = std::filesystem;

namespace {

void writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> picture(int seed) {
    return picfiles::png(120, 90, PngForm::Rgb, [seed](int x, int y) { return 0xFF000000u | uint32_t((x * seed) & 255) << 16 | uint32_t(y * 2); });
}

std::string add(PictureStore& store, const std::vector<uint8_t>& bytes, const std::string& name, bool& made) {
    std::string id, message;
    EXPECT_TRUE(store.add(bytes.data(), bytes.size(), name, id, made, message)) << message;
    return id;
}

}  // namespace

TEST(PictureStore, APictureAddedTwiceIsKeptOnce) {
    Folder f;
    PictureStore store(f.path);
    EXPECT_TRUE(store.list().empty());  // no folder yet: nothing kept
    bool made = false;
    const std::string id = add(store, picture(3), "garden.png", made);
    EXPECT_TRUE(made);
    const auto before = snapshot(f.path);
    const std::string again = add(store, picture(3), "other name.png", made);
    EXPECT_FALSE(made);
    EXPECT_EQ(again, id);
    EXPECT_EQ(snapshot(f.path), before);  // nothing written again
    const auto list = store.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, id);
    EXPECT_EQ(list[0].name, "garden.png");
    EXPECT_EQ(list[0].folder, f.path + "/" + id);
    EXPECT_GT(list[0].added, 0);
    // The kept files: an 800 x 600 background and a 160 x 120 thumbnail.
    levelmaker::Picture bg, th;
    std::string message;
    const auto jpeg = readAll(store.backgroundPath(id)), png = readAll(store.thumbnailPath(id));
    ASSERT_TRUE(levelmaker::decodePlayerPicture(jpeg.data(), jpeg.size(), bg, message)) << message;
    ASSERT_TRUE(levelmaker::decodePlayerPicture(png.data(), png.size(), th, message)) << message;
    EXPECT_EQ(bg.width, 800);
    EXPECT_EQ(bg.height, 600);
    EXPECT_EQ(th.width, 160);
    EXPECT_EQ(th.height, 120);
}

TEST(PictureStore, TheIdComesFromTheBytesNeverFromTheName) {
    Folder f;
    PictureStore store(f.path);
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"../../etc/passwd", "passwd"},
        {"/home/someone/Pictures/cat.jpg", "cat.jpg"},
        {std::string("a\nb\tc\x7f.png"), "abc.png"},
        {"", "Picture"},
        {"..", ".."},
        {std::string(300, 'x') + "\xc3\xa9", std::string(200, 'x')},
        {std::string(199, 'x') + "\xc3\xa9", std::string(199, 'x')},  // never half a character
    };
    int seed = 1;
    std::set<std::string> ids;
    std::string firstId;
    for (const Case& c : cases) {
        bool made = false;
        const std::string id = add(store, picture(seed++), c.name, made);
        if (firstId.empty()) firstId = id;
        EXPECT_TRUE(made) << c.name;
        EXPECT_TRUE(PictureStore::validId(id)) << id;
        EXPECT_TRUE(ids.insert(id).second) << "ids differ for different pictures";
        EXPECT_TRUE(fs::is_directory(f.path + "/" + id)) << c.name;
        EXPECT_EQ(PictureStore::displayName(c.name), c.shown);
    }
    // Only the pictures' folders exist: no name became a path.
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(f.path)) {
        ++entries;
        EXPECT_TRUE(PictureStore::validId(e.path().filename().string())) << e.path();
    }
    EXPECT_EQ(entries, std::size(cases));
    EXPECT_FALSE(fs::exists(fs::path(f.path).parent_path() / "etc"));
    // The same bytes under another name are the same picture.
    bool made = true;
    EXPECT_EQ(add(store, picture(1), "renamed.png", made), firstId);
    EXPECT_FALSE(made);
    // Ids that cannot be one name no file.
    const std::string bads[] = {"", "..", "../" + *ids.begin(), "0123456789ABCDEF", "0123456789abcde", "0123456789abcdef0", "0123456789abcdeg"};
    for (const std::string& bad : bads) {
        EXPECT_FALSE(PictureStore::validId(bad)) << bad;
        EXPECT_EQ(store.backgroundPath(bad), "") << bad;
        EXPECT_EQ(store.thumbnailPath(bad), "") << bad;
        EXPECT_FALSE(store.remove(bad)) << bad;
        PictureLevel l;
        std::string message;
        EXPECT_FALSE(store.level(bad, 0, fixture::gameItems(), l, message)) << bad;
    }
    EXPECT_EQ(store.list().size(), std::size(cases));
}

TEST(PictureStore, ListsNewestFirstAndSkipsWhatIsNotAKeptPicture) {
    Folder f;
    PictureStore store(f.path);
    bool made = false;
    const std::string older = add(store, picture(5), "older.png", made);
    const std::string newer = add(store, picture(6), "newer.png", made);
    // Date the first an hour back.
    struct stat st {};
    ASSERT_EQ(::stat(store.backgroundPath(older).c_str(), &st), 0);
    struct utimbuf times {st.st_atime - 3600, st.st_mtime - 3600};
    ASSERT_EQ(::utime(store.backgroundPath(older).c_str(), &times), 0);
    // Things in the folder that are not kept pictures.
    fs::create_directories(f.path + "/holiday photos");
    fs::create_directories(f.path + "/00000000000000aa");  // an id's name, empty
    writeAll(f.path + "/00000000000000bb", {1, 2, 3});     // a file with an id's name
    fs::create_directory_symlink(f.path + "/" + newer, f.path + "/00000000000000cc");
    const auto list = store.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, newer);
    EXPECT_EQ(list[1].id, older);
    EXPECT_GT(list[0].added, list[1].added);
    EXPECT_EQ(list[1].name, "older.png");
}

TEST(PictureStore, RemoveTakesThePictureAway) {
    Folder f;
    PictureStore store(f.path);
    bool made = false;
    const std::string a = add(store, picture(7), "a.png", made);
    const std::string b = add(store, picture(8), "b.png", made);
    EXPECT_TRUE(store.remove(a));
    EXPECT_FALSE(fs::exists(f.path + "/" + a));
    EXPECT_FALSE(store.remove(a));
    const auto list = store.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, b);
    // Added again, it is made again.
    add(store, picture(7), "a.png", made);
    EXPECT_TRUE(made);
}

// A picture the store refuses leaves every kept file as it was.
TEST(PictureStore, RefusedPicturesLeaveTheStoreUnharmed) {
    Folder f;
    PictureStore store(f.path);
    bool made = false;
    add(store, picture(9), "kept.png", made);
    const auto before = snapshot(f.path);
    std::vector<uint8_t> damaged = picture(10);
    for (size_t i = 100; i < damaged.size(); i += 9) damaged[i] ^= 0x3C;
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 8, 2, 0, 0, 0};
    for (const std::vector<uint8_t>& bytes : {damaged, huge, fixture::bytesOf("plain text"), std::vector<uint8_t>()}) {
        std::string id, message;
        EXPECT_FALSE(store.add(bytes.data(), bytes.size(), "bad.png", id, made, message));
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(id, "");
        EXPECT_EQ(snapshot(f.path), before);
    }
    // A store whose folder cannot be made says so.
    writeAll(f.path + "-file", {1});
    PictureStore blocked(f.path + "-file/pictures");
    std::string id, message;
    const std::vector<uint8_t> p = picture(11);
    EXPECT_FALSE(blocked.add(p.data(), p.size(), "x.png", id, made, message));
    EXPECT_NE(message.find("cannot be written"), std::string::npos) << message;
    fs::remove(f.path + "-file");
}

TEST(PictureStore, LevelsAreMadeOnceThenReadAndDamagedFilesAreMadeAgain) {
    Folder f;
    PictureStore store(f.path);
    bool made = false;
    const std::string id = add(store, picfiles::png(400, 300, PngForm::Rgb, fixture::blocks(400, 300)), "town.png", made);
    PictureLevel first;
    std::string message;
    ASSERT_TRUE(store.level(id, 0, fixture::gameItems(), first, message)) << message;
    const std::string file = f.path + "/" + id + "/level-0.txt";
    const auto written = readAll(file);
    EXPECT_EQ(std::string(written.begin(), written.end()), levelmaker::levelFileText(first));
    // Read back, not made again: a level file changed by hand (still sound) is what is played.
    PictureLevel edited = first;
    edited.offsetX += 1;
    writeAll(file, fixture::bytesOf(levelmaker::levelFileText(edited)));
    PictureLevel read;
    ASSERT_TRUE(store.level(id, 0, fixture::gameItems(), read, message)) << message;
    EXPECT_EQ(read.offsetX, first.offsetX + 1);
    // Damaged level files are made again, the same as the first time: unreadable ones, and one
    // that reads but no longer proves (its board moved off the screen).
    PictureLevel away = first;
    away.offsetY += 2000;
    const std::string junks[] = {"garbage", "", levelmaker::levelFileText(first).substr(0, 12), levelmaker::levelFileText(away)};
    for (const std::string& junk : junks) {
        writeAll(file, fixture::bytesOf(junk));
        PictureLevel again;
        ASSERT_TRUE(store.level(id, 0, fixture::gameItems(), again, message)) << message;
        EXPECT_EQ(again.formation, first.formation);
        EXPECT_EQ(again.offsetX, first.offsetX);
        EXPECT_EQ(readAll(file), written);
    }
    // A damaged background: the picture is skipped by the list, its level refused, and adding
    // the picture again makes it whole.
    const auto jpeg = readAll(store.backgroundPath(id));
    writeAll(store.backgroundPath(id), std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)));
    EXPECT_TRUE(store.list().empty());
    PictureLevel none;
    EXPECT_FALSE(store.level(id, 2, fixture::gameItems(), none, message));
    EXPECT_FALSE(message.empty());
    add(store, picfiles::png(400, 300, PngForm::Rgb, fixture::blocks(400, 300)), "town.png", made);
    EXPECT_TRUE(made);
    EXPECT_EQ(readAll(store.backgroundPath(id)), jpeg);
    EXPECT_EQ(store.list().size(), 1u);
    // A missing thumbnail likewise.
    fs::remove(store.thumbnailPath(id));
    EXPECT_TRUE(store.list().empty());
}
