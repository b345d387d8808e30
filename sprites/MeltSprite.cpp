/*
 * Breaks a picture into a grid of fragments that move independently. startMelt cuts the grid. Each
 * update steps every fragment, recomputes the extent of the active ones for getBounds, and hides
 * the sprite once none is active. paint clips the source to each fragment's cell and draws it at
 * the fragment's current place with its alpha. Fragments start with life 0, so the first step
 * moves each one once by the drift velocity and relaunches it. On that second life they fall under
 * gravity and fade out.
 */
#include "sprites/MeltSprite.h"

#include <algorithm>         // min, max
#include <climits>           // extent
#include <cmath>             // sqrt, ceil, cos, sin

#include "core/Class.h"      // DEFINE_CREATABLE_CLASS
#include "core/Random.h"     // effect randomness
#include "gfx/GraphicsI.h"   // painting onto images

DEFINE_CREATABLE_CLASS(MeltSprite, Sprite)

MeltSprite::MeltSprite() = default;

void MeltSprite::startMelt(Image* img, float driftX, float driftY, int minFragment, const Rectangle* area) {
    invalidate();
    // Any earlier melt is discarded.
    source = Ref<Image>(img);
    fragments.clear();
    fragmentSize = 0;
    // The area defaults to the whole image and is in source coordinates.
    Rectangle a(0, 0, img ? img->getWidth() : 0, img ? img->getHeight() : 0);
    if (area) a.set(*area);
    if (a.width > 0 && a.height > 0) {
        // For a 200x100 area, 20000 / 500 = 40 and ceil(sqrt(40)) = 7, giving a grid of 29 x 15 =
        // 435 fragments. A 30x10 area gives 0 and falls back to minFragment or 1.
        const long long cells = (long long)a.width * a.height / kMaxFragments;
        int s = int(std::ceil(std::sqrt(double(cells))));
        if (s < minFragment) s = minFragment;
        if (s < 1) s = 1;
        // Keeps the size within the int16_t source fields.
        if (s > 32767) s = 32767;
        fragmentSize = s;
        // The downward drift is at least 1 pixel per frame: 0.3 becomes 1 and 2.6 becomes 3.
        long rounded = std::lround(driftY);
        if (rounded < 1) rounded = 1;
        // Converts to 16.16: a drift of 0.5 becomes 32768.
        const int32_t vx = int32_t(driftX * 65536.0f), vy = int32_t(rounded * 65536);
        for (int yy = 0; yy < a.height && int(fragments.size()) < kMaxFragments; yy += s) {
            for (int xx = 0; xx < a.width && int(fragments.size()) < kMaxFragments; xx += s) {
                Fragment f;
                // The source cell includes the area offset, but the position is relative to the
                // area's corner.
                f.sx = int16_t(a.x + xx);
                f.sy = int16_t(a.y + yy);
                f.sw = int16_t(s);
                f.sh = int16_t(s);
                f.px = xx * 65536;
                f.py = yy * 65536;
                f.vx = vx;
                f.vy = vy;
                f.life = 0;
                // Life 0 minus 15 ends the first life on the first step.
                f.lifeStep = 15;
                f.flags = OPAQUE | RELAUNCH | ACCELERATE;
                f.active = true;
                fragments.push_back(f);
            }
        }
    }
    computeExtent();
    invalidate();
}

void MeltSprite::relaunch(Fragment& f) {
    const double rnd = Random::random();
    // About 7% of fragments fly off fast (6.5 to 8.5 px per frame in any direction) and lose 1
    // life per frame. The rest rise more slowly, at 10 to 170 degrees, keeping their drift and
    // losing 2 per frame.
    if (rnd < 0.07) {
        const double speed = 2 * Random::random() + 6.5;
        const double dir = Random::random() * 2 * 3.141592653589793;
        f.vx = int32_t(std::cos(dir) * speed * 65536);
        f.vy = int32_t(std::sin(dir) * speed * 65536);
        f.lifeStep = 1;
    } else {
        const double speed = 2 * Random::random() + 0.5;
        const double dir = Random::random() * 3.141592653589793 * 8 / 9 + 3.141592653589793 / 18;
        f.vy = -int32_t(std::sin(dir) * speed * 65536);  // upwards
        f.vx += int32_t(std::cos(dir) * speed * 65536);
        f.lifeStep = 2;
    }
    f.ax = 0;
    f.ay = 42598;  // 0.65 pixels per frame squared, downwards
    // Life 58 to 64: roughly 58-64 frames for a fast fragment and 29-32 for a slow one.
    f.life = int16_t(64 - int(Random::random() * 7));
}

void MeltSprite::stepFragment(Fragment& f) {
    if (!f.active) return;
    // Moves before velocity changes, so damping, turning and acceleration take effect on the next
    // frame's move.
    f.px += f.vx;
    f.py += f.vy;
    if (f.flags & DAMPING) {
        f.vx = int32_t(f.vx * 0.95);
        f.vy = int32_t(f.vy * 0.95);
    }
    if (f.flags & (TURN_LEFT | TURN_RIGHT)) {
        const double k = (f.flags & TURN_LEFT) ? -0.1 : 0.1;
        f.vx += int32_t(f.lifeStep * double(f.vy) * k);
        // Uses the vx already turned above.
        f.vy -= int32_t(f.lifeStep * double(f.vx) * k);
    }
    if (f.flags & ACCELERATE) {
        f.vx += f.ax;
        f.vy += f.ay;
    }
    f.life = int16_t(f.life - f.lifeStep);
    if (f.life > 0) return;
    if (f.flags & RELAUNCH) {
        // Clearing both flags means the next expiry deactivates the fragment and it fades while
        // its life is at most 31.
        f.flags &= uint8_t(~(OPAQUE | RELAUNCH));
        relaunch(f);
    } else {
        f.active = false;
    }
}

int MeltSprite::fragmentAlpha(const Fragment& f) {
    // Life 20 gives 80 and life 31 gives 124. An unlaunched fragment has life 0 but is OPAQUE, so
    // it gets 128.
    return (f.life > 31 || (f.flags & OPAQUE)) ? 128 : f.life * 4;
}

int MeltSprite::activeCount() const {
    int n = 0;
    for (const Fragment& f : fragments) n += f.active ? 1 : 0;
    return n;
}

void MeltSprite::computeExtent() {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const Fragment& f : fragments) {
        if (!f.active) continue;
        // In whole pixels relative to the sprite; division truncates toward zero.
        const int fx = f.px / 65536, fy = f.py / 65536;
        x0 = std::min(x0, fx);
        y0 = std::min(y0, fy);
        x1 = std::max(x1, fx + f.sw);
        y1 = std::max(y1, fy + f.sh);
    }
    // With no active fragment, the extent collapses to zero at the sprite origin.
    if (x0 > x1) x0 = y0 = x1 = y1 = 0;
    minX = x0;
    minY = y0;
    maxX = x1;
    maxY = y1;
}

Rectangle MeltSprite::getBounds() {
    // An extent from 0 to 200 gives a width of 204.
    const Rectangle r(x + minX - 2, y + minY - 2, maxX - minX + 4, maxY - minY + 4);
    bounds.set(r);
    return r;
}

bool MeltSprite::update(int frame, Rectangle& out) {
    (void)frame;
    if (isVisible()) {
        // Invalidates the old area before the step and the new one after.
        invalidate();
        bool any = false;
        for (Fragment& f : fragments) {
            stepFragment(f);
            any = any || f.active;
        }
        if (any) {
            computeExtent();
            invalidate();
        } else {
            setVisible(false);
        }
    }
    // Runs on every call, visible or not.
    return spriteStep(out);
}

void MeltSprite::paint(Graphics* g) {
    if (!g || !isShown() || !source || !source->isLoaded() || fragments.empty()) return;
    if (!g->instanceOf("GraphicsI")) return;
    source->setTransparent(true);
    for (const Fragment& f : fragments) {
        if (!f.active) continue;
        const int dx = x + f.px / 65536, dy = y + f.py / 65536;
        // A child graphics per fragment keeps its clip and blend from reaching the others.
        Ref<Graphics> d = adopt(g->create());
        d->clipRect(dx, dy, f.sw, f.sh);
        if (clip) d->clipRect(clip->x, clip->y, clip->width, clip->height);
        FancyHelper* fancy = d->getFancy();
        fancy->setBlend(fragmentAlpha(f), 128, 128, 128);
        // Offsets the source so the cell at (sx, sy) lands at (dx, dy): sx 14 and dx 120 draw the
        // source at 106.
        d->drawImage(source.get(), dx - f.sx, dy - f.sy);
        d->dispose();
    }
}

Sprite* MeltSprite::clone() {
    auto* s = new MeltSprite();
    copyTo(*s);
    return s;
}
