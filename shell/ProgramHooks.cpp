#include "shell/ProgramHooks.h"

#include "audio/AudioClip.h"
#include "gfx/Image.h"
#include "platform/MessageBox.h"
#include "resources/LoaderHooks.h"
#include "sprites/SpriteLoaderHooks.h"

namespace {

// Images for the loader: "+item" from the archive, anything else a file; "colour|mask" names
// a colour picture and its mask.
class ProgramImageHooks : public ImageHooks {
public:
    Object* createImage(const String& name) override {
        Image* img = new Image(name);
        if (name.indexOf('|') >= 0) img->loadWithMask();
        return img;
    }
    Object* createImageFromBytes(const uint8_t* data, int size) override { return new Image(data, size); }
    bool isLoaded(Object* image) override {
        return image && image->instanceOf("Image") && static_cast<Image*>(image)->isLoaded();
    }
};

void reportWithMessageBox(const char* caption, const char* text) { platform::showMessageBox(caption, text); }

}  // namespace

void installProgramLoaderHooks() {
    static ProgramImageHooks images;
    if (!getImageHooks()) setImageHooks(&images);
    if (!getClipHooks()) registerAudioClipHooks();
    if (!getSpriteHooks()) installSpriteLoaderHooks();
    setLoadErrorReporter(reportWithMessageBox);
}
