#pragma once
// Drawing on an image with the engine's blender (see gfx/Blend.h for the rules).
#include "core/Ref.h"          // the image and blend state
#include "gfx/FancyHelper.h"   // blend state
#include "gfx/Graphics.h"      // base class
#include "gfx/Image.h"         // the target

class GraphicsI : public Graphics {
    DECLARE_CLASS(GraphicsI)
public:
    // Draws on `image` (a reference is held for the graphics' life); the clip starts as the
    // whole image.
    explicit GraphicsI(Image* image);
    ~GraphicsI() override;

    // Blends the image at (x, y) with the blend state and drawing mode, after the shadow pass
    // when the shadow flag is set.  An image without transparency onto a platform-backed target,
    // both platform-backed, in normal mode, is copied opaque instead.  False when the image has
    // no pixels.
    bool drawImage(Image* image, int x, int y) override;
    // Only the shadow pass of drawImage (whatever the shadow flag says).
    bool drawImageShadow(Image* image, int x, int y) override;
    // Stores the current colour at (x, y), inside the image and the clip rectangle.
    void plot(int x, int y) override;
    // Alpha 255: stores argb; otherwise blends it with weight alpha / 256, result opaque.
    void plotColor(int x, int y, uint32_t argb) override;
    // The pixel at (x, y), 0 outside the image.
    uint32_t getPixel(int x, int y) override;
    Graphics* create() override;
    // Opaque fill with the tinted current colour, cut to the clip rectangle and the image (the
    // blend level and the clip region do not apply).
    void fillRect(int x, int y, int w, int h) override;
    FancyHelper* getFancy() override;
    Image* getImage() const { return image.get(); }

protected:
    bool beginDraw(raster::Surface& s) override;
    void endDraw(const raster::Box& changed) override;

private:
    bool blit(Image* src, int x, int y, bool shadowOnly);
    Ref<Image> image;
    Ref<FancyHelper> fancy;
};
