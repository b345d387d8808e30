#include "sound/Format.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>  // min
#include <cstring>    // memcmp
#include <fstream>  // detectFileFormat
#include <vector>   // its header buffer

namespace sound {

namespace {

bool at(const uint8_t* data, size_t size, size_t offset, const char* tag) {
    size_t n = std::strlen(tag);
    return offset <= size && n <= size - offset && std::memcmp(data + offset, tag, n) == 0;
}

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The signatures ProTracker-style modules keep at offset 1080.
bool isModSignature(const uint8_t* s) {
    static const char* const fixed[] = {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "FLT8",
                                        "4CHN", "6CHN", "8CHN", "CD81", "OKTA", "OCTA"};
    for (const char* f : fixed)
        if (std::memcmp(s, f, 4) == 0) return true;
    // "xxCH" / "xxCN": two-digit channel counts.
    if (isDigit(s[0]) && isDigit(s[1]) && s[2] == 'C' && (s[3] == 'H' || s[3] == 'N')) return true;
    // "TDZx": TakeTracker 1 to 3 channels.
    if (s[0] == 'T' && s[1] == 'D' && s[2] == 'Z' && s[3] >= '1' && s[3] <= '3') return true;
    return false;
}

// An ID3v2 header: "ID3", version < 0xFF, flags, four syncsafe size bytes.
bool isId3(const uint8_t* data, size_t size) {
    if (size < 10 || !at(data, size, 0, "ID3")) return false;
    if (data[3] == 0xFF || data[4] == 0xFF) return false;
    for (int i = 6; i < 10; ++i)
        if (data[i] & 0x80) return false;
    return true;
}

// An MPEG frame header at 0; when the data holds the following frame too, its header must be
// valid as well (a single sync word turns up in noise far too easily).
bool isMpegFrames(const uint8_t* data, size_t size) {
    if (size < 4) return false;
    size_t len = mpegFrameLength(data);
    if (len == 0) return false;
    if (len + 4 <= size) return mpegFrameLength(data + len) != 0;
    return true;
}

// libopenmpt's own test of the first bytes: it knows every format it plays, including those
// without a signature (15-sample Soundtracker files and the like).
bool isModuleForOpenMpt(const uint8_t* data, size_t size) {
    const size_t head = std::min(size, openmpt_probe_file_header_get_recommended_size());
    int r = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, data, head, uint64_t(size),
                                      openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr,
                                      nullptr, nullptr);
    return r == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

// MPEG frames after bytes that are not (a broken tag, padding, some header): like mpg123, the
// stream is found by looking for a frame header further on, within kMpegJunkLimit bytes.  A
// match there must be followed by two more valid frame headers inside the data.
bool isMpegAfterJunk(const uint8_t* data, size_t size) {
    for (size_t at = 1; at <= kMpegJunkLimit && at + 4 <= size; ++at) {
        size_t len = mpegFrameLength(data + at);
        if (len == 0) continue;
        size_t next = at + len;
        bool ok = true;
        for (int more = 0; more < 2 && ok; ++more) {
            ok = next + 4 <= size;
            size_t l = ok ? mpegFrameLength(data + next) : 0;
            ok = l != 0;
            next += l;
        }
        if (ok) return true;
    }
    return false;
}

}  // namespace

size_t mpegFrameLength(const uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    int version = (h[1] >> 3) & 3;       // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    int layer = (h[1] >> 1) & 3;         // 1: III, 2: II, 3: I, 0: reserved
    int bitrateIndex = (h[2] >> 4) & 15;
    int rateIndex = (h[2] >> 2) & 3;
    int padding = (h[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static const int rates[3] = {44100, 48000, 32000};
    int rate = rates[rateIndex];
    if (version == 2) rate /= 2;
    if (version == 0) rate /= 4;
    static const int kbps[2][3][16] = {
        // MPEG 1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
        // MPEG 2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    int layerNo = 4 - layer;  // 1, 2 or 3
    int bitrate = kbps[version == 3 ? 0 : 1][layerNo - 1][bitrateIndex] * 1000;
    if (layerNo == 1) return size_t((12 * bitrate / rate + padding) * 4);
    if (layerNo == 3 && version != 3) return size_t(72 * bitrate / rate + padding);
    return size_t(144 * bitrate / rate + padding);
}

Format detectFormat(const uint8_t* data, size_t size) {
    if (!data) return Format::Unknown;
    if (at(data, size, 0, "RIFF") && at(data, size, 8, "WAVE")) return Format::Wave;
    // Ogg page header, then a Vorbis identification packet ("\x01vorbis") in the first page.
    if (at(data, size, 0, "OggS") && size >= 27) {
        size_t segments = data[26];
        size_t body = 27 + segments;
        if (at(data, size, body, "\x01vorbis")) return Format::OggVorbis;
        return Format::Unknown;
    }
    if (at(data, size, 0, "Extended Module:")) return Format::Module;
    if (at(data, size, 44, "SCRM")) return Format::Module;
    if (at(data, size, 0, "IMPM")) return Format::Module;
    if (size >= 1084 && isModSignature(data + 1080)) return Format::Module;
    if (isId3(data, size)) return Format::Mpeg;
    if (isMpegFrames(data, size)) return Format::Mpeg;
    if (isModuleForOpenMpt(data, size)) return Format::Module;
    if (isMpegAfterJunk(data, size)) return Format::Mpeg;
    return Format::Unknown;
}

Format detectFileFormat(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Format::Unknown;
    std::vector<uint8_t> head(std::max<size_t>(4096, kMpegJunkLimit + 4096));
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    return detectFormat(head.data(), head.size());
}

const char* formatName(Format format) {
    switch (format) {
        case Format::Wave: return "wave";
        case Format::OggVorbis: return "ogg";
        case Format::Mpeg: return "mpeg";
        case Format::Module: return "module";
        case Format::Unknown: break;
    }
    return "unknown";
}

}  // namespace sound
