#pragma once
// What the section-text loader (resources/DataLoader) does to the sprites it creates by class
// name: configure them, name them, give containers their children and their nested loader.
// The loader reaches the sprite classes only through this object.
//
// The hooks register themselves with the loader when the program starts (the sprites library
// is linked whole); installSpriteLoaderHooks() registers them explicitly, for programs and
// tests that link the library normally.
#include "resources/LoaderHooks.h"  // SpriteHooks

class SpriteLoaderHooks : public SpriteHooks {
public:
    bool configure(Object* object, ImageArray& images, IntArray& params) override;
    void setName(Object* sprite, const String& name) override;
    void appendChild(Object* container, Object* child) override;
    void attachNames(Object* container, DataLoader* loader) override;
};

// Registers the sprite hooks with the loader (idempotent).
void installSpriteLoaderHooks();
