// Section texts from arbitrary bytes through DataLoader, with stand-in image, clip and sprite
// factories and a container class, so every section and nested texts are reached. The same
// bytes are also an archive text item read with loadString (the archive's "IDS_" texts and
// "datfile" are seeds).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Class.h"
#include "core/Exception.h"
#include "core/Ref.h"
#include "core/Vector.h"
#include "resources/ArchiveFormat.h"
#include "resources/DataLoader.h"
#include "resources/ImagePack.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"

class FuzzSprite : public Object {
    DECLARE_CLASS(FuzzSprite)
public:
    ~FuzzSprite() override {
        for (Object* c : children) c->release();
    }
    std::vector<Object*> children;
};
DEFINE_CREATABLE_CLASS(FuzzSprite, Object)

class FancyContainer : public FuzzSprite {
    DECLARE_CLASS(FancyContainer)
};
DEFINE_CREATABLE_CLASS(FancyContainer, FuzzSprite)

namespace {

class Hooks : public ImageHooks, public ClipHooks, public SpriteHooks {
public:
    Object* createImage(const String& n) override { return new UnloadedResource(n); }
    Object* createImageFromBytes(const uint8_t*, int size) override {
        if (size <= 0) std::abort();
        return new UnloadedResource(String("bytes"));
    }
    bool isLoaded(Object*) override { return false; }
    Object* createClip(const String& n, int kind) override {
        if (kind < 0 || kind > 2) std::abort();
        return new UnloadedResource(n);
    }
    bool configure(Object* o, ImageArray& images, IntArray& params) override {
        for (int i = 0; i < images.size(); ++i)
            if (!images[i]) std::abort();
        volatile int sum = 0;
        for (int i = 0; i < params.size(); ++i) sum = sum + params[i] % 7;
        return o->instanceOf("FuzzSprite");
    }
    void setName(Object*, const String&) override {}
    void appendChild(Object* c, Object* child) override {
        child->addRef();
        static_cast<FuzzSprite*>(c)->children.push_back(child);
    }
    void attachNames(Object*, DataLoader* nested) override {
        if (!nested->getSpriteNames()) std::abort();
    }
};

void quiet(const char*, const char*) {}

std::string folder;

void removeFolder() { std::system(("rm -rf '" + folder + "'").c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Hooks hooks;
    setImageHooks(&hooks);
    setClipHooks(&hooks);
    setSpriteHooks(&hooks);
    setLoadErrorReporter(&quiet);
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/fuzz_dataloader." + std::to_string(getpid());
    std::system(("mkdir -p '" + folder + "'").c_str());
    std::atexit(removeFolder);
    // An image pack the text may name ("p.bin").
    FILE* f = std::fopen((folder + "/p.bin").c_str(), "wb");
    if (f) {
        std::string error;
        imagepack::write(f, {{"packed", {1, 2, 3}}}, error);
        std::fclose(f);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text is both the top-level file and what "FancyContainer:d" nests.
    FILE* f = std::fopen((folder + "/d").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Ref<DataLoader> loader = adopt(new DataLoader(String(folder.c_str()), nullptr, nullptr));
    loader->load(String("d"));
    if (loader->getData().size() > DataLoader::kMaxData) std::abort();
    Vector* sprites = loader->getSprites();
    for (int i = 0; i < sprites->size(); ++i)
        if (!sprites->elementAt(i)) std::abort();

    // The bytes as text item "s" of an archive.
    const std::string archivePath = folder + "/a.bin";
    f = std::fopen(archivePath.c_str(), "wb");
    if (!f) return 0;
    std::string error;
    bool written = archive::writeArchive(f, {{"s", std::vector<uint8_t>(data, data + size)}}, error);
    std::fclose(f);
    if (!written) return 0;
    try {
        openArchive(String(archivePath.c_str()));
        String text = loadString(String("s"));
        // Plain ASCII loses its final byte; a converted text has at most one byte per input byte.
        if (text.length() > int(size)) std::abort();
        String direct = utf8ToWindows1252(data, int(size));
        if (direct.length() > int(size)) std::abort();
    } catch (Exception* e) {
        e->release();
    }
    closeArchives();
    return 0;
}
