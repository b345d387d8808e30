/*
 * Implements the lattice geometry of a Tiling: a cell is its kind's prototype polygon shifted by
 * whole periods, and pixels come from a linear map with no offset. The constructor precomputes,
 * for each kind, the nearby cells that share an edge with it, and neighbours() replays those
 * offsets for any cell. Rotation works on vertices: rotated() turns each vertex by the rotation
 * matrix and asks identify() which cell has exactly those vertices. cycle() repeats rotated(), and
 * enumerate() grows polyforms one neighbour at a time, removing duplicates through canonical().
 */
#include "levelmaker/Lattice.h"

#include <algorithm>  // sort, min, max
#include <climits>    // INT_MAX
#include <set>        // enumeration

namespace levelmaker {

namespace {

std::vector<IVec> sortedCopy(std::vector<IVec> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The edges of a polygon as sorted vertex pairs.
std::vector<std::pair<IVec, IVec>> edgesOf(const std::vector<IVec>& verts) {
    std::vector<std::pair<IVec, IVec>> edges;
    for (size_t i = 0; i < verts.size(); ++i) {
        IVec a = verts[i], b = verts[(i + 1) % verts.size()];
        // Each edge is stored with its smaller endpoint first, so two cells that walk a shared
        // edge in opposite directions still produce equal pairs.
        if (b < a) std::swap(a, b);
        edges.push_back({a, b});
    }
    return edges;
}

}  // namespace

// Only offsets within two periods each way (a and b in -2..2) are tried, so a cell sharing an edge
// further away than that is never found as a neighbour.
Tiling::Tiling(TilingDef d) : def(std::move(d)) {
    // Neighbour offsets: cells within two periods that share an edge with the kind's cell at 0.
    neighbourOffsets.resize(def.prototypes.size());
    for (int k = 0; k < kinds(); ++k) {
        auto mine = edgesOf(vertices({k, 0, 0}));
        for (int k2 = 0; k2 < kinds(); ++k2)
            for (int a = -2; a <= 2; ++a)
                for (int b = -2; b <= 2; ++b) {
                    // The cell itself would share every edge with itself.
                    if (k2 == k && a == 0 && b == 0) continue;
                    auto theirs = edgesOf(vertices({k2, a, b}));
                    bool shared = false;
                    for (auto& e : mine)
                        for (auto& f : theirs)
                            if (e.first == f.first && e.second == f.second) shared = true;
                    // The offset is stored relative to the cell at (k, 0, 0); neighbours() adds it
                    // to any cell of kind k.
                    if (shared) neighbourOffsets[size_t(k)].push_back({k2, a, b});
                }
    }
}

std::vector<IVec> Tiling::vertices(const CellKey& c) const {
    // Shifts each prototype vertex by whole periods: with periodU 2, a cell with n1 = 3 has every
    // vertex moved 6 along u.
    std::vector<IVec> v = def.prototypes[size_t(c.kind)];
    for (IVec& p : v) {
        p.u += c.n1 * def.periodU;
        p.v += c.n2 * def.periodV;
    }
    return v;
}

PixelPoint Tiling::pixel(const IVec& p) const {
    // A pure linear map with no translation, so the result is relative to the lattice origin.
    return {def.toPixel[0][0] * p.u + def.toPixel[0][1] * p.v, def.toPixel[1][0] * p.u + def.toPixel[1][1] * p.v};
}

std::vector<PixelPoint> Tiling::polygon(const CellKey& c) const {
    std::vector<PixelPoint> out;
    for (const IVec& p : vertices(c)) out.push_back(pixel(p));
    return out;
}

PixelBox Tiling::box(const CellKey& c) const {
    // Starts inverted so the first vertex sets every side; an empty polygon would leave it
    // inverted.
    PixelBox b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const PixelPoint& p : polygon(c)) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// The union of the cells' boxes; an empty polyform gives the inverted starting box.
PixelBox Tiling::box(const Polyform& p) const {
    PixelBox b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const CellKey& c : p) {
        PixelBox cb = box(c);
        b.x0 = std::min(b.x0, cb.x0);
        b.y0 = std::min(b.y0, cb.y0);
        b.x1 = std::max(b.x1, cb.x1);
        b.y1 = std::max(b.y1, cb.y1);
    }
    return b;
}

std::vector<CellKey> Tiling::neighbours(const CellKey& c) const {
    std::vector<CellKey> out;
    for (const CellKey& o : neighbourOffsets[size_t(c.kind)]) out.push_back({o.kind, c.n1 + o.n1, c.n2 + o.n2});
    return out;
}

// Sorting both vertex lists makes the drawing order irrelevant, and because a translation keeps
// the sorted order, the first sorted vertices must correspond. Example: a prototype whose first
// sorted vertex is (0, 0), periods 2 and 2, and a first wanted vertex (4, 2) give du 4, dv 2, so
// the cell is (k, 2, 1) if every other vertex matches too.
bool Tiling::identify(const std::vector<IVec>& verts, CellKey& out) const {
    std::vector<IVec> want = sortedCopy(verts);
    for (int k = 0; k < kinds(); ++k) {
        std::vector<IVec> proto = sortedCopy(def.prototypes[size_t(k)]);
        if (proto.size() != want.size()) continue;
        int du = want[0].u - proto[0].u, dv = want[0].v - proto[0].v;
        // A shift that is not a whole number of periods cannot move this prototype onto the
        // vertices.
        if (du % def.periodU != 0 || dv % def.periodV != 0) continue;
        bool same = true;
        for (size_t i = 0; i < proto.size() && same; ++i)
            same = proto[i].u + du == want[i].u && proto[i].v + dv == want[i].v;
        if (same) {
            out = {k, du / def.periodU, dv / def.periodV};
            return true;
        }
    }
    return false;
}

// Sorts in CellKey order, drops duplicates, then moves every cell so the first has n1 = n2 = 0;
// the order is unchanged by the move, so the first cell stays first. An empty input stays empty.
Polyform Tiling::canonical(std::vector<CellKey> cells) const {
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    if (cells.empty()) return cells;
    int a = cells[0].n1, b = cells[0].n2;
    for (CellKey& c : cells) {
        c.n1 -= a;
        c.n2 -= b;
    }
    return cells;
}

Polyform Tiling::rotated(const Polyform& p) const {
    std::vector<CellKey> out;
    for (const CellKey& c : p) {
        std::vector<IVec> verts = vertices(c);
        for (IVec& v : verts) {
            IVec r{def.rotate[0][0] * v.u + def.rotate[0][1] * v.v, def.rotate[1][0] * v.u + def.rotate[1][1] * v.v};
            v = r;
        }
        CellKey k;
        if (!identify(verts, k)) return {};  // the rotation does not map the tiling onto itself
        out.push_back(k);
    }
    // The rotated cells are usually out of order and off the origin, so they are put back into
    // canonical form.
    return canonical(out);
}

// Example: a straight two-square polyform p rotated once gives the upright one, and rotated again
// gives p back, so the cycle holds two members. The result is empty when a rotation does not map
// the tiling onto itself or when p does not come back within 12 steps; p must be canonical, since
// rotated() only returns canonical forms.
std::vector<Polyform> Tiling::cycle(const Polyform& p) const {
    std::vector<Polyform> out{p};
    for (int i = 0; i < 12; ++i) {
        Polyform next = rotated(out.back());
        if (next.empty()) return {};
        if (next == p) return out;
        out.push_back(next);
    }
    return {};
}

// Starts from one single cell per kind and grows every polyform by one edge neighbour per round,
// so size 1 returns just the single cells; the set removes polyforms reached in more than one way.
std::vector<Polyform> Tiling::enumerate(int size) const {
    std::set<Polyform> current;
    for (int k = 0; k < kinds(); ++k) current.insert(Polyform{{k, 0, 0}});
    for (int n = 1; n < size; ++n) {
        std::set<Polyform> next;
        for (const Polyform& p : current)
            for (const CellKey& c : p)
                for (const CellKey& nb : neighbours(c)) {
                    // A neighbour already in the polyform would not add a cell.
                    if (std::find(p.begin(), p.end(), nb) != p.end()) continue;
                    std::vector<CellKey> grown = p;
                    grown.push_back(nb);
                    next.insert(canonical(grown));
                }
        current.swap(next);
    }
    // The set keeps the polyforms in lexicographic order of their cell lists, so the result is
    // sorted.
    return std::vector<Polyform>(current.begin(), current.end());
}

}  // namespace levelmaker
