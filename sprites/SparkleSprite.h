#pragma once
// A picture that circles a point which moves towards a goal, twinkling in and out: it fades
// in over 20 frames, out over 20 to 39, and rises while it fades out.
#include "sprites/AnimateSprite.h"  // base class

class SparkleSprite : public AnimateSprite {
    DECLARE_CLASS(SparkleSprite)
public:
    SparkleSprite();

    bool update(int frame, Rectangle& out) override;

    // Circles (x, y) on a random radius of 8 to 17 pixels, drifting towards (goalX, goalY);
    // starts invisible (alpha 0) and shows itself.
    void startSparkle(int x, int y, int goalX, int goalY);
    int getCenterX() const { return centerX; }
    int getCenterY() const { return centerY; }
    int getGoalX() const { return goalX; }
    int getGoalY() const { return goalY; }
    int getTwinkle() const { return twinkle; }
    double getAngle() const { return angle; }
    double getRadius() const { return radius; }
    double getSpin() const { return spin; }

protected:
    // The effect's uniform random value in [0, 1) (the runtime's per-thread generator).
    virtual double nextRandom();

private:
    void place();

    int centerX = 0, centerY = 0;
    int goalX = 0, goalY = 0;
    int twinkle = 0;
    double angle = 0, radius = 0, spin = 0;
};
