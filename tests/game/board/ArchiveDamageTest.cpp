// Damage to the generated archive that the start-up check must refuse, naming the item: a byte
// flipped in any item or in any name of the directory, checked in process against the archive's
// checksum item; a sample over every kind of item through the whole start-up check; and every
// level item and land table renamed, which the check refuses (they are on its list of needs)
// and the game refuses to play, saying which level and going back to the map.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/ArchiveNeeds.h"
#include "game/SkeletonCanvas.h"
#include "game/geometry/LandTables.h"
#include "game/geometry/LevelItems.h"
#include "game/geometry/LevelTables.h"
#include "game/geometry/LevelText.h"
#include "platform/MessageBox.h"
#include "resources/ArchiveCheck.h"
#include "resources/ArchiveFormat.h"
#include "resources/ResourceFile.h"
#include "resources/User.h"
#include "shell/ProgramHooks.h"
#include "tests/ReadWhole.h"

namespace {

std::vector<uint8_t> wholeArchive() { return readWholeFile<std::vector<uint8_t>>(TESSELAR_ARCHIVE_FILE); }

archive::Directory directoryOf(const std::vector<uint8_t>& bytes) {
    archive::MemorySource src(bytes.data(), bytes.size());
    archive::Directory dir;
    std::string error;
    EXPECT_TRUE(archive::readDirectory(src, bytes.size(), dir, error)) << error;
    return dir;
}

// Where each directory entry's name starts in the file.
std::vector<size_t> namePositions(const std::vector<uint8_t>& bytes, const archive::Directory& dir) {
    std::vector<size_t> at;
    size_t p = 12 + (bytes[4] | bytes[5] << 8 | bytes[6] << 16 | size_t(bytes[7]) << 24);
    for (size_t i = 0; i < dir.entries.size(); ++i) {
        at.push_back(p + 1);
        p += 9 + bytes[p];
    }
    return at;
}

std::vector<archive::ItemDamage> check(const std::vector<uint8_t>& bytes) {
    archive::Directory dir = directoryOf(bytes);
    return archive::checkItems(dir, [&](const archive::Entry& e, std::vector<uint8_t>& out) {
        out.assign(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
        return true;
    });
}

std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// The whole start-up check on an archive file: "" when it passes, else its reason.
std::string startupCheck(const std::string& path) {
    closeArchives();
    openArchive(String(path.c_str()));
    String reason;
    const bool whole = checkArchiveNeeds(String("+datfile"), reason);
    closeArchives();
    return whole ? std::string() : std::string(reason.c_str());
}

class ArchiveDamage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        installProgramLoaderHooks();
        registerGameArchiveNeeds();
        bytes = new std::vector<uint8_t>(wholeArchive());
    }
    static void TearDownTestSuite() {
        delete bytes;
        bytes = nullptr;
    }
    static std::vector<uint8_t>* bytes;
};

std::vector<uint8_t>* ArchiveDamage::bytes = nullptr;

TEST_F(ArchiveDamage, TheGeneratedArchiveIsWhole) {
    ASSERT_GT(bytes->size(), 1000000u);
    EXPECT_TRUE(check(*bytes).empty());
    EXPECT_EQ(startupCheck(TESSELAR_ARCHIVE_FILE), "");
}

// One byte flipped in every item at once: the check names each of them, and nothing else.
TEST_F(ArchiveDamage, AByteFlippedInAnyItemIsFoundAndNamed) {
    const archive::Directory dir = directoryOf(*bytes);
    std::vector<uint8_t> damaged = *bytes;
    std::set<std::string> flipped;
    size_t i = 0;
    for (const archive::Entry& e : dir.entries) {
        if (e.size == 0 || e.name == archive::kChecksumItem) continue;
        // The first, the last, or a byte in between, by turns.
        const size_t at = e.offset + (i % 3 == 0 ? 0 : i % 3 == 1 ? e.size - 1 : (i * 7919) % e.size);
        damaged[at] ^= uint8_t(1u << (i % 8));
        flipped.insert(e.name);
        ++i;
    }
    ASSERT_GT(flipped.size(), 500u);
    std::set<std::string> found;
    for (const archive::ItemDamage& d : check(damaged)) {
        found.insert(d.name);
        EXPECT_NE(d.reason.find("\"" + d.name + "\""), std::string::npos) << d.reason;
    }
    EXPECT_EQ(found, flipped);
    // The checksum item's own bytes.
    for (const archive::Entry& e : dir.entries) {
        if (e.name != archive::kChecksumItem) continue;
        for (uint32_t at : {e.offset, e.offset + e.size / 2, e.offset + e.size - 1}) {
            std::vector<uint8_t> b = *bytes;
            b[at] ^= 0x10;
            std::vector<archive::ItemDamage> d = check(b);
            ASSERT_EQ(d.size(), 1u);
            EXPECT_EQ(d[0].name, archive::kChecksumItem);
        }
    }
}

// A byte flipped in every name of the directory: each item is missing under its own name.
TEST_F(ArchiveDamage, AByteFlippedInAnyNameIsFoundAndNamed) {
    const archive::Directory dir = directoryOf(*bytes);
    const std::vector<size_t> names = namePositions(*bytes, dir);
    std::vector<uint8_t> damaged = *bytes;
    std::set<std::string> expected;
    for (size_t i = 0; i < dir.entries.size(); ++i) {
        const archive::Entry& e = dir.entries[i];
        if (e.name.empty() || e.name == archive::kChecksumItem) continue;
        damaged[names[i] + i % e.name.size()] ^= 0x01;
        expected.insert(e.name);
    }
    // (A flipped name may fall on another item's name: that item is then damaged, not missing.)
    std::set<std::string> named;
    for (const archive::ItemDamage& d : check(damaged)) named.insert(d.name);
    for (const std::string& n : expected) EXPECT_TRUE(named.count(n)) << n;
}

// The whole start-up check, on one item of every kind: refused with that item's name.
TEST_F(ArchiveDamage, TheStartupCheckRefusesADamagedItemOfEveryKindByName) {
    const archive::Directory dir = directoryOf(*bytes);
    const std::vector<size_t> names = namePositions(*bytes, dir);
    const std::string kinds[] = {"datfile", "IDS_GAMETITLE", "sPop", "musicmenu", "iAction4", "traditionalLevel19",
                                 "Puzzle33", "DragonLandFishes", "FairyIslesFishkaTypes", "LevelOffsets",
                                 archive::kChecksumItem};
    for (const std::string& kind : kinds) {
        size_t index = dir.entries.size();
        for (size_t i = 0; i < dir.entries.size(); ++i)
            if (dir.entries[i].name == kind) index = i;
        ASSERT_LT(index, dir.entries.size()) << kind;
        const archive::Entry& e = dir.entries[index];
        struct Flip {
            size_t at;
            const char* where;
        } flips[] = {{e.offset + e.size / 2, "in its bytes"}, {names[index] + e.name.size() - 1, "in its name"},
                     {names[index] + e.name.size() + 4, "in its size"}};
        for (const Flip& f : flips) {
            std::vector<uint8_t> damaged = *bytes;
            damaged[f.at] ^= 0x01;
            const std::string reason = startupCheck(writeTemp("flipped.bin", damaged));
            EXPECT_NE(reason.find("\"" + kind + "\""), std::string::npos) << kind << " " << f.where << ": " << reason;
        }
    }
}

// Every level item and every land table renamed: the start-up check refuses each (they are on
// its list of needs), and the game refuses to play the level, saying which, and shows the map.
TEST_F(ArchiveDamage, ARenamedLevelItemOrLandTableIsRefused) {
    const archive::Directory dir = directoryOf(*bytes);
    std::vector<archive::Item> items;
    for (const archive::Entry& e : dir.entries)
        items.push_back({e.name, std::vector<uint8_t>(bytes->begin() + e.offset, bytes->begin() + e.offset + e.size)});
    // A renamed item: its first letter in the other case.
    auto renamed = [&](const std::function<bool(const std::string&)>& which) {
        std::vector<archive::Item> out = items;
        for (archive::Item& it : out)
            if (which(it.name)) it.name[0] = char(it.name[0] ^ 0x20);
        std::string error;
        const std::string path = ::testing::TempDir() + "renamed.bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(f && archive::writeArchive(f, out, error)) << error;
        if (f) std::fclose(f);
        return path;
    };
    std::set<std::string> levelItems, landItems[4];
    for (int mode = 0; mode < 4; ++mode)
        for (int level = 1; level <= (mode == geometry::kEnigma ? geometry::kPuzzleLevels : geometry::kFormationLevels); ++level)
            levelItems.insert(geometry::levelItemName(mode, level));
    for (int land = 1; land <= geometry::kLandCount; ++land) {
        std::vector<std::string> tables = geometry::landItemNames(land);
        for (size_t t = 0; t < tables.size(); ++t) landItems[t].insert(tables[t]);
    }

    installProgramLoaderHooks();
    std::vector<std::string> boxes;
    platform::MessageBoxPresenter previous =
        platform::setMessageBoxPresenter([&](const std::string&, const std::string& text) { boxes.push_back(text); });
    char configTemplate[] = "/tmp/tesselar-damage-XXXXXX";
    ASSERT_NE(mkdtemp(configTemplate), nullptr);
    setenv("XDG_CONFIG_HOME", configTemplate, 1);

    // One canvas, loaded from the whole archive; each renamed archive then takes its place.
    openArchive(String(TESSELAR_ARCHIVE_FILE));
    Ref<User> user = adopt(new User());
    user->open(String("Tesselar"));
    Ref<SkeletonCanvas> canvas = adopt(new SkeletonCanvas());
    canvas->init(String("."), user.get(), String("+datfile"), 0);
    ASSERT_TRUE(canvas->loadData());
    closeArchives();

    // Every level whose board or land lies in `gone` is refused, saying which and why, and the
    // map comes back; the start-up check names one of them.
    auto expectRefusedLevels = [&](const std::string& path, const std::set<std::string>& gone) {
        const std::string reason = startupCheck(path);
        bool named = false;
        for (const std::string& n : gone) named = named || reason.find("\"" + n + "\"") != std::string::npos;
        EXPECT_TRUE(named) << reason;
        openArchive(String(path.c_str()));
        for (int mode = 0; mode < 4; ++mode) {
            const int levels = mode == geometry::kEnigma ? geometry::kPuzzleLevels : geometry::kFormationLevels;
            for (int level = 1; level <= levels; ++level) {
                const std::string item = geometry::levelItemName(mode, level);
                bool affected = gone.count(item) > 0;
                int land = geometry::landOfLevel(mode, level);
                if (mode == geometry::kEnigma) {
                    Ref<ResourceItem> it = adopt(findItem(String(item.c_str())));
                    if (it) land = geometry::readPuzzle(it->getData(), size_t(it->getSize())).land;
                }
                std::string table;
                for (const std::string& t : geometry::landItemNames(land))
                    if (gone.count(t)) table = geometry::landName(land);
                if (!affected && table.empty()) continue;
                SCOPED_TRACE(item);
                boxes.clear();
                canvas->setMode(mode);
                canvas->startLevel(level);
                EXPECT_EQ(canvas->getState(), kMainMenu);
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_NE(boxes[0].find("Level " + std::to_string(level) + " of "), std::string::npos) << boxes[0];
                EXPECT_NE(boxes[0].find(table.empty() ? "\"" + item + "\"" : table), std::string::npos) << boxes[0];
                SpriteBase* map = canvas->findSprite("MapScreen");
                ASSERT_NE(map, nullptr);
                EXPECT_TRUE(map->isVisible());
            }
        }
        closeArchives();
    };
    expectRefusedLevels(renamed([&](const std::string& n) { return levelItems.count(n) > 0; }), levelItems);
    for (const std::set<std::string>& tables : landItems)
        expectRefusedLevels(renamed([&](const std::string& n) { return tables.count(n) > 0; }), tables);

    canvas.reset();
    platform::setMessageBoxPresenter(std::move(previous));
    std::system((std::string("rm -rf ") + configTemplate).c_str());
}

}  // namespace
