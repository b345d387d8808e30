/*
 * Stores a polygon's corners as two parallel lists that grow together, so entry i of each forms
 * one corner.
 */
#include "gfx/Polygon.h"

DEFINE_CLASS(Polygon, Object)

Polygon::Polygon(const int* xs, const int* ys, int count) {
    for (int i = 0; i < count; ++i) addPoint(xs[i], ys[i]);
}

void Polygon::addPoint(int x, int y) {
    xpoints.push_back(x);
    ypoints.push_back(y);
}

void Polygon::reset() {
    xpoints.clear();
    ypoints.clear();
}
