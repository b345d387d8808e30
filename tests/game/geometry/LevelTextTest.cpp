// The level text readers: formations, puzzles and level offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataRange.h"
#include "game/geometry/LevelText.h"

using namespace geometry;

namespace {

// limit is the number of groups kept, as returned by formationGroupLimit for a mode.
std::vector<FormationSlot> formation(const std::string& text, int limit) {
    return readFormation(reinterpret_cast<const uint8_t*>(text.data()), text.size(), limit);
}

// Renders the slots as "fish:group " pairs with a trailing space, so no slots give an empty
// string.
std::string fishes(const std::vector<FormationSlot>& slots) {
    std::string out;
    for (const auto& s : slots) out += std::to_string(s.fish) + ":" + std::to_string(s.group) + " ";
    return out;
}

Puzzle puzzle(const std::string& text) { return readPuzzle(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

// Seven covers, each a word followed by its x and y, which a puzzle expects right after its land
// and its two offsets.
const char* const kCovers = "A 0 0 B 1 2 C 3 4 D 5 6 E 7 8 F 9 10 G 11 12\r\n";

}  // namespace

TEST(LevelText, FormationGrammar) {
    struct Case {
        const char* what;
        std::string text;
        int limit;
        std::string want;
    };
    const Case cases[] = {
        {"plain list", "Heart\r\n/f 1 2 3\r\n", 2, "1:0 2:0 3:0 "},
        {"numbers outside a list are skipped", "7 /f 1 word 2 /f 3", 2, "1:0 3:0 "},
        {"/f continues the list", "/f 1 /f 2", 2, "1:0 2:0 "},
        {"three blocks in Traditional keep the first two groups", "/f 1 /name A /f 2 /NAME B /f 3 /name C /f 4", 2, "1:0 2:1 "},
        {"Strategery counts groups", "/f 1 /name A /f 2 /Name B /f 3", 12, "1:0 2:1 3:2 "},
        {"/name ends a list", "/f 1 /name 2 3 /f 4", 12, "1:0 4:1 "},
        {"hex, negatives and fractions", "/f 0x10 -3 2.9", 2, "16:0 -3:0 2:0 "},
        {"a word glued to a number", "/f 3stones 4", 2, "3:0 "},
        {"/f12 is a word, not a list", "/f12 5", 2, ""},
        {"comments hide the rest, since CR is white space", "/f 1 ; note\r\n2 3", 2, "1:0 "},
        {"a quoted /f is the same word", "/f 1 \"/f\" 2 \"x\" 3", 2, "1:0 2:0 "},
        {"empty item", "", 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fishes(formation(c.text, c.limit)), c.want) << c.what;
}

TEST(LevelText, FormationStopsAtFiveThousandSlots) {
    std::string text = "/f";
    // One list of 5100 numbers, of which only the first 5000 are kept, ending at 4999.
    for (int i = 0; i < 5100; ++i) text += " " + std::to_string(i);
    std::vector<FormationSlot> slots = formation(text, 12);
    ASSERT_EQ(slots.size(), 5000u);
    EXPECT_EQ(slots.back().fish, 4999);
    EXPECT_EQ(formationGroupLimit(kTraditional), 2);
    EXPECT_EQ(formationGroupLimit(kRevealer), 2);
    EXPECT_EQ(formationGroupLimit(kStrategery), 12);
}

TEST(LevelText, PuzzleReadsLandOffsetsCoversSlotsAndRecords) {
    // The layout is land, offset x and y, the covers, then slot numbers up to a word, then records
    // of four numbers each: tray type, shown type, x and y.
    Puzzle p = puzzle(std::string("2  -10 7\r\n") + kCovers + "12 13 14 15\r\n/solution\r\n3 4 125 45.5\r\n7 7 60 45\r\n3 5 1 2\r\n");
    EXPECT_EQ(p.land, 2);
    EXPECT_EQ(p.offsetX, -10);
    EXPECT_EQ(p.offsetY, 7);
    EXPECT_EQ(p.covers[0].word, "A");
    EXPECT_EQ(p.covers[6].word, "G");
    EXPECT_EQ(p.covers[6].x, 11);
    EXPECT_EQ(p.covers[6].y, 12);
    EXPECT_EQ(p.fishes, (std::vector<int>{12, 13, 14, 15}));
    ASSERT_EQ(p.records.size(), 3u);
    EXPECT_EQ(p.records[0].trayType, 3);
    EXPECT_EQ(p.records[0].shownType, 4);
    EXPECT_DOUBLE_EQ(p.records[0].x, 125.0);
    EXPECT_DOUBLE_EQ(p.records[0].y, 45.5);
    // The tray types are the distinct types in first-seen order, so 3 appears once although two
    // records use it.
    EXPECT_EQ(p.trayTypes, (std::vector<int>{3, 7}));
    EXPECT_EQ(p.droppedRecords, 0);
    EXPECT_EQ(p.droppedSlots, 0);
}

TEST(LevelText, PuzzleLeavesOutDataBeyondTheLimits) {
    std::string text = std::string("1 0 0 ") + kCovers;
    // 2003 slot numbers: 2000 are kept and the remaining 3 are counted as dropped.
    for (int i = 0; i < 2003; ++i) text += std::to_string(i) + " ";
    text += "/solution ";
    // 22 distinct tray types where only 20 are allowed, so the records for types 20 and 21 are
    // dropped.
    for (int t = 0; t < 22; ++t) text += std::to_string(t) + " " + std::to_string(t) + " 0 0 ";  // 22 tray types
    text += "100 1 0 0 ";   // a type past 99
    text += "5 -1 0 0 ";    // a negative shown type
    text += "6 6 10";       // cut short by the end
    Puzzle p = puzzle(text);
    EXPECT_EQ(p.fishes.size(), 2000u);
    EXPECT_EQ(p.droppedSlots, 3);
    EXPECT_EQ(p.trayTypes.size(), 20u);
    EXPECT_EQ(p.records.size(), 20u);
    EXPECT_EQ(p.droppedRecords, 5);  // types 20 and 21, 100, -1, the cut record
}

TEST(LevelText, EveryWordStartsANewSectionOfRecords) {
    // Any word starts a new section, and /more still adds its record, while the slot list stops at
    // /solution.
    Puzzle p = puzzle(std::string("3 0 0 ") + kCovers + "1 2 /solution 4 4 0 0 /more 5 5 0 0");
    EXPECT_EQ(p.fishes, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.records.size(), 2u);
    // A missing item reads as nothing at all.
    Puzzle none = readPuzzle(nullptr, 0);
    EXPECT_EQ(none.land, 0);
    EXPECT_TRUE(none.fishes.empty());
}

TEST(LevelText, LevelOffsetsMapModesAndLevels) {
    std::string text;
    // Pair i goes to mode i / 40 and level i % 40 + 1; for example, i = 84 gives mode 2, level 5,
    // with y -84.
    for (int i = 0; i < 160; ++i) text += std::to_string(i) + " " + std::to_string(-i) + "\r\n";
    LevelOffsets lo;
    EXPECT_EQ(readLevelOffsets(reinterpret_cast<const uint8_t*>(text.data()), text.size(), lo), 160);
    EXPECT_EQ(lo.x[0][1], 0);
    EXPECT_EQ(lo.x[0][40], 39);
    EXPECT_EQ(lo.x[1][1], 40);
    EXPECT_EQ(lo.y[2][5], -84);
    EXPECT_EQ(lo.x[3][40], 159);
    std::string shortText = "1 2 3 4 5";
    // Five numbers make two full pairs, and the fifth is ignored; x[0][3] reads 0 although the
    // earlier read set it to 2, so each read resets the table first.
    EXPECT_EQ(readLevelOffsets(reinterpret_cast<const uint8_t*>(shortText.data()), shortText.size(), lo), 2);
    EXPECT_EQ(lo.x[0][2], 3);
    EXPECT_EQ(lo.x[0][3], 0);
}

// Numbers beyond the int range in level items: offsets and positions are clamped to the
// coordinate range, cell numbers saturate; none is converted with overflow.
TEST(LevelText, HugeNumbersAreClampedWhereTheyAreRead) {
    const int edge = kCoordinateLimit;
    struct Case {
        const char* what;
        std::string text;
        int offsetX, offsetY, coverX;
        double hintX, hintY;
    };
    // "/s" is just any word, which is enough to start the records.
    const std::vector<Case> cases = {
        {"a huge level offset", std::string("1 99999999999 -99999999999 ") + kCovers + "/s\r\n3 3 1 1\r\n", edge, -edge, 0, 1, 1},
        {"a 15-digit hint position", std::string("1 0 0 ") + kCovers + "/s\r\n3 3 123456789012345 -123456789012345.5\r\n", 0, 0,
         0, double(edge), -double(edge)},
        {"a fractional hint inside the range keeps its fraction", std::string("1 5 6 ") + kCovers + "/s\r\n3 3 12.75 -0.5\r\n", 5, 6,
         0, 12.75, -0.5},
        {"a cover position of 10^11", "1 0 0 A 100000000000 0 B 1 2 C 3 4 D 5 6 E 7 8 F 9 10 G 11 12\r\n/s\r\n3 3 1 1\r\n", 0, 0, edge, 1, 1},
    };
    for (const Case& c : cases) {
        Puzzle p = puzzle(c.text);
        EXPECT_EQ(p.offsetX, c.offsetX) << c.what;
        EXPECT_EQ(p.offsetY, c.offsetY) << c.what;
        EXPECT_EQ(p.covers[0].x, c.coverX) << c.what;
        ASSERT_EQ(p.records.size(), 1u) << c.what;
        EXPECT_EQ(p.records[0].x, c.hintX) << c.what;
        EXPECT_EQ(p.records[0].y, c.hintY) << c.what;
    }
    // Level offsets and formation cell numbers.
    std::string offsets = "99999999999 -99999999999 12 -7777777777";
    LevelOffsets lo;
    EXPECT_EQ(readLevelOffsets(reinterpret_cast<const uint8_t*>(offsets.data()), offsets.size(), lo), 2);
    EXPECT_EQ(lo.x[0][1], edge);
    EXPECT_EQ(lo.y[0][1], -edge);
    EXPECT_EQ(lo.x[0][2], 12);
    EXPECT_EQ(lo.y[0][2], -edge);
    // Cell numbers saturate to the int extremes rather than to the coordinate limit.
    EXPECT_EQ(fishes(formation("/f 99999999999 -99999999999 7", 2)), "2147483647:0 -2147483648:0 7:0 ");
}
