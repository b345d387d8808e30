#pragma once
// The engine's bitmap: 32-bit pixels 0xAARRGGBB, rows top to bottom, stride width.  Images come
// from GIF, PNG or JPEG data in a file or an archive item ("+name"), or are made blank.
// "Loaded" means the pixels exist.  A failed load leaves the image unloaded (0 x 0), never
// throws; callers test isLoaded().
//
// Our platform draws text and copies to windows straight from these pixels, so the "platform
// bitmap" is only a flag: an image becomes platform-backed when it is made so, when it is
// decoded from a GIF, or when text or outlines are drawn on it.  The flag matters to one rule of
// drawImage: an image without transparency drawn onto a platform-backed image while both are
// platform-backed is copied opaque, ignoring the blend level.
#include <cstdint>           // pixels

#include "core/Object.h"     // base class
#include "core/String.h"     // names

class GraphicsI;

class Image : public Object {
    DECLARE_CLASS(Image)
public:
    Image() = default;
    // Reads and decodes the named source at once: "+item" is an archive item, anything else a
    // file path.  A name holding "|" loads nothing here (see loadWithMask).
    explicit Image(const String& name);
    // Decodes the bytes at once (the bytes are not kept).
    Image(const uint8_t* bytes, int length);
    // A blank width x height image: cleared to 0 (transparent black) when `cleared`, otherwise
    // of unspecified content; platform-backed at once when `platformBacked`.  No transparency.
    Image(int width, int height, bool cleared, bool platformBacked);
    ~Image() override;

    // A new graphics drawing on this image (one reference for the caller).
    virtual GraphicsI* getGraphics();
    virtual int rowBytes() const { return width * 4; }
    virtual uint32_t* pixels() const { return pixelData; }
    virtual const String& nameRef() const { return name; }
    // A new image (one reference) of the same size, pixels, transparency and name.
    virtual Image* copy() const;

    // Loads from the name unless already loaded: "colour|mask" loads the colour image and
    // applies the mask image to it.
    void loadWithMask();
    // Appends "|" and the mask's name to this image's name (replacing an earlier mask part),
    // then applies the mask.
    void setMask(Image* mask);
    // Alpha = 255 - the mask's blue channel over the rows and columns both have; then the
    // image has transparency (when loaded).  Black is opaque, white transparent.
    void applyMask(const Image* mask);
    void setTransparent(bool flag);
    bool isLoaded() const { return pixelData != nullptr; }
    // Sets the pixels of the rectangle (cut to the image) to 0.
    void clearRect(int x, int y, int w, int h);
    void makePlatformBitmap();
    bool isPlatformBacked() const { return platformBacked; }
    // Frees the pixels: the image is unloaded afterwards (its name is kept for a reload).
    void free();

    // Replaces the content with the decoded bytes; false (and unloaded) when they do not decode.
    bool decode(const uint8_t* bytes, int length);
    // Reads the named source whole and decodes it ("+item" or a file path).
    bool loadSource(const String& sourceName);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool hasTransparency() const { return transparent; }
    void setName(const String& n) { name = n; }

private:
    uint32_t* pixelData = nullptr;  // owned (new[]), or null when unloaded
    int height = 0, width = 0;
    bool transparent = false;
    bool platformBacked = false;
    String name;
};
