// Land tables and level items from arbitrary bytes: the four land table readers, the formation,
// puzzle and level-offset readers, and the placement rule over what they produce. The same
// bytes go through every reader, so the archive's own tables and level texts are all seeds.
//
// When the game's archive is at hand (TESSELAR_FUZZ_ARCHIVE, default build/tesselarui.bin),
// its three lands are read once, so level texts are also laid on real boards.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/DataRange.h"
#include "game/geometry/LandTables.h"
#include "game/geometry/LevelTables.h"
#include "game/geometry/LevelText.h"
#include "game/geometry/Placement.h"
#include "resources/ArchiveFormat.h"

using namespace geometry;

namespace {

std::vector<LandTables> realLands;

void loadRealLands() {
    const char* env = std::getenv("TESSELAR_FUZZ_ARCHIVE");
    std::string path = env && env[0] ? env : "build/tesselarui.bin";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    archive::MemorySource src(bytes.data(), bytes.size());
    archive::Directory dir;
    std::string error;
    if (!archive::readDirectory(src, bytes.size(), dir, error)) return;
    auto item = [&](const std::string& name) {
        for (const archive::Entry& e : dir.entries)
            if (e.name == name) return std::vector<uint8_t>(bytes.begin() + long(e.offset), bytes.begin() + long(e.offset + e.size));
        return std::vector<uint8_t>();
    };
    for (int land = 1; land <= kLandCount; ++land) {
        std::string n = landName(land);
        LandTables t;
        t.read(land, item(n + "Points"), item(n + "Fishes"), item(n + "FishType"), item(n + "FishkaTypes"));
        realLands.push_back(std::move(t));
    }
}

void check(bool ok) {
    if (!ok) std::abort();
}

// The board of a land: one spot per cell the tables can place, shifted by (ox, oy).
std::vector<Spot> boardOf(const LandTables& t, const std::vector<int>& cells, int ox, int oy) {
    std::vector<Spot> spots;
    for (int fish : cells) {
        int x = 0, y = 0;
        if (!t.cellPosition(fish, x, y)) continue;
        // Positions come clamped from the tables' uint16 fields; the sums stay small.
        spots.push_back({x + ox, y + oy, t.fishTypeOf(fish), true, 26, 26});
        if (spots.size() >= 600) break;
    }
    return spots;
}

// Tries stones of `t` on the board: at every spot's position, then laid and taken back.
void playStones(const LandTables& t, std::vector<Spot> spots, int snap, int budget) {
    Placement rule(std::move(spots));
    std::vector<int> widths(t.fishTypes().size() + 1, 26), heights(t.fishTypes().size() + 1, 26);
    for (int type = 0; type < t.stoneTypeCount() && budget > 0; ++type) {
        const StoneType& s = *t.stone(type);
        for (int i = 0; i < rule.size() && budget > 0; i += 7, --budget) {
            const Spot& at = rule.spots()[size_t(i)];
            int sx = at.x, sy = at.y;
            if (!s.cells.empty()) {
                sx -= s.cells[0].dx;
                sy -= s.cells[0].dy;
            }
            Fit fit = rule.fitsAt(s, sx, sy, snap);
            check(fit.anchor >= -1 && fit.anchor < rule.size());
            if (fit.anchor < 0) continue;
            Placement::align(s, rule.spots()[size_t(fit.anchor)], sx, sy);
            std::vector<int> filled = rule.fill(s, sx, sy);
            for (int k : filled) check(k >= 0 && k < rule.size() && !rule.isEmpty(k));
            std::vector<int> freed = rule.remove(s, sx, sy, widths, heights);
            check(freed.size() <= s.cells.size());
        }
        std::vector<int> cycle = t.rotationCycle(type);
        for (int r : cycle) check(t.stone(r) != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    loadRealLands();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > archive::kMaxItemSize) return 0;  // the level items are archive items
    const int snap = size % 2 ? 16 : int(size % 97) - 40;

    // The bytes as the four tables of a land.
    LandTables own;
    own.setLand(1 + int(size % kLandCount));
    own.readPoints(data, size);
    own.readFishes(data, size);
    own.readFishTypes(data, size);
    own.readStoneTypes(data, size);
    for (const StoneType& s : own.stoneTypes()) {
        check(s.cells.size() <= size_t(kMaxStoneCells));
        for (const StoneCell& c : s.cells)
            check(c.dx >= -kCoordinateLimit && c.dx <= kCoordinateLimit && c.dy >= -kCoordinateLimit && c.dy <= kCoordinateLimit);
    }
    std::vector<int> all;
    for (int i = 0; i < int(own.fishes().size()) && i < 600; ++i) all.push_back(i);
    playStones(own, boardOf(own, all, 0, 0), snap, 200);

    // The bytes as level texts.
    LevelOffsets lo;
    const int pairs = readLevelOffsets(data, size, lo);
    check(pairs >= 0 && pairs <= 160);
    for (int m = 0; m < 4; ++m)
        for (int l = 0; l <= 40; ++l)
            check(std::abs(lo.x[m][l]) <= kCoordinateLimit && std::abs(lo.y[m][l]) <= kCoordinateLimit);

    const int mode = int(size % 4) == kEnigma ? kTraditional : int(size % 4);
    std::vector<FormationSlot> slots = readFormation(data, size, formationGroupLimit(mode));
    check(slots.size() <= size_t(kMaxFormationSlots));
    Puzzle pz = readPuzzle(data, size);
    check(pz.fishes.size() <= size_t(kMaxPuzzleSlots) && pz.trayTypes.size() <= size_t(kMaxTrayTypes));
    check(std::abs(pz.offsetX) <= kCoordinateLimit && std::abs(pz.offsetY) <= kCoordinateLimit);

    if (!realLands.empty()) {
        // A formation on the land of a level, offset by the level's pair.
        const int level = 1 + int(size % kFormationLevels);
        const LandTables& land = realLands[size_t(landOfLevel(mode, level) - 1)];
        std::vector<int> cells;
        for (const FormationSlot& s : slots) cells.push_back(s.fish);
        playStones(land, boardOf(land, cells, lo.x[mode][level], lo.y[mode][level]), snap, 100);

        // A puzzle: its records laid at their hints on its own board.
        if (pz.land >= 1 && pz.land <= kLandCount) {
            const LandTables& pl = realLands[size_t(pz.land - 1)];
            const int ox = lo.x[1][1] + pz.offsetX, oy = lo.y[1][1] + pz.offsetY;
            Placement rule(boardOf(pl, pz.fishes, ox, oy));
            for (const PuzzleRecord& r : pz.records) {
                const StoneType* s = pl.stone(r.shownType);
                if (!s) continue;
                int sx = int(lo.x[1][1] + r.x - 5.0), sy = int(lo.y[1][1] + r.y - 5.0);
                Fit fit = rule.fitsAt(*s, sx, sy, 16);
                if (fit.anchor < 0) continue;
                Placement::align(*s, rule.spots()[size_t(fit.anchor)], sx, sy);
                rule.fill(*s, sx, sy);
            }
        }
    }
    return 0;
}
