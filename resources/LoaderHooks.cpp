/*
 * Holds the process-wide registrations of the loader: the three hook pointers, the error reporter,
 * the cancel flag and the count of loaded items. Each one is atomic, so the start-up thread can
 * set them and the loader thread can read them without a lock. Each getter returns what was stored
 * last, which may be null.
 */
#include "resources/LoaderHooks.h"

#include <atomic>
#include <cstdio>

DEFINE_CLASS(UnloadedResource, Object)

namespace {

std::atomic<ImageHooks*> imageHooks{nullptr};
std::atomic<ClipHooks*> clipHooks{nullptr};
std::atomic<SpriteHooks*> spriteHooks{nullptr};

void reportToStderr(const char* caption, const char* text) { std::fprintf(stderr, "%s: %s\n", caption, text); }

std::atomic<LoadErrorReporter> errorReporter{&reportToStderr};
std::atomic<bool> loadingCancelled{false};
std::atomic<int> loadedItems{0};

}  // namespace

void setImageHooks(ImageHooks* hooks) { imageHooks.store(hooks); }
void setClipHooks(ClipHooks* hooks) { clipHooks.store(hooks); }
void setSpriteHooks(SpriteHooks* hooks) { spriteHooks.store(hooks); }
// A null reporter restores reportToStderr, so the reporter is never null and reportLoadError can
// call through it unchecked.
void setLoadErrorReporter(LoadErrorReporter reporter) { errorReporter.store(reporter ? reporter : &reportToStderr); }
ImageHooks* getImageHooks() { return imageHooks.load(); }
ClipHooks* getClipHooks() { return clipHooks.load(); }
SpriteHooks* getSpriteHooks() { return spriteHooks.load(); }
void reportLoadError(const char* caption, const char* text) { errorReporter.load()(caption, text); }
void setLoadingCancelled(bool cancelled) { loadingCancelled.store(cancelled); }
bool isLoadingCancelled() { return loadingCancelled.load(); }
int loadedItemCount() { return loadedItems.load(); }
void countLoadedItem() { loadedItems.fetch_add(1); }
