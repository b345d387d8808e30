/*
 * Wraps pixman's 32-bit regions behind the opaque RegionData, so callers see only ints and
 * RegionRect. Each RegionData is allocated with nothrow new and must be released with regionFree,
 * which finalises the pixman region before deleting it. Widths and heights of zero or less are
 * handled here, giving an empty region, no change, a cleared region or false, before any reaches
 * pixman's unsigned sizes.
 */
#include "platform/RegionOps.h"

#include <cstddef>
#include <new>
#include <pixman.h>

namespace platform {

struct RegionData {
    pixman_region32_t r;
};

RegionData* regionCreateRect(int x, int y, int width, int height) {
    RegionData* d = new (std::nothrow) RegionData;
    if (!d) return nullptr;
    // A non-positive size gives an empty region instead of a huge unsigned size.
    if (width <= 0 || height <= 0) pixman_region32_init(&d->r);
    else pixman_region32_init_rect(&d->r, x, y, unsigned(width), unsigned(height));
    return d;
}

RegionData* regionCopy(const RegionData* r) {
    RegionData* d = new (std::nothrow) RegionData;
    if (!d) return nullptr;
    pixman_region32_init(&d->r);
    // The destination is initialised first because pixman copies only into an initialised region.
    pixman_region32_copy(&d->r, const_cast<pixman_region32_t*>(&r->r));
    return d;
}

void regionFree(RegionData* r) {
    if (!r) return;
    pixman_region32_fini(&r->r);
    delete r;
}

void regionUnion(RegionData* dst, const RegionData* src) {
    pixman_region32_union(&dst->r, &dst->r, const_cast<pixman_region32_t*>(&src->r));
}

void regionUnionRect(RegionData* dst, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    pixman_region32_union_rect(&dst->r, &dst->r, x, y, unsigned(width), unsigned(height));
}

void regionIntersectRect(RegionData* dst, int x, int y, int width, int height) {
    // Intersecting with an empty rectangle leaves nothing, so the region is cleared.
    if (width <= 0 || height <= 0) {
        pixman_region32_clear(&dst->r);
        return;
    }
    pixman_region32_intersect_rect(&dst->r, &dst->r, x, y, unsigned(width), unsigned(height));
}

void regionOffset(RegionData* r, int dx, int dy) { pixman_region32_translate(&r->r, dx, dy); }

bool regionIntersectsRect(const RegionData* r, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // pixman boxes end exclusively: x=10, width 5 gives x1=10, x2=15.
    pixman_box32_t box{x, y, x + width, y + height};
    // Partly and fully inside both count as intersecting.
    return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(&r->r), &box) != PIXMAN_REGION_OUT;
}

bool regionIsEmpty(const RegionData* r) { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&r->r)); }

RegionRect regionBounds(const RegionData* r) {
    const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&r->r));
    // pixman's corner extents are turned into position and size.
    return RegionRect{b->x1, b->y1, b->x2 - b->x1, b->y2 - b->y1};
}

void regionRects(const RegionData* r, std::vector<RegionRect>& out) {
    out.clear();
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&r->r), &n);
    // n is the count pixman reports; each box is converted like the bounds.
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back(RegionRect{boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1});
}

}  // namespace platform
