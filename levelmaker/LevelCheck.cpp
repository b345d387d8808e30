/*
 * Checks a game data archive held in memory and collects what is wrong into a Report: the canvas
 * parameters from "datfile", the tables and images of each of the three lands, and every formation
 * and puzzle level. check() reads the parameters, then the lands, then the levels, since each
 * level check uses its land's LandInfo and gives up when that land is not usable. A formation
 * level becomes slot spots that are checked for spacing, screen bounds, contrast against the
 * background and, in Strategery, pace; an exact-cover search then proves that the bag's stones can
 * fill it. A puzzle lays its solution records and is then solved again from the tray alone;
 * printReport renders the result as a table.
 */
#include "levelmaker/LevelCheck.h"

#include <algorithm>  // sort, min, max
#include <climits>    // INT_MAX
#include <cmath>      // log10, ceil
#include <cstdint>    // int64_t
#include <map>        // groups
#include <set>        // names
#include <unordered_map>  // grid buckets

#include "core/DataRange.h"              // clampCoordinate
#include "core/InputStream.h"            // ByteArrayInputStream for "datfile"
#include "core/Ref.h"                    // adopt
#include "core/StreamTokenizer.h"        // "datfile" tokens
#include "core/String.h"                 // foldCase
#include "game/geometry/LandTables.h"    // the land tables
#include "game/geometry/LevelTables.h"   // lands of levels, bag recipes, pictures
#include "game/geometry/LevelText.h"     // formations, puzzles, offsets
#include "game/geometry/Placement.h"     // the placement rule
#include "game/modes/StrategeryRules.h"   // scrolling per stone, the pace rule
#include "gfx/ImageCodec.h"              // the game's image decoders
#include "resources/ArchiveFormat.h"     // archive directory

namespace levelcheck {

using geometry::LandTables;
using geometry::Placement;
using geometry::Spot;
using geometry::StoneType;

// Null when no item has that name; otherwise a pointer to the stored bytes, not a copy.
const std::vector<uint8_t>* MemoryItems::find(const std::string& name) const {
    auto it = items.find(name);
    return it == items.end() ? nullptr : &it->second;
}

// Reads the whole file in 64 KiB chunks, reads the archive directory from those bytes, and copies
// each entry's bytes into `out` by its offset and size. On failure `error` says why and false is
// returned; entries are added only after the directory was read.
bool loadArchive(const std::string& path, MemoryItems& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        error = "cannot read " + path;
        return false;
    }
    archive::MemorySource src(bytes.data(), bytes.size());
    archive::Directory dir;
    if (!archive::readDirectory(src, bytes.size(), dir, error)) return false;
    for (const archive::Entry& e : dir.entries)
        out.add(e.name, std::vector<uint8_t>(bytes.begin() + long(e.offset), bytes.begin() + long(e.offset) + long(e.size)));
    return true;
}

// Warnings never fail a report; only report-wide errors and levels with errors do.
bool Report::ok() const { return errors.empty() && failedLevels() == 0; }

int Report::failedLevels() const {
    int n = 0;
    for (const LevelResult& r : levels) n += r.errors.empty() ? 0 : 1;
    return n;
}

namespace {

// Both tables are indexed by mode, 0..3 as kModeNames lists them; Enigma has no formation prefix
// because its levels are read as "Puzzle" items by checkPuzzle.
const char* const kModeNames[4] = {"Traditional", "Enigma", "Revealer", "Strategery"};
const char* const kFormationPrefix[4] = {"traditionalLevel", "", "mosaicLevel", "actionLevel"};

// Pixels are packed 32-bit values with alpha in the top byte; alpha() answers 0 outside the
// picture, so the picture's edge counts as transparent.
struct Picture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int alpha(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return int(pixels[size_t(y) * size_t(width) + size_t(x)] >> 24);
    }
};

// Leaves `ok` false when the item is missing or does not decode; otherwise copies width × height
// pixels.
Picture decodePicture(const ItemSource& items, const std::string& name) {
    Picture p;
    const std::vector<uint8_t>* b = items.find(name);
    if (!b) return p;
    codec::Decoded d;
    if (!codec::decode(b->data(), b->size(), d) || !d.pixels) return p;
    p.ok = true;
    p.width = d.width;
    p.height = d.height;
    p.pixels.assign(d.pixels.get(), d.pixels.get() + size_t(d.width) * size_t(d.height));
    return p;
}

// ---- canvas parameters from "datfile" ----

void readParams(const ItemSource& items, Params& p) {
    // Tokens: ';' starts a comment and '"' quotes. A word beginning with '<' opens a section;
    // numbers in "<data>" are collected in order, and in "<sprites>" the numbers following the
    // word TraditionalBG are collected. A missing or empty "datfile" leaves every parameter at its
    // default.
    const std::vector<uint8_t>* dat = items.find("datfile");
    if (!dat || dat->empty()) return;
    // The stream takes an int length, so the size is clamped to INT_MAX.
    Ref<ByteArrayInputStream> in = adopt(new ByteArrayInputStream(dat->data(), int(std::min<size_t>(dat->size(), INT_MAX))));
    StreamTokenizer tok(in.get());
    tok.commentChar(';');
    tok.quoteChar('"');
    tok.parseNumbers();
    std::string section;
    std::vector<double> data;
    bool inBackground = false;
    std::vector<double> backgroundNumbers;
    for (;;) {
        int t = tok.nextToken();
        if (t == StreamTokenizer::TT_EOF) break;
        if (t == StreamTokenizer::TT_WORD) {
            std::string w = tok.sval.c_str();
            if (!w.empty() && w[0] == '<') {
                section = w;
                inBackground = false;
                continue;
            }
            if (section == "<sprites>") {
                // A word ends the TraditionalBG numbers only once some were collected: in
                // "TraditionalBG name 10 20 next", "name" keeps the capture open, 10 and 20 are
                // taken, and "next" closes it.
                if (inBackground && !backgroundNumbers.empty()) inBackground = false;
                if (w == "TraditionalBG") {
                    inBackground = true;
                    backgroundNumbers.clear();
                }
            }
        } else if (t == StreamTokenizer::TT_NUMBER) {
            if (section == "<data>") data.push_back(tok.nval);
            if (section == "<sprites>" && inBackground) backgroundNumbers.push_back(tok.nval);
        }
    }
    // Every number is clamped to the coordinate range of core/DataRange.h before the checks
    // add it to anything (an edited archive can hold any number here).
    if (data.size() >= 13) {
        p.baseline = clampCoordinate(data[0]);
        p.originX = clampCoordinate(data[1]);
        p.originY = clampCoordinate(data[2]);
        // The fourth to seventh numbers are the level limits of Revealer, Traditional, Enigma and
        // Strategery, in that order, by the mode indices of kModeNames.
        p.levelLimit[2] = clampCoordinate(data[3]);
        p.levelLimit[0] = clampCoordinate(data[4]);
        p.levelLimit[1] = clampCoordinate(data[5]);
        p.levelLimit[3] = clampCoordinate(data[6]);
        p.lossLineX = clampCoordinate(data[7]);
        p.snap = clampCoordinate(data[8]);
        p.trayY = clampCoordinate(data[9]);
        p.rightEdgeX = clampCoordinate(data[10]);
        p.fromDatfile = true;
    }
    // The background's position is the first two numbers after TraditionalBG.
    if (backgroundNumbers.size() >= 2) {
        p.backgroundX = clampCoordinate(backgroundNumbers[0]);
        p.backgroundY = clampCoordinate(backgroundNumbers[1]);
    }
}

// ---- lands ----

// An empty cell's picture with the depth of each pixel inside the cell: its distance to the
// nearest pixel outside (transparent, or beyond the picture's edge). A cell may be drawn faint:
// any pixel more than barely opaque is inside.
constexpr int kInsideAlpha = 8;

struct CellLook {
    Picture pic;
    std::vector<float> depth;
};

// A brute-force distance transform. It gathers every pixel below kInsideAlpha in a frame one pixel
// wider than the picture; that frame always lies outside, so the list is never empty. Each inside
// pixel gets the distance to its nearest outside pixel minus 0.5, so a pixel with an outside pixel
// right beside it gets 1 - 0.5 = 0.5. Outside pixels keep depth 0. The cost is inside pixels times
// outside pixels.
CellLook cellLook(Picture pic) {
    CellLook c;
    const int w = pic.width, h = pic.height;
    std::vector<std::pair<int, int>> outside;  // just outside the cell
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x)
            if (pic.alpha(x, y) < kInsideAlpha) outside.push_back({x, y});
    c.depth.assign(size_t(w) * size_t(h), 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (pic.alpha(x, y) < kInsideAlpha) continue;
            int best = INT_MAX;
            for (const auto& [ox, oy] : outside) best = std::min(best, (ox - x) * (ox - x) + (oy - y) * (oy - y));
            c.depth[size_t(y) * size_t(w) + size_t(x)] = float(std::sqrt(double(best))) - 0.5f;
        }
    c.pic = std::move(pic);
    return c;
}

// The result of checkLand that the level checks use. `usable` is true only when checking the land
// added no error, and the level checks give up on a land that is not usable.
struct LandInfo {
    bool usable = false;
    LandTables tables;
    std::vector<CellLook> cellLooks;  // by fish type (index 0 unused)
    std::vector<int> cellW, cellH;   // by fish type (index 0 unused)
    std::vector<int> cycleOf;        // per type: the smallest type of its rotation cycle, -1: broken
};

std::string landLabel(int land) { return std::string(geometry::landName(land)) + " (land " + std::to_string(land) + ")"; }

// The highest stone type a bag recipe of this land names, over every level that can use it.
int highestRecipeType(int land) {
    // Stays -1 when no recipe names a type, so checkLand then needs 0 stone types.
    int top = -1;
    for (int level = 1; level <= geometry::kPuzzleLevels; ++level)
        for (const geometry::BagEntry& e : geometry::bagRecipe(land, level)) top = std::max(top, e.type);
    return top;
}

// Looks up the land's four tables, named by the land name followed by each part. A missing table
// is an error and ends the check with the land unusable, while a partial last record is only a
// warning. It then checks the cells, one image per fish type, every stone type and its image and
// rotation cycle, and the single-cell types the wand lays.
LandInfo checkLand(const ItemSource& items, int land, Report& report) {
    LandInfo info;
    std::string label = landLabel(land);
    auto err = [&](const std::string& m) { report.errors.push_back(label + ": " + m); };
    const char* parts[4] = {"Points", "Fishes", "FishType", "FishkaTypes"};
    const int sizes[4] = {geometry::kPointRecordSize, geometry::kFishRecordSize, geometry::kFishTypeRecordSize,
                          geometry::kStoneTypeRecordSize};
    const std::vector<uint8_t>* blocks[4];
    bool missing = false;
    for (int i = 0; i < 4; ++i) {
        std::string name = std::string(geometry::landName(land)) + parts[i];
        blocks[i] = items.find(name);
        if (!blocks[i]) {
            err("item \"" + name + "\" is missing");
            missing = true;
        } else if (blocks[i]->size() % size_t(sizes[i]) != 0) {
            report.warnings.push_back(label + ": \"" + name + "\" ends in a partial record");
        }
    }
    if (missing) return info;
    info.tables.read(land, *blocks[0], *blocks[1], *blocks[2], *blocks[3]);
    const LandTables& T = info.tables;
    int F = int(T.fishTypes().size());
    int N = T.stoneTypeCount();
    // report.errors gathers the errors of every land, so only the errors added from here on decide
    // whether this land is usable.
    size_t errorsBefore = report.errors.size();
    if (F < 1 || T.fishes().empty() || T.points().empty()) {
        err("empty tables");
        return info;
    }
    // Cells: valid types and corners; the named corners give each cell's left and top edge.
    std::vector<int> boxW(size_t(F) + 1, -1), boxH(size_t(F) + 1, -1);
    int badFish = 0, badCorner = 0, badBox = 0;
    for (size_t i = 0; i < T.fishes().size(); ++i) {
        const geometry::LandFish& f = T.fishes()[i];
        if (f.fishType < 1 || f.fishType > F) {
            ++badFish;
            continue;
        }
        int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
            if (f.corners[k] >= int(T.points().size())) {
                ok = false;
                break;
            }
            const geometry::LandPoint& p = T.points()[size_t(f.corners[k])];
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        int x = 0, y = 0;
        // cellPosition gives the cell's left and top from the corners its fish type names; they
        // must be the smallest x and y of the four corners. Example: corners with x 10 and 30 and
        // y 5 and 25 give a 20 × 20 box, and the position must be (10, 5).
        if (!ok || !T.cellPosition(int(i), x, y)) {
            ++badCorner;
            continue;
        }
        if (x != minX || y != minY) ++badBox;
        int& bw = boxW[size_t(f.fishType)];
        int& bh = boxH[size_t(f.fishType)];
        if (bw < 0) {
            bw = maxX - minX;
            bh = maxY - minY;
        } else if (bw != maxX - minX || bh != maxY - minY) {
            ++badBox;
        }
    }
    if (badFish) err(std::to_string(badFish) + " cells have a fish type outside 1.." + std::to_string(F));
    if (badCorner) err(std::to_string(badCorner) + " cells name corners outside the points table");
    if (badBox) err(std::to_string(badBox) + " cells are not boxed by the corners their fish type names");
    // Cell images: one per fish type, the size of the cell's box, opaque at its middle.
    info.cellW.assign(size_t(F) + 1, 0);
    info.cellH.assign(size_t(F) + 1, 0);
    info.cellLooks.assign(size_t(F) + 1, CellLook());
    for (int t = 1; t <= F; ++t) {
        const geometry::LandFishType& ft = T.fishTypes()[size_t(t - 1)];
        // Only a warning: the stem still works, but Revealer loads a variant for such a stem.
        if (ft.stem.find("Frag") != std::string::npos)
            report.warnings.push_back(label + ": cell stem \"" + ft.stem + "\" contains \"Frag\" (Revealer loads a variant)");
        std::string name = T.cellImageName(t);
        Picture pic = decodePicture(items, name);
        if (!pic.ok) {
            err("cell image \"" + name + "\" is missing or does not decode");
            continue;
        }
        info.cellW[size_t(t)] = pic.width;
        info.cellH[size_t(t)] = pic.height;
        info.cellLooks[size_t(t)] = cellLook(pic);
        // The size is compared only when some cell of that type gave a box; otherwise the image's
        // size is taken as it is.
        if (boxW[size_t(t)] >= 0 && (pic.width != boxW[size_t(t)] || pic.height != boxH[size_t(t)]))
            err("cell image \"" + name + "\" is " + std::to_string(pic.width) + "x" + std::to_string(pic.height) +
                ", the cells are " + std::to_string(boxW[size_t(t)]) + "x" + std::to_string(boxH[size_t(t)]));
        if (pic.alpha(pic.width / 2, pic.height / 2) == 0) err("cell image \"" + name + "\" is transparent in the middle");
    }
    // Stone types.
    int needed = highestRecipeType(land) + 1;
    if (N < needed) err(std::to_string(N) + " stone types; the bag recipes need " + std::to_string(needed));
    if (N > geometry::kMaxStoneTypes) err(std::to_string(N) + " stone types; at most 100 fit the game's per-type tables");
    std::set<std::string> identities;
    info.cycleOf.assign(size_t(N), -1);
    for (int t = 0; t < N; ++t) {
        const StoneType& s = T.stoneTypes()[size_t(t)];
        std::string id = T.identity(t);
        std::string where = "stone type " + std::to_string(t) + " \"" + s.name + "\"";
        if (s.name.empty()) err("stone type " + std::to_string(t) + " has no name");
        std::string folded;
        // Identities are compared after case folding, so "Tri1" and "tri1" count as a repeat.
        for (char c : id) folded.push_back(char(String::foldCase(static_cast<unsigned char>(c))));
        if (!identities.insert(folded).second) err(where + ": the name repeats (ignoring case)");
        // An empty cell list is reported with its declared count, and the stone's other checks are
        // skipped.
        if (s.cells.empty()) {
            err(where + ": " + std::to_string(s.declaredCells) + " cells (1..12 allowed)");
            continue;
        }
        for (const geometry::StoneCell& c : s.cells)
            if (c.fishType < 1 || c.fishType > F) err(where + ": a cell of fish type " + std::to_string(c.fishType));
        std::vector<int> cycle = T.rotationCycle(t);
        // An empty cycle has two causes: the rotation name resolves to no type (rotationOf < 0),
        // or following the rotations never returns to this type.
        if (cycle.empty()) {
            int next = T.rotationOf(t);
            err(where + (next < 0 ? ": rotation \"" + s.rotationName + "\" names no stone type" : ": its rotations never come back"));
        } else {
            // Every member of a cycle gets the smallest type in it as its class: for the cycle {7,
            // 5, 6}, types 5, 6 and 7 all get class 5.
            info.cycleOf[size_t(t)] = *std::min_element(cycle.begin(), cycle.end());
            for (int m : cycle)
                if (T.stoneTypes()[size_t(m)].cells.size() != s.cells.size()) {
                    err(where + ": its rotation cycle changes the number of cells");
                    break;
                }
        }
        // The stone's image: covers every cell, opaque at each cell's middle.
        Picture pic = decodePicture(items, id);
        if (!pic.ok) {
            err("stone image \"" + id + "\" is missing or does not decode");
            continue;
        }
        for (const geometry::StoneCell& c : s.cells) {
            if (c.fishType < 1 || c.fishType > F) continue;
            int w = info.cellW[size_t(c.fishType)], h = info.cellH[size_t(c.fishType)];
            // Each cell's image-sized box, placed at (dx, dy), must lie inside the stone image.
            // Only the first failing cell is reported.
            if (c.dx < 0 || c.dy < 0 || c.dx + w > pic.width || c.dy + h > pic.height) {
                err("stone image \"" + id + "\" does not cover its cell at (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) + ")");
                break;
            }
            if (pic.alpha(c.dx + w / 2, c.dy + h / 2) == 0) {
                err("stone image \"" + id + "\" is transparent on its cell at (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) + ")");
                break;
            }
        }
    }
    // The wand lays type f - 1 on a slot of fish type f without a test.
    for (int f = 1; f <= F; ++f) {
        // A null result, meaning the type does not exist, fails as well.
        const StoneType* s = T.stone(f - 1);
        if (!s || s->cells.size() != 1 || s->cells[0].fishType != f)
            err("stone type " + std::to_string(f - 1) + " must be a single cell of fish type " + std::to_string(f) + " (the wand lays it)");
    }
    info.usable = report.errors.size() == errorsBefore;
    return info;
}

// ---- boards ----

// Checks the slots against the screen-independent data rules: 2-px uniqueness per fish type
// and 10-px distance between centres.
void checkSpacing(const std::vector<Spot>& spots, LevelResult& r) {
    // Buckets the slot centres on a 16 px grid and compares each slot only with slots up to two
    // buckets away in each direction. Any two centres less than 16 px apart on an axis lie at most
    // one bucket apart on that axis, so no pair closer than the 10 px tested is missed.
    std::unordered_map<int64_t, std::vector<int>> grid;
    // bx fills the high 32 bits and by, taken as unsigned, fills the low 32, so different bucket
    // pairs give different keys.
    auto key = [](int bx, int by) { return (int64_t(bx) << 32) ^ int64_t(uint32_t(by)); };
    // Floors toward minus infinity, so buckets do not straddle zero: 0..15 → 0, -1..-16 → -1, -17
    // → -2.
    auto bucket = [](int v) { return v >= 0 ? v / 16 : -((-v + 15) / 16); };
    std::vector<double> cx(spots.size()), cy(spots.size());
    for (size_t i = 0; i < spots.size(); ++i) {
        cx[i] = spots[i].x + spots[i].width / 2.0;
        cy[i] = spots[i].y + spots[i].height / 2.0;
        grid[key(bucket(int(cx[i])), bucket(int(cy[i])))].push_back(int(i));
    }
    int twins = 0, close = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
        int bx = bucket(int(cx[i])), by = bucket(int(cy[i]));
        for (int ax = bx - 2; ax <= bx + 2; ++ax)
            for (int ay = by - 2; ay <= by + 2; ++ay) {
                auto it = grid.find(key(ax, ay));
                if (it == grid.end()) continue;
                for (int j : it->second) {
                    // Only later slots are compared, so each pair is counted once.
                    if (j <= int(i)) continue;
                    const Spot& a = spots[i];
                    const Spot& b = spots[size_t(j)];
                    // Twins are slots of one fish type whose top-left corners differ by less than
                    // 2 px on both axes.
                    if (a.fishType == b.fishType && std::abs(a.x - b.x) < 2 && std::abs(a.y - b.y) < 2) ++twins;
                    double d2 = (cx[i] - cx[size_t(j)]) * (cx[i] - cx[size_t(j)]) + (cy[i] - cy[size_t(j)]) * (cy[i] - cy[size_t(j)]);
                    // A squared distance below 100 means the centres are less than 10 px apart.
                    if (d2 < 100.0) ++close;
                }
            }
    }
    if (twins) r.errors.push_back(std::to_string(twins) + " pairs of slots of one fish type lie within 2 px (one stone fills both)");
    if (close) r.errors.push_back(std::to_string(close) + " pairs of slot centres lie closer than 10 px (taking a stone back frees the wrong one)");
}

// Exact cover of the slots by placements, always covering the first empty slot in scan order.
class CoverSearch {
public:
    // Slot indices are sorted by x, then y, then index; go() always covers the first empty slot in
    // this order, so the board fills from the left.
    CoverSearch(int slotCount, const std::vector<Spot>& spots) : n(slotCount), filled(size_t(slotCount), 0), containing(size_t(slotCount)) {
        order.resize(size_t(n));
        for (int i = 0; i < n; ++i) order[size_t(i)] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const Spot& p = spots[size_t(a)];
            const Spot& q = spots[size_t(b)];
            if (p.x != q.x) return p.x < q.x;
            if (p.y != q.y) return p.y < q.y;
            return a < b;
        });
    }
    // The placement's id is its position in `placements`; each slot it covers records that id in
    // `containing`.
    void add(std::vector<int> cells, int cls) {
        int id = int(placements.size());
        placements.push_back(std::move(cells));
        classOf.push_back(cls);
        for (int c : placements.back()) containing[size_t(c)].push_back(id);
    }
    // Larger stones first, then in the order they were added; and for every slot the slots
    // that share a placement with it (checked ahead after each step).
    void prepare() {
        // Must run after the last add() and before solve(). The stable sort keeps the order of
        // addition among placements of equal size.
        for (auto& list : containing)
            std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return placements[size_t(a)].size() > placements[size_t(b)].size(); });
        near.assign(size_t(n), {});
        // stamp[d] == c marks d as already listed for slot c, so each neighbour appears once in
        // near[c].
        std::vector<int> stamp(size_t(n), -1);
        for (int c = 0; c < n; ++c)
            for (int p : containing[size_t(c)])
                for (int d : placements[size_t(p)])
                    if (d != c && stamp[size_t(d)] != c) {
                        stamp[size_t(d)] = c;
                        near[size_t(c)].push_back(d);
                    }
        seen.assign(size_t(n), 0);
    }
    // `limits`: per class the stones available (null: any number). Returns true when a cover
    // was found; `chosen` then lists the placements used.
    bool solve(const std::vector<int>* limits, long long budget, long long& nodes, bool& capped, std::vector<int>& chosen) {
        // Every call starts from an empty board and a fresh copy of the limits. `nodes`
        // accumulates and `capped` only turns true, so both carry over from earlier calls.
        // `chosen` is copied from the stack whatever the outcome.
        std::fill(filled.begin(), filled.end(), 0);
        left = limits ? *limits : std::vector<int>();
        useLimits = limits != nullptr;
        this->budget = budget;
        spent = 0;
        hitBudget = false;
        stack.clear();
        bool ok = go(0);
        nodes += spent;
        capped = capped || hitBudget;
        chosen = stack;
        return ok;
    }
    const std::vector<int>& cellsOf(int placement) const { return placements[size_t(placement)]; }
    int classOfPlacement(int placement) const { return classOf[size_t(placement)]; }
    int slotsCoveredByNone() const {
        int k = 0;
        for (const auto& l : containing) k += l.empty() ? 1 : 0;
        return k;
    }

private:
    // Skips the slots already filled. Each visit past that counts one node against the budget,
    // then tries, in the prepared order, every placement containing the first empty slot whose
    // class still has stones left and whose slots are all empty.
    bool go(size_t pos) {
        while (pos < order.size() && filled[size_t(order[pos])]) ++pos;
        if (pos == order.size()) return true;
        if (++spent > budget) {
            hitBudget = true;
            return false;
        }
        int e = order[pos];
        for (int p : containing[size_t(e)]) {
            if (useLimits && left[size_t(classOf[size_t(p)])] <= 0) continue;
            bool free = true;
            for (int c : placements[size_t(p)])
                if (filled[size_t(c)]) {
                    free = false;
                    break;
                }
            if (!free) continue;
            for (int c : placements[size_t(p)]) filled[size_t(c)] = 1;
            if (useLimits) --left[size_t(classOf[size_t(p)])];
            stack.push_back(p);
            // Recursing from pos + 1 is correct because order[pos] has just been filled; the
            // look-ahead drops the branch as soon as a nearby empty slot can no longer be covered.
            if (neighboursCoverable(p) && go(pos + 1)) return true;
            // An exhausted budget unwinds at once without undoing the marks; solve() resets
            // everything on its next call.
            if (hitBudget) return false;
            stack.pop_back();
            if (useLimits) ++left[size_t(classOf[size_t(p)])];
            for (int c : placements[size_t(p)]) filled[size_t(c)] = 0;
        }
        return false;
    }

    // True when some placement can still take slot c.
    bool coverable(int c) const {
        for (int q : containing[size_t(c)]) {
            if (useLimits && left[size_t(classOf[size_t(q)])] <= 0) continue;
            bool free = true;
            for (int d : placements[size_t(q)])
                if (filled[size_t(d)]) {
                    free = false;
                    break;
                }
            if (free) return true;
        }
        return false;
    }
    // Looks ahead after placing p: every empty slot near it can still be covered.
    bool neighboursCoverable(int p) {
        // A new round number invalidates every older mark in `seen` without clearing it, so each
        // nearby slot is tested at most once per call.
        ++round;
        for (int c : placements[size_t(p)])
            for (int d : near[size_t(c)]) {
                if (filled[size_t(d)] || seen[size_t(d)] == round) continue;
                seen[size_t(d)] = round;
                if (!coverable(d)) return false;
            }
        return true;
    }

    int n;
    // Per slot, the other slots that share some placement with it; these are the slots the
    // look-ahead examines.
    std::vector<std::vector<int>> near;
    // Per slot, the round in which neighboursCoverable last tested it.
    std::vector<int> seen;
    int round = 0;
    std::vector<int> order;
    // Per slot, 1 while a placement on the current search path covers it.
    std::vector<char> filled;
    // Per placement, the slot indices it covers.
    std::vector<std::vector<int>> placements;
    // Per placement, the class whose stone count it uses up.
    std::vector<int> classOf;
    // Per slot, the placements that cover it, largest first after prepare().
    std::vector<std::vector<int>> containing;
    // The stones still available per class during a solve with limits.
    std::vector<int> left;
    bool useLimits = false;
    // `budget` is the most nodes one solve may visit; `spent` counts those visited so far.
    long long budget = 0, spent = 0;
    bool hitBudget = false;
    std::vector<int> stack;
};

// Adds every placement of the given types onto `search`: each type with its first cell on
// each matching slot, tested with the game's rule (exact snap, every cell on an empty slot of
// its fish type). `classOf` maps a type to its counting class; `sameGroup` keeps only
// placements inside one group.
void addPlacements(CoverSearch& search, const Placement& rule, const LandTables& T, const std::vector<int>& types,
                   const std::vector<int>& classOf, const std::vector<int>& groupOfSpot, int snap) {
    // Each stone is put with its first cell exactly on each slot of that cell's fish type.
    // Example: a slot at (100, 60) and a first cell at dx 12, dy 0 place the stone at (88, 60). A
    // placement is kept only when it passes all three tests that follow.
    for (int t : types) {
        const StoneType* s = T.stone(t);
        if (!s || s->cells.empty()) continue;
        for (int a = 0; a < rule.size(); ++a) {
            const Spot& anchor = rule.spots()[size_t(a)];
            if (anchor.fishType != s->cells[0].fishType) continue;
            int sx = anchor.x - s->cells[0].dx, sy = anchor.y - s->cells[0].dy;
            geometry::Fit fit = rule.fitsAt(*s, sx, sy, snap);
            // The snap must choose this very slot as the anchor; a closer slot would move the
            // stone elsewhere.
            if (fit.anchor != a) continue;
            std::vector<int> cells = rule.cellsUnder(*s, sx, sy);
            // Every cell of the stone must lie on a slot.
            if (cells.size() != s->cells.size()) continue;
            bool oneGroup = true;
            // Every slot must belong to the anchor's group.
            for (int c : cells) oneGroup = oneGroup && groupOfSpot[size_t(c)] == groupOfSpot[size_t(a)];
            if (!oneGroup) continue;
            search.add(cells, classOf[size_t(t)]);
        }
    }
}

// Widens every recipe type to its full rotation cycle, because a dealt stone can be laid in any
// rotation; the set removes duplicates and sorts the types. A type without a closed cycle is
// reported and left out.
std::vector<int> closureOf(const LandInfo& L, const std::vector<geometry::BagEntry>& recipe, std::vector<std::string>& errors) {
    std::set<int> types;
    for (const geometry::BagEntry& e : recipe) {
        std::vector<int> cycle = L.tables.rotationCycle(e.type);
        if (cycle.empty()) {
            errors.push_back("bag recipe names stone type " + std::to_string(e.type) + ", which has no closed rotation cycle");
            continue;
        }
        types.insert(cycle.begin(), cycle.end());
    }
    return std::vector<int>(types.begin(), types.end());
}

// Slot spots of a level from its fish numbers.
bool buildSpots(const LandInfo& L, const std::vector<int>& fishes, int offX, int offY, std::vector<Spot>& spots, LevelResult& r) {
    // A bad slot still pushes an empty Spot, so spot indices stay aligned with `fishes` and the
    // group list. A fish type of 0 from the table counts as bad.
    int bad = 0;
    for (int f : fishes) {
        // Where the game puts the slot's sprite.
        int x = 0, y = 0, t = L.tables.fishTypeOf(f);
        if (t == 0 || !L.tables.slotPosition(f, offX, offY, x, y)) {
            ++bad;
            spots.push_back(Spot{});
            continue;
        }
        Spot s;
        s.x = x;
        s.y = y;
        s.fishType = t;
        // A slot's size is the size of its fish type's cell image.
        s.width = L.cellW[size_t(t)];
        s.height = L.cellH[size_t(t)];
        spots.push_back(s);
    }
    if (bad) r.errors.push_back(std::to_string(bad) + " slots name cells outside the land's table");
    return bad == 0;
}

std::string fmtBox(const Spot& s) {
    return "(" + std::to_string(s.x) + ", " + std::to_string(s.y) + ") " + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Strategery's pace: each group starts far enough right of the loss line (the first) or of
// the start of the group before it (the others) for the scrolling its stones cause, with the
// margin for discards and imperfect play (strategery_rules::paceRoom); and no group needs
// more room than the screen shows right of the loss line.
void checkPace(const std::vector<Spot>& spots, const std::vector<int>& groupOf, double cellsPerStone, int level, const Params& P,
               LevelResult& r) {
    // The group's leftmost slot x and its number of cells.
    struct Group {
        int left = INT_MAX;
        int cells = 0;
    };
    // Keyed by group id; the groups are then ordered by their left edge.
    std::map<int, Group> groups;
    for (size_t i = 0; i < spots.size(); ++i) {
        Group& g = groups[groupOf[i]];
        g.left = std::min(g.left, spots[i].x);
        ++g.cells;
    }
    std::vector<Group> order;
    for (const auto& [id, g] : groups) order.push_back(g);
    // The stable sort keeps group-id order between groups that start at the same x.
    std::stable_sort(order.begin(), order.end(), [](const Group& a, const Group& b) { return a.left < b.left; });
    r.paced = true;
    for (size_t k = 0; k < order.size(); ++k) {
        // The first group's pitch is measured from the loss line, each later group's from the left
        // edge of the group before it.
        int from = k == 0 ? P.lossLineX : order[k - 1].left;
        int pitch = order[k].left - from;
        double need = strategery_rules::paceRoom(level, order[k].cells, cellsPerStone);
        double room = pitch - need;
        // Keeps the smallest room and its 1-based position in left-to-right order, which is not
        // its group id.
        if (k == 0 || room < r.paceRoom) {
            r.paceRoom = room;
            r.paceGroup = int(k) + 1;
        }
        // Example: with the loss line at 160 and the right edge at 780, any group that needs more
        // than 620 px fails.
        if (need > P.rightEdgeX - P.lossLineX)
            r.errors.push_back("group " + std::to_string(k + 1) + " needs " + std::to_string(int(std::ceil(need))) + " px of room, more than the " +
                               std::to_string(P.rightEdgeX - P.lossLineX) + " px the screen shows right of the loss line");
        if (room < 0) {
            char buf[256];
            std::snprintf(buf, sizeof buf,
                          "group %zu starts %d px from %s; its %d cells take ~%.1f stones of %.2f cells that scroll %d px each: %.0f px "
                          "with the pace margin (short by %.0f px)",
                          k + 1, pitch, k == 0 ? "the loss line" : "the start of the group before it", order[k].cells,
                          order[k].cells / cellsPerStone, cellsPerStone, strategery_rules::debtPerStone(level), need, -room);
            r.errors.push_back(buf);
        }
    }
}

// ---- cells against the picture ----

// The screen under the board: a picture drawn at a place, the rest black.
struct Backdrop {
    // The pictures in drawing order, with their top-left positions at the same index in `at`.
    std::vector<const Picture*> pictures;
    std::vector<std::pair<int, int>> at;
    // The colour on screen at (x, y): the last picture there wins (each is opaque).
    uint32_t pixel(int x, int y) const {
        // Searches from the last picture drawn, so later pictures cover earlier ones; a point
        // under no picture is opaque black.
        for (size_t i = pictures.size(); i-- > 0;) {
            const Picture& p = *pictures[i];
            const int px = x - at[i].first, py = y - at[i].second;
            if (px >= 0 && py >= 0 && px < p.width && py < p.height) return p.pixels[size_t(py) * size_t(p.width) + size_t(px)];
        }
        return 0xFF000000u;
    }
};

// Linearises each sRGB channel and weights it as the WCAG relative luminance does.
double luminanceOf(double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// How an empty cell stands out when drawn with its top-left at (x, y) over the backdrop (source
// over, as the game draws it): the WCAG contrast ratio between its outline and the picture as it
// shows inside the cell. The outline is the ring along the cell's edge (half-pixel steps of
// depth, up to 4.5 px) that differs most from the inside (depth 6 px and more), each taken as
// the mean luminance of its pixels on screen.
double cellContrast(const CellLook& cell, const Backdrop& under, int x, int y) {
    const Picture& p = cell.pic;
    // Nine rings of half a pixel each cover the outline depths 0 to 4.5.
    const int rings = 9;
    double ringSum[rings] = {}, inSum = 0;
    int ringCount[rings] = {}, inCount = 0;
    for (int py = 0; py < p.height; ++py)
        for (int px = 0; px < p.width; ++px) {
            const float d = cell.depth[size_t(py) * size_t(p.width) + size_t(px)];
            const uint32_t c = p.pixels[size_t(py) * size_t(p.width) + size_t(px)];
            // Nearly transparent pixels are not part of the cell, and depths 4.5..6 separate the
            // outline from the inside, so they count for neither.
            if (int(c >> 24) < kInsideAlpha || (d >= 4.5f && d < 6.f)) continue;
            const uint32_t b = under.pixel(x + px, y + py);
            const double a = double(c >> 24) / 255.0;
            // Source-over blend of one channel: with a = 0.5, a cell value of 200 over a backdrop
            // value of 0 gives 100 / 255.
            auto ch = [&](int shift) { return (a * double((c >> shift) & 255) + (1 - a) * double((b >> shift) & 255)) / 255.0; };
            const double l = luminanceOf(ch(16), ch(8), ch(0));
            if (d >= 6.f) {
                inSum += l;
                ++inCount;
            } else {
                // A pixel's ring is floor(2 × depth): depth 1.5 goes to ring 3.
                const int ring = std::min(rings - 1, int(d * 2));
                ringSum[ring] += l;
                ++ringCount[ring];
            }
        }
    // A cell too small to have any inside pixel scores 1.0, the lowest possible ratio.
    if (inCount == 0) return 1.0;
    const double inside = inSum / inCount;
    double best = 1.0;
    for (int i = 0; i < rings; ++i) {
        if (ringCount[i] == 0) continue;
        const double l = ringSum[i] / ringCount[i];
        // The WCAG ratio (lighter + 0.05) / (darker + 0.05) is always at least 1: a ring at 0.5
        // against an inside at 0.05 gives 0.55 / 0.10 = 5.5.
        best = std::max(best, (std::max(l, inside) + 0.05) / (std::min(l, inside) + 0.05));
    }
    return best;
}

// The weakest contrast of the board's cells over the backdrop; in Strategery each row of cells
// is measured at every 40 px of the screen it crosses while it scrolls.
void checkContrast(const LandInfo& L, const std::vector<Spot>& spots, const Backdrop& under, bool scrolling, const Params& P,
                   LevelResult& r) {
    // 1e9 stays only when no cell could be measured.
    double worst = 1e9;
    Spot at;
    std::set<std::pair<int, int>> rows;  // (fish type, y)
    for (const Spot& s : spots) {
        if (s.fishType < 1 || s.fishType >= int(L.cellLooks.size()) || !L.cellLooks[size_t(s.fishType)].pic.ok) continue;
        const CellLook& look = L.cellLooks[size_t(s.fishType)];
        if (scrolling) {
            // While scrolling, every cell of one fish type in one row sees the same backdrop, so
            // each (fish type, y) is measured once.
            if (!rows.insert({s.fishType, s.y}).second) continue;
            for (int x = P.lossLineX; x + s.width <= P.rightEdgeX; x += 40) {
                const double c = cellContrast(look, under, x, s.y);
                if (c < worst) {
                    worst = c;
                    // The reported spot is moved to the screen x where the weakest contrast was
                    // found.
                    at = s;
                    at.x = x;
                }
            }
        } else {
            const double c = cellContrast(look, under, s.x, s.y);
            if (c < worst) {
                worst = c;
                at = s;
            }
        }
    }
    // When nothing was measured, r.contrast keeps its default and the report prints "-".
    if (worst == 1e9) return;
    r.contrast = worst;
    if (worst < kMinimumCellContrast) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", worst);
        r.errors.push_back(std::string("an empty cell's outline stands out from the picture by ") + text + ":1 only (at least " +
                           std::to_string(int(kMinimumCellContrast)) + ":1 wanted), at " + fmtBox(at));
    }
}

// Runs its stages in order and returns as soon as one adds errors, so each later stage sees a
// sound board: the item and its land, slots and screen bounds, contrast, the bag's closure and
// lone cells, pace, an unbounded cover, then covers limited to a number of bags, and finally the
// difficulty.
LevelResult checkFormation(const ItemSource& items, const Params& P, const LandInfo* lands, const geometry::LevelOffsets& lo, int mode,
                           int level, const Options& opt) {
    LevelResult r;
    r.mode = mode;
    r.level = level;
    r.land = geometry::landOfLevel(mode, level);
    std::string name = kFormationPrefix[mode] + std::to_string(level);
    const std::vector<uint8_t>* text = items.find(name);
    if (!text) {
        r.errors.push_back("item \"" + name + "\" is missing");
        return r;
    }
    // The background picture.
    int pic = geometry::backgroundPicture(mode, level);
    // Revealer levels use "iMosaic" pictures, the other modes "iAction" pictures.
    std::string picName = (mode == geometry::kRevealer ? "iMosaic" : "iAction") + std::to_string(pic);
    Picture bg = decodePicture(items, picName);
    if (!bg.ok) r.errors.push_back("background \"" + picName + "\" is missing or does not decode");
    // r.land is 1-based.
    const LandInfo& L = lands[r.land - 1];
    if (!L.usable) {
        r.errors.push_back("its land's tables are broken");
        return r;
    }
    std::vector<geometry::FormationSlot> slots = geometry::readFormation(text->data(), text->size(), geometry::formationGroupLimit(mode));
    r.slots = int(slots.size());
    if (slots.empty()) {
        r.errors.push_back("no slots (an empty board counts as complete at once)");
        return r;
    }
    std::vector<int> fishes, groupOf;
    for (const auto& s : slots) {
        fishes.push_back(s.fish);
        groupOf.push_back(s.group);
        // The group count is the highest group id plus one.
        r.groups = std::max(r.groups, s.group + 1);
    }
    if (mode == geometry::kStrategery && r.groups > 8)
        r.errors.push_back(std::to_string(r.groups) + " groups; groups from 8 on are never cleared");
    std::vector<Spot> spots;
    // Slot positions are the level's offset plus the board origin.
    int offX = lo.x[mode][level] + P.originX, offY = lo.y[mode][level] + P.originY;
    if (!buildSpots(L, fishes, offX, offY, spots, r)) return r;
    checkSpacing(spots, r);
    // On screen: above the queue band; Strategery boards start right of the loss line.
    int off = 0, danger = 0;
    Spot firstOff;
    for (const Spot& s : spots) {
        bool inBand = s.y >= P.boardTop && s.y + s.height <= P.boardBottom;
        // A Strategery cell only has to reach past the loss line, since the board scrolls in from
        // the right; in the other modes a cell must lie within x 0..800.
        bool inWidth = mode == geometry::kStrategery ? s.x + s.width > P.lossLineX : s.x >= 0 && s.x + s.width <= 800;
        if (!inBand || !inWidth) {
            if (off++ == 0) firstOff = s;
        }
        // Danger means the cell's right edge lies within 120 px past the loss line.
        if (mode == geometry::kStrategery && s.x + s.width <= P.lossLineX + 120) ++danger;
    }
    if (off) r.errors.push_back(std::to_string(off) + " cells lie outside the board area, e.g. " + fmtBox(firstOff));
    if (danger) r.warnings.push_back(std::to_string(danger) + " cells start inside the loss line's danger zone");
    // Revealer draws its picture at the background position, and it must lie under every cell.
    if (mode == geometry::kRevealer && bg.ok) {
        int uncovered = 0;
        for (const Spot& s : spots)
            if (s.x < P.backgroundX || s.y < P.backgroundY || s.x + s.width > P.backgroundX + bg.width || s.y + s.height > P.backgroundY + bg.height)
                ++uncovered;
        if (uncovered) r.errors.push_back("\"" + picName + "\" does not cover " + std::to_string(uncovered) + " cells");
    }
    // Spacing and bounds errors also stop the check here.
    if (!r.errors.empty()) return r;
    if (bg.ok) {
        Backdrop under;
        under.pictures.push_back(&bg);
        under.at.push_back({P.backgroundX, P.backgroundY});
        // Only Strategery boards scroll, so only they are measured along the screen.
        checkContrast(L, spots, under, mode == geometry::kStrategery, P, r);
    }

    // Solvability: the stones of the bag (any rotation) cover the board exactly, each group
    // on its own.
    std::vector<geometry::BagEntry> recipe = geometry::bagRecipe(r.land, level);
    std::vector<int> types = closureOf(L, recipe, r.errors);
    if (!r.errors.empty()) return r;
    // Lone cells: a cell whose neighbours are all filled takes only a one-cell stone of its
    // shape. Whatever order the stones are laid in, every cell of the board can end up so; the
    // bag must deal a one-cell stone of every shape the board has, or such a cell waits for a
    // wand.
    std::set<int> singles;
    // The fish types of the one-cell stones among the types the bag can deal.
    for (int t : types)
        if (const StoneType* s = L.tables.stone(t); s && s->cells.size() == 1) singles.insert(s->cells[0].fishType);
    std::map<int, int> lone;
    for (const Spot& s : spots)
        if (!singles.count(s.fishType)) ++lone[s.fishType];
    r.loneProof = lone.empty();
    for (const auto& [fish, count] : lone)
        r.errors.push_back(std::to_string(count) + " cells of shape \"" + L.tables.cellImageName(fish) +
                           "\" can be left alone, and the bag deals no one-cell stone of that shape");
    if (!r.errors.empty()) return r;
    // The bag's stones: per rotation class, and the mean cells per dealt stone.
    std::vector<int> classOf(L.cycleOf.begin(), L.cycleOf.end());
    for (int& c : classOf) c = std::max(c, 0);
    std::vector<int> perBag(size_t(L.tables.stoneTypeCount()), 0);
    int bagCells = 0, bagStones = 0;
    for (const geometry::BagEntry& e : recipe) {
        // perBag counts stones per rotation class for one bag. Example: 3 stones of a two-cell
        // type and 2 of a one-cell type give bagCells 8, bagStones 5 and meanDealt 1.6.
        perBag[size_t(classOf[size_t(e.type)])] += e.count;
        bagCells += e.count * int(L.tables.stone(e.type)->cells.size());
        bagStones += e.count;
    }
    double meanDealt = bagStones ? double(bagCells) / bagStones : 1.0;
    if (mode == geometry::kStrategery) checkPace(spots, groupOf, meanDealt, level, P, r);
    // The slots all stay empty here; the rule only tests where stones fit.
    Placement rule(spots);
    CoverSearch search(r.slots, spots);
    addPlacements(search, rule, L.tables, types, classOf, groupOf, P.snap);
    search.prepare();
    // A slot that no placement reaches makes any cover impossible, so the search is skipped.
    int bare = search.slotsCoveredByNone();
    if (bare) {
        r.errors.push_back(std::to_string(bare) + " slots can be covered by no stone of the bag");
        return r;
    }
    std::vector<int> chosen;
    bool capped = false;
    // First a cover with unlimited stones of each class, which proves the board can be covered at
    // all.
    if (!search.solve(nullptr, opt.coverBudget, r.nodes, capped, chosen)) {
        r.capped = capped;
        r.errors.push_back(capped ? "the cover search gave up after " + std::to_string(opt.coverBudget) + " nodes"
                                  : "the board cannot be covered by the stones of the bag");
        return r;
    }
    r.stones = int(chosen.size());
    // Bag-bounded cover: at most B bags' worth of each rotation class.
    int first = std::max(1, (r.slots + bagCells - 1) / std::max(1, bagCells));
    for (int B = first; B < first + 8 && r.bags == 0; ++B) {
        std::vector<int> limits(perBag.size());
        for (size_t i = 0; i < limits.size(); ++i) limits[i] = perBag[i] * B;
        bool boundedCap = false;
        if (search.solve(&limits, opt.boundedBudget, r.nodes, boundedCap, chosen)) {
            r.bags = B;
            r.stones = int(chosen.size());
        }
    }
    // Taken from the last cover found, which is the bounded one when there is one.
    r.meanCells = r.stones ? double(r.slots) / r.stones : 0;
    // Difficulty: the stones the bag must deal to fill the board, weighted by how fast they
    // come (Traditional, Revealer) or how far each laid stone scrolls the board (Strategery).
    double dealt = r.slots / meanDealt;
    if (mode == geometry::kStrategery) {
        // Example: level 12 gives 1 + 2 + 10 = 13, so dealt × 1.3; level 1 gives 10, so dealt ×
        // 1.0.
        int debt = (level - 1) % 5 + 2 * ((level - 1) / 10) + 10;
        r.difficulty = dealt * debt / 10.0;
    } else {
        // Example: level 10 gives dealt × 115 / 95, about 1.21.
        r.difficulty = dealt * 115.0 / (115 - 2 * level);
    }
    if (r.bags == 0) r.warnings.push_back("no cover within " + std::to_string(first + 7) + " bags was found in the node budget");
    return r;
}

// Checks the puzzle's covers, counts and records, then places its slots and checks spacing,
// bounds, contrast over the shown covers and tray widths. It then lays every record where its hint
// stands, expecting each to fill its own slots, and finally solves the board again from the tray's
// stones alone. Each stage returns once errors exist.
LevelResult checkPuzzle(const ItemSource& items, const Params& P, const LandInfo* lands, const geometry::LevelOffsets& lo, int level,
                        const Options& opt) {
    LevelResult r;
    r.mode = geometry::kEnigma;
    r.level = level;
    std::string name = "Puzzle" + std::to_string(level);
    const std::vector<uint8_t>* text = items.find(name);
    if (!text) {
        r.errors.push_back("item \"" + name + "\" is missing");
        return r;
    }
    geometry::Puzzle pz = geometry::readPuzzle(text->data(), text->size());
    r.land = pz.land;
    // The land is checked before it is used to index `lands`.
    if (pz.land < 1 || pz.land > 3) {
        r.errors.push_back("land " + std::to_string(pz.land) + " is not 1..3");
        return r;
    }
    std::set<std::string> words;
    for (int i = 0; i < geometry::kCoverCount; ++i) {
        const std::string& w = pz.covers[i].word;
        if (w.empty()) {
            r.errors.push_back("cover " + std::to_string(i) + " has no name");
            continue;
        }
        if (!words.insert(w).second) r.errors.push_back("cover name \"" + w + "\" repeats");
        if (!decodePicture(items, w).ok) r.errors.push_back("cover picture \"" + w + "\" is missing or does not decode");
    }
    r.slots = int(pz.fishes.size());
    r.groups = 1;
    r.stones = int(pz.records.size());
    r.trayTypes = int(pz.trayTypes.size());
    if (pz.droppedSlots) r.errors.push_back(std::to_string(pz.droppedSlots) + " slot numbers past the limit of 2000");
    if (pz.droppedRecords) r.errors.push_back(std::to_string(pz.droppedRecords) + " solution records beyond the limits (types 0..99, 20 tray types)");
    if (pz.fishes.empty()) r.errors.push_back("no slots");
    if (pz.records.empty()) r.errors.push_back("no solution records (the tray needs at least one type)");
    const LandInfo& L = lands[pz.land - 1];
    if (!L.usable) {
        r.errors.push_back("its land's tables are broken");
        return r;
    }
    if (!r.errors.empty()) return r;
    int N = L.tables.stoneTypeCount();
    for (size_t k = 0; k < pz.records.size(); ++k) {
        const geometry::PuzzleRecord& rec = pz.records[k];
        // Both types must be in range before rotationCycle is asked about them.
        if (rec.trayType >= N || rec.shownType >= N) {
            r.errors.push_back("record " + std::to_string(k + 1) + " names a stone type the land does not have");
            continue;
        }
        std::vector<int> cycle = L.tables.rotationCycle(rec.trayType);
        if (std::find(cycle.begin(), cycle.end(), rec.shownType) == cycle.end())
            r.errors.push_back("record " + std::to_string(k + 1) + ": type " + std::to_string(rec.shownType) + " is not a rotation of tray type " +
                               std::to_string(rec.trayType));
    }
    if (!r.errors.empty()) return r;
    std::vector<Spot> spots;
    // A puzzle adds its own offset to the level offset and the board origin.
    int offX = lo.x[1][level] + pz.offsetX + P.originX, offY = lo.y[1][level] + pz.offsetY + P.originY;
    if (!buildSpots(L, pz.fishes, offX, offY, spots, r)) return r;
    checkSpacing(spots, r);
    int off = 0;
    Spot firstOff;
    for (const Spot& s : spots)
        if (s.x < 0 || s.x + s.width > 800 || s.y < P.boardTop || s.y + s.height > P.boardBottom)
            if (off++ == 0) firstOff = s;
    if (off) r.errors.push_back(std::to_string(off) + " cells lie outside the board area (a drop below y 410 returns the stone), e.g. " + fmtBox(firstOff));
    // The cells over the cover picture and the veils still shown at the start.
    {
        std::vector<Picture> shown;
        std::vector<std::pair<int, int>> at;
        // Covers 1..hidden are left out at the start and cover 0 is always drawn: level 8 leaves
        // out cover 1, level 6 leaves out covers 1..5, and level 7 shows them all.
        const int hidden = (level - 1) % 6;
        for (int i = 0; i < geometry::kCoverCount; ++i) {
            if (i >= 1 && i <= hidden) continue;
            Picture pic = decodePicture(items, pz.covers[i].word);
            if (!pic.ok) continue;
            shown.push_back(std::move(pic));
            at.push_back({P.originX + pz.covers[i].x, P.originY + pz.covers[i].y});
        }
        // The pointers into `shown` are taken only after its last push_back, so no reallocation
        // can move the pictures they point to.
        Backdrop under;
        for (size_t i = 0; i < shown.size(); ++i) {
            under.pictures.push_back(&shown[i]);
            under.at.push_back(at[i]);
        }
        checkContrast(L, spots, under, false, P, r);
    }
    // The tray: n entries of width 770 / n.
    int trayWidth = 770 / int(pz.trayTypes.size());
    for (int t : pz.trayTypes) {
        Picture img = decodePicture(items, L.tables.identity(t));
        if (img.ok && img.width > trayWidth)
            r.warnings.push_back("tray stone " + std::to_string(t) + " is " + std::to_string(img.width) + " px wide, its tray place " +
                                 std::to_string(trayWidth));
    }
    if (!r.errors.empty()) return r;
    // The solution: each record laid where its hint stands fills its own slots.
    Placement rule(spots);
    int offHint = 0;
    for (size_t k = 0; k < pz.records.size(); ++k) {
        const geometry::PuzzleRecord& rec = pz.records[k];
        const StoneType& s = *L.tables.stone(rec.shownType);
        // The stone goes at the record's point moved 5 px left and up, in board coordinates.
        int sx = int(lo.x[1][level] + P.originX + rec.x - 5.0), sy = int(lo.y[1][level] + P.originY + rec.y - 5.0);
        geometry::Fit fit = rule.fitsAt(s, sx, sy, P.snap);
        if (fit.anchor < 0) {
            r.errors.push_back("record " + std::to_string(k + 1) + " (type " + std::to_string(rec.shownType) + ") does not fit where its hint stands");
            continue;
        }
        // A nonzero distance means the stone reached its place only by snapping.
        if (fit.distance2 != 0) ++offHint;
        // Moves the stone exactly onto its anchor; fill() then marks the slots as taken, so
        // records later in the list cannot reuse them.
        Placement::align(s, rule.spots()[size_t(fit.anchor)], sx, sy);
        std::vector<int> filled = rule.fill(s, sx, sy);
        if (filled.size() != s.cells.size())
            r.errors.push_back("record " + std::to_string(k + 1) + " fills " + std::to_string(filled.size()) + " slots for " +
                               std::to_string(s.cells.size()) + " cells");
    }
    int empty = 0;
    for (const Spot& s : rule.spots()) empty += s.empty ? 1 : 0;
    if (empty) r.errors.push_back(std::to_string(empty) + " slots stay empty after every solution record is laid");
    if (offHint) r.warnings.push_back(std::to_string(offHint) + " hints stand off their place (the stone still snaps)");
    int cells = 0;
    for (const auto& rec : pz.records) cells += int(L.tables.stone(rec.shownType)->cells.size());
    r.meanCells = r.stones ? double(cells) / r.stones : 0;
    if (!r.errors.empty()) return r;
    // Solve from the tray alone: the tray types' stones in any rotation, as many as the records.
    std::vector<int> counts(size_t(N), 0), types;
    // Per tray type, how many records use it; this limits how many stones of that class the search
    // may lay.
    for (const auto& rec : pz.records) ++counts[size_t(rec.trayType)];
    std::vector<int> classOf(size_t(N), 0);
    // Every rotation of a tray type counts against that type's stock: tray type 4 with cycle {4,
    // 5} in 3 records allows 3 stones of types 4 and 5 together.
    for (int t : pz.trayTypes)
        for (int m : L.tables.rotationCycle(t)) {
            classOf[size_t(m)] = t;
            types.push_back(m);
        }
    std::vector<int> groupOf(spots.size(), 0);
    // A fresh Placement is needed because `rule` now has every slot filled by the records.
    Placement empty0(spots);
    CoverSearch search(r.slots, spots);
    addPlacements(search, empty0, L.tables, types, classOf, groupOf, P.snap);
    search.prepare();
    std::vector<int> chosen;
    bool capped = false;
    bool solved = search.solve(&counts, opt.puzzleBudget, r.nodes, capped, chosen);
    r.capped = capped;
    // Running out of budget is only a warning; a finished search that finds no cover is an error.
    if (!solved && !capped) r.errors.push_back("the tray's stones cannot fill the board (the search disagrees with the records)");
    if (capped) r.warnings.push_back("solving from the tray gave up after " + std::to_string(opt.puzzleBudget) + " nodes");
    // Example: 10 stones and 99 search nodes give 10 × (1 + 2) = 30.
    r.difficulty = r.stones * (1.0 + std::log10(1.0 + double(r.nodes)));
    return r;
}

}  // namespace

Report check(const ItemSource& items, const Options& opt) {
    Report report;
    readParams(items, report.params);
    const Params& P = report.params;
    // Without the parameters, every check below runs on the defaults.
    if (!P.fromDatfile) report.warnings.push_back("no \"datfile\" with 13 canvas parameters: the default layout is assumed");
    for (int mode = 0; mode < 4; ++mode) {
        int levels = mode == geometry::kEnigma ? geometry::kPuzzleLevels : geometry::kFormationLevels;
        // A limit of exactly the level count plus one covers every level; a larger one is an
        // error, a smaller one a warning.
        if (P.levelLimit[mode] > levels + 1)
            report.errors.push_back(std::string(kModeNames[mode]) + " level limit " + std::to_string(P.levelLimit[mode]) + " passes the " +
                                    std::to_string(levels) + " levels there are");
        else if (P.levelLimit[mode] < levels + 1)
            report.warnings.push_back(std::string(kModeNames[mode]) + " level limit " + std::to_string(P.levelLimit[mode]) + " leaves levels out");
    }
    LandInfo lands[3];
    // Every land is checked before any level, since the level checks read these results.
    for (int land = 1; land <= 3; ++land) lands[land - 1] = checkLand(items, land, report);
    geometry::LevelOffsets lo;
    const std::vector<uint8_t>* offsets = items.find("LevelOffsets");
    if (!offsets) {
        report.errors.push_back("item \"LevelOffsets\" is missing");
    } else {
        int pairs = geometry::readLevelOffsets(offsets->data(), offsets->size(), lo);
        if (pairs < 160) report.errors.push_back("\"LevelOffsets\" holds " + std::to_string(pairs) + " pairs, not 160");
    }
    // The Enigma tray's images.
    Picture back = decodePicture(items, "iPieceBack");
    if (!back.ok) report.errors.push_back("\"iPieceBack\" is missing or does not decode");
    else if (back.width > 38) report.warnings.push_back("\"iPieceBack\" is wider than 38 px: twenty trays would overlap");
    Picture digits = decodePicture(items, "inEnigmaNumbers");
    if (!digits.ok) report.errors.push_back("\"inEnigmaNumbers\" is missing or does not decode");
    else if (digits.width % 10 != 0) report.errors.push_back("\"inEnigmaNumbers\" is not ten cells wide");

    // A negative onlyMode or onlyLevel matches anything.
    auto wanted = [&](int mode, int level) {
        return (opt.onlyMode < 0 || opt.onlyMode == mode) && (opt.onlyLevel < 0 || opt.onlyLevel == level);
    };
    for (int mode : {geometry::kTraditional, geometry::kRevealer, geometry::kStrategery}) {
        // Only levels below the mode's limit are checked.
        int levels = std::min(geometry::kFormationLevels, P.levelLimit[mode] - 1);
        for (int level = 1; level <= levels; ++level)
            if (wanted(mode, level)) report.levels.push_back(checkFormation(items, P, lands, lo, mode, level, opt));
    }
    int puzzles = std::min(geometry::kPuzzleLevels, P.levelLimit[1] - 1);
    for (int level = 1; level <= puzzles; ++level)
        if (wanted(geometry::kEnigma, level)) report.levels.push_back(checkPuzzle(items, P, lands, lo, level, opt));
    return report;
}

// Prints the layout, one table row per level, the report-wide errors and warnings, each level's
// errors and warnings, and then a summary line.
void printReport(const Report& report, FILE* out) {
    const Params& P = report.params;
    std::fprintf(out, "layout: origin (%d, %d), snap %d, loss line %d, board band y %d..%d%s\n", P.originX, P.originY, P.snap, P.lossLineX,
                 P.boardTop, P.boardBottom, P.fromDatfile ? " (from datfile)" : " (defaults)");
    std::fprintf(out, "%-11s %5s %4s %5s %6s %6s %5s %5s %4s %9s %10s %9s %4s %8s  %s\n", "mode", "level", "land", "slots", "groups",
                 "stones", "cells", "tray", "bags", "nodes", "difficulty", "pace", "lone", "contrast", "result");
    long long totalNodes = 0;
    int totalSlots = 0, totalStones = 0;
    for (const LevelResult& r : report.levels) {
        totalNodes += r.nodes;
        totalSlots += r.slots;
        totalStones += r.stones;
        // The pace column: the smallest room of a group beyond its stones' scrolling, "@" its group.
        char pace[32] = "-";
        // Example: a smallest room of 12.3 px in the second group prints as "+12@2".
        if (r.paced) std::snprintf(pace, sizeof pace, "%+.0f@%d", r.paceRoom, r.paceGroup);
        // The lone column: "ok" when every cell left alone can be filled by a stone of the bag.
        // The contrast column: the weakest outline of an empty cell against the picture, ":1".
        char contrast[32] = "-";
        if (r.contrast > 0) std::snprintf(contrast, sizeof contrast, "%.2f", r.contrast);
        // Enigma rows (mode 1) show their tray types and "-" for bags and lone cells, and a "+"
        // follows the node count when a search ran out of budget. The strings from std::to_string
        // live until the end of this call, so their c_str() pointers stay valid.
        std::fprintf(out, "%-11s %5d %4d %5d %6d %6d %5.2f %5s %4s %9lld%s %10.1f %9s %4s %8s  %s\n", kModeNames[r.mode], r.level,
                     r.land, r.slots, r.groups, r.stones, r.meanCells, r.mode == 1 ? std::to_string(r.trayTypes).c_str() : "-",
                     r.mode == 1 ? "-" : std::to_string(r.bags).c_str(), r.nodes, r.capped ? "+" : " ", r.difficulty, pace,
                     r.mode == 1 ? "-" : r.loneProof ? "ok" : "NO", contrast, r.errors.empty() ? "ok" : "FAILED");
    }
    for (const std::string& e : report.errors) std::fprintf(out, "error: %s\n", e.c_str());
    for (const std::string& w : report.warnings) std::fprintf(out, "warning: %s\n", w.c_str());
    for (const LevelResult& r : report.levels) {
        for (const std::string& e : r.errors) std::fprintf(out, "error: %s %d: %s\n", kModeNames[r.mode], r.level, e.c_str());
        for (const std::string& w : r.warnings) std::fprintf(out, "warning: %s %d: %s\n", kModeNames[r.mode], r.level, w.c_str());
    }
    // The final PASS or FAIL follows Report::ok(), so warnings never fail it.
    std::fprintf(out, "%zu levels checked, %d failed; %d slots, %d stones; %lld search nodes in all; %s\n", report.levels.size(),
                 report.failedLevels(), totalSlots, totalStones, totalNodes, report.ok() ? "PASS" : "FAIL");
}

}  // namespace levelcheck
