/*
 * Holds its children in a Vector and works in its own coordinate space, adding x and y whenever it
 * reports stale areas to its owner. innerDirty gathers stale areas in container coordinates
 * between paints: tick and appendChild add to it, fadeIn and fadeOut set it to the whole
 * container, and paint empties it. tick runs the fade, then the container's own update, then the
 * children's updates. paint either draws the children straight through a clipped, translated
 * graphics or, while a fade runs, redraws them into an offscreen buffer drawn as the sprite's
 * image.
 */
#include "sprites/FancyContainer.h"

#include "core/Class.h"       // DEFINE_CREATABLE_CLASS
#include "core/Region.h"      // clip regions
#include "gfx/Graphics.h"     // painting
#include "gfx/GraphicsI.h"    // the fade buffer's graphics

DEFINE_CREATABLE_CLASS(FancyContainer, Sprite)

FancyContainer::FancyContainer() : children(adopt(new Vector(10))) {}
FancyContainer::~FancyContainer() = default;

bool FancyContainer::configure(ImageArray& images, IntArray& params) {
    (void)images;
    width = coordAt(params, 2);
    height = coordAt(params, 3);
    moveTo(coordAt(params, 0), coordAt(params, 1));
    return true;
}

void FancyContainer::attachNames(DataLoader* loader) { (void)loader; }

void FancyContainer::resumeChildren() {
    // The children monitor is held for the walk so the input thread cannot change the list
    // mid-loop.
    ObjectLock guard(children.get());
    for (int i = 0; i < children->size(); ++i) {
        Object* c = children->elementAt(i);
        if (c && c->instanceOf("Sprite")) static_cast<Sprite*>(c)->resume();
    }
}

void FancyContainer::suspendChildren() {
    ObjectLock guard(children.get());
    for (int i = 0; i < children->size(); ++i) {
        Object* c = children->elementAt(i);
        if (c && c->instanceOf("Sprite")) static_cast<Sprite*>(c)->suspend();
    }
}

// Takes no lock itself; each caller in this file holds the children monitor around the call.
void FancyContainer::paintChildren(Graphics* g, Region* r) {
    for (int i = 0; i < children->size(); ++i) {
        Object* c = children->elementAt(i);
        if (!c || !c->instanceOf("Sprite")) continue;
        Sprite* s = static_cast<Sprite*>(c);
        const Rectangle b = s->getBounds();
        // With no region (the fade buffer), only children touching innerDirty are repainted, which
        // is the part of the buffer just cleared.
        const bool meets = r ? r->intersects(b) : innerDirty.intersects(b);
        if (meets) s->paint(g);
    }
}

bool FancyContainer::appendChild(SpriteBase* s) {
    if (!s || !s->instanceOf("Sprite")) return true;
    Sprite* sp = static_cast<Sprite*>(s);
    ObjectLock guard(children.get());
    Ref<SpriteBase> keep(s);  // removing may drop the last reference
    // Removing first turns a repeat append into a move to the top rather than a duplicate entry.
    children->removeElement(s);
    children->addElement(s);
    if (sp->isVisible()) {
        Rectangle b = sp->getBounds();
        // Merged in container coordinates for the fade buffer, then shifted for the owner: a child
        // at (5, 5, 10, 10) in a container at (100, 50) invalidates (105, 55, 10, 10).
        mergeRect(innerDirty, b);
        b.x += x;
        b.y += y;
        invalidateRect(b);
    }
    return true;
}

bool FancyContainer::addChild(SpriteBase* s, SpriteBase* before) {
    if (!s || !s->instanceOf("Sprite")) return true;
    ObjectLock guard(children.get());
    Ref<SpriteBase> keep(s);  // removing may drop the last reference
    children->removeElement(s);
    // The index is read after the removal, so inserting there puts s directly below before. Unlike
    // appendChild, nothing is marked stale.
    int at = before ? children->indexOf(before) : 0;
    if (at < 0) at = 0;
    children->insertElementAt(s, at);
    return true;
}

Sprite* FancyContainer::childAt(int i) {
    ObjectLock guard(children.get());
    if (i < 0 || i >= children->size()) return nullptr;
    Object* c = children->elementAt(i);
    return c && c->instanceOf("Sprite") ? static_cast<Sprite*>(c) : nullptr;
}

int FancyContainer::childCount() { return children->size(); }

void FancyContainer::fadeIn() {
    if (fadingIn) return;
    // Reversing a running fade-out keeps the current level, so the fade turns around without a
    // jump.
    if (!fadingOut) blendState()->level = 0;
    fadingOut = false;
    fadingIn = true;
    setVisible(true);
    // The whole buffer is marked stale because a starting fade has no up-to-date drawing of the
    // children in it.
    innerDirty.setBounds(0, 0, width, height);
    invalidate();
}

void FancyContainer::fadeOut() {
    if (fadingOut) return;
    if (!fadingIn) blendState()->level = 128;
    fadingIn = false;
    fadingOut = true;
    setVisible(true);
    innerDirty.setBounds(0, 0, width, height);
    invalidate();
}

void FancyContainer::setBlend(int alpha, int red, int green, int blue) {
    ObjectLock guard(children.get());
    for (int i = 0; i < children->size(); ++i) {
        Object* c = children->elementAt(i);
        if (c && c->instanceOf("Sprite")) static_cast<Sprite*>(c)->setBlend(alpha, red, green, blue);
    }
}

bool FancyContainer::tick(int frame, Rectangle& out, Region* region) {
    // 1. The fade: 20 alpha per frame, so 0 -> 128 (or back) takes 7 frames.
    if (fadingIn) {
        FancyHelper* b = blendState();
        // Example: level 120 plus 20 gives 140, which is clamped to 128 and ends the fade-in.
        const int a = b->level + fadeStep;
        if (a < 128) {
            b->level = a;
        } else {
            b->level = 128;
            fadingIn = false;
        }
        invalidate();
    } else if (fadingOut) {
        FancyHelper* b = blendState();
        const int a = b->level - fadeStep;
        // The level stays at its last positive value when the fade-out ends; the next fadeIn
        // resets it to 0.
        if (a > 0) {
            b->level = a;
            invalidate();
        } else {
            setVisible(false);
            fadingOut = false;
        }
    }
    // 2. The container's own stale area.
    const bool own = spriteStep(out);
    if (own && region) region->addRect(out);
    // 3. The children's stale areas, cut to the container and moved into owner coordinates.
    bool contributed = false;
    const bool isShownNow = isShown();
    {
        ObjectLock guard(children.get());
        const Rectangle extent(0, 0, width, height);
        for (int i = 0; i < children->size(); ++i) {
            Object* c = children->elementAt(i);
            if (!c || !c->instanceOf("Sprite")) continue;
            Rectangle scratch;
            // Children are updated even while the container is hidden, so their steps keep
            // running.
            if (!static_cast<Sprite*>(c)->update(frame, scratch)) continue;
            // Child areas are in container coordinates and are cut to (0, 0, width, height): an
            // area (90, 0, 20, 10) in a container 100 wide keeps (90, 0, 10, 10).
            scratch.intersect(extent);
            if (scratch.width <= 0 || scratch.height <= 0) continue;
            contributed = true;
            mergeRect(innerDirty, scratch);
            scratch.x += x;
            scratch.y += y;
            // A hidden container still grows innerDirty but adds nothing to the region.
            if (isShownNow && region) region->addRect(scratch);
        }
    }
    // 4. What the owner must repaint.
    if (contributed && isShownNow) {
        // out receives all of innerDirty, not just this frame's areas, so anything left stale
        // since the last paint is repainted as well.
        Rectangle moved(innerDirty);
        moved.x += x;
        moved.y += y;
        mergeRect(out, moved);
        return true;
    }
    return own;
}

bool FancyContainer::update(int frame, Rectangle& out) {
    Region scratch;
    // The region is discarded, so only out reaches the parent.
    return tick(frame, out, &scratch);
}

void FancyContainer::paint(Graphics* g) {
    if (!g || !isShown()) return;
    if (fadingIn || fadingOut) {
        if (width <= 0 || height <= 0) return;
        // The buffer is rebuilt whenever its size no longer matches, and it is transparent so
        // uncovered parts show what lies beneath.
        if (!image || image->getWidth() != width || image->getHeight() != height) {
            image = adopt(new Image(width, height, true, false));
            image->setTransparent(true);
        }
        // Only the stale part is cleared and repainted; the rest of the buffer keeps its earlier
        // drawing.
        if (innerDirty.width > 0) {
            Ref<GraphicsI> bg = adopt(image->getGraphics());
            bg->clipRect(innerDirty.x, innerDirty.y, innerDirty.width, innerDirty.height);
            image->clearRect(innerDirty.x, innerDirty.y, innerDirty.width, innerDirty.height);
            {
                ObjectLock guard(children.get());
                paintChildren(bg.get(), nullptr);
            }
            bg->dispose();
            innerDirty.setBounds(0, 0, 0, 0);
        }
        Sprite::paint(g);
        return;
    }
    Ref<Graphics> d = adopt(g->create());
    // Clipped to the container in owner coordinates (and to its clip, when set) before
    // translating, so children cannot draw outside it.
    d->clipRect(x, y, width, height);
    if (clip) d->clipRect(clip->x, clip->y, clip->width, clip->height);
    d->translate(x, y);
    // The clip comes back in the caller's (now the container's) coordinates.
    Ref<Region> r = adopt(d->getClip());
    {
        ObjectLock guard(children.get());
        paintChildren(d.get(), r.get());
    }
    d->translate(-x, -y);
    d->dispose();
    // Emptied after a direct paint as well, since the children meeting the clip have just been
    // drawn.
    innerDirty.setBounds(0, 0, 0, 0);
}
