/*
 * Zooms, and optionally spins, a held source picture one step per update. startMagnify sets the
 * run length, the scale range and the turn per frame. Each update that has a zoom step left works
 * out the current percentage and resamples the source through a BitmapScaler created on first use.
 * It installs the result as the sprite's only frame, re-centred on the previous centre. configure
 * and setSource replace the source and drop the scaler, so the next step builds one for the new
 * picture; the fade belongs to AnimateSprite.
 */
#include "sprites/MagnifySprite.h"

#include <cmath>            // trunc

#include "core/Class.h"     // DEFINE_CREATABLE_CLASS
#include "gfx/GraphicsI.h"  // copyRendered

DEFINE_CREATABLE_CLASS(MagnifySprite, AnimateSprite)

MagnifySprite::MagnifySprite() = default;
MagnifySprite::~MagnifySprite() = default;

bool MagnifySprite::configure(ImageArray& images, IntArray& params) {
    AnimateSprite::configure(images, params);
    source = image;
    // The old scaler was built on the previous source; dropping it makes update create one for the
    // new source.
    scaler.reset();
    return true;
}

void MagnifySprite::setSource(Image* img) {
    source = Ref<Image>(img);
    scaler.reset();
    setFrames(img, 1, 1);
}

void MagnifySprite::startMagnify(int nFrames, bool fade, int startAlpha, int endAlpha, double turns, int nEndScale,
                                 bool nRotate, int nStartScale) {
    frames = nFrames;
    endScale = nEndScale;
    startScale = nStartScale;
    rotate = nRotate;
    turn = turns;
    counter = 0;
    // Percent per frame: start 100, end 300 over 4 frames gives 50. With 0 frames the step is 0
    // and update never zooms, since it needs frames > 0.
    scaleStep = frames != 0 ? double(endScale - startScale) / frames : 0;
    // Radians per frame: 1 turn over 10 frames gives about 0.628.
    turnStep = rotate && frames != 0 ? turns * 2 * 3.141592653589793 / frames : 0;
    if (fade) {
        if (image) image->setTransparent(true);
        setBlend(startAlpha, 128, 128, 128);
        fadeTo(endAlpha, frames);
    }
}

bool MagnifySprite::update(int tick, Rectangle& out) {
    // The run ends when counter reaches frames; only startMagnify resets counter.
    if (isVisible() && source && frames > 0 && counter != frames) {
        counter += 1;
        // With the example above, counter 1..3 gives 150, 200, 250. The last step uses endScale
        // exactly, so truncation cannot leave it short.
        const int scale = counter < frames ? int(std::trunc(counter * scaleStep)) + startScale : endScale;
        scaleShown = scale;
        const double factor = scale * 0.01;
        if (!source->isLoaded()) source->loadWithMask();
        if (!scaler) scaler = adopt(new BitmapScaler(source.get()));
        // Invalidates the old area and takes the centre from the box before the new frame changes
        // its size.
        invalidate();
        centerX = x + width / 2;
        centerY = y + height / 2;
        const int sw = source->getWidth(), sh = source->getHeight();
        Image* img = nullptr;
        if (rotate) {
            // The angle grows with counter, so it is cumulative. The boolean is true while factor
            // * sw * sh stays below 80000; factor 2 on a 200x100 source gives 40000.
            img = scaler->rotateScale(counter * turnStep, nullptr, factor * sw * sh < 80000, factor);
        } else {
            // Factor 1.5 on a 101x50 source gives 151x75.
            img = scaler->scale(int(std::trunc(factor * sw)), int(std::trunc(factor * sh)), nullptr, 1);
        }
        if (img) {
            // Placed directly: the glide target follows only plain moves, not the zoom.
            x = centerX - img->getWidth() / 2;
            y = centerY - img->getHeight() / 2;
            // setFrames may move the glide target, so it is saved and put back.
            const int keepTargetX = targetX, keepTargetY = targetY;
            setFrames(img, 1, 1);
            frame = 0;
            targetX = keepTargetX;
            targetY = keepTargetY;
            // With no glide in progress, the target follows the re-centred place.
            if (glideSteps <= 0) {
                targetX = x;
                targetY = y;
            }
        }
        // Invalidates the new area too.
        invalidate();
    }
    // Runs on every call, including ones with no zoom step.
    return animateStep(tick, out);
}

Sprite* MagnifySprite::clone() {
    auto* s = new MagnifySprite();
    copyAnimationTo(*s);
    // The scaler is not copied; the clone builds its own on its first step.
    s->source = source;
    return s;
}

MagnifySprite* MagnifySprite::copyRendered() {
    auto* m = new MagnifySprite();
    if (image && image->isLoaded() && width > 0 && height > 0 && frame >= 0) {
        Ref<Image> shot = adopt(new Image(width, height, true, false));
        if (shot->isLoaded()) {
            shot->setTransparent(true);
            // Guards the modulo and division below against a column count of 0.
            const int c = cols < 1 ? 1 : cols;
            Ref<GraphicsI> g = adopt(shot->getGraphics());
            image->setTransparent(true);
            // Shifts the sheet so the current cell lands at the origin: frame 5, 3 columns, 40x30
            // cells draws it at (-80, -30).
            g->drawImage(image.get(), -width * (frame % c), -height * (frame / c));
            g->dispose();
            m->setSource(shot.get());
        }
    }
    // Moved even when no snapshot could be made; the copy then has no source.
    m->moveTo(x, y);
    return m;
}
