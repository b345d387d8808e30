/*
 * Walks the chunks of a RIFF WAVE file held in memory and fills a WaveInfo with the format, the
 * first data chunk, the fact length, the first smpl loop and the cue points with their adtl
 * labels. It then checks the format and derives the frame size and count. A chunk running past the
 * buffer is cut to what remains and ends the walk. waveToPcm16 uses the offset and frame size
 * stored here to turn PCM or float samples into 16-bit ones.
 */
#include "sound/WaveReader.h"

#include <algorithm>  // std::min, std::clamp
#include <cstring>    // memcmp, memcpy

namespace sound {

namespace {

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
bool isId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Stores the reason only when a string was passed, and always returns false so a check can end
// with return fail(...).
bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Text of a "labl"/"note" chunk: a NUL-terminated string that may also just run to the end.
std::string zstring(const uint8_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

struct Smpl {
    bool present = false;
    uint32_t start = 0, end = 0;  // end inclusive, as stored
};

void readSmpl(const uint8_t* body, size_t len, Smpl& smpl) {
    // A smpl body shorter than its 36-byte header is ignored, leaving no loop; the loop count sits
    // at offset 28.
    if (len < 36) return;
    uint32_t loops = le32(body + 28);
    // Loop records follow the 36-byte header (and come before the sampler-specific data).
    size_t room = (len - 36) / 24;
    // Only the first 24-byte loop record is read, its start at offset 8 and its inclusive end at
    // 12; a claimed count with no whole record present gives no loop.
    if (loops == 0 || room == 0) return;
    const uint8_t* loop = body + 36;
    smpl.present = true;
    smpl.start = le32(loop + 8);
    smpl.end = le32(loop + 12);
}

void readCue(const uint8_t* body, size_t len, std::vector<WaveCue>& cues) {
    if (len < 4) return;
    uint32_t count = le32(body);
    size_t room = (len - 4) / 24;
    // The count is cut to the whole 24-byte records present: 1000 claimed cues in a 52-byte body
    // give (52 - 4) / 24 = 2.
    if (count > room) count = uint32_t(room);
    cues.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* c = body + 4 + size_t(i) * 24;
        WaveCue cue;
        cue.id = le32(c);
        cue.frame = le32(c + 20);  // sample offset within the data chunk
        cues.push_back(std::move(cue));
    }
}

struct Label {
    uint32_t id;
    std::string text;
    bool isNote;
};

void readAdtl(const uint8_t* body, size_t len, std::vector<Label>& labels) {
    size_t off = 4;  // past the list type
    // Each sub-chunk has an 8-byte head of id and length; a labl or note body starts with the
    // 4-byte cue id, then the text.
    while (off + 8 <= len) {
        const uint8_t* sub = body + off;
        uint32_t subLen = le32(sub + 4);
        if (subLen > len - off - 8) break;  // a sub-chunk running past its list ends the list
        bool labl = isId(sub, "labl"), note = isId(sub, "note");
        if ((labl || note) && subLen >= 4)
            labels.push_back({le32(sub + 8), zstring(sub + 12, subLen - 4), note});
        // Odd lengths carry a pad byte, so a subLen of 5 advances 8 + 5 + 1 = 14 bytes.
        off += 8 + size_t(subLen) + (subLen & 1);
    }
}

}  // namespace

bool parseWave(const uint8_t* data, size_t size, WaveInfo& info, std::string* error) {
    // Clears info first, so no field survives from an earlier file, though fields filled before a
    // later failure stay set.
    info = WaveInfo();
    if (!data || size < 12 || !isId(data, "RIFF") || !isId(data + 8, "WAVE"))
        return fail(error, "not a RIFF WAVE file");

    bool haveFmt = false, haveData = false;
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    Smpl smpl;
    std::vector<Label> labels;

    size_t off = 12;
    while (off + 8 <= size) {
        const uint8_t* head = data + off;
        uint32_t len = le32(head + 4);
        size_t body = off + 8;
        size_t avail = size - body;
        // A chunk claiming more bytes than remain is read over what is there (n) and then ends the
        // walk, since nothing can follow it.
        bool truncated = len > avail;
        size_t n = truncated ? avail : len;
        if (isId(head, "fmt ")) {
            // The fmt chunk must be whole and hold the 16 bytes read here; an extensible one needs
            // 40 to reach its sub-format tag.
            if (truncated || len < 16) return fail(error, "damaged fmt chunk");
            const uint8_t* f = data + body;
            tag = le16(f);
            channels = le16(f + 2);
            rate = le32(f + 4);
            blockAlign = le16(f + 12);
            bits = le16(f + 14);
            if (tag == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the sub-format GUID starts with the tag
                if (len < 40) return fail(error, "damaged extensible fmt chunk");
                tag = le16(f + 24);
            }
            haveFmt = true;
        } else if (isId(head, "data")) {
            if (!haveData) {  // the first data chunk is the sound
                info.dataOffset = body;
                info.dataSize = n;
                haveData = true;
            }
        } else if (isId(head, "fact")) {
            if (n >= 4) {
                info.hasFact = true;
                info.factFrames = le32(data + body);
            }
        } else if (isId(head, "smpl")) {
            readSmpl(data + body, n, smpl);
        } else if (isId(head, "cue ")) {
            readCue(data + body, n, info.cues);
        } else if (isId(head, "LIST")) {
            if (n >= 4 && isId(data + body, "adtl")) readAdtl(data + body, n, labels);
        }
        if (truncated) break;
        off = body + size_t(len) + (len & 1);  // chunks are padded to even length
    }

    if (!haveFmt) return fail(error, "no fmt chunk");
    if (!haveData) return fail(error, "no data chunk");
    // These checks run after the walk, so the values of the last fmt chunk seen are the ones
    // tested.
    if (channels < 1 || channels > 2) return fail(error, "only mono and stereo are supported");
    if (rate < 1000 || rate > 384000) return fail(error, "unsupported sample rate");
    info.channels = channels;
    info.rate = int(rate);
    info.bits = bits;
    info.formatTag = tag;
    switch (tag) {
        case 1:
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                return fail(error, "unsupported PCM sample size");
            info.encoding = WaveEncoding::Pcm;
            break;
        case 3:
            if (bits != 32 && bits != 64) return fail(error, "unsupported float sample size");
            info.encoding = WaveEncoding::Float;
            break;
        case 0x50:
        case 0x55:
            info.encoding = WaveEncoding::Mpeg;
            break;
        default:
            return fail(error, "unsupported WAVE encoding");
    }
    (void)blockAlign;  // often wrong in the wild; the frame size follows from channels and bits
    if (info.encoding != WaveEncoding::Mpeg) {
        // MPEG data keeps frameBytes and frames at 0. Otherwise stereo 24-bit gives 6 bytes a
        // frame, and a 1000-byte data chunk holds 166 frames with 4 spare bytes ignored.
        info.frameBytes = channels * (bits / 8);
        size_t frames = info.dataSize / size_t(info.frameBytes);
        if (frames > 0xFFFFFFFFu) frames = 0xFFFFFFFFu;
        info.frames = uint32_t(frames);
        if (info.frames == 0) return fail(error, "no sound data");
    }

    // The loop as stored names its last frame; keep it when it lies inside the sound.
    if (smpl.present && info.encoding != WaveEncoding::Mpeg && smpl.start <= smpl.end &&
        smpl.end < info.frames) {
        // smpl stores an inclusive end while loopEnd is exclusive: a stored loop 0..99 becomes
        // loopStart 0, loopEnd 100.
        info.hasLoop = true;
        info.loopStart = smpl.start;
        info.loopEnd = smpl.end + 1;
    }
    // A cue's name is its "labl" text, or failing that its "note" text.
    for (WaveCue& cue : info.cues) {
        // labl text wins over note text for the same cue id; among several labels of one kind, the
        // first one read is kept.
        for (const Label& l : labels)
            if (l.id == cue.id && !l.isNote) {
                cue.label = l.text;
                break;
            }
        if (cue.label.empty())
            for (const Label& l : labels)
                if (l.id == cue.id && l.isNote) {
                    cue.label = l.text;
                    break;
                }
    }
    return true;
}

void waveToPcm16(const uint8_t* data, const WaveInfo& info, uint32_t first, uint32_t count,
                 int16_t* out) {
    // Starts at the first requested frame; n counts samples, so 10 stereo frames give 20 outputs.
    const uint8_t* p = data + info.dataOffset + size_t(first) * size_t(info.frameBytes);
    size_t n = size_t(count) * size_t(info.channels);
    if (info.encoding == WaveEncoding::Float) {
        for (size_t i = 0; i < n; ++i) {
            double v;
            if (info.bits == 32) {
                float f;
                uint32_t u = le32(p + i * 4);
                std::memcpy(&f, &u, 4);
                v = f;
            } else {
                uint64_t u = uint64_t(le32(p + i * 8)) | (uint64_t(le32(p + i * 8 + 4)) << 32);
                std::memcpy(&v, &u, 8);
            }
            if (!(v == v)) v = 0;  // NaN
            // Float full scale maps to 16 bits: 0.5 becomes 16384, 1.0 gives 32768 and is held at
            // 32767, and values beyond ±1 clip.
            v = std::clamp(v * 32768.0, -32768.0, 32767.0);
            out[i] = int16_t(v);
        }
        return;
    }
    switch (info.bits) {
        case 8:
            // 8-bit PCM is unsigned around 128: byte 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            for (size_t i = 0; i < n; ++i) out[i] = int16_t((int(p[i]) - 128) * 256);
            break;
        case 16:
            for (size_t i = 0; i < n; ++i) out[i] = int16_t(le16(p + i * 2));
            break;
        case 24:
            // 24- and 32-bit samples keep their two most significant bytes, the last two of each
            // little-endian sample, and drop the rest without rounding.
            for (size_t i = 0; i < n; ++i) out[i] = int16_t(le16(p + i * 3 + 1));
            break;
        case 32:
            for (size_t i = 0; i < n; ++i) out[i] = int16_t(le16(p + i * 4 + 2));
            break;
    }
}

}  // namespace sound
