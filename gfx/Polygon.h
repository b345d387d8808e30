#pragma once
// A closed polygon given by its corners, for drawPolygon and fillPolygon.
#include <vector>           // corners

#include "core/Object.h"    // base class

class Polygon : public Object {
    DECLARE_CLASS(Polygon)
public:
    Polygon() = default;
    Polygon(const int* xs, const int* ys, int count);
    void addPoint(int x, int y);
    int npoints() const { return int(xpoints.size()); }
    void reset();

    std::vector<int> xpoints, ypoints;
};
