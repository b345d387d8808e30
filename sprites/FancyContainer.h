#pragma once
// A sprite holding other sprites (its children) in its own coordinate space: it paints them
// in index order (index 0 at the bottom), gathers their stale areas moved into its owner's
// coordinates and cut to its own extent, and can fade as a whole through an offscreen buffer.
//
// Threads: the children list is read under the vector's monitor by the render thread (tick,
// paint) and changed under it by the input thread (appendChild, addChild).  Lock order: a
// sprite's stale-area monitor is taken inside the children monitor, never around it.
#include "core/Ref.h"        // children
#include "core/Vector.h"     // children
#include "sprites/Sprite.h"  // base class

class DataLoader;

class FancyContainer : public Sprite {
    DECLARE_CLASS(FancyContainer)
public:
    FancyContainer();
    ~FancyContainer() override;

    // width = p2, height = p3, moveTo(p0, p1).  Images are not used.
    bool configure(ImageArray& images, IntArray& params) override;
    // While fading: repaints the stale part of the buffer and draws the buffer with the
    // container's alpha.  Otherwise: paints the children meeting g's clip, moved by (x, y).
    void paint(Graphics* g) override;
    // The fade step, the container's own step, then every child's update; see the .cpp.
    bool tick(int frame, Rectangle& out, Region* region) override;
    // tick with a scratch region: nested containers report through their parent.
    bool update(int frame, Rectangle& out) override;
    // Passed on to every child; the container's own blend is left alone.
    void setBlend(int alpha, int red, int green, int blue) override;

    // Called by the section-text loader with the nested loader of the container's sub-list,
    // after the children are in.  Nothing here.
    virtual void attachNames(DataLoader* loader);
    virtual void resumeChildren();
    virtual void suspendChildren();
    // Paints, in index order, every child whose bounds meet `r` (or, without r, innerDirty).
    // The caller holds the children monitor.
    virtual void paintChildren(Graphics* g, Region* r);

    // Appends s on top (removing an earlier entry of it); a visible s marks its area stale.
    // Ignored unless s is a Sprite.  Returns true.
    bool appendChild(SpriteBase* s);
    // Inserts s just below `before` (at the bottom when before is null or not a child).
    bool addChild(SpriteBase* s, SpriteBase* before);
    // The child at i (lent), or null out of range.
    Sprite* childAt(int i);
    int childCount();
    // Starts fading in (from alpha 0, or from where a fade-out got to) and shows the container.
    void fadeIn();
    // Starts fading out (from 128, or from where a fade-in got to); hidden at the end.
    void fadeOut();
    bool isFadingIn() const { return fadingIn; }
    bool isFadingOut() const { return fadingOut; }
    const Rectangle& getInnerDirty() const { return innerDirty; }
    Vector* getChildren() const { return children.get(); }  // lent

protected:
    int fadeStep = 20;
    Ref<Vector> children;
    bool fadingIn = false, fadingOut = false;
    Rectangle innerDirty;  // stale area in the container's own coordinates
};
