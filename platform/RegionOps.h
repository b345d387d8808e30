#pragma once
// Rectangle regions (unions of rectangles) for dirty and clip areas, with no library types
// in sight.  A RegionData is owned by whoever created it and freed with regionFree.
#include <vector>  // regionRects

namespace platform {

struct RegionData;

struct RegionRect { int x, y, width, height; };

RegionData* regionCreateRect(int x, int y, int width, int height);  // null when out of memory
RegionData* regionCopy(const RegionData* r);
void regionFree(RegionData* r);
void regionUnion(RegionData* dst, const RegionData* src);
void regionUnionRect(RegionData* dst, int x, int y, int width, int height);
void regionIntersectRect(RegionData* dst, int x, int y, int width, int height);
void regionOffset(RegionData* r, int dx, int dy);
// True when any part of the rectangle lies inside the region.
bool regionIntersectsRect(const RegionData* r, int x, int y, int width, int height);
bool regionIsEmpty(const RegionData* r);
RegionRect regionBounds(const RegionData* r);
// The region's rectangles, top to bottom and left to right, without overlaps.
void regionRects(const RegionData* r, std::vector<RegionRect>& out);

}  // namespace platform
