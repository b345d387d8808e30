#pragma once
// Writers of the four land tables in their record layouts (little-endian, fixed sizes):
//   Points      4 bytes: uint16 x, uint16 y
//   Fishes     10 bytes: uint8 fish type, uint8 unused, 4 x uint16 corner indices
//   FishType  404 bytes: int32 top corner, int32 left corner, uint8 length + file name
//   FishkaTypes 900 bytes: int8 L, length-prefixed rotation name at 33, int32 n at 68, the
//               name at 72 (its first byte is L, then the L characters and a zero byte),
//               n components of 36 bytes at 468: int32 fish type, dx, dy, 6 unused int32.
// Unused bytes are zero.
#include <cstdint>  // uint8_t
#include <string>   // names
#include <vector>   // bytes

namespace levelmaker {

struct PointRow {
    int x = 0;
    int y = 0;
};

struct FishRow {
    int fishType = 0;
    int corners[4] = {0, 0, 0, 0};
};

struct FishTypeRow {
    int topCorner = 1;
    int leftCorner = 1;
    std::string fileName;
};

struct StoneCellRow {
    int fishType = 0;
    int dx = 0;
    int dy = 0;
};

struct StoneTypeRow {
    std::string name;          // 1..127 characters, no zero byte
    std::string rotationName;  // at most 34 characters
    std::vector<StoneCellRow> cells;  // 1..12
};

// Each writer checks the ranges its layout can hold and throws std::invalid_argument with
// the reason when a value does not fit.
std::vector<uint8_t> writePoints(const std::vector<PointRow>& rows);
std::vector<uint8_t> writeFishes(const std::vector<FishRow>& rows);
std::vector<uint8_t> writeFishTypes(const std::vector<FishTypeRow>& rows);
std::vector<uint8_t> writeStoneTypes(const std::vector<StoneTypeRow>& rows);

}  // namespace levelmaker
