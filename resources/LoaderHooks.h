#pragma once
// The reaches of the section-text loader into the libraries above resources/.  DataLoader
// makes images (gfx), audio clips (audio) and sprites (sprites), and asks the canvas (shell)
// first for every sprite; it does so only through these interfaces, which those libraries
// register at start-up.  Objects cross as Object*: each library casts to its own classes.
//
// Registration: call setImageHooks / setClipHooks / setSpriteHooks once at start-up, before
// the loader thread runs, with objects that live until exit (or pass null to unregister).
// Without image or clip hooks the loader stores `UnloadedResource` placeholders; without
// sprite hooks no sprite is configured and every "<sprites>" entry is dropped.
#include <cstdint>  // uint8_t

#include "core/Arrays.h"  // IntArray, ImageArray
#include "core/Object.h"  // what crosses the interfaces
#include "core/String.h"  // names

class DataLoader;

// Made by gfx/: the engine's Image.
class ImageHooks {
public:
    virtual ~ImageHooks() = default;
    // An image loaded from `name`: "+item" is an archive item, anything else a file path
    // (already joined to the loader's folder).  One reference for the caller; never null,
    // even when nothing loaded.
    virtual Object* createImage(const String& name) = 0;
    // An image decoded from a copy of `size` bytes (an image pack entry).  Never null.
    virtual Object* createImageFromBytes(const uint8_t* data, int size) = 0;
    // The image's load-success test.
    virtual bool isLoaded(Object* image) = 0;
};

// Made by audio/: the engine's AudioClip.
class ClipHooks {
public:
    virtual ~ClipHooks() = default;
    // Clip kinds.
    enum { kSample = 0, kStream = 1, kModule = 2 };
    // A clip loaded from `name` ("+item" or a file path) as `kind`.  One reference for the
    // caller; never null, even when the load failed.
    virtual Object* createClip(const String& name, int kind) = 0;
};

// Made by sprites/: what the loader does to a sprite it has created by class name.
class SpriteHooks {
public:
    virtual ~SpriteHooks() = default;
    // Calls the sprite's configure(images, params).  False when `object` is not a sprite: the
    // loader then drops it.
    virtual bool configure(Object* object, ImageArray& images, IntArray& params) = 0;
    // Sets the sprite's name field to a copy of name.
    virtual void setName(Object* sprite, const String& name) = 0;
    // For a FancyContainer: appends a child sprite (the container takes its own reference).
    virtual void appendChild(Object* container, Object* child) = 0;
    // For a FancyContainer: its attachNames(loader) after the children are in.
    virtual void attachNames(Object* container, DataLoader* loader) = 0;
};

// Implemented by the game canvas (shell/), next to its Object base: the loader finds it on the
// canvas object it was given with dynamic_cast.
class LoaderCanvas {
public:
    virtual ~LoaderCanvas() = default;
    // A sprite made by the canvas for this entry (one reference for the caller), or null to
    // let the loader create it by class name.
    virtual Object* createControl(const String& typeSpec, IntArray& params, ImageArray& images,
                                  DataLoader* loader) = 0;
};

// Shows a load error to the player; the shell registers a message box.  The default writes
// "caption: text" to standard error.
using LoadErrorReporter = void (*)(const char* caption, const char* text);

void setImageHooks(ImageHooks* hooks);
void setClipHooks(ClipHooks* hooks);
void setSpriteHooks(SpriteHooks* hooks);
void setLoadErrorReporter(LoadErrorReporter reporter);
ImageHooks* getImageHooks();
ClipHooks* getClipHooks();
SpriteHooks* getSpriteHooks();
void reportLoadError(const char* caption, const char* text);

// Stops every section-text load in the process (the program is closing): a load running now
// gives up at its next image, clip or sprite and returns false without reporting anything, and
// later loads do the same until the flag is cleared.
void setLoadingCancelled(bool cancelled);
bool isLoadingCancelled();

// Images and clips made by section-text loads so far in this process (a loading screen's
// progress: compare with the count DataLoader::listNeeds gives for the same text).
int loadedItemCount();
void countLoadedItem();

// What the loader stores for an image or clip while no hooks are registered: a named object
// that never loads.
class UnloadedResource : public Object {
    DECLARE_CLASS(UnloadedResource)
public:
    explicit UnloadedResource(const String& name) : name(name) {}
    String toString() const override { return name; }
    String name;
};
