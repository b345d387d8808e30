// The land table readers, built against hand-made records in the documented layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/DataRange.h"
#include "game/geometry/LandTables.h"
#include "game/geometry/LevelTables.h"
#include "game/geometry/LevelText.h"

using namespace geometry;

namespace {

// Writes v as two little-endian bytes at b[at] and b[at+1], keeping only the low 16 bits; for
// example, put16(b, 12, 7) sets b[12] to 7 and b[13] to 0, and the caller must size b so that at+1
// is inside it.
void put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Writes v as four little-endian bytes through uint32_t, so a negative offset such as -26 lands as
// its two's-complement bytes and the reader sees the same int again.
void put32(std::vector<uint8_t>& b, size_t at, int v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

// One stone component as written into a record: its fish type and its offset from the stone's
// origin.
struct Cell {
    int fish, dx, dy;
};

// One 900-byte stone record: L at 0, rotation at 33, n at 68, the text at 72 (first byte
// skipped), components at 468.
std::vector<uint8_t> stoneRecord(int length, const std::string& text72, const std::string& rotation, int n,
                                 const std::vector<Cell>& cells) {
    // Zero-filled, so every field not written reads as zero, and a text shorter than its length
    // still ends at a zero byte.
    std::vector<uint8_t> r(900, 0);
    // The length is kept as a signed byte, so -3 is stored as 253; the name test expects the
    // reader to take it back as negative.
    r[0] = uint8_t(int8_t(length));
    // The rotation name has a length byte at 33 and its characters from 34, so it has to stay
    // within 34 characters to end before n at 68.
    r[33] = uint8_t(rotation.size());
    std::memcpy(&r[34], rotation.data(), rotation.size());
    put32(r, 68, n);
    // The text is copied without a terminator; the zero-filled record supplies the end.
    std::memcpy(&r[72], text72.data(), text72.size());
    // Component k starts at 468 + 36k, and only its first 12 bytes are written; 468 + 12 * 36 is
    // 900, so at most 12 cells fit in the record.
    for (size_t k = 0; k < cells.size(); ++k) {
        put32(r, 468 + k * 36, cells[k].fish);
        put32(r, 472 + k * 36, cells[k].dx);
        put32(r, 476 + k * 36, cells[k].dy);
    }
    return r;
}

// Lays records back to back as one buffer, the way the reader takes them, so record k begins at
// byte 900 * k.
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(LandTables, StoneNamesFollowTheLengthAndTheFirstZeroByte) {
    struct Case {
        int length;
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {4, "\x04L3x1", "L3x1"},      // Pascal-style: first byte skipped, then L characters
        {2, "\x04L3x1", "L3"},        // cut to L
        {9, "\x09" "Ab", "Ab"},       // shorter than L: ends at the zero byte
        {0, "\x04L3x1", ""},          // no length, no name
        {-3, "\x04L3x1", ""},         // a negative length (int8) gives nothing
        {5, "", ""},                  // a zero byte at 72: empty text
    };
    // A fresh table for each case, so names from an earlier case cannot carry over.
    for (const Case& c : cases) {
        LandTables t;
        // The rotation and the single cell are fixed, so only the length and the text change the
        // name.
        std::vector<uint8_t> rec = stoneRecord(c.length, c.text, "X", 1, {{1, 0, 0}});
        t.readStoneTypes(rec.data(), rec.size());
        ASSERT_EQ(t.stoneTypeCount(), 1);
        EXPECT_EQ(t.stoneTypes()[0].name, c.want) << "length " << c.length;
    }
}

TEST(LandTables, ComponentCountOutsideTheRangeGivesNoCells) {
    LandTables t;
    // Counts 0 and 13 lie outside the accepted range, and 12 is the largest allowed; the record
    // declaring 13 writes no cells, yet its declared count is still kept.
    std::vector<uint8_t> bytes = concat({stoneRecord(1, "\x01" "A", "A", 0, {}), stoneRecord(1, "\x01" "B", "B", 13, {}),
                                         stoneRecord(1, "\x01" "C", "C", 12, std::vector<Cell>(12, {2, 5, 6}))});
    t.readStoneTypes(bytes.data(), bytes.size());
    ASSERT_EQ(t.stoneTypeCount(), 3);
    EXPECT_TRUE(t.stoneTypes()[0].cells.empty());
    EXPECT_TRUE(t.stoneTypes()[1].cells.empty());
    EXPECT_EQ(t.stoneTypes()[1].declaredCells, 13);
    ASSERT_EQ(t.stoneTypes()[2].cells.size(), 12u);  // the twelfth component ends exactly at 900
    EXPECT_EQ(t.stoneTypes()[2].cells[11].fishType, 2);
    EXPECT_EQ(t.stoneTypes()[2].cells[11].dy, 6);
}

TEST(LandTables, PartialRecordsAreDropped) {
    LandTables t;
    // Fish records are 10 bytes each, with the type byte first and 16-bit corners from byte 2, so
    // the second fish's first corner is at 12 and the trailing 5 bytes are dropped.
    std::vector<uint8_t> fishes(25, 0);  // two fishes and half of a third
    fishes[0] = 1;
    fishes[10] = 2;
    put16(fishes, 12, 7);
    t.readFishes(fishes.data(), fishes.size());
    ASSERT_EQ(t.fishes().size(), 2u);
    EXPECT_EQ(t.fishes()[1].fishType, 2);
    EXPECT_EQ(t.fishes()[1].corners[0], 7);

    std::vector<uint8_t> stones = stoneRecord(1, "\x01" "S", "S", 1, {{1, 0, 0}});
    stones.resize(1799, 0);  // one stone and 899 bytes
    t.readStoneTypes(stones.data(), stones.size());
    EXPECT_EQ(t.stoneTypeCount(), 1);

    // Points are 4 bytes each (two 16-bit values), so 7 bytes give one point and 3 left over.
    std::vector<uint8_t> points(7, 0);
    t.readPoints(points.data(), points.size());
    EXPECT_EQ(t.points().size(), 1u);
}

TEST(LandTables, CellPositionUsesTheNamedCornersAndBoundsEveryIndex) {
    LandTables t;
    std::vector<uint8_t> points(16, 0);
    put16(points, 0, 40), put16(points, 2, 0);     // 0: apex
    put16(points, 4, 56), put16(points, 6, 28);    // 1: bottom right
    put16(points, 8, 24), put16(points, 10, 28);   // 2: bottom left
    put16(points, 12, 9), put16(points, 14, 9);    // 3
    // Three 10-byte fish records: fish 0 is well formed, fish 1 points one corner at index 99 past
    // the four points, and fish 2 has type 3 past the single type record.
    std::vector<uint8_t> fishes(30, 0);
    fishes[0] = 1;  // corners 0, 1, 2, 2
    put16(fishes, 2, 0), put16(fishes, 4, 1), put16(fishes, 6, 2), put16(fishes, 8, 2);
    fishes[10] = 1;  // a corner index past the points
    put16(fishes, 12, 0), put16(fishes, 14, 1), put16(fishes, 16, 99), put16(fishes, 18, 2);
    fishes[20] = 3;  // a fish type past the table
    // The type record holds an int32 top corner at 0, an int32 left corner at 4, and a
    // length-prefixed file name from byte 8, padded to 404 bytes.
    std::vector<uint8_t> types(404, 0);
    put32(types, 0, 1);  // top: corner 1
    put32(types, 4, 3);  // left: corner 3
    const char* file = "CellTriUp.png";
    types[8] = uint8_t(std::strlen(file));
    std::memcpy(&types[9], file, std::strlen(file));
    t.read(2, points, fishes, types, {});
    int x = -1, y = -1;
    // Corner numbers count from 1: top 1 is fish 0's first corner, which is point 0 (40,0), giving
    // y 0; left 3 is its third corner, which is point 2 (24,28), giving x 24.
    ASSERT_TRUE(t.cellPosition(0, x, y));
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 0);
    // Fish 1's third corner is 99, so the position fails; fish 2's type has no record, and 3 and
    // -1 lie outside the fish list.
    EXPECT_FALSE(t.cellPosition(1, x, y));
    EXPECT_FALSE(t.cellPosition(2, x, y));
    EXPECT_FALSE(t.cellPosition(3, x, y));
    EXPECT_FALSE(t.cellPosition(-1, x, y));
    EXPECT_EQ(t.fishTypeOf(2), 0);
    // The stem drops the file's extension, and the image name appends the land digit given to
    // read, here 2.
    EXPECT_EQ(t.fishTypes()[0].stem, "CellTriUp");
    EXPECT_EQ(t.cellImageName(1), "CellTriUp2");
    EXPECT_EQ(t.cellImageName(2), "");
}

TEST(LandTables, NamesRotationsAndCycles) {
    LandTables t;
    // 0 "Bar" -> "bar2"... rotation names are bare names; the land digit is appended.
    std::vector<uint8_t> bytes = concat({
        stoneRecord(3, "\x03" "Bar", "BarB", 2, {{1, 0, 0}, {1, 26, 0}}),   // 0 -> 1
        stoneRecord(4, "\x04" "BarB", "bar", 2, {{1, 0, 0}, {1, 0, 26}}),   // 1 -> 0 (any case)
        stoneRecord(1, "\x01" "O", "O", 4, {{1, 0, 0}, {1, 26, 0}, {1, 0, 26}, {1, 26, 26}}),  // 2 -> 2
        stoneRecord(1, "\x01" "X", "Nothing", 1, {{1, 0, 0}}),              // 3 -> none
        stoneRecord(1, "\x01" "P", "Q", 1, {{1, 0, 0}}),                    // 4 -> 5
        stoneRecord(1, "\x01" "Q", "Q", 1, {{1, 0, 0}}),                    // 5 -> 5: 4 never comes back
    });
    t.readStoneTypes(bytes.data(), bytes.size());
    // With the land set to 2, identities and image names end in the digit 2.
    t.setLand(2);
    EXPECT_EQ(t.identity(1), "BarB2");
    EXPECT_EQ(t.stoneImageName(2), "O2");
    // Lookup by name ignores case but needs the whole identity, land digit included.
    EXPECT_EQ(t.stoneTypeByName("barb2"), 1);
    EXPECT_EQ(t.stoneTypeByName("BarB"), -1);   // the identity carries the land digit
    EXPECT_EQ(t.stoneTypeByName("BarB1"), -1);  // another land's digit
    // A rotation name is matched against the bare names regardless of case; a name that matches
    // nothing, or a type index past the table, gives -1.
    EXPECT_EQ(t.rotationOf(0), 1);
    EXPECT_EQ(t.rotationOf(1), 0);
    EXPECT_EQ(t.rotationOf(3), -1);
    EXPECT_EQ(t.rotationOf(9), -1);
    // A cycle follows rotations until it gets back to its start; 4 leads to 5, which keeps
    // pointing at itself, so 4 has no cycle, while 5 alone is one.
    EXPECT_EQ(t.rotationCycle(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(t.rotationCycle(2), (std::vector<int>{2}));
    EXPECT_TRUE(t.rotationCycle(3).empty());
    EXPECT_TRUE(t.rotationCycle(4).empty());
    EXPECT_EQ(t.rotationCycle(5), (std::vector<int>{5}));
}

TEST(LevelTables, LandsPicturesAndRecipes) {
    // Level 31 of Traditional and any Enigma level have land 0.
    EXPECT_EQ(landOfLevel(kTraditional, 1), 3);
    EXPECT_EQ(landOfLevel(kTraditional, 30), 2);
    EXPECT_EQ(landOfLevel(kRevealer, 3), 3);
    EXPECT_EQ(landOfLevel(kStrategery, 8), 3);
    EXPECT_EQ(landOfLevel(kEnigma, 1), 0);
    EXPECT_EQ(landOfLevel(kTraditional, 31), 0);
    // P0 and P3 are permutations of 1..30.
    for (int mode : {kTraditional, kStrategery}) {
        // seen is indexed by picture number, so any picture above 30 would fall outside it; each
        // of 1 to 30 must appear exactly once.
        std::vector<int> seen(31, 0);
        for (int l = 1; l <= 30; ++l) ++seen[size_t(backgroundPicture(mode, l))];
        for (int p = 1; p <= 30; ++p) EXPECT_EQ(seen[size_t(p)], 1) << "mode " << mode << " picture " << p;
    }
    EXPECT_EQ(backgroundPicture(kTraditional, 1), 15);
    EXPECT_EQ(backgroundPicture(kStrategery, 24), 25);
    EXPECT_EQ(backgroundPicture(kRevealer, 7), 7);
    EXPECT_EQ(backgroundPicture(kEnigma, 7), 0);

    struct Case {
        int land, level;
        size_t entries;
        BagEntry first, last;
    };
    // Each case gives land, level, the recipe's length, and its first and last entries as count
    // then type.
    const Case cases[] = {
        {1, 8, 9, {5, 1}, {4, 30}},   {1, 9, 11, {5, 1}, {2, 38}},  {1, 15, 13, {5, 1}, {2, 44}},
        {1, 21, 15, {5, 1}, {2, 52}}, {2, 8, 16, {5, 0}, {6, 42}},  {2, 16, 19, {5, 0}, {7, 53}},
        {2, 30, 19, {5, 0}, {7, 53}}, {3, 4, 13, {18, 0}, {2, 36}}, {3, 10, 14, {16, 0}, {1, 38}},
        {3, 21, 16, {14, 0}, {1, 43}}, {3, 36, 16, {11, 0}, {1, 43}},
    };
    for (const Case& c : cases) {
        std::vector<BagEntry> r = bagRecipe(c.land, c.level);
        ASSERT_EQ(r.size(), c.entries) << "land " << c.land << " level " << c.level;
        EXPECT_EQ(r.front().count, c.first.count);
        EXPECT_EQ(r.front().type, c.first.type);
        EXPECT_EQ(r.back().count, c.last.count);
        EXPECT_EQ(r.back().type, c.last.type);
    }
    // A land with no recipe table gives an empty recipe.
    EXPECT_TRUE(bagRecipe(4, 1).empty());
}

// A stone cell's offset anywhere in the int range is clamped to the coordinate range as the
// record is read.
TEST(LandTables, CellOffsetsAreClampedToTheCoordinateRange) {
    struct Case {
        int dx, dy;
        int wantX, wantY;
    };
    // Values just beyond the edge, near both int extremes, clamp to plus or minus the edge; values
    // at the edge or inside it stay as they are.
    const int edge = kCoordinateLimit;
    const Case cases[] = {
        {0x7FFFFFF0, -0x7FFFFFF0, edge, -edge},
        {int(0x80000000u), 2147483647, -edge, edge},
        {edge + 1, -edge - 1, edge, -edge},
        {edge, -edge, edge, -edge},
        {-26, 52, -26, 52},
    };
    for (const Case& c : cases) {
        LandTables t;
        // The first cell sits at the origin, so the clamped offset is always cells[1]; a length of
        // 1 makes the name "A" after the skipped first byte.
        std::vector<uint8_t> r = stoneRecord(1, "xA", "A", 2, {{1, 0, 0}, {1, c.dx, c.dy}});
        t.readStoneTypes(r.data(), r.size());
        ASSERT_EQ(t.stoneTypeCount(), 1);
        ASSERT_EQ(t.stone(0)->cells.size(), 2u);
        EXPECT_EQ(t.stone(0)->cells[1].dx, c.wantX) << c.dx;
        EXPECT_EQ(t.stone(0)->cells[1].dy, c.wantY) << c.dy;
    }
}
