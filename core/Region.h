#pragma once
// A union of rectangles: the dirty area the canvas repaints and the clip area drawing keeps
// to.  A fresh (or cleared) region has no rectangles yet and counts as covering everything
// in intersects(); once a rectangle is added it covers exactly what was added.
#include <vector>  // getRects

#include "core/Object.h"     // base class
#include "core/Rectangle.h"  // arguments and results

namespace platform {
struct RegionData;
}

class Region : public Object {
    DECLARE_CLASS(Region)
public:
    Region() = default;
    Region(const Region& other);
    Region& operator=(const Region& other);
    ~Region() override;

    virtual void addRect(int x, int y, int width, int height);
    virtual void addRect(const Rectangle& r) { addRect(r.x, r.y, r.width, r.height); }
    // Adds every rectangle of another region.
    void addRegion(const Region& other);
    virtual void offset(int dx, int dy);
    virtual void clear();
    // False for an empty r; true while no rectangle has been added; else whether r meets the area.
    virtual bool intersects(const Rectangle& r) const;
    virtual platform::RegionData* getHandle() const { return handle; }

    // Keeps only the part inside r (no effect on a region without rectangles).
    void intersectRect(const Rectangle& r);
    bool hasHandle() const { return handle != nullptr; }
    // True when no rectangle was added or what was added covers nothing.
    bool isEmpty() const;
    Rectangle getBounds() const;  // (0,0,0,0) when empty
    // The covered area as non-overlapping rectangles, top to bottom, left to right.
    void getRects(std::vector<Rectangle>& out) const;

private:
    platform::RegionData* handle = nullptr;
};
