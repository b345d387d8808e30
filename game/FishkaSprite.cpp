#include "game/FishkaSprite.h"

#include <cmath>  // fabs

#include "core/Class.h"       // DEFINE_CREATABLE_CLASS
#include "core/Region.h"      // tick's region
#include "gfx/FancyHelper.h"  // overlay blend
#include "gfx/Graphics.h"     // painting

DEFINE_CREATABLE_CLASS(FishkaSprite, AnimateSprite)

namespace {

// Draws frame `f` of an animation sheet with its top-left at (px, py) at blend level `alpha`.
void drawFrame(Graphics* g, AnimateSprite* sheet, int f, int px, int py, int alpha) {
    Image* img = sheet->getImage();
    if (!img || !img->isLoaded()) return;
    const int w = sheet->getWidth(), h = sheet->getHeight();
    if (w <= 0 || h <= 0 || f < 0) return;
    const int cols = sheet->getCols() < 1 ? 1 : sheet->getCols();
    Ref<Graphics> d = adopt(g->create());
    d->clipRect(px, py, w, h);
    FancyHelper* fancy = d->getFancy();
    if (fancy) {
        img->setTransparent(true);
        fancy->setBlend(alpha, 128, 128, 128);
    }
    d->drawImage(img, px - w * (f % cols), py - h * (f / cols));
    if (fancy) fancy->setBlend(128, 128, 128, 128);
    d->dispose();
}

}  // namespace

FishkaSprite::FishkaSprite() = default;
FishkaSprite::~FishkaSprite() = default;

void FishkaSprite::paint(Graphics* g) {
    if (!g || !image || !isShown()) return;
    // The window test: a sprite outside the screen costs nothing.
    if (y <= -125 || y >= 600 || x < -50 || x > 800) return;
    // Frame 0 of the sheet, within the frame's area and the clip.
    {
        Ref<Graphics> d = adopt(g->create());
        d->clipRect(x, y, width, height);
        if (clip) d->clipRect(clip->x, clip->y, clip->width, clip->height);
        drawBlended(d.get(), image.get(), x, y);
        d->dispose();
    }
    if (overlay1 && overlay1->getImage()) {
        const int ox = x + width / 2 - overlay1->getWidth() / 2;
        const int oy = y + height / 2 - overlay1->getHeight() / 2;
        drawFrame(g, overlay1.get(), overlay1Frame, ox, oy, overlay1Alpha);
    }
    if (overlay2 && overlay2->getImage()) drawFrame(g, overlay2.get(), overlay2Frame, x, y, 128);
}

Rectangle FishkaSprite::overlayRect() {
    if (!overlay1 || !overlay1->getImage()) return Rectangle();
    const int w = overlay1->getWidth(), h = overlay1->getHeight();
    return Rectangle(x + width / 2 - w / 2, y + height / 2 - h / 2, w, h);
}

Rectangle FishkaSprite::getBounds() {
    Rectangle b = AnimateSprite::getBounds();
    if (overlay1 && b.width > 0) {
        Rectangle o = overlayRect();
        mergeRect(b, o);
        bounds = b;
    }
    return b;
}

bool FishkaSprite::update(int tick, Rectangle& out) {
    // 1. Overlay 1: a frame and a life step every second tick; fades in while it lives, then
    //    fades out and is dropped.
    ++tickCount;
    if (overlay1 && tickCount % 2 == 0) {
        const int frames = overlay1->getFrameCount();
        overlay1Frame = frames > 0 ? (overlay1Frame + 1) % frames : 0;
        --overlay1Life;
        if (overlay1Life < 0) {
            --overlay1Alpha;
            if (overlay1Alpha < 1) {
                invalidate();
                overlay1.reset();
            }
        } else {
            overlay1Alpha += 3;
            if (overlay1Alpha > 128) overlay1Alpha = 128;
        }
        if (overlay1) invalidate();
    }
    // 2. Overlay 2: a frame every tick.
    if (overlay2) {
        const int frames = overlay2->getFrameCount();
        overlay2Frame = frames > 0 ? (overlay2Frame + 1) % frames : 0;
        invalidate();
    }
    // 3. Flash decay, by 6 a tick back to the rest level: 128, and for a laid stone a little
    //    darker, so that a stone set into the board is told from the stones still in the queue.
    //    A fade under way goes on.
    const int rest = laid ? kLaidShade : 128;
    const bool flash = red > 128 && blue > 128;
    const bool settling = laid && red > rest && red <= 128 && red == green && red == blue;
    if (flash || settling) {
        const int v = red >= rest + 6 ? red - 6 : rest;
        const int keepTarget = targetAlpha, keepSteps = fadeSteps;
        setBlend(getAlpha(), v, v, v);
        if (keepSteps > 0) {
            targetAlpha = keepTarget;
            fadeSteps = keepSteps;
        }
    }
    // 3b. The red tint of a refused drop goes back to the sprite's own colours.
    if (refusalTicks > 0) {
        --refusalTicks;
        applyRefusalTint();
    }
    // 4. Soft glide.
    if (glideX != 0 && posX != glideX) {
        posX += (glideX - posX) * 0.1;
        if (std::fabs(posX - glideX) < 2.0) {
            posX = glideX;
            glideX = 0;
        }
    }
    if (glideY != 0 && posY != glideY) {
        posY += (glideY - posY) * 0.2;
        if (std::fabs(posY - glideY) < 2.0) {
            posY = glideY;
            glideY = 0;
        }
    }
    // 5. The move, with the old and new area marked.  A frame-animation glide under way keeps
    //    its target.
    if (posX != lastX || posY != lastY) {
        const int nx = int(posX), ny = int(posY);
        if (nx != x || ny != y) {
            if (glideSteps > 0) {
                Sprite::moveTo(nx, ny);
            } else {
                AnimateSprite::moveTo(nx, ny);
            }
        }
        lastX = posX;
        lastY = posY;
    }
    // 6. The frame animation (which may glide and fade on its own).
    const bool changed = AnimateSprite::update(tick, out);
    if (x != int(posX) || y != int(posY)) {
        posX = lastX = x;
        posY = lastY = y;
    }
    // 7. Faded out completely: hidden.
    if (isVisible() && blend && blend->level == 0) {
        setVisible(false);
        Rectangle rest;
        if (spriteStep(rest)) {
            mergeRect(out, rest);
            return true;
        }
    }
    return changed;
}

bool FishkaSprite::tick(int frameNumber, Rectangle& out, Region* region) {
    if (!update(frameNumber, out)) return false;
    // The stale area counts only when it reaches into the screen's columns.  (The whole stale
    // area is tested, old place included, so a stone leaving the screen is wiped.)
    if (out.width <= 0 || out.x + out.width < kScreenLeft || out.x > kScreenRight) return false;
    if (region) region->addRect(out);
    return true;
}

bool FishkaSprite::hitTest(int px, int py) {
    if (!image || !image->isLoaded()) return false;
    const int dx = px - int(posX), dy = py - int(posY);
    if (dx < 0 || dy < 0 || dx >= width || dy >= height) return false;
    if (dx >= image->getWidth() || dy >= image->getHeight()) return false;
    return (image->pixels()[size_t(dy) * size_t(image->getWidth()) + size_t(dx)] >> 24) != 0;
}

void FishkaSprite::setBlend(int alpha, int r, int gr, int b) {
    red = r;
    green = gr;
    blue = b;
    invalidate();
    if (r > 128 && gr > 128) bright = true;
    AnimateSprite::setBlend(alpha, r, gr, b);
}

void FishkaSprite::showRefusal() {
    refusalTicks = kRefusalTicks;
    applyRefusalTint();
}

void FishkaSprite::applyRefusalTint() {
    const int k = refusalTicks;
    const int r = 128 + (kRefusalRed - 128) * k / kRefusalTicks;
    const int other = 128 - (128 - kRefusalOther) * k / kRefusalTicks;
    const int keepTarget = targetAlpha, keepSteps = fadeSteps;
    setBlend(getAlpha(), r, other, other);
    if (keepSteps > 0) {
        targetAlpha = keepTarget;
        fadeSteps = keepSteps;
    }
}

void FishkaSprite::moveTo(int nx, int ny) { moveToExact(nx, ny); }

void FishkaSprite::setLocation(int nx, int ny) {
    posX = lastX = clampPosition(nx);
    posY = lastY = clampPosition(ny);
    AnimateSprite::setLocation(int(posX), int(posY));
}

void FishkaSprite::moveBy(int dx, int dy) {
    const double nx = clampPosition(posX + dx), ny = clampPosition(posY + dy);
    AnimateSprite::moveBy(int(nx) - x, int(ny) - y);
    posX = nx;
    posY = ny;
    lastX = posX;
    lastY = posY;
}

void FishkaSprite::moveToExact(double nx, double ny) {
    nx = clampPosition(nx);
    ny = clampPosition(ny);
    AnimateSprite::moveTo(int(nx), int(ny));
    posX = lastX = nx;
    posY = lastY = ny;
}

void FishkaSprite::attachOverlay(AnimateSprite* o) {
    invalidate();
    overlay1 = Ref<AnimateSprite>(o);
    overlay1Alpha = 0;
    overlay1Frame = 0;
    overlay1Life = kOverlayLife;
    invalidate();
}

void FishkaSprite::dropOverlay() {
    invalidate();
    overlay1.reset();
}

void FishkaSprite::setOverlay2(AnimateSprite* o) {
    overlay2 = Ref<AnimateSprite>(o);
    overlay2Frame = 0;
    invalidate();
}

void FishkaSprite::copyFishkaTo(FishkaSprite& o) const {
    copyAnimationTo(o);
    o.slotIndex = slotIndex;
    o.group = group;
    o.countdown = countdown;
    o.trayType = trayType;
    o.laid = laid;
    o.bright = bright;
    o.endangered = endangered;
    o.red = red;
    o.green = green;
    o.blue = blue;
    o.glideX = glideX;
    o.glideY = glideY;
    o.posX = posX;
    o.posY = posY;
    o.lastX = lastX;
    o.lastY = lastY;
    o.tickCount = tickCount;
    o.refusalTicks = refusalTicks;
    o.overlay1 = overlay1;
    o.overlay1Alpha = overlay1Alpha;
    o.overlay1Frame = overlay1Frame;
    o.overlay1Life = overlay1Life;
    o.overlay2 = overlay2;
    o.overlay2Frame = overlay2Frame;
    if (blend) o.blendState()->setBlend(blend->level, blend->red, blend->green, blend->blue);
}

Sprite* FishkaSprite::clone() {
    auto* s = new FishkaSprite();
    copyFishkaTo(*s);
    return s;
}
