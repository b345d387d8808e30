/*
 * Implements the geometry and hashing of Rectangle and the equality of Rectangle and Integer. A
 * rectangle is treated as the half-open area from (x, y) to (x + width, y + height).
 */
#include "core/Rectangle.h"

#include <algorithm>
#include <cstdint>

DEFINE_CLASS(Rectangle, Object)
DEFINE_CLASS(Point, Object)
DEFINE_CLASS(Dimension, Object)
DEFINE_CLASS(Integer, Object)

void Rectangle::add(const Rectangle& r) {
    // Example: (0,0,10,10) added to (5,5,10,10) gives right and bottom 15, so the result is
    // (0,0,15,15).
    int nx = std::min(x, r.x);
    int ny = std::min(y, r.y);
    int right = std::max(x + width, r.x + r.width);
    int bottom = std::max(y + height, r.y + r.height);
    x = nx;
    y = ny;
    width = right - nx;
    height = bottom - ny;
}

void Rectangle::intersect(const Rectangle& r) {
    int nx = std::max(x, r.x);
    int ny = std::max(y, r.y);
    int w = std::min(x + width, r.x + r.width) - nx;
    int h = std::min(y + height, r.y + r.height) - ny;
    // Edges that only touch give a w or h of 0: (0,0,10,10) with (10,0,5,5) leaves all four fields
    // 0.
    if (w <= 0 || h <= 0) {
        x = y = width = height = 0;
        return;
    }
    x = nx;
    y = ny;
    width = w;
    height = h;
}

bool Rectangle::intersects(const Rectangle& r) const {
    if (isEmpty() || r.isEmpty()) return false;
    // The comparisons are strict, so rectangles sharing only an edge do not intersect.
    return std::max(x, r.x) < std::min(x + width, r.x + r.width) &&
           std::max(y, r.y) < std::min(y + height, r.y + r.height);
}

int Rectangle::hashCode() const {
    // Each field is shifted into an overlapping byte position and summed, so high bits of x and y
    // fall off and different rectangles can share a hash.
    uint32_t h = (uint32_t(x) << 24) + (uint32_t(y) << 16) + (uint32_t(width) << 8) + uint32_t(height);
    return int32_t(h);
}

bool Rectangle::equals(const Object* other) const {
    if (other == this) return true;
    if (!other || !other->instanceOf("Rectangle")) return false;
    const Rectangle* r = static_cast<const Rectangle*>(other);
    return x == r->x && y == r->y && width == r->width && height == r->height;
}

bool Integer::equals(const Object* other) const {
    if (!other || !other->instanceOf("Integer")) return false;
    return value == static_cast<const Integer*>(other)->value;
}
