#pragma once
// Drawing on a window through its frame buffer (gfx/FrameTarget.h).  Images are copied opaque;
// plot, lines and pixel reads do nothing on a window; every operation shows what it changed.
#include "core/Ref.h"          // the target
#include "gfx/FrameTarget.h"   // the window's frame buffer
#include "gfx/Graphics.h"      // base class

class GraphicsW : public Graphics {
    DECLARE_CLASS(GraphicsW)
public:
    // Draws on `target` (a reference is held until dispose); the clip starts unlimited (the
    // frame's size cuts it).
    explicit GraphicsW(FrameTarget* target);
    ~GraphicsW() override;

    // Copies the image opaque (alpha ignored) to (x, y); false when it has no pixels.
    bool drawImage(Image* image, int x, int y) override;
    bool drawImageShadow(Image*, int, int) override { return false; }
    void plot(int x, int y) override { plotColor(x, y, color); }
    void plotColor(int, int, uint32_t) override {}
    uint32_t getPixel(int, int) override { return 0; }
    Graphics* create() override;
    void dispose() override;
    // Fills with the current colour, inside the clip rectangle and region.
    void fillRect(int x, int y, int w, int h) override;
    FrameTarget* getTarget() const { return target.get(); }

protected:
    bool beginDraw(raster::Surface& s) override;
    void endDraw(const raster::Box& changed) override;
    bool plotsLines() const override { return false; }

private:
    Ref<FrameTarget> target;
};
