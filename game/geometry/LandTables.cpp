/*
 * Parses a land's four little-endian record tables into vectors and answers position, name and
 * rotation queries over them. read sets the land number and replaces all four tables, while each
 * single reader replaces one. readStoneTypes also builds rotationTable, so rotationOf and
 * rotationCycle follow the stone table as last read; the land number is added to identities only
 * when they are asked for. Each query bounds its indices against the current tables and answers 0,
 * -1, false, null or an empty result when they fall outside.
 */
#include "game/geometry/LandTables.h"

#include "core/DataRange.h"  // clampCoordinate
#include "core/String.h"     // foldCase

namespace geometry {

// Any land outside 1..3 gives "", which landItemNames takes to mean no land.
const char* landName(int land) {
    switch (land) {
    case 1: return "DragonLand";
    case 2: return "FairyIsles";
    case 3: return "FantasyValley";
    default: return "";
    }
}

// Compares byte by byte after String::foldCase on each unsigned byte; strings of different length
// never match.
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (String::foldCase(static_cast<unsigned char>(a[i])) != String::foldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void LandTables::read(int land, const std::vector<uint8_t>& points, const std::vector<uint8_t>& fishes,
                      const std::vector<uint8_t>& fishTypes, const std::vector<uint8_t>& stoneTypes) {
    landNumber = land;
    readPoints(points.data(), points.size());
    readFishes(fishes.data(), fishes.size());
    readFishTypes(fishTypes.data(), fishTypes.size());
    readStoneTypes(stoneTypes.data(), stoneTypes.size());
}

void LandTables::readPoints(const uint8_t* data, size_t size) {
    pointTable.clear();
    // A null pointer gives an empty table, and dividing by the record size drops a trailing
    // partial record: 10 bytes give two 4-byte points.
    size_t count = data ? size / kPointRecordSize : 0;
    pointTable.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = data + i * kPointRecordSize;
        // Each point is two unsigned 16-bit fields, x at offset 0 and y at offset 2.
        pointTable.push_back({readU16(r), readU16(r + 2)});
    }
}

void LandTables::readFishes(const uint8_t* data, size_t size) {
    fishTable.clear();
    size_t count = data ? size / kFishRecordSize : 0;
    fishTable.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = data + i * kFishRecordSize;
        LandFish f;
        f.fishType = r[0];
        // Byte 0 is the 1-based fish type and byte 1 is skipped; the four 16-bit corner indices at
        // offsets 2, 4, 6 and 8 end exactly at the 10-byte record size.
        for (int k = 0; k < 4; ++k) f.corners[k] = readU16(r + 2 + 2 * k);
        fishTable.push_back(f);
    }
}

void LandTables::readFishTypes(const uint8_t* data, size_t size) {
    fishTypeTable.clear();
    size_t count = data ? size / kFishTypeRecordSize : 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = data + i * kFishTypeRecordSize;
        LandFishType t;
        // The corner numbers are stored as signed 32-bit values and are checked against 1..4 only
        // in cellPosition.
        t.topCorner = readI32(r);
        t.leftCorner = readI32(r + 4);
        int len = r[kFishTypeNameOffset];  // at most 255: stays inside the 404-byte record
        t.fileName.assign(reinterpret_cast<const char*>(r + kFishTypeNameOffset + 1), size_t(len));
        // A zero byte inside the declared length ends the name early.
        size_t nul = t.fileName.find('\0');
        if (nul != std::string::npos) t.fileName.resize(nul);
        size_t dot = t.fileName.find('.');
        // The stem is the name before its first dot, or the whole name when it has none: "a.b.c"
        // gives "a".
        t.stem = dot == std::string::npos ? t.fileName : t.fileName.substr(0, dot);
        fishTypeTable.push_back(t);
    }
}

void LandTables::readStoneTypes(const uint8_t* data, size_t size) {
    stoneTable.clear();
    size_t count = data ? size / kStoneTypeRecordSize : 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = data + i * kStoneTypeRecordSize;
        StoneType s;
        // The name: the text from offset 72 up to its first zero byte (inside the record),
        // without its first character, cut to L characters.
        int length = int(int8_t(r[kStoneNameLengthOffset]));
        std::string text;
        // The scan stops at the end of the record if no zero byte comes first.
        for (int p = kStoneNameOffset; p < kStoneTypeRecordSize && r[p] != 0; ++p) text.push_back(char(r[p]));
        // substr stops at the end of the text, so an L longer than the text keeps the rest: text
        // "xAB" with L 5 gives "AB".
        if (length > 0 && text.size() > 1) s.name = text.substr(1, size_t(length));
        int rlen = r[kStoneRotationOffset];
        s.rotationName.assign(reinterpret_cast<const char*>(r + kStoneRotationOffset + 1), size_t(rlen));
        size_t nul = s.rotationName.find('\0');
        if (nul != std::string::npos) s.rotationName.resize(nul);
        s.declaredCells = readI32(r + kStoneCountOffset);
        // A count outside 1..12 leaves cells empty while declaredCells keeps the stored value; 12
        // components of 36 bytes from offset 468 end at 900, the record size.
        if (s.declaredCells >= 1 && s.declaredCells <= kMaxStoneCells) {
            for (int k = 0; k < s.declaredCells; ++k) {
                const uint8_t* c = r + kStoneComponentOffset + k * kStoneComponentSize;
                // Each component holds the fish type at +0 and the x and y offsets at +4 and +8;
                // the offsets are clamped as they are read.
                s.cells.push_back({readI32(c), clampCoordinate(int64_t(readI32(c + 4))), clampCoordinate(int64_t(readI32(c + 8)))});
            }
        }
        stoneTable.push_back(std::move(s));
    }
    // A rotation name matches a stone's name ignoring case; the land number that both carry
    // in their identities is the same on both sides and cannot change the answer.
    rotationTable.assign(stoneTable.size(), -1);
    for (size_t t = 0; t < stoneTable.size(); ++t)
        for (size_t i = 0; i < stoneTable.size(); ++i)
            if (equalsIgnoreCase(stoneTable[i].name, stoneTable[t].rotationName)) {
                rotationTable[t] = int(i);
                // When names repeat, the first matching type wins.
                break;
            }
}

// Shared guard for the cell queries: a nonzero result can index fishTypeTable as t - 1.
int LandTables::fishTypeOf(int fish) const {
    if (fish < 0 || fish >= int(fishTable.size())) return 0;
    int t = fishTable[size_t(fish)].fishType;
    return t >= 1 && t <= int(fishTypeTable.size()) ? t : 0;
}

bool LandTables::cellPosition(int fish, int& x, int& y) const {
    int t = fishTypeOf(fish);
    if (t == 0) return false;
    const LandFishType& ft = fishTypeTable[size_t(t - 1)];
    // The corner numbers come straight from the bytes, so they are checked before they index
    // corners[].
    if (ft.leftCorner < 1 || ft.leftCorner > 4 || ft.topCorner < 1 || ft.topCorner > 4) return false;
    const LandFish& f = fishTable[size_t(fish)];
    // x comes from the left corner's point and y from the top corner's, which may be two different
    // points.
    int xi = f.corners[ft.leftCorner - 1];
    int yi = f.corners[ft.topCorner - 1];
    // Corner indices are unsigned 16-bit values, so only the upper bound needs checking.
    if (xi >= int(pointTable.size()) || yi >= int(pointTable.size())) return false;
    x = pointTable[size_t(xi)].x;
    y = pointTable[size_t(yi)].y;
    return true;
}

bool LandTables::slotPosition(int fish, int offX, int offY, int& x, int& y) const {
    int px = 0, py = 0;
    if (!cellPosition(fish, px, py)) return false;
    // The sum is formed in 64 bits before clamping, so a large offset plus a large position cannot
    // overflow int.
    x = clampCoordinate(int64_t(offX) + px);
    y = clampCoordinate(int64_t(offY) + py);
    return true;
}

const StoneType* LandTables::stone(int type) const {
    return type >= 0 && type < int(stoneTable.size()) ? &stoneTable[size_t(type)] : nullptr;
}

std::string LandTables::identity(int type) const {
    const StoneType* s = stone(type);
    return s ? s->name + std::to_string(landNumber) : std::string();
}

int LandTables::stoneTypeByName(const std::string& text) const {
    // The suffix is the current land number, so a text names a type only in its own land.
    std::string suffix = std::to_string(landNumber);
    for (size_t i = 0; i < stoneTable.size(); ++i)
        if (equalsIgnoreCase(stoneTable[i].name + suffix, text)) return int(i);
    return -1;
}

int LandTables::rotationOf(int type) const {
    return type >= 0 && type < int(rotationTable.size()) ? rotationTable[size_t(type)] : -1;
}

std::vector<int> LandTables::rotationCycle(int type) const {
    std::vector<int> cycle;
    if (!stone(type)) return cycle;
    cycle.push_back(type);
    // Allows one more step than there are types, so a chain that has not come back by then has
    // entered another loop: with three types, 0→1→2→0 gives {0, 1, 2}, while 0→1→2→1 gives an
    // empty result after four steps.
    for (size_t steps = 0; steps <= stoneTable.size(); ++steps) {
        int next = rotationOf(cycle.back());
        // A broken link anywhere empties the whole result; no partial cycle is returned.
        if (next < 0) return {};
        if (next == type) return cycle;
        cycle.push_back(next);
    }
    return {};  // a chain that never comes back to `type`
}

std::string LandTables::cellImageName(int fishType) const {
    // fishType is 1-based, as in LandFish, hence the - 1 when indexing.
    if (fishType < 1 || fishType > int(fishTypeTable.size())) return std::string();
    return fishTypeTable[size_t(fishType - 1)].stem + std::to_string(landNumber);
}

}  // namespace geometry
