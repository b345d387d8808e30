/*
 * Provides the default per-frame tick, which forwards a changed area to the region, plus the
 * shared merge and parameter helpers.
 */
#include "sprites/SpriteBase.h"

#include "core/DataRange.h"  // coordAt
#include "core/Region.h"     // tick adds to the region

DEFINE_CLASS(SpriteBase, Object)

bool SpriteBase::tick(int frame, Rectangle& out, Region* region) {
    const bool changed = update(frame, out);
    if (changed && region) region->addRect(out);
    return changed;
}

void mergeRect(Rectangle& target, const Rectangle& r) {
    if (r.width <= 0 || r.height <= 0) return;
    // A target with no area is replaced rather than grown, so its origin never widens the box.
    if (target.width == 0 || target.height == 0) {
        target.set(r);
        return;
    }
    target.add(r);
}

int paramAt(const IntArray& params, int i, int fallback) {
    return i >= 0 && i < params.size() ? params[i] : fallback;
}

int coordAt(const IntArray& params, int i, int fallback) { return clampCoordinate(int64_t(paramAt(params, i, fallback))); }
