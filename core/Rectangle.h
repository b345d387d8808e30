/*
 * Declares small value objects derived from Object: a rectangle with integer position and size, a
 * point, a size and a boxed int. Each keeps its data in public fields and has copy operations that
 * copy only those fields.
 */
#pragma once
// Small value classes for layout and drawing: Rectangle, Point, Dimension, Integer.
#include "core/Object.h"  // base class

class Rectangle : public Object {
    DECLARE_CLASS(Rectangle)
public:
    Rectangle() = default;
    Rectangle(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
    // The copy starts a fresh Object base and takes only the four fields; assignment likewise goes
    // through set().
    Rectangle(const Rectangle& o) : Object(), x(o.x), y(o.y), width(o.width), height(o.height) {}
    Rectangle& operator=(const Rectangle& o) { set(o); return *this; }

    void set(const Rectangle& o) { x = o.x; y = o.y; width = o.width; height = o.height; }
    void setBounds(int nx, int ny, int w, int h) { x = nx; y = ny; width = w; height = h; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open: (0,0,10,10) contains (9,9) but not (10,0) or (0,10).
    bool contains(int px, int py) const { return x <= px && px < x + width && y <= py && py < y + height; }
    // Bounding box of both (an empty rectangle still counts with its corner).
    void add(const Rectangle& r);
    // The common part; all four fields 0 when they do not overlap.
    void intersect(const Rectangle& r);
    bool intersects(const Rectangle& r) const;

    int hashCode() const override;
    bool equals(const Object* other) const override;

    int x = 0, y = 0, width = 0, height = 0;
};

class Point : public Object {
    DECLARE_CLASS(Point)
public:
    Point() = default;
    Point(int x, int y) : x(x), y(y) {}
    Point(const Point& o) : Object(), x(o.x), y(o.y) {}
    Point& operator=(const Point& o) { x = o.x; y = o.y; return *this; }
    int x = 0, y = 0;
};

class Dimension : public Object {
    DECLARE_CLASS(Dimension)
public:
    Dimension() = default;
    Dimension(int w, int h) : width(w), height(h) {}
    Dimension(const Dimension& o) : Object(), width(o.width), height(o.height) {}
    Dimension& operator=(const Dimension& o) { width = o.width; height = o.height; return *this; }
    int width = 0, height = 0;
};

class Integer : public Object {
    DECLARE_CLASS(Integer)
public:
    explicit Integer(int v = 0) : value(v) {}
    int intValue() const { return value; }
    // Equal values give equal hashes, matching equals, which compares values of Integer objects
    // only.
    int hashCode() const override { return value; }
    bool equals(const Object* other) const override;
    int value;
};
