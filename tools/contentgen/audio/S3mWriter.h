#pragma once
// A writer for Scream Tracker 3 modules ("SCRM"): 16-bit samples, packed 64-row patterns,
// per-channel panning.
#include <cstdint>   // field widths
#include <string>    // titles and sample names
#include <vector>    // samples, patterns, orders

namespace contentgen::audio {

struct S3mSample {
    std::string name;            // up to 27 characters are kept
    std::vector<int16_t> data;   // mono 16-bit
    uint32_t c2spd = 8363;       // playback rate of note C-4 (byte 0x40)
    int volume = 64;             // default volume 0..64
    bool loop = false;
    uint32_t loopStart = 0;      // first looped sample
    uint32_t loopEnd = 0;        // one past the last looped sample
};

// One cell of a pattern. Notes are byte values: octave in the high nibble, semitone in the low
// one; kNoNote for none and kNoteCut to cut the channel.
struct S3mCell {
    static constexpr uint8_t kNoNote = 255;
    static constexpr uint8_t kNoteCut = 254;
    uint8_t note = kNoNote;
    uint8_t instrument = 0;      // 1-based, 0 = none
    int volume = -1;             // 0..64, -1 = none
    uint8_t command = 0;         // 1 = A ... 26 = Z, 0 = none
    uint8_t info = 0;
    bool empty() const { return note == kNoNote && instrument == 0 && volume < 0 && command == 0; }
};

struct S3mPattern {
    static constexpr int kRows = 64;
    explicit S3mPattern(int channels) : channels(channels), cells(static_cast<size_t>(kRows * channels)) {}
    S3mCell& at(int row, int channel) { return cells[static_cast<size_t>(row * channels + channel)]; }
    const S3mCell& at(int row, int channel) const { return cells[static_cast<size_t>(row * channels + channel)]; }
    int channels;
    std::vector<S3mCell> cells;
};

struct S3mModule {
    std::string title;            // up to 27 characters are kept
    int initialSpeed = 6;         // ticks per row
    int initialTempo = 125;       // beats per minute (tick rate = tempo * 2 / 5 Hz)
    int globalVolume = 64;        // 0..64
    int mixVolume = 48;           // master (mixing) volume 16..127, written with the stereo bit
    std::vector<int> channelPan;  // one entry per channel in use (at most 16), 0 left .. 15 right
    std::vector<S3mSample> samples;
    std::vector<S3mPattern> patterns;
    std::vector<uint8_t> orders;  // pattern numbers in play order
};

// Midi note number (60 = middle C) to an S3M note byte (C-4 = 0x40); 0..11 octaves clamp to 0..7.
uint8_t s3mNote(int midi);

// Serialises the module. Throws std::invalid_argument for what the format cannot hold (more
// than 16 channels, 99 samples or 100 patterns, a pattern too large, samples longer than the
// format allows).
std::vector<uint8_t> writeS3m(const S3mModule& module);

// Packs one pattern as the format stores it (length word first): used to find equal patterns.
std::vector<uint8_t> packPattern(const S3mPattern& pattern);

} // namespace contentgen::audio
