#pragma once
// Zooms (and optionally spins) a picture around its centre over a number of frames, with an
// optional fade.  The source picture stays untouched; each frame shows a resampled copy
// centred on the centre the sprite had before the change.
#include "sprites/AnimateSprite.h"  // base class
#include "sprites/BitmapScaler.h"   // resampling

class MagnifySprite : public AnimateSprite {
    DECLARE_CLASS(MagnifySprite)
public:
    MagnifySprite();
    ~MagnifySprite() override;

    // AnimateSprite's configure; the configured picture becomes the source.
    bool configure(ImageArray& images, IntArray& params) override;
    // One zoom step while visible, a source is held and the run is not over; then the
    // AnimateSprite step (which runs the fade).
    bool update(int frame, Rectangle& out) override;
    // A MagnifySprite sharing the source, at the same place and frame.
    Sprite* clone() override;

    // Scales from startScale to endScale percent over `frames` frames; with `rotate`, turns
    // `turns` full turns meanwhile; with `fade`, fades from startAlpha to endAlpha.
    void startMagnify(int frames, bool fade, int startAlpha, int endAlpha, double turns, int endScale,
                      bool rotate, int startScale);
    // Keeps img as the source and shows it whole.
    void setSource(Image* img);
    Image* getSource() const { return source.get(); }
    // A new MagnifySprite (one reference) whose source is an image of this sprite's current
    // frame as it is drawn now, at the same place.
    MagnifySprite* copyRendered();
    int getCounter() const { return counter; }
    int getFrames() const { return frames; }
    // The scale (percent) the last step showed.
    int getScale() const { return scaleShown; }

private:
    Ref<Image> source;
    Ref<BitmapScaler> scaler;
    int frames = 0;
    int counter = 0;
    int startScale = 100, endScale = 100;
    double scaleStep = 0;
    bool rotate = false;
    double turn = 0;
    double turnStep = 0;
    int centerX = 0, centerY = 0;
    int scaleShown = 100;
};
