#pragma once
// The tilings of the three lands and the stones (polyforms) built on them.
//
// A tiling is given in integer lattice coordinates (u, v): a linear map to pixels, a rotation
// step that maps the tiling onto itself (a quarter turn or a sixth turn, clockwise on screen),
// two translation periods along u and v, and one prototype polygon per cell shape. Every cell
// is a prototype moved by a whole number of periods, so a cell is known by (kind, n1, n2).
//
// A polyform is a set of cells joined along edges, kept in a canonical order and moved so that
// its first cell has n1 = n2 = 0. Turning a polyform by the rotation step and putting it back
// into canonical form gives the next member of its rotation cycle.
#include <array>   // corners
#include <string>  // stems
#include <vector>  // cells, polygons

namespace levelmaker {

struct IVec {
    int u = 0;
    int v = 0;
    bool operator==(const IVec& o) const { return u == o.u && v == o.v; }
    bool operator<(const IVec& o) const { return u != o.u ? u < o.u : v < o.v; }
};

// A cell of the tiling: its shape (kind = fish type - 1) and its period counts.
struct CellKey {
    int kind = 0;
    int n1 = 0;
    int n2 = 0;
    bool operator==(const CellKey& o) const { return kind == o.kind && n1 == o.n1 && n2 == o.n2; }
    // Canonical order: rows (n2), then columns (n1), then kind; unchanged by translation.
    bool operator<(const CellKey& o) const {
        if (n2 != o.n2) return n2 < o.n2;
        if (n1 != o.n1) return n1 < o.n1;
        return kind < o.kind;
    }
};

using Polyform = std::vector<CellKey>;  // sorted, first cell at n1 = n2 = 0

struct PixelPoint {
    int x = 0;
    int y = 0;
};

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

struct TilingDef {
    int toPixel[2][2];          // pixel x = a u + b v, pixel y = c u + d v
    int rotate[2][2];           // one clockwise rotation step on lattice coordinates
    int periodU = 1;            // translation period along u (lattice units)
    int periodV = 1;            // and along v
    std::vector<std::vector<IVec>> prototypes;  // per kind, vertices in drawing order
    std::vector<std::array<int, 4>> corners;    // per kind: prototype vertex indices of the 4 corners
    std::vector<int> topCorner;                 // per kind: 1-based corner giving the top edge
    std::vector<int> leftCorner;                // per kind: 1-based corner giving the left edge
    std::vector<std::string> stems;             // per kind: cell image stem
};

class Tiling {
public:
    explicit Tiling(TilingDef def);

    int kinds() const { return int(def.prototypes.size()); }
    const TilingDef& definition() const { return def; }

    // Lattice vertices and pixel polygon of a cell (pixels relative to the lattice origin).
    std::vector<IVec> vertices(const CellKey& c) const;
    std::vector<PixelPoint> polygon(const CellKey& c) const;
    PixelBox box(const CellKey& c) const;
    PixelPoint pixel(const IVec& p) const;

    // The cells that share an edge with `c`.
    std::vector<CellKey> neighbours(const CellKey& c) const;

    // Canonical form (sorted, moved so the first cell has n1 = n2 = 0).
    Polyform canonical(std::vector<CellKey> cells) const;
    // One rotation step of a polyform, canonical.
    Polyform rotated(const Polyform& p) const;
    // The rotation cycle of p: p, then each next step until it comes back to p.
    std::vector<Polyform> cycle(const Polyform& p) const;
    // Every polyform of exactly `size` cells (canonical, in sorted order).
    std::vector<Polyform> enumerate(int size) const;
    // Pixel box of a polyform (union of its cells' boxes).
    PixelBox box(const Polyform& p) const;

    // The cell whose vertices are exactly `verts`, if any.
    bool identify(const std::vector<IVec>& verts, CellKey& out) const;

private:
    TilingDef def;
    std::vector<std::vector<CellKey>> neighbourOffsets;  // per kind, relative n1/n2
};

}  // namespace levelmaker
