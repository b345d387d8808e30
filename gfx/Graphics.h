#pragma once
// Drawing on a 32-bit surface: an image (GraphicsI) or a window (GraphicsW).  Coordinates given
// to every operation are moved by the origin (translate).  Drawing is kept inside the clip:
// the clip rectangle, and the clip region when one is set (setClip, excludeClipRect).  Clip
// queries answer in the caller's coordinates (origin subtracted).
//
// A graphics is made by getGraphics or create, used on one thread, and disposed before it is
// released.  Text is Windows-1252 bytes, drawn in the current colour and font with a
// transparent background.
#include <cstdint>            // colours
#include <vector>             // clip boxes

#include "core/Color.h"       // setColor
#include "core/Object.h"      // base class
#include "core/Rectangle.h"   // clip bounds, drawText
#include "core/Ref.h"         // the current font
#include "core/String.h"      // text
#include "gfx/Raster.h"       // surfaces and clip boxes

class FancyHelper;
class Font;
class Image;
class Point;
class Polygon;
class Region;

class Graphics : public Object {
    DECLARE_CLASS(Graphics)
public:
    Graphics();
    ~Graphics() override;

    virtual bool drawImage(Image* image, int x, int y) = 0;
    virtual bool drawImageShadow(Image* image, int x, int y) = 0;
    virtual void plot(int x, int y) = 0;
    virtual void plotColor(int x, int y, uint32_t argb) = 0;
    virtual uint32_t getPixel(int x, int y) = 0;
    // 0 normal, 1 additive; returns the previous mode.
    virtual int setDrawMode(int mode);
    // Narrows the clip rectangle (and the clip region, when there is one) to the rectangle.
    virtual void clipRect(int x, int y, int w, int h);
    // Removes the rectangle from the clip region (made from the clip rectangle if there is none).
    virtual void excludeClipRect(int x, int y, int w, int h);
    // The region (in the caller's coordinates) becomes the clip region; null or a region with
    // no rectangles added removes the clip region.
    virtual void setClip(const Region* region);
    // A new region (one reference) with the clip region, or the clip rectangle as a region.
    virtual Region* getClip();
    // The bounding box of what can be drawn.
    virtual Rectangle getClipBounds();
    // A new graphics (one reference) on the same target with the same state.
    virtual Graphics* create() = 0;
    // Ends the use of the graphics: drops its font and target.
    virtual void dispose();
    virtual void fillRect(int x, int y, int w, int h) = 0;
    virtual void setColor(const Color& c) { color = c.argb; }
    void setColor(uint32_t argb) { color = argb; }
    uint32_t getColor() const { return color; }
    // Text at baseline point (x, y).
    virtual void drawString(const String& text, int x, int y);
    virtual void drawChars(const char* chars, int offset, int length, int x, int y);
    virtual void drawLine(int x1, int y1, int x2, int y2);
    // One-pixel outline of the closed polygon, no fill.
    virtual void drawPolygon(const Polygon* polygon);
    // Solid fill (even-odd rule), no outline.
    virtual void fillPolygon(const Polygon* polygon);
    // One line of text in the rectangle, top-left aligned, cut at a word with "..." when it does
    // not fit; "&" is shown as is.  Clipped to the rectangle.
    virtual void drawText(const String& text, const Rectangle& r);
    // The font for text (a reference is held); null leaves text undrawn.
    virtual void setFont(Font* font);
    Font* getFont() const { return font.get(); }
    // A polyline through the Bezier curve of the control points (50 steps), scaled by `scale`
    // and moved by (dx, dy).
    virtual void drawCurve(const Point* points, int count, int dx, int dy, double scale);
    // The closed Bezier curve of the control points, filled black.
    virtual void fillCurve(const Point* points, int count, double scale);
    virtual void getOrigin(int& x, int& y) const { x = originX; y = originY; }
    virtual void translate(int dx, int dy) { originX += dx; originY += dy; }
    // The blend state; only image graphics have one.
    virtual FancyHelper* getFancy() { return nullptr; }

protected:
    // Lends the pixels to draw on for one operation; false when there are none.
    virtual bool beginDraw(raster::Surface& s) = 0;
    // Ends an operation that began; `changed` bounds what it may have changed.
    virtual void endDraw(const raster::Box& changed) { (void)changed; }
    // Plots (x, y) (device pixels, inside the clip) as the line and outline operations do.
    virtual bool plotsLines() const { return true; }
    // The clip boxes in device pixels cut to the surface: the clip rectangle, and the clip
    // region when `useRegion` and one is set.
    void clipBoxes(const raster::Surface& s, bool useRegion, raster::Clip& out) const;
    static raster::Box boundsOf(const raster::Clip& clip);
    // Copies the clip, origin, colour, font and mode to another graphics.
    void copyStateTo(Graphics& other) const;
    void drawBytes(const char* bytes, int count, int x, int y, const raster::Box* cut);
    void fillPoints(const std::vector<double>& xs, const std::vector<double>& ys, uint32_t colour);
    void bezier(const Point* points, int count, int dx, int dy, double scale, std::vector<double>& xs,
                std::vector<double>& ys) const;

    uint32_t color = 0xFF000000u;
    Ref<Font> font;
    int originX = 0, originY = 0;
    int drawMode = 0;
    raster::Box clip;                    // device pixels
    bool hasRegion = false;
    std::vector<raster::Box> region;     // device pixels, disjoint
};
