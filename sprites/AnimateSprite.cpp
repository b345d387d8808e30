/*
 * Implements the frame-sheet sprite. configure and setFrames size the grid and the frame, and
 * paint and hitTest map the current frame to its cell on the sheet. animateStep, reached through
 * update once per tick, advances the frame and moves one glide step and one fade step. It then
 * hands the changed area on through spriteStep. Plain moves and blend changes reset the targets,
 * while glideTo and fadeTo set them and mark the sprite pending until the run ends.
 */
#include "sprites/AnimateSprite.h"

#include "core/Class.h"     // DEFINE_CREATABLE_CLASS
#include "core/DataRange.h" // clampCoordinate
#include "gfx/Graphics.h"   // painting

DEFINE_CREATABLE_CLASS(AnimateSprite, Sprite)

AnimateSprite::AnimateSprite() = default;

bool AnimateSprite::configure(ImageArray& images, IntArray& params) {
    Sprite::configure(images, params);
    // Columns and rows come from parameters 2 and 3; the frame and the timing below are set only
    // when the list is long enough.
    setFrames(image.get(), paramAt(params, 2), paramAt(params, 3));
    if (params.size() >= 5) {
        const int first = params[4];
        // setFrame clamps only from above, so -1 stays as the frame and the sprite is also hidden.
        setFrame(first);
        setVisible(first != -1);
    }
    if (params.size() >= 8) {
        delay = params[5];
        pause = 0;
        pingPong = params[6] != 0;
        animPending = false;
        setStep(params[7], true);
    }
    return true;
}

void AnimateSprite::setFrames(Image* img, int c, int r) {
    setImage(img);
    // At most 32767 a side, so the frame count stays an int whatever the data says.
    cols = c < 1 ? 1 : c > kMaxGrid ? kMaxGrid : c;
    rows = r < 1 ? 1 : r > kMaxGrid ? kMaxGrid : r;
    // With both sides held to 32767 the product stays below 2^31; lastFrame is the highest index a
    // step may reach.
    frameCount = cols * rows;
    lastFrame = frameCount - 1;
    if (image) {
        // setImage marked the whole sheet stale, which covers the frame too.
        width = image->getWidth() / cols;
        height = image->getHeight() / rows;
    }
}

void AnimateSprite::paint(Graphics* g) {
    if (!g || !image || !isShown()) return;
    // Guards the division and modulo below against a zero column count.
    const int c = cols < 1 ? 1 : cols;
    if (frame < 0) return;  // frame -1 (a hidden start) shows nothing
    Ref<Graphics> d = adopt(g->create());
    d->clipRect(x, y, width, height);
    if (clip) d->clipRect(clip->x, clip->y, clip->width, clip->height);
    // The sheet is shifted so the frame's cell lands at x, y inside the clip. Frame 5 of a
    // 4-column sheet is column 1, row 1, so the sheet is drawn at x - width, y - height.
    drawBlended(d.get(), image.get(), x - width * (frame % c), y - height * (frame / c));
    d->dispose();
}

void AnimateSprite::moveTo(int nx, int ny) {
    Sprite::moveTo(nx, ny);
    targetX = x;  // as clamped
    targetY = y;
}

void AnimateSprite::setLocation(int nx, int ny) {
    Sprite::setLocation(nx, ny);
    targetX = x;
    targetY = y;
}

void AnimateSprite::moveBy(int dx, int dy) {
    Sprite::moveBy(dx, dy);
    targetX = x;
    targetY = y;
}

void AnimateSprite::setBlend(int alpha, int red, int green, int blue) {
    Sprite::setBlend(alpha, red, green, blue);
    targetAlpha = alpha;
}

bool AnimateSprite::hitTest(int px, int py) {
    if (!image || !image->isLoaded() || frame < 0) return false;
    const int lx = px - getX(), ly = py - getY();
    if (lx < 0 || ly < 0 || lx >= width || ly >= height) return false;
    const int c = cols < 1 ? 1 : cols;
    const int sx = lx + width * (frame % c), sy = ly + height * (frame / c);
    if (sx >= image->getWidth() || sy >= image->getHeight()) return false;
    // A hit needs a non-zero alpha byte in the pixel at the same place within the frame's cell on
    // the sheet.
    return (image->pixels()[size_t(sy) * size_t(image->getWidth()) + size_t(sx)] >> 24) != 0;
}

void AnimateSprite::copyAnimationTo(AnimateSprite& o) const {
    copyTo(o);
    o.glideSteps = glideSteps;
    o.fadeSteps = 0;
    o.frameCount = frameCount;
    o.cols = cols;
    o.rows = rows;
    o.targetX = targetX;
    o.targetY = targetY;
    o.targetAlpha = targetAlpha;
    o.frame = frame;
    o.step = step;
    o.delay = delay;
    o.pause = pause;
    o.loopDelay = loopDelay;
    o.loops = loops;
    o.firstFrame = firstFrame;
    o.lastFrame = lastFrame;
    o.looping = looping;
    o.pingPong = false;
    o.animPending = animPending;
}

Sprite* AnimateSprite::clone() {
    auto* s = new AnimateSprite();
    copyAnimationTo(*s);
    return s;
}

void AnimateSprite::glideTo(int nx, int ny, int steps) {
    targetX = clampCoordinate(int64_t(nx));  // the glide's differences stay in range
    targetY = clampCoordinate(int64_t(ny));
    glideSteps = steps;
    animPending = true;
}

void AnimateSprite::fadeTo(int alpha, int steps) {
    targetAlpha = alpha;
    animPending = true;
    if (steps != -1) fadeSteps = steps;
    if (fadeSteps == 0) fadeSteps = 1;
}

int AnimateSprite::nextX() {
    if (glideSteps == 1) return targetX;
    if (glideSteps <= 0) return x;
    // One step covers an equal share of the remaining distance, rounded toward zero: from 0 to 10
    // over 3 steps lands on 3.
    return x + (targetX - x) / glideSteps;
}

int AnimateSprite::nextY() {
    if (glideSteps == 1) return targetY;
    if (glideSteps <= 0) return y;
    return y + (targetY - y) / glideSteps;
}

void AnimateSprite::setFrame(int n) {
    if (n > frameCount - 1) n = frameCount - 1;
    if (n == frame) return;
    frame = n;
    invalidate();
}

void AnimateSprite::setFrameTiming(int d, int p) {
    delay = d;
    pause = p;
}

void AnimateSprite::setStep(int s, bool loop) {
    step = s < -kMaxGrid ? -kMaxGrid : s > kMaxGrid ? kMaxGrid : s;
    looping = loop;
    // Only a one-shot run (not looping, not ping-pong) is marked pending; animateStep clears it
    // once the step is 0 and no glide or fade is left.
    if (!loop && !pingPong) animPending = true;
}

bool AnimateSprite::update(int tick, Rectangle& out) { return animateStep(tick, out); }

bool AnimateSprite::animateStep(int tick, Rectangle& out) {
    // 1. The alpha before this frame.
    const int remembered = blend ? blend->level : targetAlpha;
    // 2. Is a frame step due?
    const int period = delay + pause;
    // With delay 2 and pause 3, a step falls on ticks divisible by 5; delay 0 steps every tick,
    // and a step of 0 never does.
    const bool due = step != 0 && (delay == 0 || (period != 0 && tick % period == 0));
    bool changed = false;
    if (!due) {
        // 3. Nothing to do unless a glide or fade is under way (or the targets moved).
        if (!(x == targetX && y == targetY && remembered == targetAlpha && glideSteps <= 0 && fadeSteps <= 0)) {
            changed = true;
            invalidate();
        }
    } else {
        // 4. The frame step, with the ends handled by ping-pong, looping or stopping.
        changed = true;
        invalidate();
        int f = frame + step;
        if (f > lastFrame) {
            if (pingPong) {
                // Ping-pong reverses the step and keeps the current frame for this tick, so the
                // turn costs one tick.
                f -= step;
                step = -step;
            } else if (looping) {
                // Looping wraps past the end: with lastFrame 7, frame 6 and step 3 give 9 % 8 = 1.
                f = lastFrame + 1 > 0 ? f % (lastFrame + 1) : 0;
            } else {
                f -= step;
                // A one-shot run stays on its current frame and sets the step to 0, which lets the
                // pending state end.
                step = 0;
            }
        } else if (f < 0) {
            if (pingPong) {
                f -= step;
                step = -step;
            } else if (looping) {
                // Going below 0 wraps by the frame count: frame 1 with step -3 gives -2 + 8 = 6.
                f += lastFrame + 1;
            } else {
                f -= step;
                step = 0;
            }
        }
        setFrame(f);
    }
    // 5. A one-shot run keeps the sprite busy while it runs.
    bool busy = !looping && step != 0 && !pingPong;
    // 6. Glide and fade steps, then the new area.
    if (changed) {
        if (glideSteps == 1) {
            x = targetX;
            y = targetY;
            glideSteps = 0;
        } else if (glideSteps > 1) {
            x += (targetX - x) / glideSteps;
            y += (targetY - y) / glideSteps;
            glideSteps -= 1;
            busy = true;
        }
        if (fadeSteps == 1) {
            if (blend) blend->level = targetAlpha;
            fadeSteps = 0;
        } else if (fadeSteps > 1) {
            // Each fade step moves the blend level a share of the distance from this tick's
            // starting alpha: 0 toward 255 over 3 steps gives 85.
            if (blend) blend->level = remembered + (targetAlpha - remembered) / fadeSteps;
            fadeSteps -= 1;
            busy = true;
        }
        invalidate();
    }
    // 7. The stale hand-over.
    const bool result = spriteStep(out);
    // 8. A finished run is no longer pending.
    if (!busy && animPending) animPending = false;
    // animPending is cleared only after a tick with no one-shot step, glide or fade left; the
    // result is spriteStep's.
    return result;
}
