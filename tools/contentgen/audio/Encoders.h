#pragma once
// Writers for the sample formats the game reads: RIFF WAVE (16-bit PCM) and Ogg Vorbis.
#include <cstdint>                          // uint8_t, uint32_t
#include <vector>                           // byte buffers
#include "tools/contentgen/audio/Dsp.h"     // Signal

namespace contentgen::audio {

// Converts -1 .. 1 to 16-bit samples, rounding to nearest and clamping at +-32767.
int16_t toPcm16(double v);

// A RIFF WAVE file: "fmt " (PCM, 16 bits) and "data" chunks. `channels` holds one Signal per
// channel (1 or 2), all of the same length; samples are interleaved in the file.
std::vector<uint8_t> encodeWav(const std::vector<dsp::Signal>& channels, int rate);

// An Ogg Vorbis file made with libvorbisenc at VBR `quality` (-0.1 .. 1). The stream serial
// number is fixed and no time or host data goes in, so the same input gives the same bytes.
// Throws std::runtime_error when the encoder refuses the settings.
std::vector<uint8_t> encodeOgg(const std::vector<dsp::Signal>& channels, int rate, float quality,
                               uint32_t serial, const char* title);

} // namespace contentgen::audio
