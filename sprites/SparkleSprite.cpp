/*
 * Animates one sparkle. startSparkle picks a random angle, radius, spin, countdown and frame, then
 * shows the sprite. Each update counts the twinkle down, moves the circle's centre towards the
 * goal and turns the angle, then AnimateSprite's step hands over the stale area. place() turns
 * centre, angle and radius into the sprite's position.
 */
#include "sprites/SparkleSprite.h"

#include <cmath>            // cos, sin, trunc, fmod

#include "core/Class.h"     // DEFINE_CREATABLE_CLASS
#include "core/Random.h"    // effect randomness

DEFINE_CREATABLE_CLASS(SparkleSprite, AnimateSprite)

SparkleSprite::SparkleSprite() = default;

namespace {
const double kTwoPi = 2 * 3.141592653589793;
}

double SparkleSprite::nextRandom() { return Random::random(); }

void SparkleSprite::place() {
    // Offsets are truncated towards zero, and half the size is subtracted so the picture's middle,
    // not its corner, lies on the circle.
    moveTo(centerX + int(std::trunc(std::cos(angle) * radius)) - width / 2,
           centerY + int(std::trunc(std::sin(angle) * radius)) - height / 2);
}

void SparkleSprite::startSparkle(int px, int py, int gx, int gy) {
    angle = nextRandom() * kTwoPi;
    radius = nextRandom() * 9 + 8;
    centerX = px;
    centerY = py;
    goalX = gx;
    goalY = gy;
    // Spin lies in [-1/6, 1/6) radians per frame, and its sign picks the frame step direction
    // below.
    spin = (nextRandom() - 0.5) / 3;
    place();
    twinkle = int(std::trunc(nextRandom() * 20));
    setFrame(int(std::trunc(nextRandom() * frameCount)));
    setStep(spin > 0 ? 1 : -1, true);
    setBlend(0, 128, 128, 128);
    setVisible(true);
}

bool SparkleSprite::update(int tick, Rectangle& out) {
    if (isVisible()) {
        // 1. Twinkle: alternate fading in (20 frames) and out (20 to 39 frames).
        if (twinkle > 0) {
            twinkle -= 1;
            if (twinkle == 0) {
                // t is 0 to 19: a value in (-20, 0] is truncated to -19...0 and then negated.
                const int t = -int(std::trunc(nextRandom() * -20));
                if (targetAlpha == 0) {
                    twinkle = 20 + t;
                    fadeTo(128, 20);
                } else {
                    fadeTo(0, 20 + t);
                }
            }
        }
        // 2. A sparkle fading out rises.
        if (targetAlpha == 0) goalY -= 2;
        // 3. Move the centre a tenth of the way to the goal and turn on the circle.
        if (!(targetAlpha == 0 && twinkle > 0)) {
            auto approach = [](int from, int to) {
                if (from == to) return from;
                // Moves a tenth of the gap but at least one pixel: from 0 to 25 it steps by 2,
                // from 0 to 5 by 1.
                int d = (to - from) / 10;
                if (d == 0) d = to > from ? 1 : -1;
                return from + d;
            };
            centerX = approach(centerX, goalX);
            centerY = approach(centerY, goalY);
            angle += spin;
            angle = std::fmod(angle, kTwoPi);
            if (angle < 0) angle += kTwoPi;
            place();
        }
    }
    return animateStep(tick, out);
}
