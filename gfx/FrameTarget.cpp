/*
 * Implements the memory frame target. It owns a zero-filled pixel block that it lends whole on
 * each lock, counts unlocks, and merges the non-empty shown rectangles into one bounding box.
 */
#include "gfx/FrameTarget.h"

#include <new>  // nothrow

DEFINE_CLASS(FrameTarget, Object)
DEFINE_CLASS(MemoryFrameTarget, FrameTarget)

MemoryFrameTarget::MemoryFrameTarget(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    // The extra element keeps the block non-empty even for 0 x 0. If allocation fails, the size
    // falls to 0, so lockFrame refuses.
    data = new (std::nothrow) uint32_t[size_t(width) * size_t(height) + 1]();
    if (!data) width = height = 0;
}

MemoryFrameTarget::~MemoryFrameTarget() { delete[] data; }

bool MemoryFrameTarget::lockFrame(FrameBuffer& out) {
    if (!data || width == 0 || height == 0) return false;
    out.pixels = data;
    out.width = width;
    out.height = height;
    out.stride = width;
    return true;
}

void MemoryFrameTarget::unlockFrame(const Rectangle* changed, int count) {
    ++unlockCount;
    for (int i = 0; i < count; ++i) {
        if (changed[i].isEmpty()) continue;
        // The first non-empty rectangle starts the box; later ones extend it.
        if (shown.isEmpty()) shown.set(changed[i]);
        else shown.add(changed[i]);
    }
}
