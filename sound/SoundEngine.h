#pragma once
#include <atomic>              // open flag
#include <condition_variable>  // feeder wake-up
#include <cstddef>             // size_t
#include <cstdint>             // ids, samples
#include <map>                 // tables of loaded sounds
#include <memory>              // unique_ptr
#include <mutex>               // API and mixer locks
#include <string>              // file paths
#include <thread>              // feeder thread
#include <vector>              // per-voice serials

#include "sound/AudioOutput.h"  // where the mix goes

namespace sound {

class Decoder;
class Mixer;
class StreamBuffer;

// Identifies a loaded sample, stream or module; 0 is none. Ids are never reused in a process,
// so an id that outlived its sound (or the engine's close) is simply not found.
using SoundId = uint32_t;

// The sound engine: a software mixer with a fixed number of channels, samples decoded whole into
// memory, streams and tracker modules decoded while they play, and one output.
//
// Channels are addressed by handles returned when a sound starts; a handle names one playing of
// one sound, so a handle whose sound ended (and whose channel now plays something else) does
// nothing. Sample and stream channels are 0 .. channels-1; modules play on voices of their own.
//
// Threads: every public function may be called from any thread. An API lock serialises them
// (and the feeder thread's decoding); the mixer lock is taken inside it, briefly, and by the
// output's callback alone. Lock order: API lock, then mixer lock.
class SoundEngine {
public:
    static constexpr int kFreeChannel = -1;          // playSample/playStream: any free channel
    static constexpr int kModuleVoices = 4;          // modules playing at once
    static constexpr int kDefaultBufferFrames = 1024;
    static constexpr uint32_t kMaxSampleFrames = 1u << 26;  // longest sample decoded whole
    static constexpr uint32_t kStreamRingFrames = 32768;    // decoded ahead per stream, at most

    SoundEngine();
    ~SoundEngine();  // closes
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Output buffer length in milliseconds for the next init; <= 0 restores the default.
    void setBufferLength(int milliseconds);
    // Asks for the system's legacy wave output. There is one output path here; the request is
    // remembered and has no other effect.
    void setLegacyOutput(bool wanted) { legacyOutput_ = wanted; }
    bool legacyOutput() const { return legacyOutput_; }

    // Opens `output` at `mixRate` Hz with `channels` sample/stream channels. False (and nothing
    // open) when the output cannot start. Calling init on an open engine returns true.
    bool init(std::unique_ptr<AudioOutput> output, int mixRate, int channels);
    // Moves an open engine to another output: `output` is opened like the first one, then the
    // old one is closed.  Everything loaded stays loaded and everything playing plays on.
    // False (the old output kept) when the engine is not open or `output` cannot start.
    bool switchOutput(std::unique_ptr<AudioOutput> output);
    // Stops the output and frees every sample, stream and module.
    void close();
    bool isOpen() const { return open_.load(std::memory_order_acquire); }
    int mixRate() const { return mixRate_; }
    int channels() const { return channels_; }
    int bufferFrames() const { return bufferFrames_; }

    // --- samples: decoded whole; the bytes are not needed after the call -----------------------
    SoundId loadSample(const uint8_t* data, size_t size);
    SoundId loadSampleFile(const std::string& path);
    void freeSample(SoundId sample);                 // stops its channels first
    bool setSampleLoop(SoundId sample, bool loop);   // also for channels playing it now
    int sampleFrequency(SoundId sample) const;       // its own rate in Hz, 0 when unknown
    // Starts a sample on `channel` (a handle or index whose channel is free) or any free
    // channel. Returns the channel handle, or -1.
    int playSample(SoundId sample, int channel = kFreeChannel);

    // --- streams: decoded while playing -------------------------------------------------------
    // Reads the bytes while it plays: they must stay valid until closeStream.
    SoundId openStream(const uint8_t* data, size_t size);
    SoundId openStreamFile(const std::string& path);  // keeps its own copy of the file
    bool setStreamLoop(SoundId stream, bool loop);
    int streamFrequency(SoundId stream) const;
    // Starts the stream from its beginning (stopping it first if it plays), on `channel` when
    // that channel is free or any free channel. Returns the channel handle, or -1.
    int playStream(SoundId stream, int channel = kFreeChannel);
    bool stopStream(SoundId stream);
    void closeStream(SoundId stream);

    // --- modules (MOD, S3M, XM, IT): rendered while playing, repeating without end -------------
    SoundId loadModule(const uint8_t* data, size_t size);
    SoundId loadModuleFile(const std::string& path);
    bool playModule(SoundId module);                 // from the start
    bool stopModule(SoundId module);
    bool setModulePaused(SoundId module, bool paused);
    bool isModulePlaying(SoundId module) const;      // started, not stopped (paused or not)
    bool isModulePaused(SoundId module) const;
    bool setModuleVolume(SoundId module, int volume); // 0..255, kept for later plays too
    void freeModule(SoundId module);

    // --- channels -----------------------------------------------------------------------------
    bool stopChannel(int channel);
    bool setChannelPaused(int channel, bool paused);
    bool isChannelPaused(int channel) const;
    bool isChannelPlaying(int channel) const;        // holds a sound that has not ended (paused too)
    bool setChannelVolume(int channel, int volume);  // 0..255
    int channelVolume(int channel) const;            // -1 when the handle is stale
    bool setChannelFrequency(int channel, int hz);
    int channelFrequency(int channel) const;         // 0 when the handle is stale
    int64_t channelPosition(int channel) const;      // frames of the source played, -1 if stale

    // Master volume 0..255 of sound effects: every sample channel. Streams and modules are music
    // and keep their own volume.
    void setEffectsVolume(int volume);
    int effectsVolume() const;

    // Decodes ahead every playing stream and module. The feeder thread calls it for real-time
    // outputs; for the others the fill function calls it before mixing. Returns the playing
    // time, in milliseconds at the streams' own rates, of the shortest ring still being fed
    // (-1 when none is): the feeder sleeps on that.
    int pump();
    // How many times the feeder thread has decoded ahead since the engine was made: the
    // wake-ups an idle game with music costs.
    uint64_t feederRounds() const { return feederRounds_.load(std::memory_order_relaxed); }

private:
    struct Sample;
    struct Stream;

    static void fillRealtime(void* self, int16_t* out, int frames);
    static void fillPulled(void* self, int16_t* out, int frames);
    void mix(int16_t* out, int frames);
    void feederLoop();
    void startFeeder();
    void stopFeeder();

    int voiceOf(int channel) const;  // voice index of a live handle, -1 otherwise (mixer lock)
    int handleFor(int voice);        // new handle for a voice being started (mixer lock)
    int freeVoice(int first, int last, int preferred) const;  // (mixer lock)
    void stopVoicesOf(const void* source);                    // (mixer lock taken inside)
    void stopStreamVoice(Stream& s);
    int startStream(Stream& s, int first, int last, int preferred, int volume);
    void fillStream(Stream& s, uint32_t limit);
    SoundId newId();

    mutable std::mutex api_;
    mutable std::mutex mixLock_;
    std::mutex lifecycle_;
    std::atomic<bool> open_{false};
    bool legacyOutput_ = false;
    int bufferMs_ = -1;
    int mixRate_ = 0;
    int channels_ = 0;
    int bufferFrames_ = kDefaultBufferFrames;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<Mixer> mixer_;
    std::vector<uint32_t> serials_;
    std::map<SoundId, std::unique_ptr<Sample>> samples_;
    std::map<SoundId, std::unique_ptr<Stream>> streams_;  // streams and modules

    std::thread feeder_;
    std::mutex feederLock_;
    std::condition_variable feederWake_;
    bool feederStop_ = false;
    std::atomic<uint64_t> feederRounds_{0};
    bool feederKick_ = false;  // a stream started: its short first fill needs topping up soon
};

}  // namespace sound
