/*
 * Builds a Scream Tracker 3 module image from an S3mModule. writeS3m checks the counts, writes the
 * 0x60-byte header, channel settings, order list, pointer tables and pan table, then reserves each
 * sample header, packs each pattern with packPattern, and finally appends sample data while
 * filling in the headers that point to it. File positions are stored as 16-byte paragraph numbers,
 * so each block is aligned before it starts. The buffer-indexed put helpers only overwrite bytes
 * that already exist, so the space must be sized first. Bad input throws std::invalid_argument.
 */
#include "tools/contentgen/audio/S3mWriter.h"

#include <stdexcept>  // invalid_argument

namespace contentgen::audio {

namespace {
void put8(std::vector<uint8_t>& out, size_t at, uint32_t v) { out[at] = static_cast<uint8_t>(v & 0xFF); }
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    put8(out, at, v);
    put8(out, at + 1, v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}
void putText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t field) {
    // At most field - 1 characters are copied, so the last byte keeps the zero already there; a
    // 28-byte field holds 27 characters, and longer names are cut.
    for (size_t i = 0; i < field - 1 && i < text.size(); ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}
// Grows the buffer to the next multiple of 16 (file positions are kept as paragraph numbers).
void alignParagraph(std::vector<uint8_t>& out) {
    while (out.size() % 16 != 0) out.push_back(0);
}
} // namespace

// High nibble is the octave, low nibble the semitone: MIDI 60 gives octave 4, semitone 0, byte
// 0x40. Octaves are clamped to 0..7.
uint8_t s3mNote(int midi) {
    int octave = midi / 12 - 1;
    int semitone = midi % 12;
    if (octave < 0) octave = 0;
    if (octave > 7) octave = 7;
    return static_cast<uint8_t>((octave << 4) | semitone);
}

std::vector<uint8_t> packPattern(const S3mPattern& pattern) {
    // The first two bytes are held for the packed length, which is filled in once the rows are
    // written.
    std::vector<uint8_t> out = {0, 0};
    for (int row = 0; row < S3mPattern::kRows; ++row) {
        for (int ch = 0; ch < pattern.channels; ++ch) {
            const S3mCell& c = pattern.at(row, ch);
            // Empty cells write nothing, so an empty row is just its 0 terminator.
            if (c.empty()) continue;
            // Low five bits name the channel; 0x20 means a note and instrument pair follows, 0x40
            // a volume, 0x80 a command and info pair.
            uint8_t what = static_cast<uint8_t>(ch & 31);
            // Note and instrument are written as a pair, so an instrument without a note still
            // writes the kNoNote value.
            bool hasNote = c.note != S3mCell::kNoNote || c.instrument != 0;
            if (hasNote) what |= 0x20;
            if (c.volume >= 0) what |= 0x40;
            if (c.command != 0) what |= 0x80;
            out.push_back(what);
            if (hasNote) {
                out.push_back(c.note);
                out.push_back(c.instrument);
            }
            // A negative volume means none; anything above 64 is stored as 64.
            if (c.volume >= 0) out.push_back(static_cast<uint8_t>(c.volume > 64 ? 64 : c.volume));
            if (c.command != 0) {
                out.push_back(c.command);
                out.push_back(c.info);
            }
        }
        out.push_back(0);  // end of row
    }
    if (out.size() > 0xFFFF) throw std::invalid_argument("pattern too large");
    // The stored length counts the two length bytes themselves.
    put16(out, 0, static_cast<uint32_t>(out.size()));
    return out;
}

std::vector<uint8_t> writeS3m(const S3mModule& m) {
    int channels = static_cast<int>(m.channelPan.size());
    if (channels < 1 || channels > 16) throw std::invalid_argument("an S3M holds 1 to 16 sample channels here");
    if (m.samples.size() > 99) throw std::invalid_argument("too many samples");
    if (m.patterns.size() > 100) throw std::invalid_argument("too many patterns");
    if (m.orders.empty() || m.orders.size() > 254) throw std::invalid_argument("bad order list");
    for (uint8_t o : m.orders)
        if (o >= m.patterns.size()) throw std::invalid_argument("order names a missing pattern");

    // The order list is kept even in length, as Scream Tracker expects; 255 marks the end.
    std::vector<uint8_t> orders = m.orders;
    // An odd-length list gets one 255 appended; an even one is left as is.
    if (orders.size() % 2 != 0) orders.push_back(255);

    size_t numSamples = m.samples.size(), numPatterns = m.patterns.size();
    std::vector<uint8_t> out(0x60, 0);
    putText(out, 0x00, m.title, 28);
    put8(out, 0x1C, 0x1A);
    put8(out, 0x1D, 16);  // module type: Scream Tracker 3
    put16(out, 0x20, static_cast<uint32_t>(orders.size()));
    put16(out, 0x22, static_cast<uint32_t>(numSamples));
    put16(out, 0x24, static_cast<uint32_t>(numPatterns));
    put16(out, 0x26, 0);       // flags
    put16(out, 0x28, 0x1320);  // made with Scream Tracker 3.20
    put16(out, 0x2A, 2);       // samples are unsigned
    out[0x2C] = 'S'; out[0x2D] = 'C'; out[0x2E] = 'R'; out[0x2F] = 'M';
    put8(out, 0x30, static_cast<uint32_t>(m.globalVolume));
    put8(out, 0x31, static_cast<uint32_t>(m.initialSpeed));
    put8(out, 0x32, static_cast<uint32_t>(m.initialTempo));
    // The high bit of the master volume selects stereo playback.
    put8(out, 0x33, 0x80u | static_cast<uint32_t>(m.mixVolume & 0x7F));  // stereo
    put8(out, 0x34, 0);
    put8(out, 0x35, 252);  // channel pan positions follow the pointers
    // Channels in use get settings 0..channels-1 in order; the rest of the 32 get 255, marking
    // them unused.
    for (int ch = 0; ch < 32; ++ch) put8(out, 0x40 + static_cast<size_t>(ch), ch < channels ? static_cast<uint32_t>(ch) : 255u);
    out.insert(out.end(), orders.begin(), orders.end());
    size_t samplePointers = out.size();
    out.resize(out.size() + 2 * numSamples, 0);
    size_t patternPointers = out.size();
    out.resize(out.size() + 2 * numPatterns, 0);
    for (int ch = 0; ch < 32; ++ch) {
        // Pans are clamped to 0..15, and the 0x20 bit marks the value as set; unused channels get
        // 0.
        int pan = ch < channels ? m.channelPan[static_cast<size_t>(ch)] : 8;
        if (pan < 0) pan = 0;
        if (pan > 15) pan = 15;
        out.push_back(static_cast<uint8_t>(ch < channels ? 0x20 | pan : 0));
    }

    // Sample headers, then patterns, then sample data: headers and patterns are reached through
    // 16-bit paragraph numbers and must lie in the first megabyte.
    std::vector<size_t> headerAt(numSamples);
    for (size_t i = 0; i < numSamples; ++i) {
        alignParagraph(out);
        headerAt[i] = out.size();
        // The offset is a multiple of 16 after alignment, so dividing by 16 loses nothing.
        put16(out, samplePointers + 2 * i, static_cast<uint32_t>(out.size() / 16));
        out.resize(out.size() + 0x50, 0);
    }
    for (size_t i = 0; i < numPatterns; ++i) {
        alignParagraph(out);
        put16(out, patternPointers + 2 * i, static_cast<uint32_t>(out.size() / 16));
        std::vector<uint8_t> packed = packPattern(m.patterns[i]);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    // A 16-bit paragraph number reaches at most 0xFFFF * 16 bytes, so everything written so far
    // must lie below 1 MiB.
    if (out.size() >= 0x100000) throw std::invalid_argument("headers and patterns exceed the first megabyte");

    for (size_t i = 0; i < numSamples; ++i) {
        const S3mSample& s = m.samples[i];
        if (s.data.size() > 0xFFFFFF) throw std::invalid_argument("sample too long");
        alignParagraph(out);
        size_t dataAt = out.size();
        uint32_t para = static_cast<uint32_t>(dataAt / 16);
        size_t h = headerAt[i];
        put8(out, h + 0x00, 1);  // a sample
        putText(out, h + 0x01, s.name, 13);
        // The data pointer is a 24-bit paragraph number: its high byte sits at 0x0D and its low
        // word at 0x0E.
        put8(out, h + 0x0D, para >> 16);
        put16(out, h + 0x0E, para & 0xFFFF);
        put32(out, h + 0x10, static_cast<uint32_t>(s.data.size()));
        // The loop end is cut to the data length, and the loop is kept only if its start lies
        // before that end; otherwise both loop fields are 0 and the loop flag is clear.
        uint32_t loopEnd = s.loopEnd > s.data.size() ? static_cast<uint32_t>(s.data.size()) : s.loopEnd;
        bool loop = s.loop && s.loopStart < loopEnd;
        put32(out, h + 0x14, loop ? s.loopStart : 0);
        put32(out, h + 0x18, loop ? loopEnd : 0);
        // Volume is clamped to 0..64.
        put8(out, h + 0x1C, static_cast<uint32_t>(s.volume < 0 ? 0 : (s.volume > 64 ? 64 : s.volume)));
        put8(out, h + 0x1E, 0);  // not packed
        // Bit 0 marks a looped sample and bit 2 marks 16-bit data.
        put8(out, h + 0x1F, (loop ? 1u : 0u) | 4u);  // 16-bit
        put32(out, h + 0x20, s.c2spd);
        putText(out, h + 0x30, s.name, 28);
        out[h + 0x4C] = 'S'; out[h + 0x4D] = 'C'; out[h + 0x4E] = 'R'; out[h + 0x4F] = 'S';
        for (int16_t v : s.data) {
            // Adding 32768 turns signed samples into the unsigned form the header declares: -32767
            // becomes 1 and 0 becomes 32768, stored low byte first.
            uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v) + 32768);
            out.push_back(static_cast<uint8_t>(u & 0xFF));
            out.push_back(static_cast<uint8_t>(u >> 8));
        }
    }
    return out;
}

} // namespace contentgen::audio
