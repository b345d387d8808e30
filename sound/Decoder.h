#pragma once
#include <cstddef>  // size_t
#include <cstdint>  // int16_t
#include <memory>   // std::unique_ptr
#include <string>   // error texts

#include "sound/Format.h"  // Format

namespace sound {

// Turns encoded sound into signed 16-bit interleaved frames, a piece at a time. Not thread-safe:
// one thread at a time (the engine calls it under its own API lock).
class Decoder {
public:
    virtual ~Decoder() = default;
    int rate() const { return rate_; }          // frames per second
    int channels() const { return channels_; }  // 1 or 2
    // Decodes up to `frames` frames into `out` (room for frames * channels() samples). Returns
    // the frames written; 0 at the end of the sound or on a decoding error.
    virtual int read(int16_t* out, int frames) = 0;
    // Goes back to the first frame; false when that is impossible.
    virtual bool rewind() = 0;
    // Asks the decoder to repeat the sound without end by itself (modules honour their own
    // restart position this way). False: the caller must rewind at the end to loop.
    virtual bool setRepeat(bool forever) { (void)forever; return false; }

protected:
    int rate_ = 0;
    int channels_ = 0;
};

// Opens a decoder over `size` bytes at `data`, which must stay valid and unchanged while the
// decoder lives. Wave, OggVorbis and Mpeg decode at their own rate; Module renders stereo at
// `moduleRate`. Returns null (with a reason) when the data cannot be decoded.
std::unique_ptr<Decoder> openDecoder(Format format, const uint8_t* data, size_t size,
                                     int moduleRate, std::string* error = nullptr);

}  // namespace sound
