#include "levelmaker/Boards.h"

#include <algorithm>  // sort, shuffle-like swaps, min, max
#include <cmath>      // sqrt, lround
#include <cstdio>     // fprintf
#include <cstdlib>    // abort
#include <functional> // recursive search
#include <map>        // cached boards

#include "game/geometry/LevelTables.h"            // land of each level, bag recipes
#include "game/modes/StrategeryRules.h"            // the pace of Strategery boards
#include "levelmaker/Layout.h"  // boardLayout
#include "levelmaker/Lands.h"         // cells and stones
#include "levelmaker/Rng.h"           // seeded choices
#include "levelmaker/Shapes.h"        // figures

namespace levelmaker {

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "level maker: %s\n", what.c_str());
    std::abort();
}

// Centres of every land cell (the mean of its polygon's corners).
struct Centres {
    std::vector<double> x, y;
};
const Centres& centres(int landNumber) {
    static const std::vector<Centres> table = [] {
        std::vector<Centres> t(3);
        for (int n = 1; n <= 3; ++n) {
            const Land& L = land(n);
            for (const LandCell& cell : L.cells) {
                double sx = 0, sy = 0;
                std::vector<PixelPoint> poly = L.tiling.polygon(cell.key);
                for (const PixelPoint& p : poly) {
                    sx += p.x;
                    sy += p.y;
                }
                t[size_t(n - 1)].x.push_back(sx / double(poly.size()));
                t[size_t(n - 1)].y.push_back(sy / double(poly.size()));
            }
        }
        return t;
    }();
    return table[size_t(landNumber - 1)];
}

// Mean area of one cell in px².
double cellArea(int landNumber) { return landNumber == 1 ? 448.0 : landNumber == 2 ? 676.0 : 648.0; }

using Membership = std::vector<char>;

// Cells whose centre lies inside the figure stretched over the box.
Membership rasterize(const Land& L, const BoardShape& s, double bx, double by, double bw, double bh) {
    const Centres& c = centres(L.number);
    Membership in(L.cells.size(), 0);
    for (size_t i = 0; i < L.cells.size(); ++i) {
        double u = (c.x[i] - bx) / bw, v = (c.y[i] - by) / bh;
        if (u < 0 || u > 1 || v < 0 || v > 1) continue;
        in[i] = s.contains(u, v) ? 1 : 0;
    }
    return in;
}

std::vector<int> neighboursIn(const Land& L, int cell, const Membership& in) {
    std::vector<int> out;
    for (const CellKey& k : L.tiling.neighbours(L.cells[size_t(cell)].key)) {
        int j = L.cellIndex(k);
        if (j >= 0 && in[size_t(j)]) out.push_back(j);
    }
    return out;
}

// Keeps the largest edge-connected part (the first one found among equals).
void keepLargestPart(const Land& L, Membership& in) {
    std::vector<int> part(in.size(), -1);
    int best = -1, bestSize = 0, parts = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        if (!in[i] || part[i] >= 0) continue;
        int id = parts++, size = 0;
        std::vector<int> stack{int(i)};
        part[i] = id;
        while (!stack.empty()) {
            int c = stack.back();
            stack.pop_back();
            ++size;
            for (int n : neighboursIn(L, c, in))
                if (part[size_t(n)] < 0) {
                    part[size_t(n)] = id;
                    stack.push_back(n);
                }
        }
        if (size > bestSize) {
            bestSize = size;
            best = id;
        }
    }
    for (size_t i = 0; i < in.size(); ++i)
        if (in[i] && part[i] != best) in[i] = 0;
}

// Land 3: the puzzles have no one-cell stones and the bags deal most diamonds joined to an
// octagon, so every diamond keeps an octagon partner of its own (a maximum matching); the
// others are left out.
void pairDiamonds(const Land& L, Membership& in) {
    if (L.number != 3) return;
    std::vector<int> diamonds;
    for (size_t i = 0; i < in.size(); ++i)
        if (in[i] && L.cells[i].fishType == 2) diamonds.push_back(int(i));
    std::vector<int> partnerOf(in.size(), -1);  // octagon -> diamond
    std::function<bool(int, std::vector<char>&)> augment = [&](int d, std::vector<char>& seen) {
        for (int o : neighboursIn(L, d, in)) {
            if (L.cells[size_t(o)].fishType != 1 || seen[size_t(o)]) continue;
            seen[size_t(o)] = 1;
            if (partnerOf[size_t(o)] < 0 || augment(partnerOf[size_t(o)], seen)) {
                partnerOf[size_t(o)] = d;
                return true;
            }
        }
        return false;
    };
    std::vector<char> matched(in.size(), 0);
    for (int d : diamonds) {
        std::vector<char> seen(in.size(), 0);
        if (augment(d, seen)) matched[size_t(d)] = 1;
    }
    for (size_t o = 0; o < partnerOf.size(); ++o)
        if (partnerOf[o] >= 0) matched[size_t(partnerOf[o])] = 1;
    for (int d : diamonds)
        if (!matched[size_t(d)]) in[size_t(d)] = 0;
}

int countIn(const Membership& in) {
    int n = 0;
    for (char c : in) n += c ? 1 : 0;
    return n;
}

std::vector<int> cellsOf(const Membership& in) {
    std::vector<int> out;
    for (size_t i = 0; i < in.size(); ++i)
        if (in[i]) out.push_back(int(i));
    return out;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    void add(const PixelBox& b) {
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
};

Box boxOf(const Land& L, const std::vector<int>& cells) {
    Box b;
    for (int c : cells) b.add(L.cells[size_t(c)].box);
    return b;
}

// A figure of about `target` cells, at most maxW x maxH pixels, whose box starts at x = left
// and is centred vertically in the land picture. The figure is cleaned (one part; land 3
// diamonds paired) before counting. Sizes are tried from small to the largest that fits; a
// figure held back by the height may be widened by up to half.
Membership figure(const Land& L, const BoardShape& s, int target, double maxW, double maxH, double left) {
    double area = target * cellArea(L.number) / s.fill();
    double h0 = std::sqrt(area / s.aspect());
    auto build = [&](double bw, double bh) {
        double top = (L.regionHeight - bh) / 2;
        Membership in = rasterize(L, s, left, top, bw, bh);
        keepLargestPart(L, in);
        pairDiamonds(L, in);
        return in;
    };
    Membership best;
    int bestCount = -1;
    for (double stretch : {1.0, 1.25, 1.5}) {
        double aspect = s.aspect() * stretch;
        double h = std::min(h0 / std::sqrt(stretch), maxH);
        double w = h * aspect;
        if (w > maxW) {
            w = maxW;
            h = w / aspect;
        }
        // Scales from 35 % to 100 % of the largest box; the count nearest the target wins
        // (a smaller one on ties).
        for (int i = 0; i <= 26; ++i) {
            double t = 0.35 + 0.65 * i / 26.0;
            Membership m = build(w * t, h * t);
            int n = countIn(m);
            if (bestCount < 0 || std::abs(n - target) < std::abs(bestCount - target)) {
                best = std::move(m);
                bestCount = n;
            }
        }
        // Widen only when the height held the figure well below the target.
        if (bestCount >= target * 9 / 10) break;
    }
    return best;
}

// Figures per level, from plain outlines to detailed ones, each able to hold its level's cell
// count inside the board band on its land.
const char* const kTraditionalFigures[30] = {
    "Diamond", "Heart",  "Circle",  "Cross",  "House",  "Bolt",      "Drop",   "Moon",  "Tree",   "Bell",
    "Mushroom", "Spade", "Hourglass", "Anchor", "Club", "Arrow",     "Sailboat", "Star", "Cat",   "Castle",
    "Butterfly", "Goblet", "Whale",  "Flower", "Sun",    "Umbrella",  "Key",    "Fish",  "Apple",  "Crown"};
const char* const kRevealerFigures[30] = {
    "Circle", "Hexagon", "Shield", "Heart",  "Octagon",   "Kite",   "Drop",   "Star",     "Ring",     "Moon",
    "Rabbit", "Tulip",   "Cat",    "House",  "Bell",      "Tree",   "Whale",  "Crown",    "Leaf",     "Mushroom",
    "Flower", "Butterfly", "Castle", "Mountain", "Sailboat", "Sun",  "Fish",   "Key",      "Spade",    "Apple"};
const char* const kParadeFigures[] = {"Heart",  "Star",   "Diamond", "Fish",   "Tree",    "Moon",     "House",
                                      "Bell",   "Cross",  "Drop",    "Apple",  "Crown",   "Mushroom", "Arrow",
                                      "Cat",    "Club",   "Spade",   "Kite",   "Sailboat", "Whale",   "Hexagon",
                                      "Shield", "Tulip",  "Leaf",    "Rabbit", "Bird",    "Goblet",   "Bolt",
                                      "Hourglass", "Umbrella", "Rocket", "Flower", "Snowman", "Circle", "Octagon"};
const char* const kPuzzleFigures[36] = {"Diamond", "Heart",   "Cross",   "House",   "Hexagon", "Circle",
                                        "Drop",    "Shield",  "Kite",    "Star",    "Octagon", "Moon",
                                        "Bell",    "Fish",    "Tree",    "Mushroom", "Crown",  "Apple",
                                        "Cat",     "Arrow",   "Club",    "Spade",   "Leaf",    "Goblet",
                                        "Sailboat", "Whale",  "Tulip",   "Umbrella", "Hourglass", "Rabbit",
                                        "Bird",    "Butterfly", "Castle", "Flower",  "Sun",     "Ring"};

const BoardLayout& layout() { return boardLayout(); }

// A one-figure board of about `target` cells on the land, centred in the board band.
FormationPlan planFigure(int mode, int level, int landNumber, const std::string& name, int target) {
    FormationPlan p;
    p.mode = mode;
    p.level = level;
    p.land = landNumber;
    const Land& L = land(p.land);
    const BoardLayout& lay = layout();
    double maxW = 740, maxH = std::min(L.regionHeight - 4, lay.boardBottom - lay.boardTop - 6);
    Membership in = figure(L, boardShape(name), target, maxW, maxH, 60);
    p.titles.push_back(name);
    p.groups.push_back(cellsOf(in));
    if (p.groups[0].empty()) return p;
    Box b = boxOf(L, p.groups[0]);
    p.offsetX = 400 - lay.originX - (b.x0 + b.x1) / 2;
    p.offsetY = (lay.boardTop + lay.boardBottom) / 2 - lay.originY - (b.y0 + b.y1) / 2;
    // Keep the whole board inside the band.
    int top = b.y0 + lay.originY + p.offsetY, bottom = b.y1 + lay.originY + p.offsetY;
    if (top < lay.boardTop) p.offsetY += lay.boardTop - top;
    if (bottom > lay.boardBottom) p.offsetY -= bottom - lay.boardBottom;
    return p;
}

FormationPlan planSingle(int mode, int level) {
    const char* name = mode == 0 ? kTraditionalFigures[level - 1] : kRevealerFigures[level - 1];
    int target = mode == 0 ? int(std::lround(28 + 5.2 * (level - 1))) : int(std::lround(36 + 5.5 * (level - 1)));
    return planFigure(mode, level, geometry::landOfLevel(mode, level), name, target);
}

// Mean cells per stone the bag of the land deals at `level`, weighted by the recipe's counts.
double cellsPerDealtStone(const Land& L, int level) {
    int stones = 0, cells = 0;
    for (const geometry::BagEntry& e : geometry::bagRecipe(L.number, level)) {
        stones += e.count;
        cells += e.count * int(L.stones[size_t(e.type)].cells.size());
    }
    return stones ? double(cells) / stones : 1.0;
}

// The room (px) a group of these cells needs before it reaches the loss line, rounded up.
int paceRoom(int level, const std::vector<int>& cells, double perStone) {
    return int(std::ceil(strategery_rules::paceRoom(level, int(cells.size()), perStone)));
}

// The first levels show one group at a time: the next one comes into view only as the one
// before it nears the loss line, so a first-time player fills the groups in turn.
int firstLevelsPitch(int level) {
    const BoardLayout& lay = layout();
    return level <= 3 ? lay.rightEdgeX - lay.lossLineX : 0;
}

// The groups of a Strategery level with `target` cells each, laid left to right from x = 40
// of the land picture. Each group starts at least the room its stones' scrolling needs
// (strategery_rules::paceRoom) right of the start of the group before it, and else a gap wider
// than any cell after it (no stone joins two groups). Returns where the board ends; `most`
// gets the largest room a group needs.
double layParade(const Land& L, int level, int target, const std::vector<std::string>& names, FormationPlan& p, int& most) {
    const BoardLayout& lay = layout();
    const int groups = int(names.size());
    const double perStone = cellsPerDealtStone(L, level);
    double maxH = std::min(L.regionHeight - 4, lay.boardBottom - lay.boardTop - 6);
    double cursor = 40;
    int prevLeft = 0;
    p.titles.clear();
    p.groups.clear();
    most = 0;
    for (int g = 0; g < groups; ++g) {
        const std::string& name = names[size_t(g)];
        std::vector<int> cells = cellsOf(figure(L, boardShape(name), target, 380, maxH, cursor));
        // Later groups move right until the pitch holds (the cells may change a little with
        // the shift, and with them the room needed).
        for (int tries = 0; g > 0 && !cells.empty() && tries < 40; ++tries) {
            int need = std::max(paceRoom(level, cells, perStone), firstLevelsPitch(level));
            int pitch = boxOf(L, cells).x0 - prevLeft;
            if (pitch >= need) break;
            cursor += need - pitch;
            cells = cellsOf(figure(L, boardShape(name), target, 380, maxH, cursor));
        }
        // A group pushed past the picture's right edge (none left, or cut short): the board
        // does not fit.
        if (cells.empty()) return L.regionWidth + 1.0;
        Box b = boxOf(L, cells);
        if (g > 0 && b.x0 - prevLeft < paceRoom(level, cells, perStone)) return L.regionWidth + 1.0;
        most = std::max(most, paceRoom(level, cells, perStone));
        p.titles.push_back(name);
        p.groups.push_back(cells);
        prevLeft = b.x0;
        cursor = b.x1 + 48;  // a gap wider than any cell: no stone joins two groups
    }
    return cursor;
}

// A Strategery board of the figures, one group each, on the land, with as many cells a group
// as fit up to `target`. False when not even 8 cells a group fit.
bool planParadeOf(int level, int landNumber, const std::vector<std::string>& names, int target, FormationPlan& p) {
    p = FormationPlan();
    p.mode = 3;
    p.level = level;
    p.land = landNumber;
    const Land& L = land(p.land);
    const BoardLayout& lay = layout();
    // Where the paced board does not fit the land picture, or a group needs more room than the
    // screen shows right of the loss line (a group further off comes in only by scrolling on
    // with nothing to lay), the groups get fewer cells.
    int most = 0;
    while (layParade(L, level, target, names, p, most) > L.regionWidth || most > lay.rightEdgeX - lay.lossLineX) {
        if (--target < 8) return false;
    }
    Box first = boxOf(L, p.groups[0]);
    Box all;
    for (auto& g : p.groups) {
        Box b = boxOf(L, g);
        all.x0 = std::min(all.x0, b.x0);
        all.y0 = std::min(all.y0, b.y0);
        all.x1 = std::max(all.x1, b.x1);
        all.y1 = std::max(all.y1, b.y1);
    }
    // The first group starts well right of the loss line (outside the danger zone), and far
    // enough for the scrolling of its own stones.
    int firstRoom = paceRoom(level, p.groups[0], cellsPerDealtStone(L, level));
    p.offsetX = lay.lossLineX + std::max(160, firstRoom) - lay.originX - first.x0;
    p.offsetY = (lay.boardTop + lay.boardBottom) / 2 - lay.originY - (all.y0 + all.y1) / 2;
    return true;
}

FormationPlan planParade(int level) {
    const int figures = int(sizeof(kParadeFigures) / sizeof(kParadeFigures[0]));
    int groups = std::min(8, 3 + (level - 1) / 4);
    std::vector<std::string> names;
    for (int g = 0; g < groups; ++g) names.push_back(kParadeFigures[(level * 5 + g * 3) % figures]);
    FormationPlan p;
    if (!planParadeOf(level, geometry::landOfLevel(3, level), names, int(std::lround(16 + 1.6 * (level - 1))), p))
        fail("Strategery board wider than the land picture or its groups too slow for the screen");
    return p;
}

// ---- Enigma ----

struct Option {
    int cycle;
    int step;
    int type;
};

// Exact tiling of `board` by the options' polyforms; randomised backtracking that always
// covers the first empty cell (in canonical cell order). Fills `pieces` and returns true on
// success within `budget` nodes.
bool tileBoard(const Land& L, const std::vector<int>& board, const std::vector<Option>& options, Rng& rng, int budget,
               std::vector<PuzzlePiece>& pieces) {
    std::vector<int> order = board;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return L.cells[size_t(a)].key < L.cells[size_t(b)].key; });
    std::vector<char> inBoard(L.cells.size(), 0), filled(L.cells.size(), 0);
    for (int c : board) inBoard[size_t(c)] = 1;
    int nodes = 0;
    std::vector<PuzzlePiece> stack;
    std::function<bool(size_t)> go = [&](size_t from) -> bool {
        while (from < order.size() && filled[size_t(order[from])]) ++from;
        if (from == order.size()) return true;
        if (++nodes > budget) return false;
        int e = order[from];
        const CellKey& ek = L.cells[size_t(e)].key;
        std::vector<size_t> idx(options.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        for (size_t i = idx.size(); i > 1; --i) std::swap(idx[i - 1], idx[size_t(rng.below(int(i)))]);
        for (size_t oi : idx) {
            const StoneDef& s = L.stones[size_t(options[oi].type)];
            const Polyform& p = s.shape;
            if (p[0].kind != ek.kind) continue;
            std::vector<int> cells;
            bool ok = true;
            for (const CellKey& k : p) {
                int c = L.cellIndex({k.kind, k.n1 + ek.n1, k.n2 + ek.n2});
                if (c < 0 || !inBoard[size_t(c)] || filled[size_t(c)]) {
                    ok = false;
                    break;
                }
                cells.push_back(c);
            }
            if (!ok) continue;
            for (int c : cells) filled[size_t(c)] = 1;
            PuzzlePiece piece;
            piece.shownType = options[oi].type;
            piece.cells = cells;
            // The anchor: the cell under component 0 of the stone.
            const CellKey& a = s.cells[0].key;
            piece.anchorCell = L.cellIndex({a.kind, a.n1 + ek.n1, a.n2 + ek.n2});
            stack.push_back(piece);
            if (go(from + 1)) return true;
            stack.pop_back();
            for (int c : cells) filled[size_t(c)] = 0;
        }
        return false;
    };
    if (!go(0)) return false;
    pieces = stack;
    return true;
}

// The member of a rotation cycle that the tray hands out: the narrowest (first among equals).
int trayMember(const Land& L, const std::vector<int>& cycle) {
    int best = cycle[0];
    for (int t : cycle)
        if (L.stones[size_t(t)].width < L.stones[size_t(best)].width) best = t;
    return best;
}

PuzzlePlan planPuzzle(int level) {
    PuzzlePlan p;
    p.level = level;
    int group = (level - 1) / 6, inGroup = (level - 1) % 6;
    p.land = (group + inGroup) % 3 + 1;
    const Land& L = land(p.land);
    const BoardLayout& lay = layout();
    p.title = kPuzzleFigures[level - 1];
    int target = int(std::lround(14 + 2.2 * (level - 1)));
    int types = std::min(8, 3 + (level - 1) / 6);
    int minSize = level <= 6 ? 2 : level <= 18 ? 3 : 4;
    int maxSize = level <= 6 ? 4 : 6;
    int trayWidth = 770 / 8 - 4;  // room per tray entry with the most entries allowed

    // Candidate cycles: no single cells, the tray member narrow enough, not too tall.
    std::vector<int> candidates;
    for (size_t ci = 0; ci < L.cycles.size(); ++ci) {
        const std::vector<int>& cyc = L.cycles[ci];
        const StoneDef& s = L.stones[size_t(cyc[0])];
        int n = int(s.cells.size());
        if (n < 2) continue;
        int tray = trayMember(L, cyc);
        if (L.stones[size_t(tray)].width > trayWidth) continue;
        bool tall = false;
        for (int t : cyc) tall = tall || L.stones[size_t(t)].height > 120;
        if (tall) continue;
        candidates.push_back(int(ci));
    }
    Rng rng(uint64_t(level) * 7919u + 17u);
    std::map<int, std::vector<int>> boards;  // by wanted size
    for (int attempt = 0; attempt < 400; ++attempt) {
        // The board: a figure of about `target` cells, a little larger or smaller on later
        // attempts.
        int want = std::max(8, target + (attempt / 40) * 2 * (attempt % 2 ? 1 : -1));
        if (!boards.count(want)) boards[want] = cellsOf(figure(L, boardShape(p.title), want, 700, 340, 60));
        const std::vector<int>& board = boards[want];
        // A palette of cycles: sizes within the level's range (a smaller one allowed after
        // many failures).
        std::vector<int> pool;
        int lowSize = attempt > 200 ? 2 : minSize;
        for (int ci : candidates) {
            int n = int(L.stones[size_t(L.cycles[size_t(ci)][0])].cells.size());
            if (n >= lowSize && n <= maxSize) pool.push_back(ci);
        }
        for (size_t i = pool.size(); i > 1; --i) std::swap(pool[i - 1], pool[size_t(rng.below(int(i)))]);
        if (int(pool.size()) > types) pool.resize(size_t(types));
        std::vector<Option> options;
        for (int ci : pool)
            for (size_t st = 0; st < L.cycles[size_t(ci)].size(); ++st)
                options.push_back({ci, int(st), L.cycles[size_t(ci)][st]});
        std::vector<PuzzlePiece> pieces;
        if (!tileBoard(L, board, options, rng, 20000, pieces)) continue;
        for (PuzzlePiece& piece : pieces) {
            int ci = L.stones[size_t(piece.shownType)].cycleIndex;
            piece.trayType = trayMember(L, L.cycles[size_t(ci)]);
        }
        p.cells = board;
        p.pieces = pieces;
        break;
    }
    if (p.pieces.empty()) fail("no tiling found for puzzle " + std::to_string(level));

    // Place the board over the middle of the cover picture.
    Box b = boxOf(L, p.cells);
    p.levelOffsetX = 0;
    p.levelOffsetY = 0;
    p.puzzleX = kCoverWidth / 2 - (b.x0 + b.x1) / 2;
    p.puzzleY = kCoverHeight / 2 - (b.y0 + b.y1) / 2;
    int bottom = lay.originY + p.puzzleY + b.y1;
    if (bottom > lay.boardBottom) p.puzzleY -= bottom - lay.boardBottom;
    for (int i = 0; i < 7; ++i) {
        p.coverWord[i] = coverWord(group + 1, i);
        if (i == 0) {
            p.coverX[i] = 0;
            p.coverY[i] = 0;
        } else {
            VeilRect r = veilRect(i);
            p.coverX[i] = r.x;
            p.coverY[i] = r.y;
        }
    }
    return p;
}

}  // namespace

VeilRect veilRect(int index) {
    int col = (index - 1) % 3, row = (index - 1) / 3;
    int x0 = kCoverWidth * col / 3, x1 = kCoverWidth * (col + 1) / 3;
    int y0 = kCoverHeight * row / 2, y1 = kCoverHeight * (row + 1) / 2;
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string coverWord(int group, int index) {
    if (index == 0) return "EnigmaPicture" + std::to_string(group);
    return "EnigmaVeil" + std::to_string(group) + char('a' + index - 1);
}

FormationPlan planFigureBoard(int mode, int level, int land, const std::string& figure, int target) {
    if (land < 1 || land > 3 || !hasBoardShape(figure)) return FormationPlan();
    return planFigure(mode, level, land, figure, target);
}

bool planParadeBoard(int level, int land, const std::vector<std::string>& figures, int target, FormationPlan& out) {
    out = FormationPlan();
    if (land < 1 || land > 3 || figures.empty()) return false;
    for (const std::string& f : figures)
        if (!hasBoardShape(f)) return false;
    return planParadeOf(level, land, figures, target, out);
}

void appendCellNumbers(std::string& out, const std::vector<int>& numbers) {
    for (size_t i = 0; i < numbers.size(); ++i) {
        out += std::to_string(numbers[i]);
        out += (i % 16 == 15 || i + 1 == numbers.size()) ? "\r\n" : " ";
    }
}

std::string formationText(const FormationPlan& p) {
    std::string text;
    for (size_t g = 0; g < p.groups.size(); ++g) {
        // The figure's name is a plain word outside a list (skipped by the reader);
        // "/name" starts every group after the first.
        text += g == 0 ? p.titles[g] : "/name " + p.titles[g];
        text += "\r\n/f\r\n";
        appendCellNumbers(text, p.groups[g]);
    }
    return text;
}

const std::vector<FormationPlan>& formationPlans() {
    static const std::vector<FormationPlan> plans = [] {
        std::vector<FormationPlan> v;
        for (int l = 1; l <= 30; ++l) v.push_back(planSingle(0, l));
        for (int l = 1; l <= 30; ++l) v.push_back(planSingle(2, l));
        for (int l = 1; l <= 30; ++l) v.push_back(planParade(l));
        return v;
    }();
    return plans;
}

const FormationPlan& formationPlan(int mode, int level) {
    const auto& v = formationPlans();
    int block = mode == 0 ? 0 : mode == 2 ? 1 : 2;
    return v[size_t(block * 30 + level - 1)];
}

const std::vector<PuzzlePlan>& puzzlePlans() {
    static const std::vector<PuzzlePlan> plans = [] {
        std::vector<PuzzlePlan> v;
        for (int l = 1; l <= 36; ++l) v.push_back(planPuzzle(l));
        return v;
    }();
    return plans;
}

}  // namespace levelmaker
