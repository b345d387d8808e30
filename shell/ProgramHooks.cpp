/*
 * Installs a default only for an image, clip or sprite maker hook that is still empty, so hooks
 * registered earlier stay, and always sets the message-box error reporter.
 */
#include "shell/ProgramHooks.h"

#include "audio/AudioClip.h"
#include "gfx/ImageLoaderHooks.h"
#include "platform/MessageBox.h"
#include "resources/LoaderHooks.h"
#include "sprites/SpriteLoaderHooks.h"

namespace {

void reportWithMessageBox(const char* caption, const char* text) { platform::showMessageBox(caption, text); }

}  // namespace

void installProgramLoaderHooks() {
    if (!getImageHooks()) registerImageLoaderHooks();
    if (!getClipHooks()) registerAudioClipHooks();
    if (!getSpriteHooks()) installSpriteLoaderHooks();
    setLoadErrorReporter(reportWithMessageBox);
}
