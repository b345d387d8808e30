/*
 * Runs one process-wide sound engine behind a single monitor lock and builds AudioClip on top of
 * it. The start functions set engineStarted and engineSilent under soundLock(). Every public clip
 * operation takes the same lock and hands over to a Body method that expects the lock to be held;
 * each body returns early while the engine is not started. A clip holds one engine id in handle,
 * and kind says how that id is used: samples and streams play on the channel kept in channel,
 * while modules are addressed through the handle alone. play and loop load the remembered name on
 * first use unless an earlier load failed. A small hook class lets the section-text loader create
 * clips.
 */
#include "audio/AudioClip.h"

#include <cstring>  // memcpy

#include "core/Class.h"               // DEFINE_CLASS
#include "resources/LoaderHooks.h"    // ClipHooks
#include "resources/ResourceFile.h"   // findItem
#include "sound/Format.h"             // telling modules from the other formats
#include "sound/SdlAudioOutput.h"     // the default output
#include "sound/SilentAudioOutput.h"  // the output without a device

DEFINE_CLASS(AudioClip, Object)

namespace {

constexpr int kMixRate = 22050;
constexpr int kChannels = 32;

// Invariant: engineSilent is only true while engineStarted is, and stopSoundEngine clears both
// together.
bool engineStarted = false;  // guarded by soundLock()
bool engineSilent = false;   // guarded by soundLock(): started on the silent output
// Read by makeOutput, which is only called with soundLock() held, and replaced under the same lock
// by setSoundOutputFactory.
SoundOutputFactory outputFactory = nullptr;

// A null factory falls back to SDL's default device, so setSoundOutputFactory(nullptr) restores
// the default.
std::unique_ptr<sound::AudioOutput> makeOutput() {
    if (outputFactory) return outputFactory();
    return std::make_unique<sound::SdlAudioOutput>();
}

// The only caller passes a non-null pointer and a positive length, so the size_t conversion never
// sees a negative value.
bool isModuleData(const uint8_t* bytes, int length) {
    return sound::detectFormat(bytes, size_t(length)) == sound::Format::Module;
}

}  // namespace

Object* soundLock() {
    // Because it is never deleted, it stays usable by clips destroyed during static destruction.
    static Object* lock = new Object();  // lives for the whole process
    return lock;
}

sound::SoundEngine& soundEngine() {
    static sound::SoundEngine* engine = new sound::SoundEngine();  // closed by stopSoundEngine
    return *engine;
}

bool isSoundEngineStarted() {
    ObjectLock guard(soundLock());
    return engineStarted;
}

void setSoundOutputFactory(SoundOutputFactory factory) {
    ObjectLock guard(soundLock());
    outputFactory = factory;
}

// There are three cases. When the engine is already running on a device, the call returns true.
// When it is not started, the engine is initialised on makeOutput()'s device. When it was started
// silently, a new device is opened and the running engine is switched to it. The legacy-output
// flag is set in the last two cases.
bool startSoundEngine(void* window, int mixBufferMs, bool useWaveOut) {
    (void)window;  // SDL's audio device needs no window
    sound::SoundEngine& engine = soundEngine();
    std::unique_ptr<sound::AudioOutput> device;
    {
        ObjectLock guard(soundLock());
        if (engineStarted && !engineSilent) return true;
        if (useWaveOut) engine.setLegacyOutput(true);
        if (!engineStarted) {
            // -1 leaves the buffer length untouched.
            if (mixBufferMs != -1) engine.setBufferLength(mixBufferMs);
            // A failed init leaves engineStarted false, so a later call tries again.
            engineStarted = engine.init(makeOutput(), kMixRate, kChannels);
            return engineStarted;
        }
        device = makeOutput();
    }
    // Running silently: open the device without the sound lock (that may take a while, and
    // clips must not wait for it), then move the engine there.
    bool moved = engine.switchOutput(std::move(device));
    // The lock is taken again only to publish the result; on failure engineSilent stays true, so
    // isSoundSilent still reports silence and a later call retries.
    ObjectLock guard(soundLock());
    if (moved) engineSilent = false;
    return moved;
}

bool startSilentSoundEngine(int mixBufferMs) {
    ObjectLock guard(soundLock());
    if (engineStarted) return true;
    sound::SoundEngine& engine = soundEngine();
    if (mixBufferMs != -1) engine.setBufferLength(mixBufferMs);
    engineStarted = engine.init(std::make_unique<sound::SilentAudioOutput>(), kMixRate, kChannels);
    // Silent only when init succeeded, which keeps the invariant that engineSilent implies
    // engineStarted.
    engineSilent = engineStarted;
    return engineStarted;
}

bool isSoundSilent() {
    ObjectLock guard(soundLock());
    return engineStarted && engineSilent;
}

void stopSoundEngine() {
    ObjectLock guard(soundLock());
    // The flags are cleared even when the engine never started. Clips keep their handle values,
    // but every body then returns early and unload only forgets them.
    if (engineStarted) soundEngine().close();
    engineStarted = false;
    engineSilent = false;
}

// Ignored before start; the value is not remembered for a later start.
void setEffectsVolume(int volume) {
    ObjectLock guard(soundLock());
    if (engineStarted) soundEngine().setEffectsVolume(volume);
}

// --- AudioClip ------------------------------------------------------------------------------

AudioClip::AudioClip() = default;

// unload takes the sound lock itself, so a clip may be destroyed from any thread.
AudioClip::~AudioClip() { unload(); }

void AudioClip::pause() {
    ObjectLock guard(soundLock());
    pauseBody();
}

void AudioClip::play() {
    ObjectLock guard(soundLock());
    playBody();
}

void AudioClip::loop() {
    ObjectLock guard(soundLock());
    loopBody();
}

void AudioClip::stop() {
    ObjectLock guard(soundLock());
    stopBody();
}

// Name and kind are remembered first, so a clip created before the engine starts can load on its
// first play; returning false here does not set loadFailed. Otherwise any previous sound is
// stopped and freed, then the clip loads from an archive item through loadFromMemory (which
// re-enters the monitor) or from a file. An unknown item, a kind outside kSample..kModule or a
// failed engine load leaves handle 0 and marks the load failed.
bool AudioClip::load(const String& newName, int newKind) {
    ObjectLock guard(soundLock());
    name = newName;  // kept even without an engine: play loads it later
    kind = newKind;
    if (!engineStarted) return false;
    stopBody();
    unload();
    kind = newKind;
    sound::SoundEngine& engine = soundEngine();
    if (name.startsWith("+")) {
        ResourceItem* item = findItem(name.substring(1));
        if (item) {
            loadFromMemory(kind, item->getSize(), item->getData());
            // loadFromMemory decodes samples and modules at once and copies stream data, so the
            // item can be released right after.
            item->release();
        }
    } else if (kind >= kSample && kind <= kModule) {
        std::string path(name.c_str());
        // Data detected as a module wins over the requested kind, and kind is rewritten so that
        // unload later frees it as a module. For example, a path loaded as kStream whose data is a
        // module ends with kind == kModule.
        bool module = kind == kModule || sound::detectFileFormat(path) == sound::Format::Module;
        if (module) {
            kind = kModule;
            handle = engine.loadModuleFile(path);
            // Modules have no own rate, so pitch is never applied to them.
            defaultFrequency = 0;
        } else if (kind == kSample) {
            handle = engine.loadSampleFile(path);
            defaultFrequency = engine.sampleFrequency(handle);
        } else {
            handle = engine.openStreamFile(path);
            defaultFrequency = engine.streamFrequency(handle);
        }
    }
    // This also covers the archive path, where loadFromMemory has already set the same value.
    loadFailed = handle == 0;
    return handle != 0;
}

// Runs under the lock held by its only caller, loadFromMemory.
bool AudioClip::loadModuleBytes(const uint8_t* bytes, int length) {
    kind = kModule;
    handle = soundEngine().loadModule(bytes, size_t(length));
    defaultFrequency = 0;
    return handle != 0;
}

bool AudioClip::loadFromMemory(int newKind, int length, const uint8_t* bytes) {
    ObjectLock guard(soundLock());
    if (!engineStarted) return false;
    if (handle) {  // never leak the sound this clip held
        stopBody();
        unload();
    }
    kind = newKind;
    sound::SoundEngine& engine = soundEngine();
    // Null bytes, a non-positive length or a kind outside kSample..kModule leave handle 0, which
    // marks the load failed.
    if (bytes && length > 0 && kind >= kSample && kind <= kModule) {
        if (kind == kModule || isModuleData(bytes, length)) {
            loadModuleBytes(bytes, length);
        } else if (kind == kSample) {
            handle = engine.loadSample(bytes, size_t(length));
            defaultFrequency = engine.sampleFrequency(handle);
        } else {
            // A stream is read from memory while it plays, so it gets a private copy that lives
            // until unload; the caller's buffer may be freed as soon as this returns.
            ownedData = new uint8_t[size_t(length)];
            std::memcpy(ownedData, bytes, size_t(length));
            handle = engine.openStream(ownedData, size_t(length));
            if (handle) {
                defaultFrequency = engine.streamFrequency(handle);
            } else {
                // With no stream to read it, the copy is freed at once.
                delete[] ownedData;
                ownedData = nullptr;
            }
        }
    }
    loadFailed = handle == 0;
    return handle != 0;
}

void AudioClip::unload() {
    ObjectLock guard(soundLock());
    // Any kind other than sample or stream is freed as a module.
    if (handle && engineStarted) {
        sound::SoundEngine& engine = soundEngine();
        if (kind == kSample)
            engine.freeSample(handle);
        else if (kind == kStream)
            engine.closeStream(handle);
        else
            engine.freeModule(handle);
    }
    // After a stop of the engine its sounds are gone already; the id is forgotten either way.
    delete[] ownedData;
    ownedData = nullptr;
    handle = 0;
    // With channel at -1, later pause, stop, volume and pitch calls skip the channel.
    channel = -1;
}

// Runs right after a play or loop, when channel is known. A volume of -1 (never set) leaves the
// engine's default. Pitch scales the sound's own rate, truncated toward zero: 22050 Hz at pitch
// 1.5 gives setChannelFrequency(channel, 33075).
void AudioClip::applyVolumeAndPitch() {
    sound::SoundEngine& engine = soundEngine();
    if (volume >= 0) {
        if (kind == kModule)
            engine.setModuleVolume(handle, volume);
        else
            engine.setChannelVolume(channel, volume);
    }
    if (pitch != 1.0f && kind != kModule)
        engine.setChannelFrequency(channel, int(float(defaultFrequency) * pitch));
}

void AudioClip::playBody() {
    if (!engineStarted) return;
    // The remembered name is loaded lazily. This is skipped after a failed load, so a missing file
    // is not retried on every play; load itself re-enters the monitor.
    if (!handle && name.length() > 0 && !loadFailed) load(name, kind);
    if (!handle) return;
    // Stopping first makes play always restart from the beginning, even when the clip is paused or
    // already playing.
    stopBody();
    sound::SoundEngine& engine = soundEngine();
    if (kind == kSample) {
        // The loop flag is cleared on the sound because an earlier loop() may have set it.
        engine.setSampleLoop(handle, false);
        channel = engine.playSample(handle, sound::SoundEngine::kFreeChannel);
    } else if (kind == kStream) {
        engine.setStreamLoop(handle, false);
        channel = engine.playStream(handle, sound::SoundEngine::kFreeChannel);
    } else {
        engine.playModule(handle);
    }
    applyVolumeAndPitch();
}

// Unlike playBody, this does not stop first. A paused clip resumes, a playing one keeps going with
// looping switched on, and only an idle one starts anew.
void AudioClip::loopBody() {
    if (!engineStarted) return;
    if (!handle && name.length() > 0 && !loadFailed) load(name, kind);
    if (!handle) return;
    sound::SoundEngine& engine = soundEngine();
    if (kind == kSample) {
        engine.setSampleLoop(handle, true);
        if (engine.isChannelPaused(channel)) {
            engine.setChannelPaused(channel, false);
        } else if (!engine.isChannelPlaying(channel)) {
            // A play that has ended leaves a stale channel: forget it and start looping now.
            if (channel != -1) engine.stopChannel(channel);
            channel = engine.playSample(handle, sound::SoundEngine::kFreeChannel);
        }
    } else if (kind == kStream) {
        engine.setStreamLoop(handle, true);
        if (engine.isChannelPaused(channel)) {
            engine.setChannelPaused(channel, false);
        } else if (!engine.isChannelPlaying(channel)) {
            // On its last channel when that is free, else on any free one.
            channel = engine.playStream(handle, channel);
        }
    } else {
        // Modules are tracked by their handle, not by a channel.
        if (engine.isModulePaused(handle))
            engine.setModulePaused(handle, false);
        else if (!engine.isModulePlaying(handle))
            engine.playModule(handle);
    }
    applyVolumeAndPitch();
}

void AudioClip::pauseBody() {
    if (!engineStarted || !handle) return;
    sound::SoundEngine& engine = soundEngine();
    // A module is paused only while it plays; a sample or stream needs the channel of an earlier
    // play.
    if (kind == kModule) {
        if (engine.isModulePlaying(handle)) engine.setModulePaused(handle, true);
    } else if (channel != -1) {
        engine.setChannelPaused(channel, true);
    }
}

void AudioClip::stopBody() {
    if (!engineStarted || !handle) return;
    sound::SoundEngine& engine = soundEngine();
    if (kind == kModule) {
        if (engine.isModulePlaying(handle)) engine.stopModule(handle);
        // channel is not used for modules, so it is left as it is.
        return;
    }
    if (channel != -1) engine.stopChannel(channel);
    // A stream is stopped on its own as well as on its channel.
    if (kind == kStream) engine.stopStream(handle);
    channel = -1;
}

void AudioClip::setVolume(int newVolume) {
    ObjectLock guard(soundLock());
    // Clamped to 0..255, so 300 becomes 255 and -5 becomes 0. The value is stored before the
    // checks, so it also reaches the next play through applyVolumeAndPitch.
    volume = newVolume < 0 ? 0 : newVolume > 255 ? 255 : newVolume;
    if (!engineStarted || !handle) return;
    sound::SoundEngine& engine = soundEngine();
    if (kind == kModule) {
        // A module that is not playing gets the volume on its next play or loop instead.
        if (engine.isModulePlaying(handle)) engine.setModuleVolume(handle, volume);
    } else if (channel != -1) {
        engine.setChannelVolume(channel, volume);
    }
}

void AudioClip::setPitch(float factor) {
    ObjectLock guard(soundLock());
    pitch = factor;
    // Without a live channel only the factor is stored, and the next play applies it.
    if (!engineStarted || !handle || kind == kModule || channel == -1) return;
    soundEngine().setChannelFrequency(channel, int(float(defaultFrequency) * pitch));
}

bool AudioClip::isPlaying() {
    ObjectLock guard(soundLock());
    if (!engineStarted || !handle) return false;
    sound::SoundEngine& engine = soundEngine();
    if (kind == kModule) return engine.isModulePlaying(handle);
    // Samples and streams are judged by the channel of their last play, not by the handle.
    return engine.isChannelPlaying(channel);
}

// --- the section-text loader's clip maker -----------------------------------------------------

namespace {

class AudioClipHooks : public ClipHooks {
public:
    // The clip is returned even when load fails; if the engine was not started yet, the remembered
    // name is loaded on the first play.
    Object* createClip(const String& clipName, int clipKind) override {
        AudioClip* clip = new AudioClip();
        clip->load(clipName, clipKind);
        return clip;
    }
};

}  // namespace

void registerAudioClipHooks() {
    // The object is static, so the pointer given to setClipHooks stays valid for the rest of the
    // process.
    static AudioClipHooks hooks;
    setClipHooks(&hooks);
}
