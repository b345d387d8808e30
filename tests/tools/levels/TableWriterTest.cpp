// The land table writers against the record layouts: byte positions, a round trip through the
// game's readers (written from the same layouts), range checks, and the generated tables.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "game/geometry/LandTables.h"
#include "game/geometry/LevelTables.h"
#include "tools/contentgen/levels/LevelContent.h"
#include "levelmaker/Lands.h"
#include "levelmaker/TableWriter.h"

using namespace contentgen::levels;

namespace {

// Reads a little-endian unsigned 16-bit field, so the bytes FF FF give 65535, the largest value a
// point or corner field can hold.
int le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
// Joins the four bytes as unsigned before the final cast, so shifting the top byte by 24 never
// overflows a signed int; the tests only read small values such as 3 or 28.
int le32(const std::vector<uint8_t>& b, size_t at) {
    return int(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

}  // namespace

TEST(TableWriter, RecordLayouts) {
    // Each point is two 16-bit fields, 4 bytes in all, so two points make 8: x 3 sits at 0, y
    // 65535 at 2, and the second x at 4.
    std::vector<uint8_t> p = writePoints({{3, 65535}, {700, 2}});
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(le16(p, 0), 3);
    EXPECT_EQ(le16(p, 2), 65535);
    EXPECT_EQ(le16(p, 4), 700);

    FishRow f;
    f.fishType = 2;
    f.corners[0] = 1, f.corners[1] = 300, f.corners[2] = 4, f.corners[3] = 65535;
    // A fish record is 10 bytes: its type as a 16-bit field at 0 (so byte 1 stays zero for type
    // 2), then the four corners as 16-bit fields at 2, 4, 6 and 8.
    std::vector<uint8_t> fb = writeFishes({f});
    ASSERT_EQ(fb.size(), 10u);
    EXPECT_EQ(fb[0], 2);
    EXPECT_EQ(fb[1], 0);
    EXPECT_EQ(le16(fb, 4), 300);
    EXPECT_EQ(le16(fb, 8), 65535);

    // A fish type record is 404 bytes: two 32-bit values at 0 and 4, a length byte at 8, the
    // 13-character file name from 9, and a zero at 22.
    std::vector<uint8_t> tb = writeFishTypes({{1, 3, "CellTriUp.png"}});
    ASSERT_EQ(tb.size(), 404u);
    EXPECT_EQ(le32(tb, 0), 1);
    EXPECT_EQ(le32(tb, 4), 3);
    EXPECT_EQ(tb[8], 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tb[9]), 13), "CellTriUp.png");
    EXPECT_EQ(tb[22], 0);

    StoneTypeRow s{"Ember4bA", "Ember4bB", {{1, 0, 0}, {2, 16, 0}, {1, 32, 28}}};
    // A stone record is 900 bytes, with its cells starting at 468. Each cell takes 36 bytes, with
    // type, dx and dy at +0, +4 and +8, so cell 1's dx is at 508 and twelve cells fill the record
    // to exactly 900.
    std::vector<uint8_t> sb = writeStoneTypes({s});
    ASSERT_EQ(sb.size(), 900u);
    EXPECT_EQ(sb[0], 8);                          // L
    EXPECT_EQ(sb[33], 8);                         // rotation name length
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sb[34]), 8), "Ember4bB");
    EXPECT_EQ(le32(sb, 68), 3);                   // n
    EXPECT_EQ(sb[72], 8);                         // the skipped first character: not zero
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sb[73]), 8), "Ember4bA");
    EXPECT_EQ(sb[81], 0);                         // the text ends
    EXPECT_EQ(le32(sb, 468 + 36), 2);             // component 1: fish type
    EXPECT_EQ(le32(sb, 468 + 36 + 4), 16);        // dx
    EXPECT_EQ(le32(sb, 468 + 72 + 8), 28);        // component 2: dy
    EXPECT_EQ(le32(sb, 468 + 36 * 3), 0);         // nothing after the last component
}

TEST(TableWriter, RoundTripThroughTheGameReaders) {
    std::vector<PointRow> points = {{0, 0}, {32, 0}, {16, 28}, {48, 28}};
    std::vector<FishRow> fishes(2);
    fishes[0].fishType = 2;
    fishes[0].corners[0] = 0, fishes[0].corners[1] = 1, fishes[0].corners[2] = 2, fishes[0].corners[3] = 2;
    fishes[1].fishType = 1;
    fishes[1].corners[0] = 1, fishes[1].corners[1] = 3, fishes[1].corners[2] = 2, fishes[1].corners[3] = 2;
    std::vector<FishTypeRow> types = {{1, 3, "CellTriUp.png"}, {1, 1, "CellTriDown.png"}};
    // The third stone has a 127-character name and 12 cells, the largest that the refusal test
    // below lets through.
    std::vector<StoneTypeRow> stones = {{"Up", "Down", {{1, 0, 0}}},
                                        {"Down", "Up", {{2, 0, 0}}},
                                        {std::string(127, 'n'), "Up", std::vector<StoneCellRow>(12, {1, 5, 6})}};
    geometry::LandTables t;
    t.read(1, writePoints(points), writeFishes(fishes), writeFishTypes(types), writeStoneTypes(stones));
    ASSERT_EQ(t.points().size(), 4u);
    EXPECT_EQ(t.points()[3].x, 48);
    ASSERT_EQ(t.fishes().size(), 2u);
    int x = 0, y = 0;
    // Fish 1 has corners 1, 3, 2, 2, so x 16 comes from point 2 (16, 28) and y 0 comes from point
    // 1 (32, 0).
    ASSERT_TRUE(t.cellPosition(1, x, y));  // up triangle: left from corner 3, top from corner 1
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 0);
    // Fish type 2 is the second record, CellTriDown.png, and its name comes back without the
    // extension and with the land number 1 given to read.
    EXPECT_EQ(t.cellImageName(2), "CellTriDown1");
    ASSERT_EQ(t.stoneTypeCount(), 3);
    for (size_t i = 0; i < stones.size(); ++i) {
        const geometry::StoneType& r = t.stoneTypes()[i];
        EXPECT_EQ(r.name, stones[i].name);
        EXPECT_EQ(r.rotationName, stones[i].rotationName);
        ASSERT_EQ(r.cells.size(), stones[i].cells.size());
        for (size_t k = 0; k < r.cells.size(); ++k) {
            EXPECT_EQ(r.cells[k].fishType, stones[i].cells[k].fishType);
            EXPECT_EQ(r.cells[k].dx, stones[i].cells[k].dx);
            EXPECT_EQ(r.cells[k].dy, stones[i].cells[k].dy);
        }
    }
    // Stone 0 names Down as its rotation and stone 1 names Up, so following the names from 0
    // closes after two; stone 2 also names Up but is never reached from 0.
    EXPECT_EQ(t.rotationCycle(0), (std::vector<int>{0, 1}));
}

TEST(TableWriter, RefusesValuesTheLayoutsCannotHold) {
    FishRow badType;
    badType.fishType = 0;
    FishRow badCorner;
    badCorner.fishType = 1;
    badCorner.corners[2] = 70000;
    StoneCellRow c{1, 0, 0};
    // Each write breaks one limit: a negative or over-65535 coordinate, fish type 0, a corner of
    // 70000, a fish type value of 0 or 5, an empty file name, an empty, 128-character or
    // NUL-holding stone name, a 35-character rotation name, or zero or 13 cells.
    const std::vector<std::function<void()>> writes = {
        [] { writePoints({{-1, 0}}); },
        [] { writePoints({{0, 65536}}); },
        [&] { writeFishes({badType}); },
        [&] { writeFishes({badCorner}); },
        [] { writeFishTypes({{0, 1, "A.png"}}); },
        [] { writeFishTypes({{1, 5, "A.png"}}); },
        [] { writeFishTypes({{1, 1, ""}}); },
        [&] { writeStoneTypes({{"", "A", {c}}}); },
        [&] { writeStoneTypes({{std::string(128, 'x'), "A", {c}}}); },
        [&] { writeStoneTypes({{std::string("a\0b", 3), "A", {c}}}); },
        [&] { writeStoneTypes({{"A", std::string(35, 'r'), {c}}}); },
        [] { writeStoneTypes({{"A", "A", {}}}); },
        [&] { writeStoneTypes({{"A", "A", std::vector<StoneCellRow>(13, c)}}); },
    };
    // The index in the message tells which write failed to throw.
    for (size_t i = 0; i < writes.size(); ++i) EXPECT_THROW(writes[i](), std::invalid_argument) << "case " << i;
}

TEST(GeneratedLands, TablesReadBackAsTheLandsWereBuilt) {
    std::vector<GeneratedItem> items = generateLandTables();
    // Three lands with four tables each make the 12 items.
    ASSERT_EQ(items.size(), 12u);
    // A missing name records a failure and returns an empty vector, so the checks that follow fail
    // on their own instead of the test stopping here.
    auto bytes = [&](const std::string& name) {
        for (const GeneratedItem& i : items)
            if (i.name == name) return i.bytes;
        ADD_FAILURE() << "no item " << name;
        return std::vector<uint8_t>();
    };
    // This array is indexed by land number, 1 to 3, and entry 0 is unused.
    const int minimum[4] = {0, 53, 54, 44};
    for (int n = 1; n <= 3; ++n) {
        const Land& L = land(n);
        geometry::LandTables t;
        t.read(n, bytes(L.name + "Points"), bytes(L.name + "Fishes"), bytes(L.name + "FishType"), bytes(L.name + "FishkaTypes"));
        ASSERT_EQ(t.fishes().size(), L.cells.size());
        ASSERT_EQ(t.stoneTypeCount(), int(L.stones.size()));
        EXPECT_GE(t.stoneTypeCount(), minimum[n]);
        EXPECT_LE(t.stoneTypeCount(), 100);
        // Every bag recipe index exists.
        for (int level = 1; level <= 36; ++level)
            for (const geometry::BagEntry& e : geometry::bagRecipe(n, level)) EXPECT_LT(e.type, t.stoneTypeCount());
        // Cells sit where the land put them.
        for (size_t i = 0; i < L.cells.size(); i += 97) {
            int x = 0, y = 0;
            // Only every 97th cell is checked, starting at cell 0, and each must report the
            // top-left corner of its box in the land.
            ASSERT_TRUE(t.cellPosition(int(i), x, y));
            EXPECT_EQ(x, L.cells[i].box.x0);
            EXPECT_EQ(y, L.cells[i].box.y0);
        }
        // Types 0 .. F-1 are the single cells; every rotation cycle closes and keeps its cells.
        for (int f = 1; f <= L.fishTypes(); ++f) {
            // Stone type f-1 must hold exactly one cell, of fish type f, for every f from 1 up to
            // the land's fish type count.
            ASSERT_EQ(t.stoneTypes()[size_t(f - 1)].cells.size(), 1u);
            EXPECT_EQ(t.stoneTypes()[size_t(f - 1)].cells[0].fishType, f);
        }
        for (int type = 0; type < t.stoneTypeCount(); ++type) {
            std::vector<int> cycle = t.rotationCycle(type);
            // Each type's cycle read from the tables must be non-empty, as long as the land's own
            // cycle for that stone, and made only of stones with as many cells as the type.
            ASSERT_FALSE(cycle.empty()) << L.name << " type " << type;
            EXPECT_EQ(cycle.size(), L.cycles[size_t(L.stones[size_t(type)].cycleIndex)].size());
            for (int m : cycle) EXPECT_EQ(t.stoneTypes()[size_t(m)].cells.size(), t.stoneTypes()[size_t(type)].cells.size());
        }
    }
}
