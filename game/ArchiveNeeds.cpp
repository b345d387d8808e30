// The archive items the game's code asks for by name, for the start-up check: every level's
// board, the land tables, the level offsets, the backgrounds and music of the levels, and the
// pictures of every stone and cell a level can show, found the way the level start finds them
// (the names come from game/geometry/LevelItems.h and the land tables).  They are needed when
// the section texts make a button that starts a mode; a program without one never reaches
// this code.
#include <set>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/ArchiveNeeds.h"
#include "game/geometry/LandTables.h"
#include "game/geometry/LevelItems.h"
#include "game/geometry/LevelTables.h"
#include "game/geometry/LevelText.h"
#include "resources/ArchiveCheck.h"
#include "resources/ResourceFile.h"

namespace {

// The buttons that start a mode (the main menu's).
const char* const kModeButtons[] = {"StartTraditional", "StartPuzzle", "StartStrategy", "StartAction"};

std::vector<uint8_t> itemBytes(const std::string& name) {
    Ref<ResourceItem> item = adopt(findItem(String(name.c_str())));
    if (!item || !item->getData()) return {};
    return std::vector<uint8_t>(item->getData(), item->getData() + item->getSize());
}

class Needs {
public:
    explicit Needs(std::vector<DataLoader::Need>& out) : out(out) {}
    void add(const std::string& name) {
        if (!name.empty() && seen.insert(name).second) out.push_back({DataLoader::Need::Data, String(("+" + name).c_str())});
    }
    // Every picture of a stone type and of the types it turns into.
    void stone(const geometry::LandTables& t, int mode, int type) {
        for (int k = 0; type >= 0 && k <= geometry::kMaxStoneTypes; ++k) {
            const std::string name = geometry::pictureItemName(mode, t.stoneImageName(type));
            if (name.empty() || seen.count(name)) break;
            add(name);
            type = t.rotationOf(type);
        }
    }
    void cell(const geometry::LandTables& t, int mode, int fish) {
        const std::string stem = t.cellImageName(t.fishTypeOf(fish));
        if (!stem.empty()) add(geometry::pictureItemName(mode, stem));
    }

private:
    std::vector<DataLoader::Need>& out;
    std::set<std::string> seen;
};

void gameNeeds(const std::vector<String>& sprites, std::vector<DataLoader::Need>& out) {
    bool reached = false;
    for (const String& s : sprites)
        for (const char* b : kModeButtons) reached = reached || s == b;
    if (!reached) return;
    Needs needs(out);
    needs.add(geometry::levelOffsetsItemName());
    for (const char* name : {"iPieceBack", "inEnigmaNumbers"}) needs.add(name);
    geometry::LandTables lands[geometry::kLandCount + 1];
    for (int land = 1; land <= geometry::kLandCount; ++land) {
        const std::vector<std::string> names = geometry::landItemNames(land);
        for (const std::string& n : names) needs.add(n);
        lands[land].read(land, itemBytes(names[0]), itemBytes(names[1]), itemBytes(names[2]), itemBytes(names[3]));
    }
    for (int level = 1; level <= geometry::kPuzzleLevels; ++level) needs.add(geometry::levelMusicItemName(level));
    for (int mode : {geometry::kTraditional, geometry::kRevealer, geometry::kStrategery}) {
        for (int level = 1; level <= geometry::kFormationLevels; ++level) {
            const std::string item = geometry::levelItemName(mode, level);
            needs.add(item);
            needs.add(geometry::backgroundItemName(mode, level));
            const int land = geometry::landOfLevel(mode, level);
            if (land < 1 || land > geometry::kLandCount) continue;
            const geometry::LandTables& t = lands[land];
            for (const geometry::BagEntry& e : geometry::bagRecipe(land, level))
                if (t.stone(e.type)) needs.stone(t, mode, e.type);
            const std::vector<uint8_t> bytes = itemBytes(item);
            for (const geometry::FormationSlot& s :
                 geometry::readFormation(bytes.data(), bytes.size(), geometry::formationGroupLimit(mode)))
                needs.cell(t, mode, s.fish);
        }
    }
    // Enigma: each puzzle names its land, its cover pictures, its cells and its stones.
    const int E = geometry::kEnigma;
    int land = 1;
    for (int level = 1; level <= geometry::kPuzzleLevels; ++level) {
        const std::string item = geometry::levelItemName(E, level);
        needs.add(item);
        const std::vector<uint8_t> bytes = itemBytes(item);
        const geometry::Puzzle p = geometry::readPuzzle(bytes.data(), bytes.size());
        if (*geometry::landName(p.land)) land = p.land;
        const geometry::LandTables& t = lands[land];
        for (const geometry::PuzzleCover& c : p.covers)
            if (!c.word.empty()) needs.add(geometry::pictureItemName(E, c.word));
        for (int fish : p.fishes) needs.cell(t, E, fish);
        for (const geometry::PuzzleRecord& r : p.records) {
            needs.stone(t, E, r.trayType);
            needs.stone(t, E, r.shownType);
        }
    }
}

// Registered with the program: the game's library is linked whole, so this runs at start.
const bool registered = (registerCodeNeeds(&gameNeeds), true);

}  // namespace

// For tests that link the library without taking it whole.
void registerGameArchiveNeeds() { registerCodeNeeds(&gameNeeds); }
