#pragma once
// A small hand-made land for the board's tests, written in the archive's record layouts and
// read back through the game's own readers.
//
// Points lie on a 10 px grid (index = row * 100 + column, 100 columns, 40 rows).  Fish types:
// 1 "cellA" and 2 "cellB", both taking their top and left edges from corner 1.  Cells are made
// per test (fish type and the grid point of their top-left corner).  Cell images are 20 x 20.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/board/Board.h"
#include "game/geometry/LandTables.h"
#include "gfx/Image.h"

namespace fixture {

inline void put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void put32(std::vector<uint8_t>& b, size_t at, int v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

struct Cell {
    int fish, dx, dy;
};

struct StoneDef {
    std::string name;
    std::string rotation;
    std::vector<Cell> cells;
};

inline std::vector<uint8_t> stoneRecords(const std::vector<StoneDef>& defs) {
    std::vector<uint8_t> out;
    for (const StoneDef& d : defs) {
        std::vector<uint8_t> r(900, 0);
        r[0] = uint8_t(d.name.size());
        r[33] = uint8_t(d.rotation.size());
        std::memcpy(&r[34], d.rotation.data(), d.rotation.size());
        put32(r, 68, int(d.cells.size()));
        r[72] = uint8_t(d.name.size());
        std::memcpy(&r[73], d.name.data(), d.name.size());
        for (size_t k = 0; k < d.cells.size(); ++k) {
            put32(r, 468 + k * 36, d.cells[k].fish);
            put32(r, 472 + k * 36, d.cells[k].dx);
            put32(r, 476 + k * 36, d.cells[k].dy);
        }
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

inline std::vector<uint8_t> gridPoints() {
    std::vector<uint8_t> b(100 * 40 * 4, 0);
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 100; ++col) {
            const size_t at = size_t(row * 100 + col) * 4;
            put16(b, at, col * 10);
            put16(b, at + 2, row * 10);
        }
    return b;
}

inline int pointAt(int x, int y) { return (y / 10) * 100 + x / 10; }

inline std::vector<uint8_t> fishTypeRecords() {
    std::vector<uint8_t> b(2 * 404, 0);
    const char* names[2] = {"cellA.bmp", "cellB.bmp"};
    for (int i = 0; i < 2; ++i) {
        const size_t at = size_t(i) * 404;
        put32(b, at, 1);
        put32(b, at + 4, 1);
        b[at + 8] = uint8_t(std::strlen(names[i]));
        std::memcpy(&b[at + 9], names[i], std::strlen(names[i]));
    }
    return b;
}

struct FishDef {
    int type, x, y;  // fish type and the grid position of the top-left corner
};

inline std::vector<uint8_t> fishRecords(const std::vector<FishDef>& defs) {
    std::vector<uint8_t> b(defs.size() * 10, 0);
    for (size_t i = 0; i < defs.size(); ++i) {
        b[i * 10] = uint8_t(defs[i].type);
        for (int k = 0; k < 4; ++k) put16(b, i * 10 + 2 + size_t(k) * 2, pointAt(defs[i].x, defs[i].y));
    }
    return b;
}

// The stone types of the fixture.
inline std::vector<StoneDef> stoneDefs() {
    return {
        {"One", "One", {{1, 0, 0}}},                                                   // 0
        {"Two", "TwoV", {{1, 0, 0}, {1, 20, 0}}},                                        // 1
        {"TwoV", "Two", {{1, 0, 0}, {1, 0, 20}}},                                        // 2
        {"Four", "Four", {{1, 0, 0}, {1, 20, 0}, {1, 40, 0}, {1, 60, 0}}},               // 3
        {"Seven", "Seven", {{1, 0, 0}, {1, 20, 0}, {1, 40, 0}, {1, 60, 0}, {1, 80, 0}, {1, 100, 0}, {1, 120, 0}}},  // 4
        {"Lost", "Nowhere", {{1, 0, 0}}},                                               // 5
        {"Bee", "Bee", {{2, 0, 0}}},                                                    // 6
        {"Ell1", "ELL2", {{1, 0, 0}, {1, 0, 20}, {1, 20, 20}}},                          // 7
        {"Ell2", "Ell3", {{1, 0, 0}, {1, 20, 0}, {1, 0, 20}}},                           // 8
        {"Ell3", "Ell4", {{1, 0, 0}, {1, 20, 0}, {1, 20, 20}}},                          // 9
        {"Ell4", "ell1", {{1, 20, 0}, {1, 0, 20}, {1, 20, 20}}},                         // 10
    };
}

// Reads the fixture land (land number 1) with these cells into `t`.
inline void readLand(geometry::LandTables& t, const std::vector<FishDef>& fishes) {
    std::vector<uint8_t> points = gridPoints(), types = fishTypeRecords(), cells = fishRecords(fishes),
                         stones = stoneRecords(stoneDefs());
    t.read(1, points, cells, types, stones);
}

// 20 x 20 opaque cell images, one per stem, kept for the test's life.
struct Images {
    std::map<std::string, Ref<Image>> byStem;
    std::vector<std::string> asked;
    Board::ImageSource source() {
        return [this](const std::string& stem) -> Image* {
            asked.push_back(stem);
            Ref<Image>& img = byStem[stem];
            if (!img) {
                img = adopt(new Image(20, 20, true, false));
                for (int i = 0; i < 400; ++i) img->pixels()[i] = 0xFF336699u;
            }
            return img.get();
        };
    }
};

}  // namespace fixture
