// A section text from arbitrary bytes through the loader with the real sprite classes and the
// real images of the game's archive (TESSELAR_FUZZ_ARCHIVE, default build/tesselarui.bin):
// every sprite is configured, ticked, painted and moved. Names of images ("x", "+x", and
// "colour|mask" pairs) are loaded the way the game loads them; a sub-list "Class:+item" reads
// the archive's own texts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

#include "core/Exception.h"
#include "core/Rectangle.h"
#include "core/Ref.h"
#include "core/Vector.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "resources/DataLoader.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteLoaderHooks.h"
#include "resources/ArchiveFormat.h"  // kMaxItemSize

namespace {

// Images as the game makes them, decoded once per name and then shared, as the loader shares
// an image among the sprites that name it (copying the full-screen pictures for every input
// would take most of the time).
class CachedImages : public ImageHooks {
public:
    Object* createImage(const String& name) override {
        const std::string key = name.c_str();
        auto it = cache.find(key);
        if (it == cache.end()) {
            Ref<Image> img = adopt(new Image(name));
            if (name.indexOf('|') >= 0) img->loadWithMask();
            if (cache.size() > 4096) cache.clear();
            it = cache.emplace(key, img).first;
        }
        it->second->addRef();
        return it->second.get();
    }
    Object* createImageFromBytes(const uint8_t* data, int size) override { return new Image(data, size); }
    bool isLoaded(Object* image) override { return static_cast<Image*>(image)->isLoaded(); }

private:
    std::map<std::string, Ref<Image>> cache;
};

class NoClips : public ClipHooks {
public:
    Object* createClip(const String& name, int) override { return new UnloadedResource(name); }
};

void quiet(const char*, const char*) {}

std::string folder;
void removeFolder() { std::system(("rm -rf '" + folder + "'").c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static CachedImages images;
    static NoClips clips;
    setImageHooks(&images);
    setClipHooks(&clips);
    installSpriteLoaderHooks();
    setLoadErrorReporter(&quiet);
    const char* env = std::getenv("TESSELAR_FUZZ_ARCHIVE");
    try {
        openArchive(String(env && env[0] ? env : "build/tesselarui.bin"));
    } catch (Exception* e) {
        std::fprintf(stderr, "fuzz_section: no archive, the images stay unloaded (%s)\n", e->toString().c_str());
        e->release();
    }
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/fuzz_section." + std::to_string(getpid());
    std::system(("mkdir -p '" + folder + "'").c_str());
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > archive::kMaxItemSize) return 0;  // section texts are archive items
    FILE* f = std::fopen((folder + "/d").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Ref<DataLoader> loader = adopt(new DataLoader(String(folder.c_str()), nullptr, nullptr));
    loader->load(String("d"));
    Vector* list = loader->getSprites();
    // A small target: painting clips to it, so the cost stays low whatever the positions.
    Ref<Image> target = adopt(new Image(160, 120, true, false));
    Ref<GraphicsI> g = adopt(target->getGraphics());
    const int step = size ? int(int8_t(data[size / 2])) * 99991 : 0;
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < list->size() && i < 200; ++i) {
            Object* o = list->elementAt(i);
            if (!o || !o->instanceOf("Sprite")) std::abort();
            auto* s = static_cast<Sprite*>(o);
            Rectangle out;
            s->tick(frame, out, nullptr);
            if (out.width < 0 || out.height < 0) std::abort();
            s->paint(g.get());
            s->getBounds();
            if (frame == 1) {
                s->setVisible(true);
                s->moveBy(step, -step);
            }
        }
    }
    g->dispose();
    return 0;
}
