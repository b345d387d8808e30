#include "sound/SdlAudioOutput.h"

#include <cstring>  // memset
#include <mutex>    // call_once

#include <SDL.h>
#include <dlfcn.h>

namespace sound {

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes a dozen lines to standard error for every device it cannot open, and SDL asks it
// several times on a machine without a sound card.  Whether the sound works is the program's
// to say (in one line): ALSA's own messages are silenced, when ALSA is there at all.
void quietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignoreAlsaMessage);
        // The library stays loaded: SDL uses the same copy.
    });
}

}  // namespace

SdlAudioOutput::~SdlAudioOutput() { close(); }

bool SdlAudioOutput::open(int rate, int bufferFrames, Fill fill, void* user) {
    close();
    if (!fill || rate <= 0) return false;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    fill_ = fill;
    user_ = user;
    int samples = 256;
    while (samples < bufferFrames && samples < 16384) samples <<= 1;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = Uint16(samples);
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts our 16-bit stereo at `rate` to the device's format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    fill_ = nullptr;
    user_ = nullptr;
}

void SdlAudioOutput::callback(void* self, unsigned char* stream, int len) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    int frames = len / 4;
    if (out->fill_ && frames > 0)
        out->fill_(out->user_, reinterpret_cast<int16_t*>(stream), frames);
    else
        std::memset(stream, 0, size_t(len));
}

}  // namespace sound
