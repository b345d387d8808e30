/*
 * Plain arithmetic for Strategery. scrollAmount pays a rewind back one pixel to the right per
 * tick, and otherwise adds 2 px left for hurry, 2 for boost and 1 for debt, so all three together
 * give −5. pulse swings the flash value between its floor and 128 in steps of 3, and floorFor
 * gives a lower floor the nearer the endangered slots are to the left.
 */
#include "game/modes/StrategeryRules.h"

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
