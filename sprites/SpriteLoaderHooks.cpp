#include "sprites/SpriteLoaderHooks.h"

#include "sprites/FancyContainer.h"  // children and nested loaders

bool SpriteLoaderHooks::configure(Object* object, ImageArray& images, IntArray& params) {
    if (!object || !object->instanceOf("SpriteBase")) return false;
    // A sprite that refuses its parameters (a hot spot without its rectangle) is still a
    // sprite: it stays in the list, unconfigured, as the class's configure left it.
    static_cast<SpriteBase*>(object)->configure(images, params);
    return true;
}

void SpriteLoaderHooks::setName(Object* sprite, const String& name) {
    if (sprite && sprite->instanceOf("SpriteBase")) static_cast<SpriteBase*>(sprite)->setName(name);
}

void SpriteLoaderHooks::appendChild(Object* container, Object* child) {
    if (!container || !container->instanceOf("FancyContainer") || !child || !child->instanceOf("SpriteBase")) return;
    static_cast<FancyContainer*>(container)->appendChild(static_cast<SpriteBase*>(child));
}

void SpriteLoaderHooks::attachNames(Object* container, DataLoader* loader) {
    if (container && container->instanceOf("FancyContainer")) static_cast<FancyContainer*>(container)->attachNames(loader);
}

namespace {
SpriteLoaderHooks theHooks;

// Registration at start-up: the loader's hook pointer is constant-initialised, so this runs
// safely during static initialisation.
struct AutoInstall {
    AutoInstall() { setSpriteHooks(&theHooks); }
} autoInstall;
}  // namespace

void installSpriteLoaderHooks() { setSpriteHooks(&theHooks); }
