/*
 * Lets the resource loaders create engine images. registerImageLoaderHooks installs one static
 * hooks object, after which each request by name or by byte buffer builds an Image.
 */
#include "gfx/ImageLoaderHooks.h"

#include "gfx/Image.h"
#include "resources/LoaderHooks.h"

namespace {

class ImageLoaderHooks : public ImageHooks {
public:
    Object* createImage(const String& name) override {
        Image* img = new Image(name);
        // "colour|mask" names load both parts and apply the mask.
        if (name.indexOf('|') >= 0) img->loadWithMask();
        return img;
    }
    Object* createImageFromBytes(const uint8_t* data, int size) override { return new Image(data, size); }
    bool isLoaded(Object* image) override {
        return image && image->instanceOf("Image") && static_cast<Image*>(image)->isLoaded();
    }
};

}  // namespace

void registerImageLoaderHooks() {
    // A function-local static, so the pointer given to setImageHooks stays valid for the whole
    // program.
    static ImageLoaderHooks hooks;
    setImageHooks(&hooks);
}
