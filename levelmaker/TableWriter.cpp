/*
 * Serialises rows of four tables into fixed-size little-endian records, laid end to end with one
 * record per row. Each buffer starts zero-filled, so every byte a writer does not set stays zero.
 * Each writer checks a row's values before writing that row. On a bad value it throws
 * std::invalid_argument naming the row index, so no partially written buffer is ever returned.
 */
#include "levelmaker/TableWriter.h"

#include <stdexcept>  // invalid_argument

namespace levelmaker {

namespace {

// Writes the low 16 bits of v, low byte first; for example, 300 (0x012C) becomes 0x2C, 0x01. Any
// higher bits are dropped, which is why callers check the range first.
void putU16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = uint8_t(v & 0xFF);
    b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

// Casting through uint32_t writes negative values in two's complement; for example, -1 becomes FF
// FF FF FF.
void putI32(std::vector<uint8_t>& b, size_t at, int v) {
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t((u >> (8 * i)) & 0xFF);
}

void check(bool ok, const std::string& what) {
    if (!ok) throw std::invalid_argument(what);
}

}  // namespace

std::vector<uint8_t> writePoints(const std::vector<PointRow>& rows) {
    std::vector<uint8_t> b(rows.size() * 4, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        check(rows[i].x >= 0 && rows[i].x <= 0xFFFF && rows[i].y >= 0 && rows[i].y <= 0xFFFF,
              "point " + std::to_string(i) + " outside 0..65535");
        putU16(b, i * 4, rows[i].x);
        putU16(b, i * 4 + 2, rows[i].y);
    }
    return b;
}

// Byte 1 of each 10-byte record stays zero, and the four corners fill bytes 2 to 9.
std::vector<uint8_t> writeFishes(const std::vector<FishRow>& rows) {
    std::vector<uint8_t> b(rows.size() * 10, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        check(rows[i].fishType >= 1 && rows[i].fishType <= 255, "fish " + std::to_string(i) + ": type outside 1..255");
        b[i * 10] = uint8_t(rows[i].fishType);
        for (int k = 0; k < 4; ++k) {
            check(rows[i].corners[k] >= 0 && rows[i].corners[k] <= 0xFFFF, "fish " + std::to_string(i) + ": corner index");
            putU16(b, i * 10 + 2 + size_t(k) * 2, rows[i].corners[k]);
        }
    }
    return b;
}

std::vector<uint8_t> writeFishTypes(const std::vector<FishTypeRow>& rows) {
    // Each record uses at most 9 + 255 = 264 of its 404 bytes. The 255 limit lets the name length
    // fit in its single byte.
    std::vector<uint8_t> b(rows.size() * 404, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const FishTypeRow& r = rows[i];
        check(r.topCorner >= 1 && r.topCorner <= 4 && r.leftCorner >= 1 && r.leftCorner <= 4,
              "fish type " + std::to_string(i) + ": corner number outside 1..4");
        check(!r.fileName.empty() && r.fileName.size() <= 255, "fish type " + std::to_string(i) + ": file name length");
        size_t at = i * 404;
        putI32(b, at, r.topCorner);
        putI32(b, at + 4, r.leftCorner);
        b[at + 8] = uint8_t(r.fileName.size());
        for (size_t k = 0; k < r.fileName.size(); ++k) b[at + 9 + k] = uint8_t(r.fileName[k]);
    }
    return b;
}

std::vector<uint8_t> writeStoneTypes(const std::vector<StoneTypeRow>& rows) {
    // Each bound fits the 900-byte record. The 34-character limit makes the rotation name end by
    // byte 67, before the count at 68. The name and its terminator end by 73 + 127 = 200. Twelve
    // cells of 36 bytes starting at 468 end exactly at 900.
    std::vector<uint8_t> b(rows.size() * 900, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const StoneTypeRow& r = rows[i];
        std::string where = "stone type " + std::to_string(i);
        check(!r.name.empty() && r.name.size() <= 127, where + ": name length outside 1..127");
        // A zero byte inside the name would end the text early, because the byte after the last
        // character is read as the terminator.
        check(r.name.find('\0') == std::string::npos, where + ": zero byte in the name");
        check(r.rotationName.size() <= 34, where + ": rotation name longer than 34");
        check(!r.cells.empty() && r.cells.size() <= 12, where + ": cell count outside 1..12");
        size_t at = i * 900;
        b[at] = uint8_t(r.name.size());
        b[at + 33] = uint8_t(r.rotationName.size());
        for (size_t k = 0; k < r.rotationName.size(); ++k) b[at + 34 + k] = uint8_t(r.rotationName[k]);
        putI32(b, at + 68, int(r.cells.size()));
        b[at + 72] = uint8_t(r.name.size());  // the skipped first character: non-zero
        for (size_t k = 0; k < r.name.size(); ++k) b[at + 73 + k] = uint8_t(r.name[k]);
        // b[at + 73 + L] stays 0 and ends the text.
        for (size_t k = 0; k < r.cells.size(); ++k) {
            // Only the first 12 bytes of each 36-byte cell are written, and the other 24 stay
            // zero.
            size_t c = at + 468 + k * 36;
            putI32(b, c, r.cells[k].fishType);
            putI32(b, c + 4, r.cells[k].dx);
            putI32(b, c + 8, r.cells[k].dy);
        }
    }
    return b;
}

}  // namespace levelmaker
