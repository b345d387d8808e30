// Checks the generated sound effects and music as the game's sound engine will see them: the
// WAV headers parsed by hand, the Ogg streams decoded with libvorbisfile, the modules loaded and
// rendered with libopenmpt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.h>
#include <vorbis/vorbisfile.h>

#include "tools/contentgen/audio/AudioContent.h"
#include "tools/contentgen/audio/Composer.h"
#include "tools/contentgen/audio/Instruments.h"
#include "tools/contentgen/audio/S3mWriter.h"

using namespace contentgen::audio;

namespace {

// Decoded audio: interleaved floats in -1 .. 1.
struct Pcm {
    // Both stay 0 when parsing or decoding stops before a format is known; seconds() tests
    // channels first so it answers 0 instead of dividing by zero channels.
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    // Samples divided by channels gives frames, and frames divided by rate gives seconds; e.g.
    // 8820 samples of stereo at 22050 Hz are 4410 frames, 0.2 s.
    double seconds() const { return channels ? static_cast<double>(samples.size()) / channels / rate : 0; }
    // Largest absolute sample over all channels, 0 for an empty buffer; dbfs() of that 0 is minus
    // infinity, which fails any "louder than" check.
    double peak() const {
        double p = 0;
        for (float v : samples) p = std::fabs(v) > p ? std::fabs(v) : p;
        return p;
    }
};

// Little-endian read of four bytes starting at `at`; the top byte is widened to uint32_t before
// the 24-bit shift so it never lands in int's sign bit. There is no bounds check: callers keep at
// + 3 inside the buffer. Example: 24 08 00 00 reads as 0x0824 = 2084.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Little-endian 16-bit read with the same requirement that at + 1 lies inside the buffer.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Parses a RIFF WAVE file chunk by chunk; fails the test on anything but 16-bit PCM.
Pcm parseWav(const std::vector<uint8_t>& b) {
    // Returns an empty Pcm with rate and channels at 0 whenever parsing stops early, so callers
    // see zero seconds and a peak of 0 instead of garbage.
    Pcm pcm;
    // The 12-byte RIFF header is "RIFF", a 32-bit size, then "WAVE"; anything shorter or with
    // other tags stops here.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        ADD_FAILURE() << "not a RIFF WAVE file";
        return pcm;
    }
    // The RIFF size counts every byte after its own 8-byte prefix, so it must equal the file
    // length minus 8.
    EXPECT_EQ(le32(b, 4), b.size() - 8) << "RIFF size";
    size_t pos = 12;
    bool haveFormat = false;
    // Each chunk is a 4-byte tag, a 4-byte body size and the body; the loop stops once fewer than
    // 8 bytes remain for another header.
    while (pos + 8 <= b.size()) {
        uint32_t size = le32(b, pos + 4);
        // A body that claims more bytes than remain fails the test here, before any field of it is
        // read.
        if (pos + 8 + size > b.size()) {
            ADD_FAILURE() << "chunk runs past the end";
            return pcm;
        }
        // Format fields sit at fixed offsets from the body start (pos + 8): tag +0, channels +2,
        // rate +4, byte rate +8, block align +12, bits +14. Mono 16-bit at 22050 Hz must give byte
        // rate 44100 and block align 2.
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
            EXPECT_GE(size, 16u);
            EXPECT_EQ(le16(b, pos + 8), 1) << "PCM";
            pcm.channels = le16(b, pos + 10);
            pcm.rate = static_cast<int>(le32(b, pos + 12));
            EXPECT_EQ(le32(b, pos + 16), static_cast<uint32_t>(pcm.rate * pcm.channels * 2)) << "byte rate";
            EXPECT_EQ(le16(b, pos + 20), pcm.channels * 2) << "block align";
            EXPECT_EQ(le16(b, pos + 22), 16) << "bits per sample";
            haveFormat = true;
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            EXPECT_TRUE(haveFormat) << "data before fmt";
            // The data length must be a whole number of 16-bit frames; the fallback to 1 keeps the
            // modulus nonzero when no format came first.
            EXPECT_EQ(size % (2u * static_cast<uint32_t>(pcm.channels ? pcm.channels : 1)), 0u);
            // Each signed 16-bit sample divided by 32768 lands in -1 .. just under 1 (0x8000 gives
            // -1.0, 0x4000 gives 0.5); i + 1 < size skips a lone trailing byte.
            for (size_t i = 0; i + 1 < size; i += 2)
                pcm.samples.push_back(static_cast<int16_t>(le16(b, pos + 8 + i)) / 32768.0f);
        }
        // An odd-sized body is followed by one pad byte that its size does not count: a 5-byte
        // chunk advances 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    // After the last chunk the cursor must sit exactly on the end; stray trailing bytes too short
    // for a header would leave it short.
    EXPECT_EQ(pos, b.size());
    return pcm;
}

// Read cursor over a byte vector that the caller keeps alive; it serves as the datasource handed
// to the libvorbisfile callbacks below.
struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// Works like fread: copies at most size * count bytes, limited to what remains after the cursor,
// advances the cursor and returns whole items read. At the end it returns 0, which the decoder
// takes as end of file; size 0 returns 0 rather than dividing.
size_t memRead(void* dst, size_t size, size_t count, void* src) {
    auto* f = static_cast<MemoryFile*>(src);
    size_t want = size * count, left = f->bytes->size() - f->pos;
    size_t n = want < left ? want : left;
    std::memcpy(dst, f->bytes->data() + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}
// Maps SEEK_SET, SEEK_CUR and SEEK_END to a base of 0, the cursor or the length, then adds the
// offset; SEEK_END with -10 on 1000 bytes lands on 990. A target outside 0 .. length returns -1
// and leaves the cursor where it was.
int memSeek(void* src, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(src);
    long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(f->pos)
                                                                 : static_cast<long long>(f->bytes->size());
    long long to = base + offset;
    if (to < 0 || to > static_cast<long long>(f->bytes->size())) return -1;
    f->pos = static_cast<size_t>(to);
    return 0;
}
// Reports the cursor, which libvorbisfile pairs with memSeek to find stream boundaries.
long memTell(void* src) { return static_cast<long>(static_cast<MemoryFile*>(src)->pos); }

Pcm decodeOgg(const std::vector<uint8_t>& bytes) {
    Pcm pcm;
    MemoryFile file{&bytes};
    OggVorbis_File vf;
    // Callback order is read, seek, close, tell; close is null because MemoryFile owns nothing and
    // lives on this stack frame.
    ov_callbacks cb = {memRead, memSeek, nullptr, memTell};
    // A nonzero result means the bytes are not an Ogg Vorbis stream libvorbisfile accepts.
    if (ov_open_callbacks(&file, &vf, nullptr, 0, cb) != 0) {
        ADD_FAILURE() << "libvorbisfile cannot open the stream";
        return pcm;
    }
    // Link -1 asks for the current bitstream's format; rate and channels are taken from it once
    // for the whole decode.
    vorbis_info* vi = ov_info(&vf, -1);
    pcm.rate = static_cast<int>(vi->rate);
    pcm.channels = vi->channels;
    int section = 0;
    for (;;) {
        float** data = nullptr;
        // Each call yields up to 1024 frames as one float array per channel; a negative count is a
        // libvorbisfile error code and 0 means end of stream.
        long n = ov_read_float(&vf, &data, 1024, &section);
        if (n < 0) {
            ADD_FAILURE() << "decode error " << n;
            break;
        }
        if (n == 0) break;
        // Re-interleaves the per-channel arrays frame by frame, the layout parseWav produces, so
        // Pcm means the same for both formats.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < pcm.channels; ++c) pcm.samples.push_back(data[c][i]);
    }
    // Frees the decoder state; vi points into it and is not used after this.
    ov_clear(&vf);
    return pcm;
}

// Only the magic is checked here; parseWav validates the rest of the header.
bool isWav(const std::vector<uint8_t>& b) { return b.size() >= 4 && std::memcmp(b.data(), "RIFF", 4) == 0; }
bool isOgg(const std::vector<uint8_t>& b) { return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0; }

// The function-local static runs generateSoundEffects once per test process on first use; every
// test shares the result, and the determinism tests compare a fresh run against it.
const std::vector<GeneratedItem>& effects() {
    static const std::vector<GeneratedItem> items = generateSoundEffects();
    return items;
}
const std::vector<GeneratedItem>& music() {
    static const std::vector<GeneratedItem> items = generateMusic();
    return items;
}

// Builds a libopenmpt module from memory with no logging, error callbacks or initial ctls; null on
// failure, otherwise the caller must destroy it.
openmpt_module* loadModule(const std::vector<uint8_t>& bytes) {
    return openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr);
}

// Renders `frames` stereo frames at `rate`, repeating the song forever.
std::vector<float> render(openmpt_module* mod, int rate, long frames) {
    // The buffer starts sized and zeroed for the whole request and is trimmed to what was actually
    // read.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    long done = 0;
    while (done < frames) {
        // At most 4096 frames per call: 100000 frames take 24 calls of 4096 and one of 1696.
        long n = frames - done < 4096 ? frames - done : 4096;
        size_t got = openmpt_module_read_interleaved_float_stereo(mod, rate, static_cast<size_t>(n), out.data() + done * 2);
        // A read of 0 frames ends the loop, leaving the result shorter than asked; callers compare
        // the length to detect that.
        if (got == 0) break;
        done += static_cast<long>(got);
    }
    // Two floats per stereo frame.
    out.resize(static_cast<size_t>(done) * 2);
    return out;
}

// Amplitude to decibels relative to full scale 1.0: 0.5 gives about -6.02, 0.25 about -12.04, and
// 0 gives minus infinity.
double dbfs(double v) { return 20.0 * std::log10(v); }

// Whether channel `ch` of interleaved stereo `pcm` goes on without a step near `frame`: the
// largest sample-to-sample change within 256 frames of it must look like those of the 4096
// frames around; a click stands out as one large step.
bool continuesSmoothly(const std::vector<float>& pcm, long frame, int ch) {
    // Absolute difference between frame i and frame i - 1 of channel ch; i must be at least 1.
    auto step = [&](long i) {
        return static_cast<double>(std::fabs(pcm[static_cast<size_t>(i) * 2 + ch] - pcm[static_cast<size_t>(i - 1) * 2 + ch]));
    };
    long frames = static_cast<long>(pcm.size() / 2);
    double atSeam = 0, around = 0;
    // Seam window: frames frame - 256 .. frame + 256 inclusive, clipped so it starts at 1 and
    // stays inside the buffer.
    for (long i = std::max(1L, frame - 256); i <= frame + 256 && i < frames; ++i) atSeam = std::max(atSeam, step(i));
    // The reference leaves out the seam window on both sides, so a click there cannot raise its
    // own limit.
    for (long i = std::max(1L, frame - 4096); i < frame - 256; ++i) around = std::max(around, step(i));
    for (long i = frame + 257; i < frame + 4096 && i < frames; ++i) around = std::max(around, step(i));
    // The limit is twice the largest nearby step plus 0.002, which covers near-silent passages
    // where that step is near 0. For 0.3·sin(0.05 i) the largest step is about 0.015, limit about
    // 0.032; the 0.08 jump in SeamCheckFindsAStep exceeds it.
    return atSeam <= 2.0 * around + 0.002;
}

// The median peak level of the WAV effects, in dBFS.
double typicalEffectPeakDb() {
    // Only WAV effects enter the median; Ogg effects are not parsed here.
    std::vector<double> peaks;
    for (const GeneratedItem& e : effects())
        if (isWav(e.bytes)) peaks.push_back(dbfs(parseWav(e.bytes).peak()));
    std::sort(peaks.begin(), peaks.end());
    // For an even count this is the upper middle, e.g. index 8 of 16; with no WAV effects the
    // result is 0 dBFS.
    return peaks.empty() ? 0.0 : peaks[peaks.size() / 2];
}

} // namespace

// The first 16 effects must be the section's sound names in order, followed by the three map
// sounds, with no name used twice.
TEST(SoundEffects, AllNamesInSectionOrderThenTheMapSounds) {
    const std::vector<std::string>& section = soundSectionNames();
    // Both sizes are asserted first so the index loop below never reads past either vector.
    ASSERT_EQ(section.size(), 16u);
    ASSERT_EQ(effects().size(), 19u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(effects()[i].name, section[i]) << "index " << i;
        // The section text skips entries shorter than 3 characters, "+" included.
        EXPECT_GE(section[i].size() + 1, 3u);
    }
    EXPECT_EQ(effects()[16].name, "sPop");
    EXPECT_EQ(effects()[17].name, "sNewStamp");
    EXPECT_EQ(effects()[18].name, "sMarkerMove");
    // A second occurrence raises a name's count to 2 and fails with that name.
    std::map<std::string, int> seen;
    for (const GeneratedItem& e : effects()) EXPECT_EQ(++seen[e.name], 1) << e.name << " twice";
}

TEST(SoundEffects, EachIsAShortCleanWavOrOgg) {
    int wav = 0, ogg = 0, stereo = 0;
    for (const GeneratedItem& e : effects()) {
        // Attaches the effect name to every failure in this iteration, including those raised
        // inside parseWav and decodeOgg.
        SCOPED_TRACE(e.name);
        Pcm pcm;
        if (isWav(e.bytes)) {
            ++wav;
            pcm = parseWav(e.bytes);
        } else if (isOgg(e.bytes)) {
            ++ogg;
            pcm = decodeOgg(e.bytes);
        } else {
            ADD_FAILURE() << "neither WAV nor Ogg";
            continue;
        }
        // Both formats must decode at the same kEffectRate.
        EXPECT_EQ(pcm.rate, kEffectRate);
        EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2);
        if (pcm.channels == 2) ++stereo;
        // The 0.05 s lower bound also keeps the one-millisecond soft-start window much shorter
        // than the sound.
        EXPECT_GE(pcm.seconds(), 0.05);
        EXPECT_LE(pcm.seconds(), 0.6);
        // Loud enough to hear, at least 1 dB below full scale (Ogg overshoot included).
        EXPECT_GT(dbfs(pcm.peak()), -12.0);
        EXPECT_LT(dbfs(pcm.peak()), -1.0);
        // A soft start: the first millisecond stays far below the peak.
        if (!pcm.samples.empty()) {
            // Samples in the first millisecond across all channels, with integer division before
            // the multiply: 22050 Hz stereo gives 22 × 2 = 44 samples.
            size_t ms = static_cast<size_t>(pcm.rate / 1000 * pcm.channels);
            for (size_t i = 0; i < ms && i < pcm.samples.size(); ++i)
                EXPECT_LT(std::fabs(pcm.samples[i]), 0.5 * pcm.peak()) << "sample " << i;
            // And a quiet end: no cut-off click.
            EXPECT_LT(std::fabs(pcm.samples.back()), 0.01);
        }
    }
    // Counted over the whole list: at least 2 Ogg, at least 10 WAV and at least one stereo effect.
    EXPECT_GE(ogg, 2) << "some effects are Ogg Vorbis";
    EXPECT_GE(wav, 10) << "most effects are WAV";
    EXPECT_GE(stereo, 1);
}

// A fresh generation must match the cached one byte for byte, so anything in the generator that
// varies between runs fails here.
TEST(SoundEffects, TwoGenerationsGiveIdenticalBytes) {
    std::vector<GeneratedItem> again = generateSoundEffects();
    ASSERT_EQ(again.size(), effects().size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, effects()[i].name);
        EXPECT_TRUE(again[i].bytes == effects()[i].bytes) << again[i].name;
    }
}

// The five modules come in this fixed order, and each carries the S3M header markers checked
// below.
TEST(Music, FiveModulesWithTheScreamTrackerSignature) {
    const char* names[] = {"musicmenu", "music1", "music2", "music3", "musicwin"};
    ASSERT_EQ(music().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const std::vector<uint8_t>& b = music()[i].bytes;
        EXPECT_EQ(music()[i].name, names[i]);
        // 0x60 bytes guarantee that the offsets 0x1D and 0x2C read below exist.
        ASSERT_GT(b.size(), 0x60u);
        // "SCRM" at 0x2C is the Scream Tracker 3 module signature.
        EXPECT_EQ(std::memcmp(b.data() + 0x2C, "SCRM", 4), 0) << names[i];
        // Byte 0x1D is the file type, 16 for an S3M module.
        EXPECT_EQ(b[0x1D], 16) << "module type";
    }
    // The pieces differ from one another.
    for (size_t i = 0; i < 5; ++i)
        for (size_t j = i + 1; j < 5; ++j) EXPECT_FALSE(music()[i].bytes == music()[j].bytes);
}

// Music must regenerate byte for byte too, compared in order against the cached pieces.
TEST(Music, TwoGenerationsGiveIdenticalBytes) {
    std::vector<GeneratedItem> again = generateMusic();
    ASSERT_EQ(again.size(), music().size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(again[i].bytes == music()[i].bytes) << again[i].name;
}

// Loads each module in libopenmpt, checks its length, renders it whole at the default gain and
// then across the loop point, where the wave must continue without a step.
TEST(Music, EachLoadsLastsAMinuteRendersCleanAndLoopsSeamlessly) {
    const int rate = 44100;
    for (const GeneratedItem& item : music()) {
        SCOPED_TRACE(item.name);
        openmpt_module* mod = loadModule(item.bytes);
        ASSERT_NE(mod, nullptr);
        // libopenmpt returns a string the caller frees with openmpt_free_string.
        const char* type = openmpt_module_get_metadata(mod, "type");
        EXPECT_STREQ(type, "s3m");
        openmpt_free_string(type);
        // Length of one pass through the song, which must be between one and two minutes.
        double seconds = openmpt_module_get_duration_seconds(mod);
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 120.0);
        // -1 repeats without end, so rendering past the song's length continues from its loop
        // point. At 75.5 s the seam falls at frame 3329550, and one more second is rendered after
        // it.
        openmpt_module_set_repeat_count(mod, -1);
        long loopFrame = std::lround(seconds * rate);
        std::vector<float> pcm = render(mod, rate, loopFrame + rate);
        // The module is destroyed as soon as rendering is done; only the float buffer is used
        // afterwards.
        openmpt_module_destroy(mod);
        // A shorter buffer means playback stopped at the end instead of repeating.
        ASSERT_EQ(pcm.size(), static_cast<size_t>(loopFrame + rate) * 2) << "the song keeps playing past its end";

        // Peak and RMS cover both channels and the extra second past the loop.
        double peak = 0, sum = 0;
        for (float v : pcm) {
            peak = std::fabs(v) > peak ? std::fabs(v) : peak;
            sum += static_cast<double>(v) * v;
        }
        double rms = std::sqrt(sum / static_cast<double>(pcm.size()));
        EXPECT_LT(dbfs(peak), -6.0) << "music stays well below full scale";
        // typicalEffectPeakDb parses every WAV effect again on each call; the music's peak must
        // lie at least 5 dB under the median effect peak.
        EXPECT_LE(dbfs(peak), typicalEffectPeakDb() - 5.0) << "music sits about 6 dB under the effects";
        // -34 dBFS RMS is about 0.02 of full scale.
        EXPECT_GT(dbfs(rms), -34.0) << "not silent";
        // Every stretch of two seconds has sound: no dead gaps in the piece.
        for (long start = 0; start + 2 * rate <= loopFrame; start += 2 * rate) {
            // Mean absolute level of the left channel over each full two-second block (88200
            // frames) before the loop point; 0.001 is -60 dBFS. A final block shorter than two
            // seconds is not checked.
            double s = 0;
            for (long i = start; i < start + 2 * rate; ++i) s += std::fabs(pcm[static_cast<size_t>(i) * 2]);
            EXPECT_GT(s / (2 * rate), 0.001) << "silence at " << start / rate << " s";
        }

        // Around the loop point the wave continues without a step.
        for (int ch = 0; ch < 2; ++ch) EXPECT_TRUE(continuesSmoothly(pcm, loopFrame, ch)) << "channel " << ch;
    }
}

// The seam check itself: a sine passes, the same sine with a small jump does not.
TEST(Music, SeamCheckFindsAStep) {
    // 20000 stereo frames with the same value in both channels.
    std::vector<float> pcm;
    for (int i = 0; i < 20000; ++i) {
        // 0.05 rad per frame makes the largest natural step about 0.3 × 0.05 = 0.015.
        float v = 0.3f * static_cast<float>(std::sin(i * 0.05));
        pcm.push_back(v);
        pcm.push_back(v);
    }
    EXPECT_TRUE(continuesSmoothly(pcm, 10000, 0));
    // Every left sample from frame 10000 on is raised by 0.08, so the left channel has one step of
    // up to about 0.095 exactly at the seam.
    for (size_t i = 10000 * 2; i < pcm.size(); i += 2) pcm[i] += 0.08f;  // a click on the left
    EXPECT_FALSE(continuesSmoothly(pcm, 10000, 0));
    // The untouched right channel still passes, showing that ch selects the channel being
    // examined.
    EXPECT_TRUE(continuesSmoothly(pcm, 10000, 1));
}

TEST(Music, NotesSoundAtTheirWrittenPitch) {
    struct Case { Instrument instrument; const char* note; double hz; };
    // Equal-tempered fundamentals with A4 at 440 Hz, from the bass's 110 Hz up to the bell's
    // 1567.98 Hz.
    const Case cases[] = {{Instrument::Pluck, "c5/16", 523.25}, {Instrument::Flute, "a4/16", 440.0},
                          {Instrument::Bass, "a2/16", 110.0}, {Instrument::Pad, "e4/16", 329.63},
                          {Instrument::Bell, "g6/16", 1567.98}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Composer comp("pitch", 125, 16);
        comp.chords(0, "C C C C");
        comp.melody(0, kLead, c.instrument, 64, c.note);
        // The one-note score goes through writeS3m and libopenmpt, the same path the game's music
        // takes.
        std::vector<uint8_t> bytes = writeS3m(comp.build(0, 48));
        openmpt_module* mod = loadModule(bytes);
        ASSERT_NE(mod, nullptr);
        const int rate = 48000;
        // Half a second at 48 kHz is 24000 frames.
        std::vector<float> pcm = render(mod, rate, rate / 2);
        openmpt_module_destroy(mod);
        // Three one-pole low-passes just above the fundamental leave mostly the fundamental;
        // then count upward zero crossings of the left channel between 0.1 and 0.4 s.
        std::vector<double> x(pcm.size() / 2);
        // Only the left channel is kept, as doubles for the filtering.
        for (size_t i = 0; i < x.size(); ++i) x[i] = pcm[i * 2];
        // One-pole coefficient for a cutoff at 1.3 times the fundamental: for 440 Hz, 2π × 572 /
        // 48000 ≈ 0.0749, so a ≈ 0.072.
        double a = 1.0 - std::exp(-2.0 * M_PI * c.hz * 1.3 / rate);
        for (int pass = 0; pass < 3; ++pass) {
            double y = 0;
            // Filters in place: y moves a fraction a toward each input and is written back; y
            // restarts at 0 each pass, and three passes weaken the harmonics more than the
            // fundamental.
            for (double& v : x) v = y += a * (v - y);
        }
        int crossings = 0;
        long first = -1, last = -1;
        // Counts from frame 4800 to 19199, skipping the note's attack and the filters' settling.
        for (long i = rate / 10; i < rate * 4 / 10; ++i) {
            // An upward crossing: the previous value negative, the current one zero or above.
            if (x[static_cast<size_t>(i - 1)] < 0 && x[static_cast<size_t>(i)] >= 0) {
                if (first < 0) first = i;
                last = i;
                ++crossings;
            }
        }
        // More than 10 crossings are needed; even the 110 Hz bass gives about 33 in 0.3 s.
        ASSERT_GT(crossings, 10);
        // crossings - 1 whole periods span last - first frames: 133 crossings 14400 frames apart
        // give 132 × 48000 / 14400 = 440 Hz.
        double measured = (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
        // 1 % is about a sixth of a semitone.
        EXPECT_NEAR(measured, c.hz, c.hz * 0.01);
    }
}

// Looped instruments repeat exactly: the sample after the loop's end would be its first sample.
TEST(Instruments, SustainedSamplesLoopWithoutAStep) {
    for (Instrument i : {Instrument::Pad, Instrument::Flute}) {
        S3mSample s = makeInstrument(i);
        ASSERT_TRUE(s.loop);
        // loopEnd is exclusive: the last looped sample is data[loopEnd - 1].
        ASSERT_LT(s.loopStart, s.loopEnd);
        ASSERT_LE(s.loopEnd, s.data.size());
        int largest = 0;
        // Largest step between neighbouring samples inside the loop.
        for (uint32_t k = s.loopStart + 1; k < s.loopEnd; ++k)
            largest = std::max(largest, std::abs(s.data[k] - s.data[k - 1]));
        // The wrap from the last looped sample back to the first must be no larger than an
        // ordinary step inside the loop.
        int seam = std::abs(s.data[s.loopStart] - s.data[s.loopEnd - 1]);
        EXPECT_LE(seam, largest) << s.name;
        // A flat loop would pass the seam check with zero everywhere, so some movement is
        // required.
        EXPECT_GT(largest, 0);
    }
    for (Instrument i : {Instrument::Pluck, Instrument::Bell, Instrument::Kick, Instrument::Shaker}) {
        S3mSample s = makeInstrument(i);
        EXPECT_FALSE(s.loop) << s.name;
        ASSERT_FALSE(s.data.empty());
        // The last stored value of a one-shot must be under 64 in magnitude.
        EXPECT_LT(std::abs(s.data.back()), 64) << s.name << " ends in silence";
    }
}

// Checks the packed S3M row encoding: a flag byte per channel with the channel in its low bits,
// 0x20 for note and instrument following, 0x40 for volume, 0x80 for command and info, and a 0
// ending each row.
TEST(S3mWriter, PacksCellsAsTheFormatStoresThem) {
    S3mPattern p(4);
    p.at(0, 0).note = s3mNote(60);
    p.at(0, 0).instrument = 2;
    p.at(0, 0).volume = 40;
    p.at(0, 3).command = 4;
    p.at(0, 3).info = 0x0C;
    p.at(1, 1).volume = 70;  // clamped to 64
    p.at(63, 2).note = S3mCell::kNoteCut;
    std::vector<uint8_t> b = packPattern(p);
    // 0x60 = 0x20 | 0x40 on channel 0: note 0x40, instrument 2, volume 40; 0x83 = 0x80 | channel
    // 3: command 4, info 0x0C; then the row's 0.
    const std::vector<uint8_t> row0 = {0x60, 0x40, 2, 40, 0x83, 4, 0x0C, 0};
    // 0x41 is volume on channel 1, with 70 stored as 64.
    const std::vector<uint8_t> row1 = {0x41, 64, 0};
    // Two length bytes, rows 0 and 1, 61 empty rows of one 0 byte each, and the last row's 4
    // bytes.
    ASSERT_EQ(b.size(), 2 + row0.size() + row1.size() + 61 + 4);
    // The length prefix counts its own two bytes.
    EXPECT_EQ(le16(b, 0), b.size());
    EXPECT_TRUE(std::equal(row0.begin(), row0.end(), b.begin() + 2));
    EXPECT_TRUE(std::equal(row1.begin(), row1.end(), b.begin() + 2 + static_cast<long>(row0.size())));
    // 0x22 = 0x20 | channel 2: note 254 (kNoteCut), instrument 0, then the row's 0.
    const std::vector<uint8_t> last = {0x22, 254, 0, 0};
    EXPECT_TRUE(std::equal(last.begin(), last.end(), b.end() - 4));
}

TEST(S3mWriter, NoteNumbers) {
    // Expected bytes have the octave in the high nibble and the semitone in the low: 60 gives
    // octave 4, 69 gives octave 4 semitone 9, 36 gives octave 2, and 120 comes out as 0x70.
    EXPECT_EQ(s3mNote(60), 0x40);  // middle C
    EXPECT_EQ(s3mNote(69), 0x49);
    EXPECT_EQ(s3mNote(36), 0x20);
    EXPECT_EQ(s3mNote(10), 0x0A);  // below octave 0: clamped
    EXPECT_EQ(s3mNote(120), 0x70);
}

// Each case changes one thing from a valid module, so the throw can only come from that thing; the
// final one, with 4 channels, one pattern and order {0}, must write.
TEST(S3mWriter, RefusesWhatTheFormatCannotHold) {
    S3mModule m;
    m.channelPan.assign(17, 8);
    m.patterns.emplace_back(17);
    m.orders = {0};
    EXPECT_THROW(writeS3m(m), std::invalid_argument);
    m.channelPan.assign(4, 8);
    m.patterns.clear();
    m.patterns.emplace_back(4);
    m.orders = {1};
    EXPECT_THROW(writeS3m(m), std::invalid_argument) << "order names a missing pattern";
    m.orders = {};
    EXPECT_THROW(writeS3m(m), std::invalid_argument) << "empty order list";
    m.orders = {0};
    EXPECT_NO_THROW(writeS3m(m));
}

TEST(S3mWriter, OddOrderListIsPaddedAndSamplesPointInsideTheFile) {
    S3mModule m;
    m.channelPan = {3, 12};
    m.patterns.emplace_back(2);
    // Three orders, an odd count, which the writer pads to four.
    m.orders = {0, 0, 0};
    S3mSample s;
    s.data.assign(1000, 123);
    s.loop = true;
    s.loopStart = 10;
    s.loopEnd = 5000;  // past the end: clipped to the length
    m.samples = {s};
    std::vector<uint8_t> b = writeS3m(m);
    // The 16-bit order count sits at 0x20 of the header.
    EXPECT_EQ(le16(b, 0x20), 4);          // order count made even
    // Orders start at 0x60; the added fourth order is the 255 end marker.
    EXPECT_EQ(b[0x60 + 3], 255);          // with an end marker
    // Sample header pointers follow the orders, each stored divided by 16; with four orders the
    // first sits at 0x64.
    size_t header = le16(b, 0x60 + 4) * 16u;
    ASSERT_LT(header + 0x50, b.size());
    // "SCRS" at 0x4C marks a sample header.
    EXPECT_EQ(std::memcmp(b.data() + header + 0x4C, "SCRS", 4), 0);
    // The data pointer is a high byte at 0x0D and a low word at 0x0E, counted in 16-byte units.
    size_t data = ((static_cast<size_t>(b[header + 0x0D]) << 16) | le16(b, header + 0x0E)) * 16u;
    // Length 1000 at 0x10, and loop end at 0x18 also 1000, cut down from 5000.
    EXPECT_EQ(le32(b, header + 0x10), 1000u);
    EXPECT_EQ(le32(b, header + 0x18), 1000u);
    // 1000 16-bit samples are the last 2000 bytes of the file.
    EXPECT_EQ(data + 2000, b.size());
    // Samples are stored unsigned: signed 123 becomes 123 + 32768 = 32891.
    EXPECT_EQ(le16(b, data), 123 + 32768);  // unsigned 16-bit
    // libopenmpt must accept the padded orders and the clipped loop.
    openmpt_module* mod = loadModule(b);
    EXPECT_NE(mod, nullptr);
    if (mod) openmpt_module_destroy(mod);
}

// Each call must throw std::invalid_argument; only the messages given here say which rule each
// case breaks.
TEST(Composer, RejectsScoresThatDoNotFit) {
    Composer c("x", 120, 16);
    c.chords(0, "C G Am F");
    EXPECT_THROW(c.melody(0, kLead, Instrument::Pluck, 40, "c5/4 h5/4"), std::invalid_argument);
    EXPECT_THROW(c.melody(0, kLead, Instrument::Pluck, 40, "c5"), std::invalid_argument);
    EXPECT_THROW(c.melody(3, kLead, Instrument::Pluck, 40, "c5/16 d5/4"), std::invalid_argument) << "past the chords";
    EXPECT_THROW(c.chords(4, "Cdim"), std::invalid_argument);
    EXPECT_THROW(c.bass(0, 4, 40, "R..."), std::invalid_argument);
    // A third constructor argument of 10 is refused where 16 is accepted.
    EXPECT_THROW(Composer("y", 120, 10), std::invalid_argument);
    Composer three("z", 120, 16);
    three.chords(0, "C G Am");
    // Three chords do not fill whole patterns, so build refuses the score.
    EXPECT_THROW(three.build(0, 48), std::invalid_argument) << "not whole patterns";
}
