#pragma once
// A sprite whose image is a sheet of equally sized frames in a grid (frame f at column
// f mod cols, row f div cols), which can step through its frames, glide to a target position
// and fade to a target alpha, all counted in canvas frames.  width and height are one frame's.
#include "sprites/Sprite.h"  // base class

class AnimateSprite : public Sprite {
    DECLARE_CLASS(AnimateSprite)
public:
    // The largest frame grid side and frame step taken from data.
    static const int kMaxGrid = 32767;

    AnimateSprite();

    // Sprite's configure, then: p2 cols, p3 rows (0 becomes 1); p4 initial frame, visible
    // unless -1 (with at least 5 parameters); with at least 8: p5 delay (pause 0), p6 ping-pong
    // when non-zero, p7 step (started looping).
    bool configure(ImageArray& images, IntArray& params) override;
    // Draws the current frame only.
    void paint(Graphics* g) override;
    // Frame stepping, glide and fade; see the .cpp.
    bool update(int frame, Rectangle& out) override;
    // As Sprite's, and the glide target follows, so a plain move never starts a glide.
    void moveTo(int x, int y) override;
    void setLocation(int x, int y) override;
    void moveBy(int dx, int dy) override;
    // As Sprite's, and the fade target follows, so a plain blend change never starts a fade.
    void setBlend(int alpha, int red, int green, int blue) override;
    // The alpha of the current frame's pixel under (x, y).
    bool hitTest(int x, int y) override;
    // A new AnimateSprite with this sprite's state, no fade in progress and no ping-pong.
    Sprite* clone() override;

    // setImage(img); cols and rows below 1 become 1 (above kMaxGrid, kMaxGrid); the frame size
    // is the image's divided.
    virtual void setFrames(Image* img, int cols, int rows);
    virtual bool isAnimating() { return animPending; }
    virtual void glideTo(int x, int y, int steps);
    // steps -1 keeps the previous fade length; 0 becomes 1.
    virtual void fadeTo(int alpha, int steps);
    virtual int getTargetAlpha() { return targetAlpha; }
    virtual int getTargetX() { return targetX; }
    virtual int getTargetY() { return targetY; }
    // Where the next glide step lands.
    virtual int nextX();
    virtual int nextY();
    virtual int getGlideSteps() { return glideSteps; }

    // n is clamped to frameCount - 1 from above only; a change invalidates.
    void setFrame(int n);
    int getFrame() const { return frame; }
    int getFrameCount() const { return frameCount; }
    // Frame steps happen on ticks that are multiples of delay + pause (every tick for delay 0).
    void setFrameTiming(int delay, int pause);
    // A one-shot run (loop false, not ping-pong) counts as pending until it stops.  Steps are
    // kept within +-kMaxGrid.
    void setStep(int step, bool loop);
    int getStep() const { return step; }
    bool isLooping() const { return looping; }
    void setPingPong(bool on) { pingPong = on; }
    bool isPingPong() const { return pingPong; }
    int getFadeSteps() const { return fadeSteps; }
    int getCols() const { return cols; }
    int getRows() const { return rows; }

protected:
    // Copies the animation state into a clone.
    void copyAnimationTo(AnimateSprite& other) const;
    // AnimateSprite's step (used by subclasses after their own per-frame work).
    bool animateStep(int tick, Rectangle& out);

    int glideSteps = 0;
    int fadeSteps = 0;
    int frameCount = 0;
    int cols = 0, rows = 0;
    int targetX = 0, targetY = 0;
    int targetAlpha = 128;
    int frame = 0;
    int step = 0;
    int delay = 0, pause = 0;
    int loopDelay = 0, loops = 0, firstFrame = 0;  // always 0: loops run over 0 .. lastFrame
    int lastFrame = -1;
    bool looping = true;
    bool pingPong = false;
    bool animPending = false;
};
