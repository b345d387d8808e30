/*
 * Wraps a platform region handle, where a null handle stands for a region to which nothing has
 * been added yet. Copying duplicates the platform region, so each Region owns its handle and frees
 * it on destruction or clear(). Adding to a null handle creates the region from the first
 * rectangle or region rather than uniting with it.
 */
#include "core/Region.h"

#include "platform/RegionOps.h"

DEFINE_CLASS(Region, Object)

Region::Region(const Region& other) : Object() {
    if (other.handle) handle = platform::regionCopy(other.handle);
}

Region& Region::operator=(const Region& other) {
    // The self check matters: clear() frees the handle before other's handle would be copied.
    if (this == &other) return *this;
    clear();
    if (other.handle) handle = platform::regionCopy(other.handle);
    return *this;
}

Region::~Region() { platform::regionFree(handle); }

void Region::addRect(int x, int y, int width, int height) {
    if (!handle) {
        handle = platform::regionCreateRect(x, y, width, height);
        return;
    }
    platform::regionUnionRect(handle, x, y, width, height);
}

void Region::addRegion(const Region& other) {
    if (!other.handle) return;
    if (!handle) {
        handle = platform::regionCopy(other.handle);
        return;
    }
    platform::regionUnion(handle, other.handle);
}

void Region::offset(int dx, int dy) {
    if (handle) platform::regionOffset(handle, dx, dy);
}

void Region::clear() {
    platform::regionFree(handle);
    handle = nullptr;
}

bool Region::intersects(const Rectangle& r) const {
    if (r.isEmpty()) return false;
    // With no rectangles yet the region sets no limit, so any non-empty r counts as meeting it.
    if (!handle) return true;
    return platform::regionIntersectsRect(handle, r.x, r.y, r.width, r.height);
}

void Region::intersectRect(const Rectangle& r) {
    if (handle) platform::regionIntersectRect(handle, r.x, r.y, r.width, r.height);
}

bool Region::isEmpty() const { return !handle || platform::regionIsEmpty(handle); }

Rectangle Region::getBounds() const {
    // isEmpty() covers the null handle, so regionBounds is only asked about a handle that exists.
    if (isEmpty()) return Rectangle();
    platform::RegionRect b = platform::regionBounds(handle);
    return Rectangle(b.x, b.y, b.width, b.height);
}

void Region::getRects(std::vector<Rectangle>& out) const {
    out.clear();
    // A null handle leaves out empty, since nothing has been added.
    if (!handle) return;
    std::vector<platform::RegionRect> rects;
    platform::regionRects(handle, rects);
    out.reserve(rects.size());
    for (const auto& r : rects) out.emplace_back(r.x, r.y, r.width, r.height);
}
