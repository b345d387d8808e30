// Format detection and the RIFF WAVE reader.
#include <gtest/gtest.h>

#include "sound/Decoder.h"
#include "sound/Format.h"
#include "sound/WaveReader.h"
#include "tests/sound/SoundFixtures.h"

using namespace sound;
using fixtures::Bytes;
using fixtures::WavBuilder;

namespace {

// Passes the buffer's pointer and length straight through; for the empty case the pointer may be
// null with a length of zero.
Format detect(const Bytes& b) { return detectFormat(b.data(), b.size()); }

// Returns size zero bytes with text copied in at offset, without its terminating zero; offset plus
// the text length must not exceed size. For example withAt(1200, 1080, "12CH") fills bytes 1080 to
// 1083 and leaves the rest zero.
Bytes withAt(size_t size, size_t offset, const char* text) {
    Bytes b(size, 0);
    std::memcpy(b.data() + offset, text, std::strlen(text));
    return b;
}

}  // namespace

// Each row holds one input and the format detectFormat must report for it; near-misses sit next to
// the real thing, so a check that looks at too little of the data fails here.
TEST(FormatDetection, RecognisesEachKindFromItsData) {
    Bytes riffNotWave = fixtures::wav16(1, 8000, {1, 2});
    // Bytes 8 to 11 of a RIFF file name its form; replacing WAVE keeps the RIFF magic, but the
    // file must no longer count as WAVE.
    std::memcpy(riffNotWave.data() + 8, "AVI ", 4);
    Bytes oggNotVorbis = fixtures::ogg(1, 22050, fixtures::sine(2000, 1, 22050, 440, 0.5));
    // Guards the write at index 29 below, so a shorter fixture fails the test instead of writing
    // past the end.
    ASSERT_GT(oggNotVorbis.size(), 40u);
    oggNotVorbis[29] = 'X';  // spoil "\x01vorbis" in the first page
    // MpegFrameLengths measures this header at 417 bytes, and the filler makes the byte at offset
    // 417 equal 0x11 rather than a sync byte, so one header alone must not be enough.
    Bytes oneSync = {0xFF, 0xFB, 0x90, 0x00};
    oneSync.resize(600, 0x11);  // a valid header, but no second frame where the first ends
    Bytes id3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
    // ID3v2 stores its size in syncsafe bytes whose top bit is always clear, so 0x80 here makes
    // the tag header invalid.
    Bytes id3Bad = {'I', 'D', '3', 3, 0, 0, 0x80, 0, 0, 10};
    // The same zero-filled buffer with different four bytes at 1080: a channel-count signature of
    // the xxCH form passes, an unknown one does not.
    Bytes modOther = withAt(1200, 1080, "12CH");
    Bytes modJunk = withAt(1200, 1080, "ABCD");
    // The 700 bytes of spaces hold no sync word, so the frames after them are found only if
    // detection scans forward past leading junk.
    Bytes mpegAfterJunk(700, 0x20);  // a damaged tag or padding before the stream
    Bytes frames = fixtures::mpegLayer1(6);
    mpegAfterJunk.insert(mpegAfterJunk.end(), frames.begin(), frames.end());
    // The first frame starts ten bytes past kMpegJunkLimit, beyond the scan, so these frames must
    // not be found.
    Bytes mpegTooLate(kMpegJunkLimit + 10, 0x20);
    mpegTooLate.insert(mpegTooLate.end(), frames.begin(), frames.end());
    Bytes noise(5000);
    uint32_t seed = 12345;
    // A fixed seed gives the same bytes on each run; each byte is the top eight bits of the 32-bit
    // generator state.
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    struct Case {
        const char* name;
        Bytes data;
        Format want;
    } cases[] = {
        {"wave", fixtures::wav16(1, 8000, {1, 2, 3}), Format::Wave},
        {"riff but not wave", riffNotWave, Format::Unknown},
        {"ogg vorbis", fixtures::ogg(1, 22050, fixtures::sine(2000, 1, 22050, 440, 0.5)), Format::OggVorbis},
        {"ogg without vorbis", oggNotVorbis, Format::Unknown},
        {"mpeg frames", fixtures::mpegLayer1(3), Format::Mpeg},
        {"one stray sync word", oneSync, Format::Unknown},
        {"id3 tag", id3, Format::Mpeg},
        {"id3 with bad size", id3Bad, Format::Unknown},
        {"s3m", fixtures::s3m(), Format::Module},
        {"mod", fixtures::mod(), Format::Module},
        {"mod xxCH", modOther, Format::Module},
        {"mod unknown signature", modJunk, Format::Unknown},
        {"15-sample mod without a signature", fixtures::mod15(), Format::Module},
        {"mpeg after leading junk", mpegAfterJunk, Format::Mpeg},
        {"mpeg past the junk limit", mpegTooLate, Format::Unknown},
        {"noise", noise, Format::Unknown},
        {"xm", fixtures::xm(), Format::Module},
        {"it", withAt(100, 0, "IMPM"), Format::Module},
        {"empty", Bytes(), Format::Unknown},
        {"short RIFF", Bytes{'R', 'I', 'F', 'F'}, Format::Unknown},
        {"text", withAt(64, 0, "hello, world"), Format::Unknown},
    };
    // The case name goes into the failure message so a failing row can be told apart from the
    // others.
    for (const Case& c : cases) EXPECT_EQ(detect(c.data), c.want) << c.name;
    // A null buffer with a nonzero length must be refused without being read.
    EXPECT_EQ(detectFormat(nullptr, 10), Format::Unknown);
}

// mpegFrameLength returns the byte length of the frame that a four-byte header starts, or zero for
// a header it cannot use.
TEST(FormatDetection, MpegFrameLengths) {
    const uint8_t l3[4] = {0xFF, 0xFB, 0x90, 0x00};   // MPEG-1 L3 128k 44.1k
    const uint8_t l3p[4] = {0xFF, 0xFB, 0x92, 0x00};  // padded
    const uint8_t l1[4] = {0xFF, 0xFF, 0x18, 0xC0};   // MPEG-1 L1 32k 32k
    const uint8_t l2v2[4] = {0xFF, 0xF5, 0x80, 0x00}; // MPEG-2 L2 64k 22.05k
    const uint8_t bad[4] = {0xFF, 0xFB, 0xF0, 0x00};  // bitrate index 15
    const uint8_t reserved[4] = {0xFF, 0xEB, 0x90, 0x00};  // version "01" is reserved
    // Layer III at MPEG-1 takes 144 × bitrate / rate bytes: 144 × 128000 / 44100 = 417.96,
    // truncated to 417. The padded header adds one byte, giving 418.
    EXPECT_EQ(mpegFrameLength(l3), 417u);
    EXPECT_EQ(mpegFrameLength(l3p), 418u);
    EXPECT_EQ(mpegFrameLength(l1), 48u);
    // Layer II keeps the factor 144 at MPEG-2: 144 × 64000 / 22050 = 417.96, truncated to 417.
    EXPECT_EQ(mpegFrameLength(l2v2), 417u);
    EXPECT_EQ(mpegFrameLength(bad), 0u);
    EXPECT_EQ(mpegFrameLength(reserved), 0u);
}

// Each file is parsed and its channel count and frame total are checked. Every frame is then
// converted to interleaved 16-bit samples.
TEST(WaveReader, ConvertsEachSampleLayoutTo16Bit) {
    struct Case {
        const char* name;
        Bytes file;
        int channels;
        std::vector<int16_t> want;
    };
    Bytes pcm24, pcm32, f32, f64;
    // Each value is written as three little-endian bytes for the 24-bit data and shifted up by
    // eight for the 32-bit data, so both keep the same top 16 bits: 0x123456 gives 0x1234, and
    // -0x400000 gives -0x4000.
    for (int32_t v : {0x123456, -0x400000}) {
        fixtures::put16(pcm24, uint32_t(v) & 0xFFFF);
        pcm24.push_back(uint8_t(uint32_t(v) >> 16));
        fixtures::put32(pcm32, uint32_t(v) << 8);
    }
    // The raw IEEE bit patterns are written little-endian, the 64-bit one low word first. Floats
    // scale by 32768 with clamping: 0.5 gives 16384, -1.0 gives -32768, and 2.0 would be 65536,
    // clamped to 32767.
    for (float v : {0.5f, -1.0f, 2.0f}) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        fixtures::put32(f32, u);
        double d = v;
        uint64_t w;
        std::memcpy(&w, &d, 8);
        fixtures::put32(f64, uint32_t(w));
        fixtures::put32(f64, uint32_t(w >> 32));
    }
    // 8-bit WAVE data is unsigned with 128 as zero, so 0 gives -32768 and 255 gives (255 - 128) ×
    // 256 = 32512. The 32-bit row has two channels and two samples, so it holds one frame.
    Case cases[] = {
        {"8-bit mono", WavBuilder().fmt(1, 1, 8000, 8).data8({0, 128, 255}).build(), 1,
         {-32768, 0, 32512}},
        {"16-bit stereo", fixtures::wav16(2, 22050, {100, -100, 32767, -32768}), 2,
         {100, -100, 32767, -32768}},
        {"24-bit", WavBuilder().fmt(1, 1, 48000, 24).chunk("data", pcm24).build(), 1,
         {0x1234, -0x4000}},
        {"32-bit", WavBuilder().fmt(1, 2, 48000, 32).chunk("data", pcm32).build(), 2,
         {0x1234, -0x4000}},
        {"float 32", WavBuilder().fmt(3, 1, 44100, 32).chunk("data", f32).build(), 1,
         {16384, -32768, 32767}},
        {"float 64", WavBuilder().fmt(3, 1, 44100, 64).chunk("data", f64).build(), 1,
         {16384, -32768, 32767}},
        {"extensible 16-bit", WavBuilder().fmtExtensible(1, 1, 8000, 16).data16({7, -7}).build(),
         1, {7, -7}},
    };
    for (const Case& c : cases) {
        WaveInfo info;
        std::string error;
        ASSERT_TRUE(parseWave(c.file.data(), c.file.size(), info, &error)) << c.name << ": " << error;
        EXPECT_EQ(info.channels, c.channels) << c.name;
        // ASSERT rather than EXPECT: got is sized from want, so a frame total that disagreed would
        // make the conversion below write past it.
        ASSERT_EQ(size_t(info.frames) * size_t(info.channels), c.want.size()) << c.name;
        std::vector<int16_t> got(c.want.size());
        // Converts frames 0 up to info.frames from the file's bytes into got, using the layout
        // that parseWave recorded.
        waveToPcm16(c.file.data(), info, 0, info.frames, got.data());
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Unknown chunks sit before fmt and after data, so the reader must walk every chunk by its size
// rather than expect a fixed order.
TEST(WaveReader, ReadsLoopCuesLabelsAndFactAndSkipsOtherChunks) {
    Bytes odd = {1, 2, 3};  // an odd-sized unknown chunk: the pad byte must be skipped
    // A LIST chunk of form INFO holding one four-byte INAM subchunk; the reader must step over it
    // whole.
    Bytes info = {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 4, 0, 0, 0, 'T', 'u', 'n', 'e'};
    // Cue points pair an id with a frame. Id 2 has both a labl and a note text and must keep the
    // labl one; id 3 has only a note, which then becomes its label.
    Bytes file = WavBuilder()
                     .chunk("junk", odd)
                     .fmt(1, 1, 22050, 16)
                     .fact(10)
                     .chunk("LIST", info)
                     .cue({{1, 2}, {2, 8}, {3, 9}})
                     .labels({{1, "attack"}, {2, "loop"}})
                     .labels({{2, "ignored: labl wins"}, {3, "a note"}}, "note")
                     .smpl(2, 7)
                     .data16(fixtures::ramp(10))
                     .chunk("tail", odd)
                     .build();
    WaveInfo w;
    ASSERT_TRUE(parseWave(file.data(), file.size(), w));
    EXPECT_EQ(w.rate, 22050);
    // Ten mono 16-bit samples give ten frames, matching the fact count.
    EXPECT_EQ(w.frames, 10u);
    EXPECT_TRUE(w.hasFact);
    EXPECT_EQ(w.factFrames, 10u);
    EXPECT_TRUE(w.hasLoop);
    EXPECT_EQ(w.loopStart, 2u);
    EXPECT_EQ(w.loopEnd, 8u);  // the stored end (7) is the loop's last frame
    ASSERT_EQ(w.cues.size(), 3u);
    EXPECT_EQ(w.cues[0].frame, 2u);
    EXPECT_EQ(w.cues[0].label, "attack");
    EXPECT_EQ(w.cues[1].label, "loop");
    EXPECT_EQ(w.cues[2].label, "a note");
    std::vector<int16_t> got(10);
    waveToPcm16(file.data(), w, 0, 10, got.data());
    EXPECT_EQ(got, fixtures::ramp(10));
}

// Each pair is a stored start and last frame. 2..10 ends past the last index, 9. 6..5 ends before
// it starts. 0..0xFFFFFFFF has an exclusive end that does not fit in 32 bits. The file still
// parses in each case but carries no loop.
TEST(WaveReader, LoopOutsideTheSoundIsIgnored) {
    for (auto [start, end] : {std::pair<uint32_t, uint32_t>{2, 10}, {6, 5}, {0, 0xFFFFFFFF}}) {
        Bytes file = WavBuilder().fmt(1, 1, 8000, 16).smpl(start, end).data16(fixtures::ramp(10)).build();
        WaveInfo w;
        ASSERT_TRUE(parseWave(file.data(), file.size(), w));
        EXPECT_FALSE(w.hasLoop) << start << ".." << end;
    }
}

// Two channels of 16-bit samples make four-byte frames: eight samples are 16 bytes, and cutting
// three leaves 13, which hold three whole frames.
TEST(WaveReader, TruncatedDataChunkKeepsTheWholeFramesThatArePresent) {
    Bytes file = fixtures::wav16(2, 8000, fixtures::ramp(8));
    file.erase(file.end() - 3, file.end());  // the last of four frames is cut short
    WaveInfo w;
    ASSERT_TRUE(parseWave(file.data(), file.size(), w));
    EXPECT_EQ(w.frames, 3u);
}

TEST(WaveReader, RejectsDamagedOrUnsupportedFiles) {
    // Four bytes cannot hold the sample rate and bit depth that follow the format tag and channel
    // count in a fmt chunk.
    Bytes shortFmt = {1, 0, 1, 0};
    Bytes headerOnly = fixtures::wav16(1, 8000, {1});
    // Keeps just the 12-byte RIFF header, so no chunks follow at all.
    headerOnly.resize(12);
    // A fmt chunk header is appended after the data with a size far larger than the bytes that
    // remain, so its length must be checked against the buffer.
    Bytes hugeFmt = WavBuilder().data16({1, 2}).build();
    fixtures::putId(hugeFmt, "fmt ");
    fixtures::put32(hugeFmt, 0xFFFFFFF0u);
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no fmt", WavBuilder().data16({1, 2}).build()},
        {"no data", WavBuilder().fmt(1, 1, 8000, 16).build()},
        {"fmt too short", WavBuilder().chunk("fmt ", shortFmt).data16({1}).build()},
        {"fmt runs past the end", hugeFmt},
        {"no channels", WavBuilder().fmt(1, 0, 8000, 16).data16({1}).build()},
        {"six channels", WavBuilder().fmt(1, 6, 8000, 16).data16(fixtures::ramp(12)).build()},
        {"12-bit", WavBuilder().fmt(1, 1, 8000, 12).data16({1}).build()},
        {"zero rate", WavBuilder().fmt(1, 1, 0, 16).data16({1}).build()},
        {"ADPCM", WavBuilder().fmt(2, 1, 8000, 4).data16({1}).build()},
        {"empty data", WavBuilder().fmt(1, 1, 8000, 16).data16({}).build()},
        {"half a frame", WavBuilder().fmt(1, 2, 8000, 16).data16({1}).build()},
        {"header only", headerOnly},
    };
    // A rejection must also explain itself, so each row checks that error was filled in.
    for (const Case& c : cases) {
        WaveInfo w;
        std::string error;
        EXPECT_FALSE(parseWave(c.file.data(), c.file.size(), w, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Chained Ogg streams (links with serial numbers of their own) play link after link and start
// again on rewind. A chain cut short in a later link opens or is refused, and leaks nothing:
// the sanitizer build's leak checker watches that row.
TEST(OggDecoder, ChainedStreamsPlayEveryLinkAndRewind) {
    // The two links carry different serial numbers, 1234 and 99, so together they form a chain
    // rather than one stream.
    const Bytes first = fixtures::ogg(1, 22050, fixtures::sine(6000, 1, 22050, 440, 0.5), 1234);
    const Bytes second = fixtures::ogg(1, 22050, fixtures::sine(4000, 1, 22050, 660, 0.5), 99);
    Bytes chain = first;
    chain.insert(chain.end(), second.begin(), second.end());
    Bytes cut = first;
    cut.insert(cut.end(), second.begin(), second.begin() + long(second.size() / 2));
    Bytes cutEarly = first;
    cutEarly.insert(cutEarly.end(), second.begin(), second.begin() + 158);
    struct Case {
        const char* what;
        // A reference: each row refers to the buffers built above, which outlive the loop.
        const Bytes& data;
        int frames;  // -1: whatever plays of the damaged link
    };
    const Case cases[] = {
        {"one link", first, 6000},
        {"two links", chain, 10000},
        {"a chain cut in the middle of its second link", cut, -1},
        {"a chain cut after the second link's first page", cutEarly, -1},
    };
    // Reads blocks of up to 1024 frames into room for two channels until read returns zero or
    // less. It stops after a million frames, so a decoder that never ends cannot hang the test.
    auto playAll = [](Decoder& d) {
        std::vector<int16_t> buf(2 * 1024);
        int total = 0;
        for (int n; (n = d.read(buf.data(), 1024)) > 0 && total < 1000000;) total += n;
        return total;
    };
    for (const Case& c : cases) {
        std::string error;
        auto d = openDecoder(Format::OggVorbis, c.data.data(), c.data.size(), 22050, &error);
        // A damaged chain may be refused, and such a row is skipped. If it opens, it must still
        // play the whole first link, and a rewind, if it succeeds, must replay the same count.
        if (c.frames < 0) {
            if (!d) continue;
            const int once = playAll(*d);
            EXPECT_GE(once, 6000) << c.what;  // the intact first link at least
            if (d->rewind()) {
                EXPECT_EQ(playAll(*d), once) << c.what;
            }
            continue;
        }
        // Intact streams must open, report the fixtures' rate, and play exactly their frames, 6000
        // + 4000 = 10000 for the chain. They must play the same count after rewinding.
        ASSERT_TRUE(d) << c.what << ": " << error;
        EXPECT_EQ(d->rate(), 22050) << c.what;
        EXPECT_EQ(playAll(*d), c.frames) << c.what;
        ASSERT_TRUE(d->rewind()) << c.what;
        EXPECT_EQ(playAll(*d), c.frames) << c.what << " after rewinding";
    }
}
