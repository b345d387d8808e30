#pragma once
#include <cstddef>  // size_t
#include <cstdint>  // fixed-width fields
#include <string>   // labels, error texts
#include <vector>   // cue list

namespace sound {

// A cue point of a RIFF WAVE file ("cue " chunk) with the label its "LIST"/"adtl" chunk gives it.
struct WaveCue {
    uint32_t id = 0;
    uint32_t frame = 0;   // sample offset of the cue, in frames
    std::string label;    // "labl" text, empty when none
};

// How the "data" chunk is encoded.
enum class WaveEncoding { Pcm, Float, Mpeg };

// What parseWave learns about a RIFF WAVE file. Offsets are into the parsed buffer.
struct WaveInfo {
    WaveEncoding encoding = WaveEncoding::Pcm;
    uint16_t formatTag = 0;     // 1 PCM, 3 IEEE float, 0x50/0x55 MPEG (0xFFFE resolved to these)
    int channels = 0;           // 1 or 2
    int rate = 0;               // frames per second
    int bits = 0;               // bits per sample (8, 16, 24, 32 PCM; 32, 64 float)
    int frameBytes = 0;         // bytes per frame of PCM/float data
    size_t dataOffset = 0;
    size_t dataSize = 0;        // bytes present (a truncated data chunk is cut to what is there)
    uint32_t frames = 0;        // whole PCM/float frames in the data (0 for MPEG data)
    bool hasFact = false;
    uint32_t factFrames = 0;    // "fact" sample length
    bool hasLoop = false;       // "smpl" gave a usable loop
    uint32_t loopStart = 0;     // first frame of the loop
    uint32_t loopEnd = 0;       // one past the last frame of the loop
    std::vector<WaveCue> cues;
};

// Reads the chunk structure of a RIFF WAVE file held in memory: "fmt " (PCM 8/16/24/32 bit,
// IEEE float, WAVE_FORMAT_EXTENSIBLE over those, MPEG), "data", "fact", "smpl" (the first
// sustain loop), "cue " and "LIST"/"adtl" ("labl", "note"); other chunks are skipped. Mono and
// stereo only. Returns false with a reason when the data is no usable WAVE. Never reads outside
// [data, data + size).
bool parseWave(const uint8_t* data, size_t size, WaveInfo& info, std::string* error = nullptr);

// Converts `count` frames starting at `first` of a parsed PCM or float WAVE to signed 16-bit
// interleaved samples (info.channels per frame). The caller keeps first + count <= info.frames.
void waveToPcm16(const uint8_t* data, const WaveInfo& info, uint32_t first, uint32_t count,
                 int16_t* out);

}  // namespace sound
