/*
 * Lets frames be drawn on demand instead of by a device: open stores the fill callback, pull calls
 * it in pieces of at most bufferFrames, and close clears it.
 */
#include "sound/NullAudioOutput.h"

namespace sound {

bool NullAudioOutput::open(int rate, int bufferFrames, Fill fill, void* user) {
    if (!fill || rate <= 0 || bufferFrames <= 0) return false;
    fill_ = fill;
    user_ = user;
    rate_ = rate;
    bufferFrames_ = bufferFrames;
    return true;
}

void NullAudioOutput::close() {
    fill_ = nullptr;
    user_ = nullptr;
}

bool NullAudioOutput::pull(int16_t* out, int frames) {
    if (!fill_) return false;
    while (frames > 0) {
        // This keeps each fill request within the buffer length given to open.
        int n = frames < bufferFrames_ ? frames : bufferFrames_;
        fill_(user_, out, n);
        out += 2 * n;
        frames -= n;
    }
    return true;
}

}  // namespace sound
