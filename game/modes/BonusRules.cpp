/*
 * Computes sparkle targets: n points evenly spaced in angle on a circle of half the cover's
 * diagonal.
 */
#include "game/modes/BonusRules.h"

#include <algorithm>  // max
#include <cmath>      // sqrt, sin, cos, floor

namespace bonus_rules {

std::vector<Point2> sparkleTargets(int cx, int cy, int w, int h) {
    const double r = std::sqrt((static_cast<double>(w) * w + static_cast<double>(h) * h) / 4.0);
    // For example, 300 by 400 gives r = 250 and n = 100, while small covers get 6.
    const int n = std::max(6, static_cast<int>(std::floor(r)) * 6 / 15);
    std::vector<Point2> out;
    out.reserve(n);
    const double kTwoPi = 6.283185307179586;
    for (int k = 0; k < n; ++k) {
        double t = k * kTwoPi / n;
        out.push_back({cx + static_cast<int>(std::floor(r * std::sin(t))), cy + static_cast<int>(std::floor(r * std::cos(t)))});
    }
    return out;
}

}  // namespace bonus_rules
