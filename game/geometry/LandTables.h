#pragma once
// The four tables of a land, read from their archive items: corner points, board cells
// ("fishes"), cell shapes ("fish types") and stone types ("fishka types").
//
// Every table is an array of fixed-size little-endian records; a trailing partial record is
// dropped. Nothing read from the bytes is trusted: indices are bounded by the table sizes when
// they are used, and a stone record whose component count lies outside 1..12 has no cells (it
// can never be laid). A stone cell's offset is clamped to the coordinate range of
// core/DataRange.h (±2^20) as it is read.
//
// Identity strings: a stone type is known by its name followed by the land number in decimal
// ("L3x" in land 2 is "L3x2"); the same string names its image. The rotation field of a record
// holds a bare stone name and the land number is appended the same way before the look-up.
// A cell image is named by the fish type's stem followed by the land number.
#include <cstdint>  // uint8_t
#include <string>   // names
#include <vector>   // tables

#include "core/DataRange.h"  // kCoordinateLimit, clampCoordinate

namespace geometry {

// Record sizes and offsets of the land tables.
constexpr int kPointRecordSize = 4;
constexpr int kFishRecordSize = 10;
constexpr int kFishTypeRecordSize = 404;
constexpr int kStoneTypeRecordSize = 900;
constexpr int kStoneNameLengthOffset = 0;     // int8 L
constexpr int kStoneRotationOffset = 33;      // uint8 length + chars
constexpr int kStoneCountOffset = 68;         // int32 n
constexpr int kStoneNameOffset = 72;          // text; its first character is skipped
constexpr int kStoneComponentOffset = 468;    // n components of 36 bytes
constexpr int kStoneComponentSize = 36;
constexpr int kMaxStoneCells = 12;
constexpr int kFishTypeNameOffset = 8;        // uint8 length + chars
constexpr int kMaxStoneTypes = 100;           // per-type counts in the game are this long

// Land numbers and the prefixes of their items.
constexpr int kLandCount = 3;
// "DragonLand", "FairyIsles", "FantasyValley" for 1..3; "" otherwise.
const char* landName(int land);

struct LandPoint {
    int x = 0;
    int y = 0;
};

// One board cell: its shape (1-based index into the fish types) and four corner indices into
// the points (0-based).
struct LandFish {
    int fishType = 0;
    int corners[4] = {0, 0, 0, 0};
};

// One cell shape: which corner (1..4) gives the top edge and which the left edge of a cell,
// and the cell image's file name and stem (the part before the first ".").
struct LandFishType {
    int topCorner = 1;
    int leftCorner = 1;
    std::string fileName;
    std::string stem;
};

// One cell of a stone: its fish type (1-based) and the offset of the cell's top-left from the
// stone's top-left (within ±kCoordinateLimit).
struct StoneCell {
    int fishType = 0;
    int dx = 0;
    int dy = 0;
};

struct StoneType {
    std::string name;
    std::string rotationName;
    int declaredCells = 0;          // n as stored
    std::vector<StoneCell> cells;   // empty when n lies outside 1..12
};

class LandTables {
public:
    // Reads the four items of land `land` (1..3). Each byte block may be empty (a missing
    // item gives an empty table).
    void read(int land, const std::vector<uint8_t>& points, const std::vector<uint8_t>& fishes,
              const std::vector<uint8_t>& fishTypes, const std::vector<uint8_t>& stoneTypes);

    // Single-table readers (replace only that table).
    void readPoints(const uint8_t* data, size_t size);
    void readFishes(const uint8_t* data, size_t size);
    void readFishTypes(const uint8_t* data, size_t size);
    void readStoneTypes(const uint8_t* data, size_t size);

    int land() const { return landNumber; }
    void setLand(int land) { landNumber = land; }

    const std::vector<LandPoint>& points() const { return pointTable; }
    const std::vector<LandFish>& fishes() const { return fishTable; }
    const std::vector<LandFishType>& fishTypes() const { return fishTypeTable; }
    const std::vector<StoneType>& stoneTypes() const { return stoneTable; }
    int stoneTypeCount() const { return int(stoneTable.size()); }

    // The fish type (1-based) of board cell `fish`, or 0 when `fish` or its type is out of range.
    int fishTypeOf(int fish) const;
    // The position of board cell `fish` in board coordinates: x of its left corner and y of
    // its top corner, as the fish type names them. False when any index is out of range.
    bool cellPosition(int fish, int& x, int& y) const;
    // Where a board slot of cell `fish` stands on screen: (offX, offY) plus its cell position,
    // the sums kept within +-kCoordinateLimit.  False when the cell cannot be placed.
    bool slotPosition(int fish, int offX, int offY, int& x, int& y) const;

    // Stone type `type` or null when out of range.
    const StoneType* stone(int type) const;
    // Name + land number, e.g. "L3x2"; "" for an unknown type.
    std::string identity(int type) const;
    // The first type whose identity equals `text` ignoring case, or -1.
    int stoneTypeByName(const std::string& text) const;
    // The type that `type` turns into: its rotation name + land number looked up by name;
    // -1 when the name matches nothing or `type` is out of range.
    int rotationOf(int type) const;
    // The rotation cycle that starts at `type` (type first), following rotationOf. Empty when
    // the chain reaches -1 or runs into a loop that does not come back to `type`.
    std::vector<int> rotationCycle(int type) const;
    // "+"-less image names.
    std::string stoneImageName(int type) const { return identity(type); }
    std::string cellImageName(int fishType) const;  // stem of the 1-based fish type + land

private:
    int landNumber = 0;
    std::vector<LandPoint> pointTable;
    std::vector<LandFish> fishTable;
    std::vector<LandFishType> fishTypeTable;
    std::vector<StoneType> stoneTable;
    // rotationOf for every type, worked out once when the stone table is read: the game, the
    // robot and the level checker ask for it on every turn and every search step.
    std::vector<int> rotationTable;
};

// Little-endian field readers over a record (the caller keeps within the record).
inline int readU16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline int32_t readI32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

// Case-insensitive comparison in the game's code page (Windows-1252 letters).
bool equalsIgnoreCase(const std::string& a, const std::string& b);

}  // namespace geometry
