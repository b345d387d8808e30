#pragma once
// Sound data made in code for the tests: RIFF WAVE files chunk by chunk, Ogg Vorbis through
// libvorbisenc, tiny MOD and S3M modules, and MPEG-1 Layer I frames.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// Builds a RIFF WAVE file one chunk at a time, in the order the chunks are added.
class WavBuilder {
public:
    WavBuilder& chunk(const char* id, const Bytes& body) {
        putId(chunks_, id);
        put32(chunks_, uint32_t(body.size()));
        chunks_.insert(chunks_.end(), body.begin(), body.end());
        if (body.size() & 1) chunks_.push_back(0);  // pad byte
        return *this;
    }
    WavBuilder& fmt(int tag, int channels, int rate, int bits) {
        Bytes f;
        put16(f, uint32_t(tag));
        put16(f, uint32_t(channels));
        put32(f, uint32_t(rate));
        put32(f, uint32_t(rate * channels * bits / 8));
        put16(f, uint32_t(channels * bits / 8));
        put16(f, uint32_t(bits));
        return chunk("fmt ", f);
    }
    WavBuilder& fmtExtensible(int subTag, int channels, int rate, int bits) {
        Bytes f;
        put16(f, 0xFFFE);
        put16(f, uint32_t(channels));
        put32(f, uint32_t(rate));
        put32(f, uint32_t(rate * channels * bits / 8));
        put16(f, uint32_t(channels * bits / 8));
        put16(f, uint32_t(bits));
        put16(f, 22);
        put16(f, uint32_t(bits));
        put32(f, channels == 1 ? 4 : 3);
        put16(f, uint32_t(subTag));
        static const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        f.insert(f.end(), guidTail, guidTail + 14);
        return chunk("fmt ", f);
    }
    WavBuilder& data16(const std::vector<int16_t>& samples) {
        Bytes d;
        for (int16_t s : samples) put16(d, uint16_t(s));
        return chunk("data", d);
    }
    WavBuilder& data8(const std::vector<uint8_t>& samples) { return chunk("data", samples); }
    WavBuilder& fact(uint32_t frames) {
        Bytes f;
        put32(f, frames);
        return chunk("fact", f);
    }
    // A "smpl" chunk with one forward loop; `end` is the loop's last frame (inclusive).
    WavBuilder& smpl(uint32_t start, uint32_t end) {
        Bytes s;
        for (int i = 0; i < 7; ++i) put32(s, i == 2 ? 45351 : i == 3 ? 60 : 0);
        put32(s, 1);   // loops
        put32(s, 0);   // sampler data
        put32(s, 7);   // cue id
        put32(s, 0);   // forward
        put32(s, start);
        put32(s, end);
        put32(s, 0);
        put32(s, 0);
        return chunk("smpl", s);
    }
    WavBuilder& cue(const std::vector<std::pair<uint32_t, uint32_t>>& points) {
        Bytes c;
        put32(c, uint32_t(points.size()));
        for (auto [id, frame] : points) {
            put32(c, id);
            put32(c, frame);
            putId(c, "data");
            put32(c, 0);
            put32(c, 0);
            put32(c, frame);
        }
        return chunk("cue ", c);
    }
    // A LIST/adtl chunk of "labl" (or "note") sub-chunks.
    WavBuilder& labels(const std::vector<std::pair<uint32_t, std::string>>& texts,
                       const char* kind = "labl") {
        Bytes l;
        putId(l, "adtl");
        for (auto& [id, text] : texts) {
            Bytes s;
            put32(s, id);
            s.insert(s.end(), text.begin(), text.end());
            s.push_back(0);
            putId(l, kind);
            put32(l, uint32_t(s.size()));
            l.insert(l.end(), s.begin(), s.end());
            if (s.size() & 1) l.push_back(0);
        }
        return chunk("LIST", l);
    }
    Bytes build() const {
        Bytes out = {'R', 'I', 'F', 'F'};
        put32(out, uint32_t(4 + chunks_.size()));
        putId(out, "WAVE");
        out.insert(out.end(), chunks_.begin(), chunks_.end());
        return out;
    }

private:
    Bytes chunks_;
};

// A plain 16-bit PCM WAVE.
inline Bytes wav16(int channels, int rate, const std::vector<int16_t>& samples) {
    return WavBuilder().fmt(1, channels, rate, 16).data16(samples).build();
}

// n samples rising by `stepValue` from `first`: an interpolation makes easy-to-check values.
inline std::vector<int16_t> ramp(int n, int first = 0, int stepValue = 1) {
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = int16_t(first + i * stepValue);
    return v;
}

inline std::vector<float> sine(int frames, int channels, int rate, double hz, double amp) {
    std::vector<float> v(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v[size_t(i * channels + c)] = float(amp * std::sin(2 * M_PI * hz * i / rate));
    return v;
}

// Encodes interleaved float samples as Ogg Vorbis with libvorbisenc, as the logical stream
// `serial` (links of a chained stream differ in it).
inline Bytes ogg(int channels, int rate, const std::vector<float>& samples, int serial = 1234) {
    Bytes out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    auto emit = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) emit(og);
    size_t frames = samples.size() / size_t(channels), done = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og)) emit(og);
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// A 4-channel ProTracker module ("M.K."): one looped square-wave instrument playing C-3 on
// row 0 of a single pattern.
inline Bytes mod() {
    Bytes b(1084, 0);
    std::memcpy(b.data(), "tiny test module", 16);
    // Sample 1 header at 20: 22-byte name, length (words, big endian), finetune, volume,
    // loop start and loop length (words).
    uint8_t* s = b.data() + 20;
    std::memcpy(s, "square", 6);
    s[22] = 0;
    s[23] = 16;  // 32 bytes
    s[24] = 0;
    s[25] = 64;
    s[26] = 0;
    s[27] = 0;
    s[28] = 0;
    s[29] = 16;
    for (int i = 1; i < 31; ++i) b[size_t(20 + i * 30 + 29)] = 1;  // empty samples: loop length 1
    b[950] = 1;    // song length
    b[951] = 127;  // restart
    b[952] = 0;    // order 0 -> pattern 0
    std::memcpy(b.data() + 1080, "M.K.", 4);
    Bytes pattern(1024, 0);
    // Row 0, channel 0: sample 1, period 214 (C-3), no effect.
    pattern[0] = 0x00;
    pattern[1] = 214;
    pattern[2] = 0x10;
    pattern[3] = 0x00;
    b.insert(b.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; ++i) b.push_back(i < 16 ? 0x60 : 0xA0);  // signed 8-bit square
    return b;
}

// The same tune as an original 15-sample Soundtracker file: no signature at all, the order
// table right after 15 sample headers and the pattern at 600.
inline Bytes mod15() {
    Bytes full = mod();
    Bytes b(full.begin(), full.begin() + 20 + 15 * 30);  // title and the first 15 sample headers
    b.push_back(full[950]);                              // song length
    b.push_back(120);                                    // restart (Soundtracker's tempo byte)
    b.insert(b.end(), full.begin() + 952, full.begin() + 952 + 128);  // orders
    b.insert(b.end(), full.begin() + 1084, full.end());               // pattern and sample
    return b;
}

// A Scream Tracker 3 module ("SCRM"): one looped square-wave instrument, C-5 on row 0 of
// channel 0; with `busy` > 0, that many channels strike a note on every row instead.
inline Bytes s3m(int busy = 0) {
    const int ordNum = 2, insNum = 1, patNum = 1;
    Bytes b(0x60, 0);
    std::memcpy(b.data(), "tiny test s3m", 13);
    b[28] = 0x1A;
    b[29] = 16;
    b[32] = ordNum;
    b[34] = insNum;
    b[36] = patNum;
    b[40] = 0x20;  // created with ST 3.20
    b[41] = 0x13;
    b[42] = 2;     // unsigned samples
    std::memcpy(b.data() + 44, "SCRM", 4);
    b[48] = 64;    // global volume
    b[49] = 6;     // speed
    b[50] = 125;   // tempo
    b[51] = 0xB0;  // master volume, stereo
    int used = busy > 4 ? busy : 4;
    for (int c = 0; c < 32; ++c) b[size_t(64 + c)] = c < used ? uint8_t(c % 16) : 0xFF;
    b.push_back(0);    // order 0: pattern 0
    b.push_back(255);  // end of song
    // Parapointers (paragraphs of 16 bytes): instrument at 0x70, pattern at 0xC0, sample 0x100.
    size_t insPtr = b.size();
    b.resize(b.size() + 2 * insNum + 2 * patNum, 0);
    b.resize(0x70, 0);
    b[insPtr] = 0x07;
    b[insPtr + 2] = 0x0C;
    Bytes ins(0x50, 0);
    ins[0] = 1;          // sample
    ins[13] = 0;         // memseg high byte
    ins[14] = 0x10;      // memseg 0x0010 -> offset 0x100
    ins[15] = 0x00;
    ins[16] = 64;        // length
    ins[20] = 0;         // loop begin
    ins[24] = 64;        // loop end
    ins[28] = 64;        // volume
    ins[31] = 1;         // looped
    ins[32] = 0x2C;      // C2 speed 8363
    ins[33] = 0x20;
    std::memcpy(ins.data() + 48, "square", 6);
    std::memcpy(ins.data() + 76, "SCRS", 4);
    b.insert(b.end(), ins.begin(), ins.end());
    b.resize(0xC0, 0);
    // Packed pattern: row 0 channel 0 note C-5 instrument 1; 63 empty rows.
    Bytes pat;
    if (busy <= 0) {
        pat.push_back(0x20);  // channel 0, note + instrument
        pat.push_back(0x40);  // octave 4, C
        pat.push_back(1);
        pat.push_back(0);     // end of row
        for (int r = 1; r < 64; ++r) pat.push_back(0);
    } else {
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < busy && c < 32; ++c) {
                pat.push_back(uint8_t(0x20 | c));
                pat.push_back(uint8_t(0x30 + ((r + c * 5) % 3) * 0x10 + (r * 7 + c * 3) % 12));
                pat.push_back(1);
            }
            pat.push_back(0);
        }
    }
    put16(b, uint32_t(pat.size() + 2));
    b.insert(b.end(), pat.begin(), pat.end());
    size_t sampleAt = (b.size() + 15) / 16 * 16;
    if (sampleAt < 0x100) sampleAt = 0x100;
    b.resize(sampleAt, 0);
    size_t seg = sampleAt / 16;
    b[0x70 + 13] = uint8_t(seg >> 16);
    b[0x70 + 14] = uint8_t(seg);
    b[0x70 + 15] = uint8_t(seg >> 8);
    for (int i = 0; i < 64; ++i) b.push_back(i % 16 < 8 ? 0xE0 : 0x20);  // unsigned 8-bit
    return b;
}

// A FastTracker 2 module ("Extended Module: "): two channels, one instrument with a looped
// square-wave sample, C-4 on row 0.
inline Bytes xm() {
    Bytes b;
    auto text = [&](const char* t, size_t n) {
        size_t len = std::strlen(t);
        for (size_t i = 0; i < n; ++i) b.push_back(i < len ? uint8_t(t[i]) : 0);
    };
    text("Extended Module: ", 17);
    text("tiny test xm", 20);
    b.push_back(0x1A);
    text("tesselar tests", 20);
    put16(b, 0x0104);
    put32(b, 276);  // header size from here
    put16(b, 1);    // song length
    put16(b, 0);    // restart
    put16(b, 2);    // channels
    put16(b, 1);    // patterns
    put16(b, 1);    // instruments
    put16(b, 1);    // linear frequencies
    put16(b, 6);    // tempo
    put16(b, 125);  // bpm
    Bytes orders(256, 0);
    b.insert(b.end(), orders.begin(), orders.end());
    // Pattern 0: 16 rows, packed; row 0 channel 0 = C-4 instrument 1, everything else empty.
    Bytes data = {0x83, 49, 1, 0x80};
    for (int i = 0; i < 15 * 2; ++i) data.push_back(0x80);
    put32(b, 9);
    b.push_back(0);
    put16(b, 16);
    put16(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // Instrument 1 with one sample.
    put32(b, 243);
    text("square", 22);
    b.push_back(0);
    put16(b, 1);
    put32(b, 40);           // sample header size
    Bytes rest(214 - 4, 0); // keymap, envelopes and settings: all zero
    b.insert(b.end(), rest.begin(), rest.end());
    put32(b, 32);           // sample length
    put32(b, 0);            // loop start
    put32(b, 32);           // loop length
    b.push_back(64);        // volume
    b.push_back(0);         // finetune
    b.push_back(1);         // forward loop, 8-bit
    b.push_back(128);       // panning
    b.push_back(0);         // relative note
    b.push_back(0);
    text("square", 22);
    int prev = 0;
    for (int i = 0; i < 32; ++i) {  // delta-coded signed 8-bit
        int v = i < 16 ? 96 : -96;
        b.push_back(uint8_t(v - prev));
        prev = v;
    }
    return b;
}

// MPEG-1 Layer I mono frames at 32 kHz, 32 kbit/s (48 bytes each): subband 0 carries a
// constant level, the others are silent. Decodes to 384 frames of sound per MPEG frame.
inline Bytes mpegLayer1(int count) {
    Bytes out;
    for (int f = 0; f < count; ++f) {
        Bytes frame(48, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFF;  // sync, MPEG-1, layer I, no CRC
        frame[2] = 0x18;  // bitrate index 1 (32 kbit/s), 32 kHz, no padding
        frame[3] = 0xC0;  // mono
        // Bit writer after the header.
        size_t bit = 32;
        auto put = [&](uint32_t value, int bits) {
            for (int i = bits - 1; i >= 0; --i) {
                if (value >> i & 1) frame[bit / 8] |= uint8_t(0x80 >> (bit % 8));
                ++bit;
            }
        };
        put(3, 4);                                 // subband 0: 4-bit samples
        for (int sb = 1; sb < 32; ++sb) put(0, 4); // the rest: none
        put(10, 6);                                // scale factor index 10
        for (int s = 0; s < 12; ++s) put(14, 4);   // a steady positive level
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace fixtures
