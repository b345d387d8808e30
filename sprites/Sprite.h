#pragma once
// A positioned picture: the sprite every other sprite class builds on.
//
// Dirty-rectangle protocol: any change that alters what the sprite covers calls invalidate()
// before the change (the old area) and after it (the new area); a change that keeps the area
// (blend, a new frame in the same bounds) calls it once.  Stale areas collect in dirtyRect
// until the next update, which hands them to the caller and clears them.  A hidden sprite adds
// nothing, so setVisible(false) invalidates before the change.
//
// Threads: setters and invalidate may run on the input thread while the render thread runs
// update and paint.  dirty and dirtyRect are shared and guarded by dirtyRect's monitor; other
// fields are plain and their readers tolerate a change between frames.
#include <atomic>                // dirty

#include "core/Ref.h"            // image, clip, exclude, blend
#include "gfx/FancyHelper.h"     // blend state
#include "gfx/Image.h"           // the picture
#include "sprites/SpriteBase.h"  // base class

class Sprite : public SpriteBase {
    DECLARE_CLASS(Sprite)
public:
    Sprite();
    ~Sprite() override;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // One image: the sprite takes it.  Two or more: a copy of the first with the second applied
    // as its alpha mask (alpha = 255 - the mask's blue).  Then moveTo(p0, p1).  Returns true.
    bool configure(ImageArray& images, IntArray& params) override;
    // Draws the image at (x, y), limited to `clip` and without `exclude`, with the blend state.
    void paint(Graphics* g) override;
    bool update(int frame, Rectangle& out) override;
    void moveTo(int x, int y) override;
    void setLocation(int x, int y) override;
    void moveBy(int dx, int dy) override;
    void setVisible(bool v) override;
    bool contains(int x, int y) override;
    // (x, y, width, height) cut to `clip`; (x, y, 0, 0) when width or height is -1.
    Rectangle getBounds() override;
    bool isVisible() override { return visible.load(std::memory_order_relaxed); }

    virtual int getX() { return x; }
    virtual int getY() { return y; }
    virtual int getWidth() { return width; }
    virtual int getHeight() { return height; }
    virtual void setTag(int t);
    // A new plain Sprite (one reference for the caller) with the same flags, extent, position,
    // image (shared) and copies of clip and exclude; blend, tag and stale state are not copied.
    virtual Sprite* clone();
    // Null removes the clip; otherwise the clip takes r's values.  Invalidates around the change.
    virtual void setClip(const Rectangle* r);
    // The clip with a reference for the caller, or null.
    virtual Rectangle* getClip();
    // As setClip for the excluded area, without invalidating.
    virtual void setExcludeRect(const Rectangle* r);
    virtual bool query(Object* arg);
    using Object::notify;
    virtual void notify(Object* arg);
    // Takes a reference to img (null allowed); a non-null img sets width and height.
    virtual void setImage(Image* img);
    // Scans the image for the first pixel with alpha >= `alpha`: 'T' down and 'B' up the column
    // *x, 'L' right and 'R' left along the row *y (screen coordinates).  Sets the other
    // coordinate and returns true when found.  A column or row outside the image finds nothing.
    virtual bool findOpaqueEdge(int* px, int* py, char side, int alpha);
    // True when the image pixel under (x, y) has a non-zero alpha.
    virtual bool hitTest(int x, int y);
    // Stores the blend state (alpha 0...128, channel multipliers, 128 = unchanged), invalidates.
    virtual void setBlend(int alpha, int red, int green, int blue);
    // The shadow flag and offsets of the blend state; no invalidation.
    virtual bool setBlendExtra(int a, int b, bool flag);
    // The blend alpha (the blend state is made on first use, so 128 when never set).
    virtual int getAlpha();
    // Frees the image's pixels while they can be loaded again from the image's name.
    virtual void suspend();
    // Loads the image's pixels again when they were freed.
    virtual void resume();
    // Merges r into the stale area (under dirtyRect's monitor).
    virtual void invalidateRect(const Rectangle& r);
    // Marks the current bounds stale when visible and not empty.
    virtual void invalidate();

    Image* getImage() const { return image.get(); }  // lent
    bool isShown() const { return shown.load(std::memory_order_relaxed); }
    int getTag() const { return tag; }
    void setSuspendPending(bool on) { suspendPending = on; }
    bool isSuspendPending() const { return suspendPending; }
    // The blend state, or null when it was never made.
    FancyHelper* getBlend() const { return blend.get(); }
    // The bounds stored by the last getBounds.
    const Rectangle& storedBounds() const { return bounds; }
    // A copy of the stale area not yet handed over (for tests and diagnostics).
    Rectangle pendingDirty();

protected:
    // The blend state, made on first use (alpha, red, green, blue 128).
    FancyHelper* blendState();
    // Draws img at (px, py) with the blend state (when there is one and g has its own).
    void drawBlended(Graphics* g, Image* img, int px, int py);
    // The Sprite part of update: the suspend request, shown := visible, the stale hand-over.
    bool spriteStep(Rectangle& out);
    // Copies this sprite's state into a copy made by a clone.
    void copyTo(Sprite& other) const;
    // The first image of the list, with the second applied as its mask (one reference), or null.
    static Image* imageFromList(ImageArray& images);

    Ref<Image> image;
    Ref<Rectangle> clip;
    Ref<Rectangle> exclude;
    int x = 0, y = 0;
    int tag = 0;
    int width = 0, height = 0;
    Rectangle bounds;
    Ref<FancyHelper> blend;
    std::atomic<bool> shown{true};
    std::atomic<bool> visible{true};
    bool suspendPending = false;
    std::atomic<bool> dirty{false};
    Rectangle dirtyRect;  // its monitor guards it and `dirty`
};
