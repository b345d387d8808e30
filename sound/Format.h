#pragma once
#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <string>   // file paths

namespace sound {

// What a block of sound data holds, judged from its first bytes only (archive items carry no
// file extension, so the data has to say what it is).
enum class Format {
    Unknown,
    Wave,       // RIFF....WAVE
    OggVorbis,  // OggS page whose first packet is a Vorbis identification header
    Mpeg,       // an ID3v2 tag or MPEG audio frames (layers I to III), also after leading junk
    Module,     // S3M ("SCRM" at 44), XM, IT ("IMPM"), a MOD signature at 1080, or anything else
                // libopenmpt's own probe takes for a module it plays
};

// How far into the data an MPEG stream is looked for (mpg123 resyncs as far).
constexpr size_t kMpegJunkLimit = 4096;

// Looks at no more than the first few kilobytes; never reads past `size`.
Format detectFormat(const uint8_t* data, size_t size);

// detectFormat over the first bytes of a file; Unknown when it cannot be read.
Format detectFileFormat(const std::string& path);

// "wave", "ogg", "mpeg", "module" or "unknown".
const char* formatName(Format format);

// Length in bytes of the MPEG audio frame whose 4-byte header is at `h`, or 0 when the four
// bytes are not a valid layer I/II/III frame header.
size_t mpegFrameLength(const uint8_t* h);

}  // namespace sound
