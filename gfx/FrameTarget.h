#pragma once
// What a window graphics (GraphicsW) needs from the window layer: the window's frame buffer.
// The window layer implements it (for example over the window's surface); gfx draws into the
// lent pixels and then hands back the rectangles it changed, which the window layer shows.
//
// Contract:
//  - lockFrame lends the frame buffer: 32-bit pixels 0xAARRGGBB (alpha is ignored by the
//    window), rows top to bottom, `stride` pixels apart, `width` x `height` window pixels.
//    It returns false when there is nothing to draw on (window gone or minimised); the
//    graphics then draws nothing and does not call unlockFrame.
//  - unlockFrame ends the drawing and shows the given rectangles (window pixels, already cut
//    to the frame; possibly none).  Every successful lockFrame is paired with one unlockFrame
//    on the same thread.
//  - Calls come from whichever thread draws (the render thread or the window thread); the
//    implementation serialises them if it needs to.
#include <cstdint>            // pixels

#include "core/Object.h"      // base class
#include "core/Rectangle.h"   // changed areas

struct FrameBuffer {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // in pixels
};

class FrameTarget : public Object {
    DECLARE_CLASS(FrameTarget)
public:
    virtual bool lockFrame(FrameBuffer& out) = 0;
    virtual void unlockFrame(const Rectangle* changed, int count) = 0;
};

// A frame target over memory: for tests and for off-screen use.  The pixels are its own.
class MemoryFrameTarget : public FrameTarget {
    DECLARE_CLASS(MemoryFrameTarget)
public:
    MemoryFrameTarget(int width, int height);
    ~MemoryFrameTarget() override;
    bool lockFrame(FrameBuffer& out) override;
    void unlockFrame(const Rectangle* changed, int count) override;

    uint32_t* pixels() { return data; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // The bounding box of every rectangle shown since the last reset.
    Rectangle shown;
    int unlockCount = 0;

private:
    uint32_t* data;
    int width, height;
};
