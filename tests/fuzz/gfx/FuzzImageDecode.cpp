// The decoding dispatch (GIF, PNG, JPEG) through Image on any bytes, then the result drawn
// with the blender: no crash, no access out of bounds, nothing left allocated.
#include <cstddef>
#include <cstdint>

#include "core/Ref.h"
#include "gfx/FancyHelper.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "resources/ArchiveFormat.h"  // kMaxItemSize

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pictures come from archive items, so any size an item can have.
    if (size > archive::kMaxItemSize) return 0;
    Ref<Image> img = adopt(new Image(data, int(size)));
    if (!img->isLoaded()) {
        if (img->getWidth() != 0 || img->getHeight() != 0 || img->pixels()) __builtin_trap();
        return 0;
    }
    // Draw a corner of the picture onto a small target at an offset, with blending on.
    Ref<Image> dst = adopt(new Image(37, 23, true, false));
    Ref<GraphicsI> g = adopt(dst->getGraphics());
    g->getFancy()->setBlend(int(size % 129), 128, 100, 200);
    g->setDrawMode(int(size & 1));
    g->drawImage(img.get(), -int(size % 7), -int(size % 5));
    g->dispose();
    return 0;
}
