#pragma once
// Readers of the level text items: formations, Enigma puzzles and the level offsets.
//
// All three are read with the engine tokenizer set up the same way: end of line is not
// significant, ";" starts a comment, the double quote delimits a quoted word, digits, "-" and
// "." form numbers ("0x" prefixes hexadecimal), bytes 0..32 are white space and every other
// byte is a word character. "Read an int" takes the next token and truncates it if it is a
// number, else gives 0. Since bytes 0..32 (carriage return too) are white space, a ";"
// comment runs to the end of the item: level items carry no comments. A quoted word is a word
// like any other ("/f" in quotes opens a list). Offsets, cover positions and hint positions
// are clamped to the coordinate range of core/DataRange.h (±2^20) as they are read; cell and
// type numbers are only saturated to the int range and bounded where they are used.
#include <cstdint>  // uint8_t
#include <string>   // cover words
#include <vector>   // slots, records

namespace geometry {

// Mode numbers.
enum GameModeNumber { kTraditional = 0, kEnigma = 1, kRevealer = 2, kStrategery = 3 };

// Formation slots are bounded at this many, puzzle slots at kMaxPuzzleSlots.
constexpr int kMaxFormationSlots = 5000;
constexpr int kMaxPuzzleSlots = 2000;
// Group limits at which reading stops.
constexpr int kGroupLimitPlain = 2;        // Traditional, Revealer
constexpr int kGroupLimitStrategery = 12;  // Strategery
// Puzzle limits: distinct tray types and stone type numbers.
constexpr int kMaxTrayTypes = 20;
constexpr int kMaxTypeNumber = 100;  // types must lie in 0..99
constexpr int kCoverCount = 7;

struct FormationSlot {
    int fish = 0;
    int group = 0;
};

// The group limit of a formation mode (2, or 12 for Strategery).
int formationGroupLimit(int mode);

// Reads a formation: "/name" (any case) counts a group, "/f" opens a list of fish numbers,
// another "/f" continues it, "/name" ends it and counts a group, any other word ends it.
// Reading stops at the end, at `groupLimit` groups or at 5000 slots.
std::vector<FormationSlot> readFormation(const uint8_t* data, size_t size, int groupLimit);

struct PuzzleCover {
    std::string word;
    int x = 0;
    int y = 0;
};

// One solution record: tray type T, shown type D and the hint position as written (the game
// places the hint at level offset + board origin + X - 5, likewise for Y).
struct PuzzleRecord {
    int trayType = 0;
    int shownType = 0;
    double x = 0;
    double y = 0;
};

struct Puzzle {
    int land = 0;                 // as read; only 1..3 names a land
    int offsetX = 0;
    int offsetY = 0;
    PuzzleCover covers[kCoverCount];
    std::vector<int> fishes;      // section 0: the board's cells
    std::vector<PuzzleRecord> records;
    std::vector<int> trayTypes;   // distinct tray types in order of first appearance
    // Data beyond the limits is left out and counted here: slot numbers past 2000, records
    // whose types lie outside 0..99, records that would make a 21st tray type, and a record
    // cut short by the end of the item.
    int droppedSlots = 0;
    int droppedRecords = 0;
};

Puzzle readPuzzle(const uint8_t* data, size_t size);

// "LevelOffsets": 160 pairs x y; pair i belongs to mode i / 40 and level i % 40 + 1. Missing
// pairs read as 0. Returns the number of complete pairs found (at most 160).
struct LevelOffsets {
    int x[4][41] = {};
    int y[4][41] = {};
};
int readLevelOffsets(const uint8_t* data, size_t size, LevelOffsets& out);

}  // namespace geometry
