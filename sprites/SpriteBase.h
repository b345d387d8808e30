#pragma once
// The contract every sprite keeps with its owner (the canvas's drawing list or a container).
// Once per frame the owner calls tick (or update, for children) with its frame counter; the
// sprite hands over the area it made stale since the last frame and the owner later paints,
// in list order, every sprite whose bounds meet the collected stale region.  Sprites never
// paint on their own.  See sprites/SpriteHost.h for how the canvas drives them.
#include "core/Arrays.h"     // configure: ImageArray, IntArray
#include "core/Object.h"     // base class
#include "core/Rectangle.h"  // bounds and stale areas
#include "core/String.h"     // name

class Graphics;
class Region;

class SpriteBase : public Object {
    DECLARE_CLASS(SpriteBase)
public:
    // Sets the sprite up from a "<sprites>" entry: its images (Image objects; other objects in
    // the list are ignored) and its integers.  Missing integers count as 0.
    virtual bool configure(ImageArray& images, IntArray& params) = 0;
    // Draws the sprite on g (render thread).
    virtual void paint(Graphics* g) = 0;
    // One frame: changed = update(frame, out); when changed, `out` is added to `region` (when
    // given).  Returns changed.
    virtual bool tick(int frame, Rectangle& out, Region* region);
    // The per-frame step: merges the area made stale since the last update into `out` and
    // returns true when there was one; otherwise leaves `out` alone and returns false.
    virtual bool update(int frame, Rectangle& out) = 0;
    virtual void moveTo(int x, int y) = 0;       // marks the old and the new area stale
    virtual void setLocation(int x, int y) = 0;  // moves without marking anything
    virtual void moveBy(int dx, int dy) = 0;
    virtual void setVisible(bool v) = 0;
    // Inside the bounds stored by the last getBounds.
    virtual bool contains(int x, int y) = 0;
    // The covered area in owner coordinates; also stored for contains.
    virtual Rectangle getBounds() = 0;
    virtual bool isVisible() = 0;

    const String& getName() const { return name; }
    void setName(const String& n) { name = n; }

    // The entry name the resource loader created the sprite under; empty for code-made sprites.
    String name;
};

// The merge rule of the toolkit: a rectangle without area changes nothing; merged into a
// target of width or height 0 it is copied; otherwise the target becomes the bounding box.
void mergeRect(Rectangle& target, const Rectangle& r);
// Integer parameter i of a configure list, or `fallback` when the list is shorter.
int paramAt(const IntArray& params, int i, int fallback = 0);
// Parameter i taken as a coordinate or a size: clamped to the data range of core/DataRange.h.
int coordAt(const IntArray& params, int i, int fallback = 0);
