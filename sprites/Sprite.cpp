/*
 * Implements the plain positioned picture. Setters change position, image, clip or blend and
 * bracket the change with invalidate(), which merges the covered area into dirtyRect under its
 * monitor and raises `dirty`. update (through spriteStep) later hands that area to the owner and
 * clears it. paint draws the image through drawBlended, on a narrowed child graphics when a clip
 * or exclude rectangle is set.
 */
#include "sprites/Sprite.h"

#include "core/Class.h"      // DEFINE_CREATABLE_CLASS
#include "core/DataRange.h"  // clampCoordinate
#include "gfx/Graphics.h"    // painting

DEFINE_CREATABLE_CLASS(Sprite, SpriteBase)

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

// Returns one reference for the caller, or null when the first entry is missing or not an Image.
Image* Sprite::imageFromList(ImageArray& images) {
    if (images.size() < 1) return nullptr;
    Object* first = images.data[0];
    if (!first || !first->instanceOf("Image")) return nullptr;
    Image* colour = static_cast<Image*>(first);
    Object* second = images.size() >= 2 ? images.data[1] : nullptr;
    if (second && second->instanceOf("Image")) {
        // A copy, so the shared colour image keeps its own alpha; setMask records the mask in
        // the copy's name, so the copy can be loaded again as "colour|mask".
        Image* c = colour->copy();
        c->setMask(static_cast<Image*>(second));
        return c;
    }
    // The caller adopts the result, so the shared image needs its own extra reference.
    colour->addRef();
    return colour;
}

bool Sprite::configure(ImageArray& images, IntArray& params) {
    // setImage takes its own reference, so `img` drops the one from imageFromList when it leaves
    // scope.
    Ref<Image> img = adopt(imageFromList(images));
    if (img) setImage(img.get());
    moveTo(coordAt(params, 0), coordAt(params, 1));
    return true;
}

FancyHelper* Sprite::blendState() {
    if (!blend) blend = adopt(new FancyHelper());
    return blend.get();
}

void Sprite::drawBlended(Graphics* g, Image* img, int px, int py) {
    // Draws plainly when the sprite never made a blend state or the graphics has no helper of its
    // own.
    FancyHelper* f = blend ? g->getFancy() : nullptr;
    if (!f) {
        g->drawImage(img, px, py);
        return;
    }
    // The image's alpha must count, or an opaque picture would be copied past the blend level.
    img->setTransparent(true);
    f->setBlend(blend->level, blend->red, blend->green, blend->blue);
    f->shadow = blend->shadow;
    f->shadowX = blend->shadowX;
    f->shadowY = blend->shadowY;
    g->drawImage(img, px, py);
    // Puts the graphics' helper back to neutral so later sprites drawn on the same graphics are
    // not tinted or shadowed.
    f->setBlend(128, 128, 128, 128);
    f->shadow = false;
    f->shadowX = f->shadowY = 0;
}

void Sprite::paint(Graphics* g) {
    if (!g || !image || !isShown()) return;
    if (!clip && !exclude) {
        drawBlended(g, image.get(), x, y);
        return;
    }
    // A child graphics, so clipping and excluding here never narrow `g` for the sprites painted
    // after this one.
    Ref<Graphics> d = adopt(g->create());
    if (clip) d->clipRect(clip->x, clip->y, clip->width, clip->height);
    if (exclude) d->excludeClipRect(exclude->x, exclude->y, exclude->width, exclude->height);
    drawBlended(d.get(), image.get(), x, y);
    d->dispose();
}

bool Sprite::spriteStep(Rectangle& out) {
    // Copies visible into shown, so paint sees the visibility fixed at this frame.
    if (suspendPending) suspend();
    shown.store(visible.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // The acquire pairs with the release in invalidateRect. Since both clear and set happen under
    // the monitor, a concurrent invalidation is either handed over now or raises `dirty` again.
    if (!dirty.load(std::memory_order_acquire)) return false;
    ObjectLock guard(dirtyRect);
    dirty.store(false, std::memory_order_relaxed);
    mergeRect(out, dirtyRect);
    // Zero width makes the next invalidateRect copy its rectangle instead of merging.
    dirtyRect.setBounds(0, 0, 0, 0);
    return true;
}

bool Sprite::update(int frame, Rectangle& out) {
    (void)frame;
    return spriteStep(out);
}

// Positions stay in the coordinate range of core/DataRange.h, whatever the caller passes, so
// the dirty rectangles built from them cannot overflow.
void Sprite::moveTo(int nx, int ny) {
    invalidate();
    // The old area is recorded before the change and the new one after it.
    x = clampCoordinate(int64_t(nx));
    y = clampCoordinate(int64_t(ny));
    invalidate();
}

// Marks nothing stale, so the caller must invalidate the old and new areas itself.
void Sprite::setLocation(int nx, int ny) {
    x = clampCoordinate(int64_t(nx));
    y = clampCoordinate(int64_t(ny));
}

void Sprite::moveBy(int dx, int dy) {
    invalidate();
    // The sum is taken in 64 bits so a large dx cannot wrap before clamping.
    x = clampCoordinate(int64_t(x) + dx);
    y = clampCoordinate(int64_t(y) + dy);
    invalidate();
}

void Sprite::setVisible(bool v) {
    // When hiding, the first invalidate records the old area and the second adds nothing. When
    // showing, only the second records.
    if (v == isVisible()) return;
    invalidate();
    visible.store(v, std::memory_order_relaxed);
    invalidate();
}

bool Sprite::contains(int px, int py) {
    // Half-open test against the bounds stored by the last getBounds, not the current position.
    return px >= bounds.x && px < bounds.x + bounds.width && py >= bounds.y && py < bounds.y + bounds.height;
}

Rectangle Sprite::getBounds() {
    Rectangle r(x, y, 0, 0);
    if (width != -1 && height != -1) {
        r.setBounds(x, y, width, height);
        if (clip) r.intersect(*clip);
    }
    // Stored as a side effect so contains answers from these bounds.
    bounds.set(r);
    return r;
}

void Sprite::setTag(int t) {
    invalidate();
    tag = t;
    invalidate();
}

void Sprite::copyTo(Sprite& o) const {
    o.shown.store(shown.load());
    o.visible.store(visible.load());
    o.width = width;
    o.height = height;
    o.x = x;
    o.y = y;
    o.image = image;
    // Clip and exclude are copied so a later setClip on one sprite leaves the other alone. When
    // this sprite has none, the target keeps its own.
    if (clip) o.clip = adopt(new Rectangle(*clip));
    if (exclude) o.exclude = adopt(new Rectangle(*exclude));
}

Sprite* Sprite::clone() {
    auto* s = new Sprite();
    copyTo(*s);
    return s;
}

void Sprite::setClip(const Rectangle* r) {
    invalidate();
    // Both invalidations are needed because getBounds cuts the bounds to the clip.
    if (!r) clip.reset();
    else if (!clip) clip = adopt(new Rectangle(*r));
    else clip->set(*r);
    invalidate();
}

Rectangle* Sprite::getClip() {
    if (!clip) return nullptr;
    clip->addRef();
    return clip.get();
}

void Sprite::setExcludeRect(const Rectangle* r) {
    // getBounds ignores exclude, so the bounds do not change here.
    if (!r) exclude.reset();
    else if (!exclude) exclude = adopt(new Rectangle(*r));
    else exclude->set(*r);
}

bool Sprite::query(Object* arg) {
    (void)arg;
    return true;
}

void Sprite::notify(Object* arg) { (void)arg; }

void Sprite::setImage(Image* img) {
    invalidate();
    // `keep` takes a reference to img and, after the swap, holds the old image until the function
    // returns. A null img leaves width and height as they were.
    Ref<Image> keep(img);
    if (img) {
        width = img->getWidth();
        height = img->getHeight();
    }
    image.swap(keep);  // the old image is dropped with `keep`
    invalidate();
}

bool Sprite::findOpaqueEdge(int* px, int* py, char side, int alpha) {
    if (!px || !py || !image || !image->isLoaded()) return false;
    const int w = image->getWidth(), h = image->getHeight();
    const uint32_t* p = image->pixels();
    // Compares the pixel's top (alpha) byte with the threshold.
    auto qualifies = [&](int cx, int cy) { return int(p[size_t(cy) * size_t(w) + size_t(cx)] >> 24) >= alpha; };
    switch (side) {
    case 'T':
    case 'B': {
        // For a sprite at x 100, *px 105 scans column 5. With 'T', a first hit at row 3 sets *py
        // to y + 3.
        const int col = *px - getX();
        if (col < 0 || col >= w) return false;
        for (int i = 0; i < h; ++i) {
            const int r = side == 'T' ? i : h - 1 - i;
            if (qualifies(col, r)) {
                *py = r + getY();
                return true;
            }
        }
        return false;
    }
    case 'L':
    case 'R': {
        const int row = *py - getY();
        if (row < 0 || row >= h) return false;
        for (int i = 0; i < w; ++i) {
            const int k = side == 'L' ? i : w - 1 - i;
            if (qualifies(k, row)) {
                *px = k + getX();
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

bool Sprite::hitTest(int px, int py) {
    if (!image || !image->isLoaded()) return false;
    const int lx = px - getX(), ly = py - getY();
    // Local coordinates are checked against the image before indexing its pixels.
    if (lx < 0 || ly < 0 || lx >= image->getWidth() || ly >= image->getHeight()) return false;
    return (image->pixels()[size_t(ly) * size_t(image->getWidth()) + size_t(lx)] >> 24) != 0;
}

void Sprite::setBlend(int alpha, int red, int green, int blue) {
    // Invalidates once, because the blend leaves the covered area unchanged.
    blendState()->setBlend(alpha, red, green, blue);
    invalidate();
}

bool Sprite::setBlendExtra(int a, int b, bool flag) {
    FancyHelper* f = blendState();
    f->shadow = flag;
    f->shadowX = a;
    f->shadowY = b;
    return true;
}

int Sprite::getAlpha() { return blendState()->level; }

// Our images have no device copy apart from their pixels, and one image is shared by every
// sprite the loader made from the same name; freeing the pixels here would blank the other
// sprites too.  So suspending keeps the pixels, and resuming loads them again only when they
// are missing (an image freed elsewhere).
void Sprite::suspend() { suspendPending = false; }

void Sprite::resume() {
    suspendPending = false;
    // Reloads only when the pixels are missing, since suspend keeps them.
    if (image && !image->isLoaded()) image->loadWithMask();
}

void Sprite::invalidateRect(const Rectangle& r) {
    ObjectLock guard(dirtyRect);
    // An empty accumulator takes r as is, and mergeRect skips an r without area.
    if (dirtyRect.width == 0) dirtyRect.set(r);
    else mergeRect(dirtyRect, r);
    // The release pairs with the acquire in spriteStep.
    dirty.store(true, std::memory_order_release);
}

void Sprite::invalidate() {
    if (!isVisible()) return;
    const Rectangle b = getBounds();
    // A zero-width area adds nothing.
    if (b.width > 0) invalidateRect(b);
}

Rectangle Sprite::pendingDirty() {
    ObjectLock guard(dirtyRect);
    return dirtyRect;
}
