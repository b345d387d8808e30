// The level checker on the generated level data: each broken variant of a level that passes
// makes the check fail with the fault named. The pictures are stand-ins of the right sizes;
// the real ones are checked by the levelcheck test of this folder (over the build's archive).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>   // open_memstream
#include <cstdlib>  // free
#include <cstring>
#include <functional>
#include <string>

#include "game/geometry/LandTables.h"
#include "levelmaker/Boards.h"
#include "levelmaker/ImageEncode.h"
#include "levelmaker/Lands.h"
#include "tools/contentgen/levels/LevelContent.h"
#include "levelmaker/Raster.h"
#include "levelmaker/LevelCheck.h"

using namespace contentgen::levels;
using levelcheck::MemoryItems;

namespace {

std::vector<uint8_t> flatJpeg(int w, int h) {
    Canvas c(w, h);
    c.clear(rgb(0x808080), 1.f);
    return encodeJpeg(c, 50);
}

// The level data once, with stand-in pictures.
const MemoryItems& baseItems() {
    static const MemoryItems items = [] {
        MemoryItems m;
        for (auto& item : generateLevelData()) m.add(item.name, std::move(item.bytes));
        for (auto& item : generateTrayImages()) m.add(item.name, std::move(item.bytes));
        std::vector<uint8_t> screen = flatJpeg(800, 600);
        for (int i = 1; i <= 30; ++i) {
            m.add("iAction" + std::to_string(i), screen);
            m.add("iMosaic" + std::to_string(i), screen);
        }
        for (int g = 1; g <= 6; ++g) {
            m.add(coverWord(g, 0), flatJpeg(kCoverWidth, kCoverHeight));
            for (int i = 1; i <= 6; ++i) m.add(coverWord(g, i), flatJpeg(veilRect(i).w, veilRect(i).h));
        }
        return m;
    }();
    return items;
}

std::string text(const MemoryItems& m, const std::string& name) {
    const std::vector<uint8_t>* b = m.find(name);
    return b ? std::string(b->begin(), b->end()) : std::string();
}
void setText(MemoryItems& m, const std::string& name, const std::string& t) { m.replace(name, std::vector<uint8_t>(t.begin(), t.end())); }

// Every message of the report, global and per level.
std::string messages(const levelcheck::Report& r) {
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    for (const auto& l : r.levels)
        for (const auto& e : l.errors) all += e + "\n";
    return all;
}

levelcheck::Report run(const MemoryItems& m, int mode, int level) {
    levelcheck::Options opt;
    opt.onlyMode = mode;
    opt.onlyLevel = level;
    return levelcheck::check(m, opt);
}

// A diamond of Traditional level 1 (land 3): alone, only a one-cell diamond takes it.
int someDiamond() {
    for (int cell : formationPlan(0, 1).groups[0])
        if (land(3).cells[size_t(cell)].fishType == 2) return cell;
    return -1;
}

// Rewrites stone record `type` of a FishkaTypes item.
void patchStone(MemoryItems& m, const std::string& item, int type, const std::function<void(uint8_t*)>& patch) {
    std::vector<uint8_t> b = *m.find(item);
    patch(b.data() + size_t(type) * 900);
    m.replace(item, b);
}

// Moves the x of pair `pair` of a "LevelOffsets" text by dx.
std::string shiftOffsetX(const std::string& t, int pair, int dx) {
    size_t line = 0;
    for (int i = 0; i < pair; ++i) line = t.find("\r\n", line) + 2;
    size_t sp = t.find(' ', line);
    int x = std::stoi(t.substr(line, sp - line));
    return t.substr(0, line) + std::to_string(x + dx) + t.substr(sp);
}

// A Strategery level text of the plan's groups, the first cut down to its cells within `keep`
// px of its right edge (land 1: single triangles still cover any part).
std::string sliverFirst(const FormationPlan& p, int keep) {
    const Land& L = land(p.land);
    int right = 0;
    for (int c : p.groups[0]) right = std::max(right, L.cells[size_t(c)].box.x0);
    std::string t;
    for (size_t g = 0; g < p.groups.size(); ++g) {
        t += g == 0 ? "Sliver\r\n/f\r\n" : "/name " + p.titles[g] + "\r\n/f\r\n";
        for (int c : p.groups[g])
            if (g > 0 || L.cells[size_t(c)].box.x0 >= right - keep) t += std::to_string(c) + "\r\n";
    }
    return t;
}

// The report as printReport writes it.
std::string printed(const levelcheck::Report& r) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    if (!f) return {};
    levelcheck::printReport(r, f);
    std::fclose(f);
    std::string text(data, size);
    std::free(data);
    return text;
}

}  // namespace

TEST(LevelCheck, GeneratedLevelsPassAndEveryBreakIsCaught) {
    struct Case {
        const char* what;
        int mode, level;  // the level the fault shows in
        std::function<void(MemoryItems&)> breakIt;
        const char* expected;  // part of the message (null: the changed level still passes)
    };
    const std::vector<Case> cases = {
        {"overlapping solution records", 1, 3,
         [](MemoryItems& m) {
             std::string t = text(m, "Puzzle3");
             size_t at = t.find("/solution\r\n") + 11;
             std::string first = t.substr(at, t.find("\r\n", at) + 2 - at);
             setText(m, "Puzzle3", t + first);
         },
         "does not fit where its hint stands"},
        {"a missing record leaves slots empty", 1, 5,
         [](MemoryItems& m) {
             std::string t = text(m, "Puzzle5");
             t.resize(t.size() - 2);
             setText(m, "Puzzle5", t.substr(0, t.rfind("\r\n") + 2));
         },
         "slots stay empty"},
        {"a shown type outside the tray type's cycle", 1, 8,
         [](MemoryItems& m) {
             std::string t = text(m, "Puzzle8");
             size_t at = t.find("/solution\r\n") + 11;
             size_t sp = t.find(' ', at), sp2 = t.find(' ', sp + 1);
             setText(m, "Puzzle8", t.substr(0, sp + 1) + "0" + t.substr(sp2));  // D := 0, the single octagon
         },
         "is not a rotation of tray type"},
        {"a board moved below the queue band", 0, 4,
         [](MemoryItems& m) {
             std::string t = text(m, "LevelOffsets");
             // Pair 3 (Traditional 4): add 300 to y.
             size_t line = 0;
             for (int i = 0; i < 3; ++i) line = t.find("\r\n", line) + 2;
             size_t sp = t.find(' ', line), end = t.find("\r\n", line);
             int y = std::stoi(t.substr(sp + 1, end - sp - 1));
             setText(m, "LevelOffsets", t.substr(0, sp + 1) + std::to_string(y + 300) + t.substr(end));
         },
         "outside the board area"},
        {"a cell listed twice", 0, 5,
         [](MemoryItems& m) {
             std::string t = text(m, "traditionalLevel5");
             size_t at = t.find("/f\r\n") + 4;
             std::string first = t.substr(at, t.find(' ', at) - at);
             setText(m, "traditionalLevel5", t + first + "\r\n");
         },
         "within 2 px"},
        // Lone cells: land 3's bag deals its one-cell diamonds as types 9, 26 and 36; made the
        // octagon and diamond of type 5 (record and picture), a diamond between laid octagons
        // waits for a wand.
        {"a bag without a one-cell diamond", 0, 1,
         [](MemoryItems& m) {
             std::vector<uint8_t> b = *m.find("FantasyValleyFishkaTypes");
             for (int t : {9, 26, 36}) {
                 ASSERT_EQ(land(3).stones[size_t(t)].cells.size(), 1u);
                 std::memcpy(b.data() + t * 900 + 68, b.data() + 5 * 900 + 68, 4);
                 std::memcpy(b.data() + t * 900 + 468, b.data() + 5 * 900 + 468, 900 - 468);
                 m.replace(land(3).stones[size_t(t)].name + "3", *m.find(land(3).stones[5].name + "3"));
             }
             m.replace("FantasyValleyFishkaTypes", b);
         },
         "can be left alone, and the bag deals no one-cell stone of that shape"},
        {"a lone diamond on a board of its own", 0, 1,
         [](MemoryItems& m) { setText(m, "traditionalLevel1", "Lonely\r\n/f\r\n" + std::to_string(someDiamond()) + "\r\n"); },
         nullptr},
        // An empty cell drawn as a faint even wash: its outline does not stand out.
        {"a faint cell", 2, 1,
         [](MemoryItems& m) {
             Canvas faint(land(1).cellWidth(1), land(1).cellHeight(1));
             faint.clear(rgb(0x6A5A4A), 0.2f);
             m.replace(land(1).tiling.definition().stems[0] + "1", encodePng(faint));
         },
         "an empty cell's outline stands out from the picture by 1.00:1 only"},
        {"an empty formation", 2, 2, [](MemoryItems& m) { setText(m, "mosaicLevel2", "Nothing\r\n"); }, "no slots"},
        {"nine Strategery groups", 3, 2,
         [](MemoryItems& m) {
             std::string t = text(m, "actionLevel2");
             for (int g = 0; g < 6; ++g) t += "/name More\r\n";
             setText(m, "actionLevel2", t + "/f 5\r\n");
         },
         "never cleared"},
        {"a Revealer picture too small for its board", 2, 1, [](MemoryItems& m) { m.replace("iMosaic1", flatJpeg(200, 150)); },
         "does not cover"},
        {"a missing background picture", 0, 2, [](MemoryItems& m) { m.remove("iAction11"); }, "\"iAction11\" is missing"},
        {"a single cell type that is not single (the wand lays it)", 0, 3,
         [](MemoryItems& m) {
             patchStone(m, "FairyIslesFishkaTypes", 0, [](uint8_t* r) {
                 r[68] = 2;           // n := 2
                 r[468 + 36] = 1;     // a second square to the right
                 r[468 + 36 + 4] = 26;
             });
         },
         "must be a single cell"},
        {"a rotation that names no stone", 0, 6,
         [](MemoryItems& m) { patchStone(m, "DragonLandFishkaTypes", 20, [](uint8_t* r) { std::memcpy(r + 34, "Nope", 4); }); },
         "names no stone type"},
        {"a missing stone image", 3, 8,
         [](MemoryItems& m) { m.remove(land(3).stones[7].name + "3"); },
         "is missing or does not decode"},
        // Numbers an edited archive may hold far outside the int range: clamped, never
        // overflowed, and reported as the faults they make.
        {"a huge level offset", 0, 4,
         [](MemoryItems& m) {
             std::string t = text(m, "LevelOffsets");
             size_t line = 0;
             for (int i = 0; i < 3; ++i) line = t.find("\r\n", line) + 2;
             setText(m, "LevelOffsets", t.substr(0, line) + "99999999999 -99999999999" + t.substr(t.find("\r\n", line)));
         },
         "outside the board area"},
        {"a 15-digit hint position", 1, 3,
         [](MemoryItems& m) {
             std::string t = text(m, "Puzzle3");
             size_t at = t.find("/solution\r\n") + 11;
             size_t sp = t.find(' ', t.find(' ', at) + 1), end = t.find("\r\n", at);
             setText(m, "Puzzle3", t.substr(0, sp + 1) + "123456789012345 -123456789012345" + t.substr(end));
         },
         "does not fit where its hint stands"},
        {"a <data> number of 10^11", 0, 2,
         [](MemoryItems& m) {
             setText(m, "datfile", "<data>\r\n540 100000000000 48 31 31 37 31 160 16 546 780 2500 8\r\n<end>\r\n");
         },
         "outside the board area"},
        {"a huge cell offset", 0, 6,
         [](MemoryItems& m) {
             patchStone(m, "DragonLandFishkaTypes", 20, [](uint8_t* r) {
                 const uint32_t huge = 0x7FFFFFF0u;
                 for (int i = 0; i < 4; ++i) r[468 + 4 + i] = uint8_t(huge >> (8 * i));
             });
         },
         "does not cover its cell at (1048576, "},
        // The pace of Strategery: a board moved toward the loss line leaves its first group
        // too little room for its stones' scrolling ...
        {"a Strategery board 100 px nearer the loss line", 3, 15,
         [](MemoryItems& m) { setText(m, "LevelOffsets", shiftOffsetX(text(m, "LevelOffsets"), 3 * 40 + 14, -100)); },
         "group 1 starts"},
        // ... and a later group right behind a thin one has too little room from its start.
        {"a Strategery group right behind a thin sliver", 3, 5,
         [](MemoryItems& m) { setText(m, "actionLevel5", sliverFirst(formationPlan(3, 5), 30)); },
         "group 2 starts"},
        // ... and a group too large for the screen's stretch right of the loss line.
        {"a Strategery level made one group", 3, 16,
         [](MemoryItems& m) {
             std::string t = text(m, "actionLevel16"), merged;
             for (size_t at = 0; at < t.size();) {
                 size_t end = t.find("\r\n", at);
                 end = end == std::string::npos ? t.size() : end + 2;
                 if (t.compare(at, 5, "/name") != 0) merged += t.substr(at, end - at);
                 at = end;
             }
             setText(m, "actionLevel16", merged);
         },
         "px the screen shows right of the loss line"},
        {"too few level offsets", 0, 1,
         [](MemoryItems& m) {
             std::string t = text(m, "LevelOffsets");
             setText(m, "LevelOffsets", t.substr(0, t.size() / 2));
         },
         "not 160"},
    };
    for (const Case& c : cases) {
        const MemoryItems& base = baseItems();
        levelcheck::Report before = run(base, c.mode, c.level);
        ASSERT_EQ(before.levels.size(), 1u) << c.what;
        EXPECT_TRUE(before.ok()) << c.what << ": the unbroken level fails:\n" << messages(before);
        MemoryItems broken = base;
        c.breakIt(broken);
        levelcheck::Report after = run(broken, c.mode, c.level);
        // (A case without a message is a change the level must still pass.)
        if (!c.expected) {
            EXPECT_TRUE(after.ok()) << c.what << ":\n" << messages(after);
            continue;
        }
        EXPECT_FALSE(after.ok()) << c.what;
        EXPECT_NE(messages(after).find(c.expected), std::string::npos) << c.what << ": got\n" << messages(after);
    }
}

TEST(LevelCheck, ReportsTheSearchAndDifficulty) {
    levelcheck::Report r = run(baseItems(), 1, 20);
    ASSERT_EQ(r.levels.size(), 1u);
    const levelcheck::LevelResult& p = r.levels[0];
    EXPECT_TRUE(r.ok()) << messages(r);
    EXPECT_GT(p.slots, 0);
    EXPECT_GT(p.stones, 0);
    EXPECT_GE(p.trayTypes, 1);
    EXPECT_LE(p.trayTypes, 20);
    EXPECT_GT(p.nodes, 0);
    EXPECT_GT(p.difficulty, 0);
    // The printed report carries one line per level and the verdict.
    const std::string buf = printed(r);
    EXPECT_NE(buf.find("Enigma"), std::string::npos) << buf;
    EXPECT_NE(buf.find("1 levels checked, 0 failed"), std::string::npos) << buf;
    EXPECT_NE(buf.find("PASS"), std::string::npos);
}

TEST(LevelCheck, EveryStrategeryLevelKeepsThePace) {
    levelcheck::Options opt;
    opt.onlyMode = 3;
    opt.coverBudget = 1;  // only the pace matters here, not the cover
    opt.boundedBudget = 1;
    levelcheck::Report r = levelcheck::check(baseItems(), opt);
    ASSERT_EQ(r.levels.size(), 30u);
    for (const levelcheck::LevelResult& l : r.levels) {
        EXPECT_TRUE(l.paced) << l.level;
        EXPECT_GE(l.paceRoom, 0) << "Strategery " << l.level << ", group " << l.paceGroup;
        EXPECT_GE(l.paceGroup, 1);
        EXPECT_LE(l.paceGroup, l.groups);
    }
    // The printed report names the room and its group, e.g. "+12@3".
    const std::string buf = printed(r);
    EXPECT_NE(buf.find(" pace "), std::string::npos) << buf;
    EXPECT_NE(buf.find("@" + std::to_string(r.levels[14].paceGroup) + "  "), std::string::npos) << buf;
}

TEST(LevelCheck, ArchiveFilesAreReadAndDamagedOnesRefused) {
    std::string path = ::testing::TempDir() + "/levels.bin";
    std::string error;
    MemoryItems none;
    EXPECT_FALSE(levelcheck::loadArchive(path + ".missing", none, error));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const uint8_t damaged[] = {0, 0, 0, 0, 200, 0, 0, 0, 1, 2, 3};  // the header block runs past the end
    std::fwrite(damaged, 1, sizeof damaged, f);
    std::fclose(f);
    EXPECT_FALSE(levelcheck::loadArchive(path, none, error));
    EXPECT_FALSE(error.empty());
}

TEST(GeneratedLevels, SameBytesOnEveryRun) {
    std::vector<GeneratedItem> a = generateLevelData(), b = generateLevelData();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].name;
    }
    std::vector<GeneratedItem> c = generateCoverPictures(), d = generateCoverPictures();
    ASSERT_EQ(c.size(), 42u);
    for (size_t i = 0; i < c.size(); ++i) EXPECT_TRUE(c[i].bytes == d[i].bytes) << c[i].name;
}
