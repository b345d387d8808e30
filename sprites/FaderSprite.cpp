/*
 * Keeps two images: source, the picture, and the sprite's image, a working copy whose pixels are
 * rewritten from the source with a changed alpha byte. startWipe resets the copy to fully
 * transparent or fully opaque. update then moves the edge right by speed columns per frame,
 * writing final pixels behind the soft band and an alpha ramp inside it. restore and resume reload
 * the source when it is not loaded, and the working copy is rebuilt at the source's size before
 * any pixels are copied.
 */
#include "sprites/FaderSprite.h"

#include <algorithm>       // min, max
#include <cstring>         // memcpy

#include "core/Class.h"    // DEFINE_CREATABLE_CLASS

DEFINE_CREATABLE_CLASS(FaderSprite, Sprite)

FaderSprite::FaderSprite() = default;

bool FaderSprite::configure(ImageArray& images, IntArray& params) {
    Ref<Image> picture = adopt(imageFromList(images));
    setPicture(picture.get());
    // Idle: update skips the wipe while edge is below 0.
    edge = -1;
    moveTo(coordAt(params, 0), coordAt(params, 1));
    return true;
}

void FaderSprite::setPicture(Image* picture) {
    source = Ref<Image>(picture);
    if (!picture) {
        setImage(nullptr);
        return;
    }
    Ref<Image> work = adopt(picture->copy());
    work->setTransparent(true);
    setImage(work.get());
}

// A sprite 30 pixels wide gets a 10-column edge; one 12 pixels wide gets the minimum of 5.
int FaderSprite::softWidth() const { return std::max(width / 3, 5); }

void FaderSprite::ensureWorkingCopy() {
    if (!source) return;
    if (!source->isLoaded()) source->loadWithMask();
    if (!source->isLoaded()) return;
    // A new blank working image is made when the current one is missing, not loaded or a different
    // size, because the wipe copies pixels index for index.
    if (!image || !image->isLoaded() || image->getWidth() != source->getWidth() ||
        image->getHeight() != source->getHeight()) {
        Ref<Image> work = adopt(new Image(source->getWidth(), source->getHeight(), true, false));
        setImage(work.get());
    }
    image->setTransparent(true);
}

void FaderSprite::startWipe(int newSpeed, bool newReveal) {
    edge = 0;
    speed = newSpeed;
    reveal = newReveal;
    ensureWorkingCopy();
    if (!image || !image->isLoaded() || !source || !source->isLoaded()) return;
    const size_t n = size_t(image->getWidth()) * size_t(image->getHeight());
    uint32_t* dst = image->pixels();
    const uint32_t* src = source->pixels();
    if (reveal) {
        // Keeps the colour bits and zeroes the alpha byte, so every pixel starts transparent.
        for (size_t i = 0; i < n; ++i) dst[i] = src[i] & 0x00FFFFFFu;
    } else {
        std::memcpy(dst, src, n * 4);
    }
    invalidate();
}

void FaderSprite::restore() {
    resume();
    ensureWorkingCopy();
    if (!image || !image->isLoaded() || !source || !source->isLoaded()) return;
    std::memcpy(image->pixels(), source->pixels(), size_t(image->getWidth()) * size_t(image->getHeight()) * 4);
    invalidate();
}

void FaderSprite::suspend() { suspendPending = false; }

void FaderSprite::resume() {
    suspendPending = false;
    if (source && !source->isLoaded()) source->loadWithMask();
    if (source && source->isLoaded() && image && !image->isLoaded()) {
        Ref<Image> blank = adopt(new Image(source->getWidth(), source->getHeight(), true, false));
        image = blank;
    }
}

bool FaderSprite::update(int frame, Rectangle& out) {
    (void)frame;
    if (!isVisible()) {
        // A hidden fader only clears its pending flag; edge does not advance.
        if (source && source->isLoaded()) suspend();
    } else if (edge >= 0) {
        edge += speed;
        const int soft = softWidth();
        if (image && image->isLoaded() && source && source->isLoaded() &&
            image->getWidth() == source->getWidth() && image->getHeight() == source->getHeight()) {
            const int w = image->getWidth(), h = image->getHeight();
            uint32_t* dst = image->pixels();
            const uint32_t* src = source->pixels();
            // Columns the soft edge has passed: the picture itself (reveal) or nothing (hide).
            const int passedFrom = std::max(edge - speed - soft, 0), passedTo = std::min(edge - soft, w);
            // Only the strip passed this frame is written; earlier columns already hold their
            // final value.
            for (int k = passedFrom; k < passedTo; ++k)
                for (int r = 0; r < h; ++r) {
                    const size_t i = size_t(r) * size_t(w) + size_t(k);
                    dst[i] = reveal ? src[i] : src[i] & 0x00FFFFFFu;
                }
            // The soft edge: alpha ramps across `soft` columns.
            const int softTo = std::min(w - 1, edge);
            // Columns right of the edge are untouched and keep what startWipe wrote.
            for (int k = std::max(edge - soft, 0); k <= softTo; ++k) {
                // Reveal: weight runs from soft at the band's left end down to 0 at the edge, and
                // hide runs the other way. At edge 24 with soft 10, column 19 gets weight 5 in
                // reveal, half the picture's alpha.
                const int weight = reveal ? edge - k : soft + k - edge;
                for (int r = 0; r < h; ++r) {
                    const size_t i = size_t(r) * size_t(w) + size_t(k);
                    // Scales the picture's own alpha, so pixels that are transparent in the
                    // picture stay transparent.
                    const uint32_t a = (src[i] >> 24) * uint32_t(weight) / uint32_t(soft);
                    dst[i] = (src[i] & 0x00FFFFFFu) | (a << 24);
                }
            }
        }
        // Invalidates every frame while the edge runs, even after the edge has passed the picture.
        invalidate();
    }
    return spriteStep(out);
}
