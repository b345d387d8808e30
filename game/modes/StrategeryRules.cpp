#include "game/modes/StrategeryRules.h"

#include <algorithm>  // max
#include <limits>     // infinity

namespace strategery_rules {

int scrollAmount(Scroll& s) {
    if (s.debt < 0) {
        ++s.debt;
        return 1;
    }
    int w = 0;
    if (s.hurry) w -= 2;
    if (s.boost > 0) {
        w -= 2;
        --s.boost;
    }
    if (s.debt > 0) {
        --s.debt;
        w -= 1;
    }
    return w;
}

Pace pace(int level, const std::vector<int>& cellsOfKind, const std::vector<double>& kindPerStone) {
    Pace p;
    double perStone = 0;
    int cells = 0;
    for (double k : kindPerStone) perStone += k;
    for (int n : cellsOfKind) cells += n;
    if (cells == 0) return p;
    if (perStone <= 0) {
        p.laid = p.dealt = p.room = std::numeric_limits<double>::infinity();
        return p;
    }
    p.laid = cells / perStone;
    p.dealt = p.laid;
    for (size_t k = 0; k < cellsOfKind.size(); ++k) {
        if (cellsOfKind[k] <= 0) continue;
        double per = k < kindPerStone.size() ? kindPerStone[k] : 0.0;
        p.dealt = std::max(p.dealt, per > 0 ? cellsOfKind[k] / per : std::numeric_limits<double>::infinity());
    }
    p.room = kPaceMargin * (p.laid * debtPerStone(level) + kDiscardWaste * (p.dealt - p.laid) * debtPerDiscard(level));
    return p;
}

void pulse(Pulse& p) {
    if (p.floor == -1) return;
    p.value += p.step;
    if (p.value <= p.floor) {
        p.value = p.floor;
        p.step = 3;
    } else if (p.value > 127) {
        p.value = 128;
        p.step = -3;
    }
}

int floorFor(int m) {
    if (m <= 50) return 20;
    if (m <= 75) return 40;
    if (m <= 125) return 60;
    if (m < 176) return 80;
    return -1;
}

}  // namespace strategery_rules
