#pragma once
#include <cstdint>  // int16_t, int32_t, uint64_t
#include <vector>   // voice table, accumulator

namespace sound {

class StreamBuffer;

// The software mixer: a fixed table of voices summed into interleaved 16-bit stereo at one
// mixing rate. A voice plays a sample held in memory (mono or stereo, with an optional loop)
// or a StreamBuffer filled by a decoder. Each voice has a volume 0..255 and a frequency in Hz;
// a frequency other than the mixing rate resamples with linear interpolation. Positions are
// 32.32 fixed-point frames. Voices flagged as music ignore the effects volume.
//
// Not thread-safe: the engine serialises every call with its mixer lock. render() never
// allocates, never blocks and touches only the voices and the accumulator made at construction.
class Mixer {
public:
    static constexpr int kBlock = 512;             // frames mixed per inner pass
    static constexpr int kMinFrequency = 1;        // Hz
    static constexpr int kMaxFrequency = 1000000;  // Hz

    Mixer(int rate, int voices);

    int rate() const { return rate_; }
    int voices() const { return int(voices_.size()); }

    // Starts voice `v` on `frames` frames of `pcm` (channels 1 or 2, interleaved; the memory
    // must outlive the voice). With `loop`, playing goes on from loopStart after reaching
    // loopEnd (exclusive); loop points outside the sound mean the whole sound.
    void startSample(int v, const int16_t* pcm, int channels, uint32_t frames, bool loop,
                     uint32_t loopStart, uint32_t loopEnd, int frequency, int volume, bool music);
    // Starts voice `v` on a stream ring, from the ring's position 0.
    void startStream(int v, StreamBuffer* buffer, int frequency, int volume, bool music);
    void stop(int v);                       // the voice becomes free

    bool active(int v) const;               // started and not yet ended or stopped
    bool paused(int v) const;
    void setPaused(int v, bool paused);     // keeps the position
    void setVolume(int v, int volume);      // 0..255 (clamped)
    int volume(int v) const;
    void setFrequency(int v, int hz);       // clamped to kMinFrequency..kMaxFrequency
    int frequency(int v) const;
    void setLoop(int v, bool loop);         // samples only
    uint64_t position(int v) const;         // whole frames played from the start of the source
    const void* source(int v) const;        // pcm or StreamBuffer the voice plays, null if free

    void setEffectsVolume(int volume);      // 0..255, scales every voice not flagged as music
    int effectsVolume() const { return effectsVolume_; }

    // Mixes `frames` stereo frames into `out` (overwriting it), advancing every playing voice.
    void render(int16_t* out, int frames);

private:
    enum class Kind : uint8_t { Free, Sample, Stream };
    struct Voice {
        Kind kind = Kind::Free;
        bool paused = false;
        bool music = false;
        bool loop = false;
        int channels = 1;
        int volume = 255;
        int frequency = 0;
        const int16_t* pcm = nullptr;
        uint32_t frames = 0;
        uint32_t loopStart = 0;
        uint32_t loopEnd = 0;
        StreamBuffer* stream = nullptr;
        uint64_t pos = 0;   // 32.32 frames
        uint64_t step = 0;  // 32.32 frames per output frame
    };

    bool valid(int v) const { return v >= 0 && v < int(voices_.size()); }
    int32_t gain(const Voice& voice) const;
    void mixSample(Voice& voice, int32_t* acc, int frames);
    void mixStream(Voice& voice, int32_t* acc, int frames);

    int rate_;
    int effectsVolume_ = 255;
    std::vector<Voice> voices_;
    std::vector<int32_t> acc_;
};

}  // namespace sound
