#pragma once
// The level checker: reads the level items of an archive (or any set of named items) and
// proves, with the game's own placement rule, that every level can be won:
//  * formation levels (Traditional, Revealer, Strategery): the board can be covered exactly by
//    stones the level's bag deals (any rotation), found by a backtracking search; a second
//    search also bounds the stones by whole bags and reports how many bags it needed;
//  * Enigma puzzles: the solution records, each laid where its hint shows it, fill every slot
//    exactly once; a third search solves the puzzle from the tray alone and reports its cost;
// and that the data keeps the limits the game relies on: table layouts, stone type counts,
// closing rotation cycles, the wand's single cells, slot positions on screen, the 2-pixel
// uniqueness and 10-pixel centre rules, groups, tray types, images and their sizes;
// that every empty cell's outline stands out from the level's picture (kMinimumCellContrast);
// that every cell a board can leave alone (all its neighbours filled) fits a one-cell stone of
// the level's bag;
// and that every Strategery group starts far enough from the loss line or the group before it
// for the scrolling its stones cause (strategery_rules::paceRoom).
#include <cstdio>  // FILE
#include <map>     // items by name
#include <string>  // names, messages
#include <vector>  // bytes, results

namespace levelcheck {

// Named items, e.g. the contents of an archive.
class ItemSource {
public:
    virtual ~ItemSource() = default;
    // The item's bytes, or null when there is no such item.
    virtual const std::vector<uint8_t>* find(const std::string& name) const = 0;
};

class MemoryItems : public ItemSource {
public:
    // The first item of a name wins (as in the archive look-up).
    void add(const std::string& name, std::vector<uint8_t> bytes) { items.emplace(name, std::move(bytes)); }
    void replace(const std::string& name, std::vector<uint8_t> bytes) { items[name] = std::move(bytes); }
    void remove(const std::string& name) { items.erase(name); }
    const std::vector<uint8_t>* find(const std::string& name) const override;
    size_t size() const { return items.size(); }

private:
    std::map<std::string, std::vector<uint8_t>> items;
};

// Reads every item of the archive file at `path`. False with a reason when the file cannot be
// read or is not an archive.
bool loadArchive(const std::string& path, MemoryItems& out, std::string& error);

// The canvas parameters the check needs. Taken from the "<data>" section of "datfile" when the
// items hold one, else these defaults; the board band and the Enigma drop limit are fixed
// screen rules.
struct Params {
    int baseline = 540;
    int originX = 20;
    int originY = 48;
    int levelLimit[4] = {31, 37, 31, 31};  // Traditional, Enigma, Revealer, Strategery
    int lossLineX = 160;
    int snap = 16;
    int trayY = 546;
    int rightEdgeX = 780;
    int backgroundX = 0;   // position of the "TraditionalBG" sprite
    int backgroundY = 0;
    int boardTop = 44;
    int boardBottom = 410;
    bool fromDatfile = false;
};

struct LevelResult {
    int mode = 0;            // 0 Traditional, 1 Enigma, 2 Revealer, 3 Strategery
    int level = 0;
    int land = 0;
    int slots = 0;
    int groups = 0;
    int stones = 0;          // stones of the cover found (timed) or solution records (Enigma)
    double meanCells = 0;    // cells per stone of that cover
    int trayTypes = 0;       // Enigma
    int bags = 0;            // timed: whole bags the bounded cover needed (0: none within reach)
    long long nodes = 0;     // search nodes spent on this level
    bool capped = false;     // a search hit its node budget
    double difficulty = 0;
    // Strategery: the smallest room (px) a group has beyond the scrolling its stones cause
    // (with the pace margin), and that group (1-based); negative room breaks the pace rule.
    // Timed modes: every cell of the board, left alone between filled ones, can be filled by a
    // one-cell stone the bag deals.
    bool loneProof = false;
    // The weakest contrast (WCAG ratio) of an empty cell's outline against the picture it shows
    // inside, over the level's background (0: not measured).
    double contrast = 0;
    bool paced = false;
    double paceRoom = 0;
    int paceGroup = 0;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

struct Report {
    Params params;
    std::vector<std::string> errors;    // about the lands and shared items
    std::vector<std::string> warnings;
    std::vector<LevelResult> levels;
    bool ok() const;
    int failedLevels() const;
};

// The contrast an empty cell's outline must have against the picture around it: the WCAG
// figure for the parts of a user interface.
constexpr double kMinimumCellContrast = 3.0;

struct Options {
    long long coverBudget = 3000000;    // nodes for the plain cover of one level
    long long boundedBudget = 150000;   // nodes per attempt of the bag-bounded cover
    long long puzzleBudget = 2000000;   // nodes for solving a puzzle from its tray
    int onlyMode = -1;                  // check only this mode's levels (-1: every mode)
    int onlyLevel = -1;                 // and of those only this level (-1: every level)
};

Report check(const ItemSource& items, const Options& options = Options());

// Writes the report: one line per level, then every error and warning, then a summary.
void printReport(const Report& report, FILE* out);

}  // namespace levelcheck
