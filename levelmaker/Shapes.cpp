/*
 * Defines the board figures as inside tests on a plane with y downwards, each built by combining
 * circle, ellipse, rectangle and polygon tests with and, or and not. makeShapes wraps each test in
 * an FnShape whose raw calls it. boardShapes builds the figures once, runs measure on each to find
 * its bounding box, aspect and fill, and hands out plain pointers in the order the figures were
 * added. contains maps 0..1 coordinates onto that box before calling raw, so it gives normalised
 * answers only after measure has run. Lookups by name search that list from the start.
 */
#include "levelmaker/Shapes.h"

#include <algorithm>   // min, max
#include <cmath>       // hypot, atan2
#include <cstdio>      // fprintf
#include <cstdlib>     // abort
#include <functional>  // figure functions
#include <memory>      // owned figures

namespace levelmaker {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct P {
    double x, y;
};

// Even-odd ray test that counts the edges crossed by a ray from (x, y) towards +x. The half-open
// comparison (a.y > y) != (b.y > y) counts a vertex on the ray for only one of its two edges. It
// also excludes horizontal edges, so the division never has b.y equal to a.y. Points exactly on an
// edge may fall either way.
bool inPoly(const std::vector<P>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P& a = poly[i];
        const P& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}
// The circle, ellipse and rectangle tests count their boundaries as inside. The ellipse radii must
// be non-zero, because the ellipse test divides by them.
bool inCircle(double cx, double cy, double r, double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }
bool inEllipse(double cx, double cy, double rx, double ry, double x, double y) {
    double a = (x - cx) / rx, b = (y - cy) / ry;
    return a * a + b * b <= 1.0;
}
bool inRect(double x0, double y0, double x1, double y1, double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// Returns the vertices of a regular n-gon of radius r. The first vertex sits at angle `turn` from
// straight up (a = 0 gives (0, -r) because y runs downwards), and the rest follow clockwise on
// screen. A turn of pi/n, as used for the hexagon and octagon, puts a flat edge at the top.
std::vector<P> regular(int n, double r, double turn) {
    std::vector<P> p;
    for (int i = 0; i < n; ++i) {
        double a = turn + 2 * kPi * i / n;
        p.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    return p;
}
// Returns 2 * points vertices, pi/points apart, alternating between the outer radius (even i) and
// the inner radius. The first vertex is an outer tip straight up.
std::vector<P> star(int points, double outer, double inner) {
    std::vector<P> p;
    for (int i = 0; i < 2 * points; ++i) {
        double a = kPi * i / points;
        double r = i % 2 ? inner : outer;
        p.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    return p;
}
// The classic heart curve, point downwards.
bool inHeart(double x, double y) {
    // Flips y so that the curve's tip, which lies at negative Y in the usual y-up form, points
    // down the screen. The 1.15 factor shrinks the figure and the 0.2 term shifts it vertically.
    double X = x * 1.15, Y = -y * 1.15 + 0.2;
    double q = X * X + Y * Y - 1;
    return q * q * q - X * X * Y * Y * Y <= 0;
}

// A polygon literal kept in a static, built once.
#define POLY(...) ([]() -> const std::vector<P>& { static const std::vector<P> poly_ = {__VA_ARGS__}; return poly_; }())

// Adapts a plain inside test to BoardShape, so each figure needs only a lambda. raw forwards every
// query unchanged.
class FnShape : public BoardShape {
public:
    FnShape(std::string name, std::function<bool(double, double)> f) : BoardShape(std::move(name)), fn(std::move(f)) {}

protected:
    bool raw(double x, double y) const override { return fn(x, y); }

private:
    std::function<bool(double, double)> fn;
};

// Builds every figure in list order. Star, Hexagon and Octagon capture their computed polygons by
// value, so those vertices are worked out once when the figure is built rather than on each query.
std::vector<std::unique_ptr<FnShape>> makeShapes() {
    std::vector<std::unique_ptr<FnShape>> s;
    auto add = [&](const char* n, std::function<bool(double, double)> f) { s.push_back(std::make_unique<FnShape>(n, std::move(f))); };

    // The 0.8 factor on |x| stretches the diamond to 2.5 wide by 2 high, so measure reports an
    // aspect of about 1.25.
    add("Diamond", [](double x, double y) { return std::fabs(x) * 0.8 + std::fabs(y) <= 1; });
    add("Heart", [](double x, double y) { return inHeart(x, y); });
    add("Circle", [](double x, double y) { return inCircle(0, 0, 1, x, y); });
    add("Cross", [](double x, double y) {
        return (std::fabs(x) <= 0.34 && std::fabs(y) <= 1) || (std::fabs(y) <= 0.34 && std::fabs(x) <= 1);
    });
    add("House", [](double x, double y) {
        // Each POLY expansion is a separate lambda with its own static. Every literal polygon is
        // therefore built on first use and reused by every later query.
        return inRect(-0.7, -0.1, 0.7, 1, x, y) || inPoly(POLY({-1, 0.0}, {0, -1}, {1, 0.0}), x, y) ||
               inRect(0.3, -0.85, 0.55, -0.3, x, y);
    });
    add("Star", [p = star(5, 1.0, 0.47)](double x, double y) { return inPoly(p, x, y); });
    add("Hexagon", [p = regular(6, 1, kPi / 6)](double x, double y) { return inPoly(p, x, y); });
    // The offset disc removes the upper-right part of the unit disc, which leaves a crescent.
    add("Moon", [](double x, double y) { return inCircle(0, 0, 1, x, y) && !inCircle(0.55, -0.3, 0.82, x, y); });
    add("Fish", [](double x, double y) {
        return inEllipse(-0.25, 0, 0.85, 0.55, x, y) || inPoly(POLY({0.45, 0}, {1.15, -0.55}, {1.0, 0}, {1.15, 0.55}), x, y);
    });
    add("Tree", [](double x, double y) {
        return inPoly(POLY({0, -1.1}, {-0.45, -0.45}, {0.45, -0.45}), x, y) || inPoly(POLY({0, -0.75}, {-0.7, 0.05}, {0.7, 0.05}), x, y) ||
               inPoly(POLY({0, -0.35}, {-0.95, 0.6}, {0.95, 0.6}), x, y) || inRect(-0.17, 0.55, 0.17, 1.0, x, y);
    });
    add("Drop", [](double x, double y) {
        return inCircle(0, 0.3, 0.7, x, y) || inPoly(POLY({0, -1.1}, {-0.62, 0.0}, {0.62, 0.0}), x, y);
    });
    add("Bell", [](double x, double y) {
        return inCircle(0, -0.35, 0.55, x, y) || inPoly(POLY({-0.55, -0.35}, {0.55, -0.35}, {0.95, 0.65}, {-0.95, 0.65}), x, y) ||
               inCircle(0, 0.78, 0.2, x, y) || inRect(-0.1, -1.05, 0.1, -0.8, x, y);
    });
    add("Mushroom", [](double x, double y) {
        // The condition y <= -0.05 keeps only the upper half of the ellipse, because y grows
        // downwards. This gives a dome sitting over the stem.
        return (inEllipse(0, -0.05, 1.05, 0.85, x, y) && y <= -0.05) || inRect(-0.3, -0.1, 0.3, 0.85, x, y);
    });
    add("Crown", [](double x, double y) {
        return inPoly(POLY({-1, 0.75}, {-1, -0.75}, {-0.5, 0.0}, {0, -1}, {0.5, 0.0}, {1, -0.75}, {1, 0.75}), x, y);
    });
    add("Arrow", [](double x, double y) {
        return inPoly(POLY({-1.1, -0.25}, {0.15, -0.25}, {0.15, -0.65}, {1.1, 0}, {0.15, 0.65}, {0.15, 0.25}, {-1.1, 0.25}), x, y);
    });
    add("Hourglass", [](double x, double y) {
        return inPoly(POLY({-0.75, -1}, {0.75, -1}, {0.14, 0}, {0.75, 1}, {-0.75, 1}, {-0.14, 0}), x, y);
    });
    add("Apple", [](double x, double y) {
        return inCircle(-0.32, 0.15, 0.62, x, y) || inCircle(0.32, 0.15, 0.62, x, y) || inRect(-0.06, -0.8, 0.08, -0.3, x, y) ||
               inEllipse(0.32, -0.62, 0.28, 0.14, x, y);
    });
    add("Club", [](double x, double y) {
        return inCircle(0, -0.45, 0.4, x, y) || inCircle(-0.45, 0.15, 0.4, x, y) || inCircle(0.45, 0.15, 0.4, x, y) ||
               inPoly(POLY({0, -0.1}, {-0.3, 0.95}, {0.3, 0.95}), x, y);
    });
    add("Spade", [](double x, double y) {
        // Passing -y + 0.05 as the heart's y turns the heart upside down, so its point is at the
        // top. The triangle below adds the stalk.
        return inHeart(x, -y * 1.0 + 0.05) || inPoly(POLY({0, 0.2}, {-0.35, 1.15}, {0.35, 1.15}), x, y);
    });
    add("Sailboat", [](double x, double y) {
        return inPoly(POLY({0.02, -1}, {0.02, 0.5}, {0.85, 0.5}), x, y) || inPoly(POLY({0.02, -0.8}, {0.02, 0.5}, {-0.7, 0.5}), x, y) ||
               inPoly(POLY({-1.0, 0.42}, {1.0, 0.42}, {0.68, 0.85}, {-0.68, 0.85}), x, y);
    });
    add("Shield", [](double x, double y) {
        return inRect(-0.8, -1, 0.8, 0, x, y) || (inEllipse(0, 0, 0.8, 1.05, x, y) && y >= 0);
    });
    add("Leaf", [](double x, double y) {
        // Rotates the point by 0.6 radians into (u, v). The intersection of two unit circles
        // offset by ±0.55 along v forms a pointed lens, and the thin rectangle forms the stalk.
        double c = std::cos(0.6), s = std::sin(0.6);
        double u = x * c - y * s, v = x * s + y * c;
        return (inCircle(0, 0.55, 1.0, u, v) && inCircle(0, -0.55, 1.0, u, v)) || inRect(-0.05, 0.6, 0.07, 1.15, u, v);
    });
    add("Cat", [](double x, double y) {
        return inEllipse(0, 0.2, 0.95, 0.75, x, y) || inPoly(POLY({-0.9, -0.1}, {-0.75, -1.0}, {-0.25, -0.45}), x, y) ||
               inPoly(POLY({0.9, -0.1}, {0.75, -1.0}, {0.25, -0.45}), x, y);
    });
    add("Umbrella", [](double x, double y) {
        // The handle hook is the lower half (y >= 0.8) of a ring around (0.28, 0.8) with radii
        // 0.15 to 0.41. The ring's left part spans x = -0.13 to 0.13, which is exactly the shaft's
        // width, so the hook joins the shaft.
        return (inEllipse(0, -0.15, 1.05, 0.85, x, y) && y <= -0.15) || inRect(-0.13, -0.2, 0.13, 0.8, x, y) ||
               (inCircle(0.28, 0.8, 0.41, x, y) && !inCircle(0.28, 0.8, 0.15, x, y) && y >= 0.8);
    });
    add("Castle", [](double x, double y) {
        // The door is a rectangle with a round top, cut out of the body. Its lower edge at 1.01
        // passes the body's edge at 1, so no sliver of body remains under the door.
        bool body = inRect(-0.8, -0.35, 0.8, 1, x, y) && !(inRect(-0.2, 0.45, 0.2, 1.01, x, y) || inCircle(0, 0.45, 0.2, x, y));
        bool towers = inRect(-1.05, -0.85, -0.6, 1, x, y) || inRect(0.6, -0.85, 1.05, 1, x, y);
        // Places merlons in the band -0.55 <= y < -0.35 wherever the 0.4-periodic position of |x|
        // is below 0.22. Using fabs mirrors them about x = 0, and the last condition limits them
        // to |x| < 0.8.
        bool crenel = y >= -0.55 && y < -0.35 && std::fmod(std::fabs(x) + 10.0, 0.4) < 0.22 && std::fabs(x) < 0.8;
        // Adds three fixed merlons on top of each tower, listed separately for the left and right
        // towers.
        bool tcren = y >= -1.05 && y < -0.85 &&
                     ((x >= -1.05 && x <= -0.95) || (x >= -0.88 && x <= -0.78) || (x >= -0.7 && x <= -0.6) ||
                      (x <= 1.05 && x >= 0.95) || (x <= 0.88 && x >= 0.78) || (x <= 0.7 && x >= 0.6));
        return body || towers || crenel || tcren;
    });
    add("Bolt", [](double x, double y) {
        return inPoly(POLY({0.15, -1}, {-0.65, 0.12}, {-0.08, 0.12}, {-0.35, 1}, {0.65, -0.22}, {0.08, -0.22}, {0.45, -1}), x, y);
    });
    add("Butterfly", [](double x, double y) {
        return inEllipse(-0.52, -0.35, 0.5, 0.55, x, y) || inEllipse(0.52, -0.35, 0.5, 0.55, x, y) ||
               inEllipse(-0.42, 0.45, 0.38, 0.38, x, y) || inEllipse(0.42, 0.45, 0.38, 0.38, x, y) ||
               inEllipse(0, 0.05, 0.13, 0.85, x, y);
    });
    add("Flower", [](double x, double y) {
        if (inCircle(0, 0, 0.42, x, y)) return true;
        for (int i = 0; i < 6; ++i) {
            double a = i * kPi / 3;
            if (inCircle(0.62 * std::sin(a), -0.62 * std::cos(a), 0.38, x, y)) return true;
        }
        return false;
    });
    add("Sun", [](double x, double y) {
        double r = std::hypot(x, y), a = std::atan2(y, x);
        if (r <= 0.6) return true;
        if (r > 1.0) return false;
        // Multiplying a / (2 * pi) by 8 measures the angle in eighths of a turn. Adding 8.5 keeps
        // the value positive, since atan2 returns at least -pi, giving at least 4.5. It also puts
        // k = 0.5 on every multiple of pi/4. The ray half-width in k shrinks linearly from 0.36 at
        // r = 0.6 to 0.06 at r = 1. For example, at r = 0.8 it is 0.15 + 0.06 = 0.21.
        double k = std::fmod(a / (2 * kPi) * 8 + 8.5, 1.0);  // 8 rays, wide at the disc
        return std::fabs(k - 0.5) < 0.3 * (1.0 - r) / 0.4 + 0.06;
    });
    add("Goblet", [](double x, double y) {
        return (inEllipse(0, -0.55, 0.75, 0.75, x, y) && y >= -0.55) || inRect(-0.75, -1, 0.75, -0.55, x, y) ||
               inRect(-0.16, 0.1, 0.16, 0.8, x, y) || inEllipse(0, 0.88, 0.6, 0.2, x, y);
    });
    add("Key", [](double x, double y) {
        bool bow = inCircle(-0.6, 0, 0.45, x, y) && !inCircle(-0.6, 0, 0.17, x, y);
        bool shaft = inRect(-0.2, -0.18, 1.1, 0.18, x, y);
        bool teeth = inRect(0.55, 0.1, 0.78, 0.55, x, y) || inRect(0.85, 0.1, 1.1, 0.45, x, y);
        return bow || shaft || teeth;
    });
    add("Snowman", [](double x, double y) {
        return inCircle(0, 0.45, 0.55, x, y) || inCircle(0, -0.32, 0.4, x, y) || inRect(-0.35, -1.0, 0.35, -0.72, x, y) ||
               inRect(-0.5, -0.74, 0.5, -0.66, x, y);
    });
    add("Whale", [](double x, double y) {
        return inEllipse(-0.2, 0.1, 0.85, 0.5, x, y) || inPoly(POLY({0.5, 0.0}, {1.1, -0.55}, {0.95, 0.05}, {1.1, 0.3}), x, y) ||
               inRect(-0.55, -0.75, -0.45, -0.35, x, y);
    });
    add("Tulip", [](double x, double y) {
        bool cup = (inCircle(0, -0.35, 0.55, x, y) && y >= -0.5) ||
                   inPoly(POLY({-0.55, -0.35}, {-0.55, -1}, {-0.25, -0.6}, {0, -1}, {0.25, -0.6}, {0.55, -1}, {0.55, -0.35}), x, y);
        bool stem = inRect(-0.11, 0.1, 0.11, 1.05, x, y);
        bool leaves = inEllipse(-0.34, 0.62, 0.36, 0.16, x, y) || inEllipse(0.34, 0.5, 0.36, 0.16, x, y);
        return cup || stem || leaves;
    });
    add("Ring", [](double x, double y) { return inCircle(0, 0, 1, x, y) && !inCircle(0, 0, 0.52, x, y); });
    add("Kite", [](double x, double y) { return inPoly(POLY({0, -1}, {0.7, -0.3}, {0, 1}, {-0.7, -0.3}), x, y); });
    add("Octagon", [p = regular(8, 1, kPi / 8)](double x, double y) { return inPoly(p, x, y); });
    add("Mountain", [](double x, double y) {
        return inPoly(POLY({-1.3, 0.8}, {-0.45, -0.55}, {-0.1, -0.05}, {0.35, -0.95}, {1.3, 0.8}), x, y);
    });
    add("Rocket", [](double x, double y) {
        return inEllipse(0, -0.1, 0.32, 0.95, x, y) || inPoly(POLY({-0.3, 0.2}, {-0.65, 0.95}, {-0.2, 0.7}), x, y) ||
               inPoly(POLY({0.3, 0.2}, {0.65, 0.95}, {0.2, 0.7}), x, y);
    });
    add("Anchor", [](double x, double y) {
        // Only the part of the 0.6 to 0.9 annulus below y = 0.2 is kept, and it forms the curved
        // arms.
        bool ring = inCircle(0, -0.8, 0.3, x, y) && !inCircle(0, -0.8, 0.1, x, y);
        bool shank = inRect(-0.15, -0.62, 0.15, 0.95, x, y);
        bool bar = inRect(-0.5, -0.5, 0.5, -0.28, x, y);
        bool arc = inCircle(0, 0.1, 0.9, x, y) && !inCircle(0, 0.1, 0.6, x, y) && y > 0.2;
        bool tips = inPoly(POLY({-0.95, 0.15}, {-0.6, 0.2}, {-0.85, 0.45}), x, y) || inPoly(POLY({0.95, 0.15}, {0.6, 0.2}, {0.85, 0.45}), x, y);
        return ring || shank || bar || arc || tips;
    });
    add("Bird", [](double x, double y) {
        return inEllipse(0.05, 0.15, 0.7, 0.42, x, y) || inCircle(0.7, -0.3, 0.3, x, y) ||
               inPoly(POLY({0.95, -0.38}, {1.25, -0.25}, {0.95, -0.18}), x, y) || inPoly(POLY({-0.5, 0.1}, {-1.2, -0.25}, {-1.05, 0.35}), x, y) ||
               inPoly(POLY({-0.2, 0.0}, {0.25, -0.9}, {0.35, -0.05}), x, y);
    });
    add("Rabbit", [](double x, double y) {
        return inEllipse(0, 0.45, 0.6, 0.5, x, y) || inCircle(0, -0.2, 0.36, x, y) || inEllipse(-0.17, -0.8, 0.11, 0.35, x, y) ||
               inEllipse(0.17, -0.8, 0.11, 0.35, x, y);
    });
    return s;
}

}  // namespace

// Maps unit coordinates onto the measured box, so (0, 0) becomes (x0, y0) and (1, 1) becomes (x1,
// y1). Before measure runs, the box keeps its default of -1 to 1.
bool BoardShape::contains(double x, double y) const { return raw(x0 + x * (x1 - x0), y0 + y * (y1 - y0)); }

// Samples raw at the centres of a 300 x 300 grid over -1.6 to 1.6, with cells about 0.0107 wide.
// The box grows to cover each inside cell whole, so it can overshoot the figure by up to half a
// cell on each side. Any part of a figure beyond ±1.6 is never sampled.
void BoardShape::measure() {
    const int n = 300;
    double lo = -1.6, hi = 1.6, step = (hi - lo) / n;
    double bx0 = 1e9, by0 = 1e9, bx1 = -1e9, by1 = -1e9;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            double x = lo + (i + 0.5) * step, y = lo + (j + 0.5) * step;
            if (!raw(x, y)) continue;
            bx0 = std::min(bx0, x - step / 2);
            by0 = std::min(by0, y - step / 2);
            bx1 = std::max(bx1, x + step / 2);
            by1 = std::max(by1, y + step / 2);
        }
    x0 = bx0;
    y0 = by0;
    x1 = bx1;
    y1 = by1;
    ratio = (x1 - x0) / (y1 - y0);
    // Estimates fill from 100 x 100 cell centres through contains, so it uses the box stored just
    // above and must come after it. For example, 7,850 inside samples give 0.785, roughly a
    // circle's share of its square.
    int in = 0, total = 0;
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) {
            ++total;
            if (contains((i + 0.5) / 100, (j + 0.5) / 100)) ++in;
        }
    filled = double(in) / total;
}

// Both statics are built on the first call, and the language guarantees this initialisation runs
// once even with several threads. `owned` keeps the figures alive until the program ends, so the
// plain pointers in `list` stay valid. Every figure is measured before any caller can reach it.
const std::vector<const BoardShape*>& boardShapes() {
    static const std::vector<std::unique_ptr<FnShape>> owned = [] {
        auto v = makeShapes();
        for (auto& s : v) s->measure();
        return v;
    }();
    static const std::vector<const BoardShape*> list = [] {
        std::vector<const BoardShape*> l;
        for (auto& s : owned) l.push_back(s.get());
        return l;
    }();
    return list;
}

bool hasBoardShape(const std::string& name) {
    for (const BoardShape* s : boardShapes())
        if (s->name() == name) return true;
    return false;
}

// Returns the first figure in list order with that name. An unknown name prints a message to
// stderr and ends the program through abort. Callers that accept names from outside should check
// with hasBoardShape first.
const BoardShape& boardShape(const std::string& name) {
    for (const BoardShape* s : boardShapes())
        if (s->name() == name) return *s;
    std::fprintf(stderr, "level maker: no board shape %s\n", name.c_str());
    std::abort();
}

}  // namespace levelmaker
