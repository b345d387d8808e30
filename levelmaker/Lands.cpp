#include "levelmaker/Lands.h"

#include <algorithm>  // sort
#include <cstdlib>    // abort
#include <cstdio>     // fprintf
#include <map>        // points
#include <memory>     // unique_ptr
#include <set>        // used classes

namespace levelmaker {

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "level maker: %s: %s\n", what, detail.c_str());
    std::abort();
}

// ---- the three tilings ----

// Triangles 32 px wide and 28 px high. Vertex (u, v) is at pixel (32u + 16v, 28v); the
// rotation step turns a sixth of a full turn clockwise. Kind 0 points up, kind 1 down.
TilingDef triangleTiling() {
    TilingDef d{};
    d.toPixel[0][0] = 32; d.toPixel[0][1] = 16; d.toPixel[1][0] = 0; d.toPixel[1][1] = 28;
    d.rotate[0][0] = 0; d.rotate[0][1] = -1; d.rotate[1][0] = 1; d.rotate[1][1] = 1;
    d.prototypes = {{{1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}}};
    // Up: apex, bottom right, bottom left (repeated). Down: top left, top right, apex (repeated).
    d.corners = {{0, 1, 2, 2}, {0, 1, 2, 2}};
    d.topCorner = {1, 1};
    d.leftCorner = {3, 1};
    d.stems = {"FragTriUp", "FragTriDown"};
    return d;
}

// Squares of 26 px; a quarter turn clockwise per step.
TilingDef squareTiling() {
    TilingDef d{};
    d.toPixel[0][0] = 26; d.toPixel[0][1] = 0; d.toPixel[1][0] = 0; d.toPixel[1][1] = 26;
    d.rotate[0][0] = 0; d.rotate[0][1] = -1; d.rotate[1][0] = 1; d.rotate[1][1] = 0;
    d.prototypes = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    d.corners = {{0, 1, 2, 3}};
    d.topCorner = {1};
    d.leftCorner = {1};
    d.stems = {"FragSquare"};
    return d;
}

// Octagons 36 px across (corners cut by 11 px) with diamonds 22 px across in the gaps; lattice
// units are pixels, the periods 36 px. The quarter turn is about a diamond's centre (the origin).
TilingDef octagonTiling() {
    TilingDef d{};
    d.toPixel[0][0] = 1; d.toPixel[0][1] = 0; d.toPixel[1][0] = 0; d.toPixel[1][1] = 1;
    d.rotate[0][0] = 0; d.rotate[0][1] = -1; d.rotate[1][0] = 1; d.rotate[1][1] = 0;
    d.periodU = 36;
    d.periodV = 36;
    d.prototypes = {{{11, 0}, {25, 0}, {36, 11}, {36, 25}, {25, 36}, {11, 36}, {0, 25}, {0, 11}},
                    {{0, -11}, {11, 0}, {0, 11}, {-11, 0}}};
    // Octagon: every other vertex, starting with the left end of the top edge.
    d.corners = {{0, 2, 4, 6}, {0, 1, 2, 3}};
    d.topCorner = {1, 1};
    d.leftCorner = {4, 4};
    d.stems = {"FragOctagon", "FragDiamond"};
    return d;
}

// ---- shapes written as text ----
//
// Rows of characters; any character other than '.' and ' ' marks a cell.
//  squares:   (row r, column c) is the square (c, r).
//  triangles: (r, c) is the triangle whose box starts at x = 16 c in row r; it points up when
//             c - r is odd.
//  octagons:  odd rows and columns are octagons ((c - 1) / 2, (r - 1) / 2), even ones are the
//             diamonds at the top-left corner of octagon (c / 2, r / 2).
struct ShapeSpec {
    int recipeIndex;     // the type number this cycle must start at, or -1 (placed anywhere)
    const char* rows;    // rows separated by '/'; null: take an enumerated class
    int enumSize;        // with rows == null: the size and ordinal among the land's
    int enumOrdinal;     //   enumerated classes of that size
    bool twin = false;   // a second type of a shape listed before (a one-cell stone the bag
                         //   deals, when the wand's own type of that cell is not in the bag)
};

std::vector<CellKey> parseShape(int landNumber, const char* text) {
    std::vector<CellKey> cells;
    int r = 0, c = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '/') {
            ++r;
            c = 0;
            continue;
        }
        if (*p != '.' && *p != ' ') {
            CellKey k;
            if (landNumber == 2) {
                k = {0, c, r};
            } else if (landNumber == 1) {
                int up = ((c - r) % 2 + 2) % 2;
                k = {up ? 0 : 1, (c - r - up) / 2, r};
            } else {
                if (r % 2 == 1 && c % 2 == 1) k = {0, (c - 1) / 2, (r - 1) / 2};
                else if (r % 2 == 0 && c % 2 == 0) k = {1, c / 2, r / 2};
                else fail("shape cell on a wrong position", text);
            }
            cells.push_back(k);
        }
        ++c;
    }
    return cells;
}

// Land 1: triangles. Every polyiamond of up to five cells, the hexagon and two more of six.
const std::vector<ShapeSpec>& dragonShapes() {
    static const std::vector<ShapeSpec> s = {
        {2, "xx", 0, 0},                // diamond
        {5, "xxx", 0, 0},               // three in a row
        {11, ".x./xxx", 0, 0},          // big triangle
        {13, "xxxx", 0, 0},             // strip
        {14, nullptr, 4, 0},            // the other tetriamonds
        {30, nullptr, 4, 0},
        {20, nullptr, 5, 0},            // pentiamonds
        {22, nullptr, 5, 0},
        {35, nullptr, 5, 0},
        {38, nullptr, 5, 0},
        {41, nullptr, 5, 0},
        {44, nullptr, 5, 0},
        {46, ".xxx/.xxx", 0, 0},        // hexagon
        {52, "xxxx/.xx.", 0, 0},
        {-1, "xxxxx/...x", 0, 0},
    };
    return s;
}

// Land 2: squares. The polyominoes of up to four cells and every pentomino but the long bar.
const std::vector<ShapeSpec>& fairyShapes() {
    static const std::vector<ShapeSpec> s = {
        {2, "xx", 0, 0},
        {5, "x./xx", 0, 0},
        {8, "xxx", 0, 0},
        {11, "xxx/.x.", 0, 0},
        {15, "xx/xx", 0, 0},
        {20, "x./x./xx", 0, 0},
        {21, ".x/.x/xx", 0, 0},
        {22, ".xx/xx.", 0, 0},
        {27, "xx./.xx", 0, 0},
        {29, "xxxx", 0, 0},
        {32, "xx/xx/x.", 0, 0},         // P
        {34, "xx/xx/.x", 0, 0},         // P mirrored
        {36, "x.x/xxx", 0, 0},          // U
        {40, "xxx/.x./.x.", 0, 0},      // T
        {42, "x../x../xxx", 0, 0},      // V
        {46, "x./x./x./xx", 0, 0},      // L
        {50, ".x/xx/.x/.x", 0, 0},      // Y
        {53, "x../xx./.xx", 0, 0},      // W
        {-1, ".xx/xx./.x.", 0, 0},      // F
        {-1, "xx./.xx/.x.", 0, 0},      // F mirrored
        {-1, ".x/.x/.x/xx", 0, 0},      // L mirrored
        {-1, ".x/.x/xx/x.", 0, 0},      // N
        {-1, "x./x./xx/.x", 0, 0},      // N mirrored
        {-1, ".x./xxx/.x.", 0, 0},      // X
        {-1, "x./xx/x./x.", 0, 0},      // Y mirrored
        {-1, "xx./.x./.xx", 0, 0},      // Z
        {-1, ".xx/.x./xx.", 0, 0},      // Z mirrored
    };
    return s;
}

// Land 3: octagons (odd positions) and diamonds (even positions). The bag names no type 1
// (the wand's single diamond), so it deals twins of it where the bulkiest stones of three and
// four octagons were: a diamond between four laid octagons fits no other stone, and the boards
// hold about as many diamonds as octagons, more than the other stones bring.
const std::vector<ShapeSpec>& fantasyShapes() {
    static const std::vector<ShapeSpec> s = {
        {5, "/.O/..d", 0, 0},                  // octagon and diamond
        {8, "/.O.O", 0, 0},                    // two octagons
        {9, "d", 0, 0, true},                  // a single diamond
        {-1, "/.O.O//.O", 0, 0},               // corner of three
        {11, "d/.O/..d", 0, 0},                // diamond, octagon, diamond across
        {14, "/.O.O/..d", 0, 0},               // two octagons on a diamond
        {18, "/.O/..d/...O", 0, 0},            // octagons joined at a diamond
        {21, "d.d/.O", 0, 0},                  // octagon with two diamonds on top
        {22, "/.O.O.O", 0, 0},                 // three in a row
        {26, "d", 0, 0, true},                 // a single diamond
        {-1, "/.O.O//.O.O", 0, 0},             // square of four
        {30, "/.O.O.O//...O", 0, 0},           // T of four
        {34, "d.d/.O/d.d", 0, 0},              // flower: octagon with four diamonds
        {36, "d", 0, 0, true},                 // another single diamond
        {-1, "/...O.O//.O.O", 0, 0},           // S of four
        {38, "/.O.O/..d/.O.O", 0, 0},          // square of four around a diamond
        {40, "d.d.d/.O.O", 0, 0},              // two octagons under three diamonds
        {43, "/.O.O/..d.d/...O", 0, 0},        // corner of three with two diamonds
        {-1, "d.d/.O/d", 0, 0},                 // octagon with three diamonds
        {-1, "/.O.O/d", 0, 0},                 // two octagons, diamond at one end
        {-1, "/.O.O/..d/.O", 0, 0},            // corner of three around a diamond
    };
    return s;
}

const char* kStonePrefix[4] = {"", "Ember", "Pearl", "Leaf"};
const int kRegionWidth = 3600;
const int kRegionHeight[4] = {0, 364, 364, 360};

std::unique_ptr<Land> buildLand(int number) {
    TilingDef def = number == 1 ? triangleTiling() : number == 2 ? squareTiling() : octagonTiling();
    auto L = std::make_unique<Land>(Tiling(def));
    L->number = number;
    L->name = number == 1 ? "DragonLand" : number == 2 ? "FairyIsles" : "FantasyValley";
    L->stonePrefix = kStonePrefix[number];
    L->regionWidth = kRegionWidth;
    L->regionHeight = kRegionHeight[number];
    const Tiling& t = L->tiling;

    // Cells: every cell whose box lies inside the region, in rows from the top, left to right.
    std::vector<LandCell> cells;
    int stepX = def.toPixel[0][0] * def.periodU;   // pixels per period along u (x only)
    int stepY = def.toPixel[1][1] * def.periodV;   // pixels per period along v (y)
    int shearX = def.toPixel[0][1] * def.periodV;  // x shift per period along v
    int lastN2 = L->regionHeight / stepY + 2;
    int firstN1 = -(shearX * lastN2) / stepX - 2, lastN1 = L->regionWidth / stepX + 2;
    for (int k = 0; k < t.kinds(); ++k)
        for (int n2 = -2; n2 <= lastN2; ++n2)
            for (int n1 = firstN1; n1 <= lastN1; ++n1) {
                CellKey key{k, n1, n2};
                PixelBox b = t.box(key);
                if (b.x0 < 0 || b.y0 < 0 || b.x1 > L->regionWidth || b.y1 > L->regionHeight) continue;
                LandCell c;
                c.key = key;
                c.fishType = k + 1;
                c.box = b;
                cells.push_back(c);
            }
    std::sort(cells.begin(), cells.end(), [](const LandCell& a, const LandCell& b) {
        if (a.box.y0 != b.box.y0) return a.box.y0 < b.box.y0;
        if (a.box.x0 != b.box.x0) return a.box.x0 < b.box.x0;
        return a.key.kind < b.key.kind;
    });
    // Corner points, shared between cells, numbered in order of first use.
    std::map<std::pair<int, int>, int> pointIndex;
    for (LandCell& c : cells) {
        std::vector<PixelPoint> poly = t.polygon(c.key);
        for (int i = 0; i < 4; ++i) {
            PixelPoint p = poly[size_t(def.corners[size_t(c.key.kind)][size_t(i)])];
            auto it = pointIndex.find({p.x, p.y});
            if (it == pointIndex.end()) {
                it = pointIndex.emplace(std::make_pair(p.x, p.y), int(L->points.size())).first;
                L->points.push_back(p);
            }
            c.corners[i] = it->second;
        }
    }
    L->cells = std::move(cells);
    L->buildLookup();

    // Stone types. Types 0 .. F-1: the single cells; in the triangle land the two single
    // triangles turn into each other and form one cycle.
    const std::vector<ShapeSpec>& specs = number == 1 ? dragonShapes() : number == 2 ? fairyShapes() : fantasyShapes();
    std::vector<std::vector<Polyform>> classes;   // cycles, each in rotation order
    std::vector<int> startAt;                      // recipe index of each class or -1
    std::set<Polyform> used;
    auto addClass = [&](const Polyform& p, int at, const std::string& what, bool twin) {
        std::vector<Polyform> cyc = t.cycle(p);
        if (cyc.empty()) fail("shape does not rotate onto the tiling", what);
        for (const Polyform& q : cyc)
            if (used.count(q) != (twin ? 1u : 0u)) fail(twin ? "twin of a shape not listed before" : "shape listed twice", what);
        for (const Polyform& q : cyc) used.insert(q);
        classes.push_back(cyc);
        startAt.push_back(at);
    };
    if (number == 1) {
        addClass(Polyform{{0, 0, 0}}, 0, "single", false);  // up, then down
    } else {
        for (int k = 0; k < t.kinds(); ++k) addClass(Polyform{{k, 0, 0}}, k, "single", false);
    }
    std::map<int, std::vector<Polyform>> enumerated;
    for (const ShapeSpec& s : specs) {
        Polyform p;
        std::string what;
        if (s.rows) {
            p = t.canonical(parseShape(number, s.rows));
            what = s.rows;
            std::vector<Polyform> all = t.enumerate(int(p.size()));
            if (!std::binary_search(all.begin(), all.end(), p)) fail("shape is not joined edge to edge", what);
        } else {
            // The next enumerated class of that size not used so far.
            auto& all = enumerated[s.enumSize];
            if (all.empty()) all = t.enumerate(s.enumSize);
            bool found = false;
            for (const Polyform& q : all)
                if (!used.count(q)) {
                    p = q;
                    found = true;
                    break;
                }
            if (!found) fail("no enumerated class left", std::to_string(s.enumSize));
            what = "enumerated " + std::to_string(s.enumSize);
        }
        addClass(p, s.recipeIndex, what, s.twin);
    }

    // Type numbers: each class's first member at its recipe index; all other members fill the
    // free numbers from the bottom up, the remaining members of earlier classes first.
    std::vector<int> slotClass(200, -1), slotStep(200, -1);
    for (size_t ci = 0; ci < classes.size(); ++ci) {
        int at = startAt[ci];
        if (at < 0) continue;
        if (slotClass[size_t(at)] >= 0) fail("two shapes want the same type number", std::to_string(at));
        slotClass[size_t(at)] = int(ci);
        slotStep[size_t(at)] = 0;
    }
    std::vector<std::pair<int, int>> pending;  // (class, step)
    for (size_t ci = 0; ci < classes.size(); ++ci)
        for (size_t st = startAt[ci] >= 0 ? 1 : 0; st < classes[ci].size(); ++st) pending.push_back({int(ci), int(st)});
    size_t next = 0;
    for (int i = 0; next < pending.size(); ++i) {
        if (i >= int(slotClass.size())) fail("too many stone types", L->name);
        if (slotClass[size_t(i)] >= 0) continue;
        slotClass[size_t(i)] = pending[next].first;
        slotStep[size_t(i)] = pending[next].second;
        ++next;
    }
    int count = 0;
    while (count < int(slotClass.size()) && slotClass[size_t(count)] >= 0) ++count;
    for (int i = count; i < int(slotClass.size()); ++i)
        if (slotClass[size_t(i)] >= 0) fail("gap in the stone type numbers", L->name);

    // Names: prefix, size, a letter per class of that size, a capital per rotation step.
    std::vector<std::string> classTag(classes.size());
    std::map<int, int> perSize;
    for (int i = 0; i < count; ++i) {
        int ci = slotClass[size_t(i)];
        if (!classTag[size_t(ci)].empty()) continue;
        int size = int(classes[size_t(ci)][0].size());
        int letter = perSize[size]++;
        classTag[size_t(ci)] = std::to_string(size) + char('a' + letter);
    }
    std::vector<std::vector<int>> typesOfClass(classes.size());
    for (auto& v : typesOfClass) v.clear();
    for (size_t ci = 0; ci < classes.size(); ++ci) typesOfClass[ci].resize(classes[ci].size(), -1);
    for (int i = 0; i < count; ++i) typesOfClass[size_t(slotClass[size_t(i)])][size_t(slotStep[size_t(i)])] = i;

    L->stones.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        int ci = slotClass[size_t(i)], st = slotStep[size_t(i)];
        const std::vector<Polyform>& cyc = classes[size_t(ci)];
        StoneDef& s = L->stones[size_t(i)];
        s.name = L->stonePrefix + classTag[size_t(ci)] + char('A' + st);
        s.cycleIndex = ci;
        s.rotationStep = st;
        s.rotationType = typesOfClass[size_t(ci)][size_t((st + 1) % int(cyc.size()))];
        s.shape = cyc[size_t(st)];
        PixelBox sb = t.box(s.shape);
        s.width = sb.width();
        s.height = sb.height();
        for (const CellKey& c : s.shape) {
            PixelBox cb = t.box(c);
            s.cells.push_back({c.kind + 1, cb.x0 - sb.x0, cb.y0 - sb.y0, c});
        }
        std::sort(s.cells.begin(), s.cells.end(), [](const StoneComponentDef& a, const StoneComponentDef& b) {
            if (a.dy != b.dy) return a.dy < b.dy;
            return a.dx < b.dx;
        });
    }
    for (StoneDef& s : L->stones) s.rotationName = L->stones[size_t(s.rotationType)].name;
    for (size_t ci = 0; ci < classes.size(); ++ci) L->cycles.push_back(typesOfClass[ci]);
    return L;
}

}  // namespace

int Land::cellWidth(int fishType) const {
    return fishType >= 1 && fishType <= fishTypes() ? tiling.box(CellKey{fishType - 1, 0, 0}).width() : 0;
}

int Land::cellHeight(int fishType) const {
    return fishType >= 1 && fishType <= fishTypes() ? tiling.box(CellKey{fishType - 1, 0, 0}).height() : 0;
}

void Land::buildLookup() {
    int min1 = 1 << 30, min2 = 1 << 30, max1 = -(1 << 30), max2 = -(1 << 30);
    for (const LandCell& c : cells) {
        min1 = std::min(min1, c.key.n1);
        max1 = std::max(max1, c.key.n1);
        min2 = std::min(min2, c.key.n2);
        max2 = std::max(max2, c.key.n2);
    }
    minN1 = min1;
    minN2 = min2;
    spanN1 = max1 - min1 + 1;
    spanN2 = max2 - min2 + 1;
    cellLookup.assign(size_t(spanN1) * size_t(spanN2) * size_t(fishTypes()), -1);
    for (size_t i = 0; i < cells.size(); ++i) {
        const CellKey& k = cells[i].key;
        cellLookup[(size_t(k.n2 - minN2) * size_t(spanN1) + size_t(k.n1 - minN1)) * size_t(fishTypes()) + size_t(k.kind)] =
            int(i);
    }
}

int Land::cellIndex(const CellKey& k) const {
    if (k.kind < 0 || k.kind >= fishTypes()) return -1;
    int a = k.n1 - minN1, b = k.n2 - minN2;
    if (a < 0 || a >= spanN1 || b < 0 || b >= spanN2) return -1;
    return cellLookup[(size_t(b) * size_t(spanN1) + size_t(a)) * size_t(fishTypes()) + size_t(k.kind)];
}

const Land& land(int number) {
    static const std::unique_ptr<Land> lands[3] = {buildLand(1), buildLand(2), buildLand(3)};
    if (number < 1 || number > 3) fail("no such land", std::to_string(number));
    return *lands[number - 1];
}

}  // namespace levelmaker
