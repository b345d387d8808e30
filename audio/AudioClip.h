#pragma once
// The engine's one sound object, and the process-wide start and stop of the sound engine.
#include <cstdint>   // uint8_t
#include <memory>    // the output factory's result

#include "core/Object.h"        // base class
#include "core/String.h"        // the clip's name
#include "sound/SoundEngine.h"  // SoundId, the engine behind the clips

namespace sound {
class AudioOutput;
}

// A sound effect held in memory (kind 0), a music track decoded while it plays (kind 1) or a
// tracker module (kind 2), loaded from a file or an archive item ("+name") and played through
// the process-wide sound engine.
//
// Every operation takes the one process-wide sound lock (a monitor; see soundLock()) and does
// nothing while the engine is not started (load then returns false). Clips may be used from any
// thread. A clip whose load failed is not loaded again by play or loop; load tries again.
class AudioClip : public Object {
    DECLARE_CLASS(AudioClip)
public:
    enum Kind { kSample = 0, kStream = 1, kModule = 2 };

    AudioClip();
    ~AudioClip() override;  // unloads

    // The public operations take the sound lock and run their bodies.
    virtual void pause();
    virtual void play();   // from the start, once
    virtual void loop();   // repeating; resumes a paused clip where it stopped
    virtual void stop();
    // The bodies; they run with the sound lock held.
    virtual void loopBody();
    virtual void pauseBody();
    virtual void playBody();
    virtual void stopBody();
    virtual void setVolume(int volume);  // 0..255; kept for later plays
    virtual void setPitch(float factor); // playback rate = own rate x factor; kept for later plays

    // Loads `name` as `kind`: "+item" is an item of the registered archives, anything else a
    // file path. Data that turns out to be a module is loaded as a module whatever the kind
    // asked for (archive items carry no extension). True when the clip has a handle.
    bool load(const String& name, int kind);
    // Loads from `length` bytes. A sample or module is decoded from them at once; a stream keeps
    // a private copy, which it reads while playing, until unload.
    bool loadFromMemory(int kind, int length, const uint8_t* bytes);
    // Frees the engine's sound and the private copy; the clip keeps its name.
    void unload();
    // True while the clip's sound is on its channel (paused or not) or its module plays.
    bool isPlaying();

    const String& getName() const { return name; }
    int getKind() const { return kind; }
    bool isLoaded() const { return handle != 0; }
    bool hasLoadFailed() const { return loadFailed; }
    int getChannel() const { return channel; }
    int getVolume() const { return volume; }  // -1 when never set
    int getDefaultFrequency() const { return defaultFrequency; }
    float getPitch() const { return pitch; }

private:
    void applyVolumeAndPitch();
    bool loadModuleBytes(const uint8_t* bytes, int length);

    sound::SoundId handle = 0;   // the engine's sample, stream or module; 0 when none
    uint8_t* ownedData = nullptr; // a stream's private copy of its bytes
    int channel = -1;            // channel handle of the last playing, -1 when none
    int volume = -1;             // 0..255, -1 when never set
    int kind = kSample;
    int defaultFrequency = 0;    // the sound's own rate in Hz (0 for modules)
    float pitch = 1.0f;
    String name;
    bool loadFailed = false;
};

// Starts the process-wide engine: the window is not needed by this engine; a mix buffer length
// in milliseconds other than -1 sets the output buffer; asking for the legacy wave output is
// remembered and otherwise ignored (there is one output path). Mixes at 22050 Hz with 32
// channels. Returns true at once when already started; false when no output could be opened
// (the caller may retry; the game then runs silently).
bool startSoundEngine(void* window, int mixBufferMs, bool useWaveOut);
// While the engine runs silently (startSilentSoundEngine), startSoundEngine tries the device
// again and, when it opens, moves the engine there with every clip loaded and playing.
//
// Starts the engine on a silent output when no device could be opened: clips load and play
// unheard, on time.  True when the engine runs afterwards (on a device or silently).
bool startSilentSoundEngine(int mixBufferMs);
// True while the engine runs on the silent output.
bool isSoundSilent();
// Closes the engine; clips used afterwards do nothing.
void stopSoundEngine();
// Master volume 0..255 of sound effects (sample clips).
void setEffectsVolume(int volume);
bool isSoundEngineStarted();

// The process-wide sound lock every clip operation takes.
Object* soundLock();
// The engine behind the clips (for tests and diagnostics; take soundLock() around sequences).
sound::SoundEngine& soundEngine();

// What startSoundEngine opens: SDL's default audio device unless replaced (tests install a
// null output they pull frames from). Null restores the default.
using SoundOutputFactory = std::unique_ptr<sound::AudioOutput> (*)();
void setSoundOutputFactory(SoundOutputFactory factory);

// Registers the clip maker the section-text loader uses for its "<sounds>" entries.
void registerAudioClipHooks();
