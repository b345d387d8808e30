// The sound engine over the null output: every format loads and plays, streams decode while
// playing, channel handles, modules, bad data, files, close and reopen, concurrent use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "sound/NullAudioOutput.h"
#include "sound/SilentAudioOutput.h"
#include "sound/SoundEngine.h"
#include "tests/sound/SoundFixtures.h"

using namespace sound;
using fixtures::Bytes;

namespace {

// Owns an engine opened on a NullAudioOutput at 22050 Hz; the engine takes the output by
// unique_ptr, so a raw pointer is kept to pull mixed frames from it while the engine holds it.
struct Rig {
    SoundEngine engine;
    NullAudioOutput* out = nullptr;
    // Defaults to 32 channels; tests pass 1 to force a second sound to compete for, or reuse, the
    // only channel.
    explicit Rig(int channels = 32) {
        // The raw pointer must be taken before the move, because after std::move the unique_ptr is
        // empty.
        auto o = std::make_unique<NullAudioOutput>();
        out = o.get();
        EXPECT_TRUE(engine.init(std::move(o), 22050, channels));
    }
    std::vector<int16_t> pull(int frames) {
        // Interleaved stereo, so frames * 2 samples with left at even and right at odd indices;
        // prefilled with 777 so samples the pull leaves unwritten would not pass for silence.
        std::vector<int16_t> v(static_cast<size_t>(frames) * 2, 777);
        EXPECT_TRUE(out->pull(v.data(), frames));
        return v;
    }
};

// Largest absolute sample; converting to int before std::abs keeps -32768 representable as 32768.
int peak(const std::vector<int16_t>& v) {
    int p = 0;
    for (int16_t s : v) p = std::max(p, std::abs(int(s)));
    return p;
}

// TMPDIR if set, else /tmp, with the process id in the name so separate test runs do not share
// files.
std::string tempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/tesselar-sound-" + std::to_string(::getpid()) + "-" + name;
}

void writeFile(const std::string& path, const Bytes& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Mono 16-bit square wave at ±12000 that flips every 25 frames: frames 0–24 are -12000 (i / 25 is
// 0, even) and 25–49 are +12000, a 50-frame period, about 441 Hz at 22050. One second by default.
Bytes loudWav(int frames = 22050) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[size_t(i)] = int16_t((i / 25) % 2 ? 12000 : -12000);
    return fixtures::wav16(1, 22050, v);
}

}  // namespace

// Every case goes through the loader for its kind, checks the reported frequency, starts playing
// and must reach a peak above 500 within 4096 mixed frames.
TEST(SoundEngine, EachFormatLoadsAndPlays) {
    enum Kind { Sample, Stream, Module };
    struct Case {
        const char* name;
        Bytes data;
        Kind kind;
        int rate;  // the sound's own frequency (0 for modules)
    } cases[] = {
        {"wav sample", loudWav(), Sample, 22050},
        {"wav stream", loudWav(), Stream, 22050},
        {"8-bit stereo wav", fixtures::WavBuilder().fmt(1, 2, 11025, 8).data8(Bytes(4000, 250)).build(), Sample, 11025},
        {"ogg sample", fixtures::ogg(2, 44100, fixtures::sine(20000, 2, 44100, 440, 0.6)), Sample, 44100},
        {"ogg stream", fixtures::ogg(1, 22050, fixtures::sine(20000, 1, 22050, 300, 0.6)), Stream, 22050},
        {"mpeg sample", fixtures::mpegLayer1(40), Sample, 32000},
        {"mpeg stream", fixtures::mpegLayer1(40), Stream, 32000},
        {"mod", fixtures::mod(), Module, 0},
        {"15-sample mod", fixtures::mod15(), Module, 0},
        {"mpeg after junk", [] {
             // 700 leading bytes of 0x20 before real MPEG frames, so the sample loader has to find
             // the frames after data that is not MPEG.
             Bytes b(700, 0x20);
             Bytes f = fixtures::mpegLayer1(40);
             b.insert(b.end(), f.begin(), f.end());
             return b;
         }(), Sample, 32000},
        {"s3m", fixtures::s3m(), Module, 0},
        {"xm", fixtures::xm(), Module, 0},
    };
    // A fresh Rig per case, so no channel or id from an earlier case is still around.
    for (const Case& c : cases) {
        Rig rig;
        SoundEngine& e = rig.engine;
        bool started = false;
        if (c.kind == Sample) {
            SoundId id = e.loadSample(c.data.data(), c.data.size());
            ASSERT_NE(id, 0u) << c.name;
            EXPECT_EQ(e.sampleFrequency(id), c.rate) << c.name;
            int ch = e.playSample(id);
            started = ch >= 0;
            // The channel starts at the sample's own frequency, not at the mix rate: 11025 for the
            // 8-bit case while mixing at 22050.
            EXPECT_EQ(e.channelFrequency(ch), c.rate) << c.name;
        } else if (c.kind == Stream) {
            SoundId id = e.openStream(c.data.data(), c.data.size());
            ASSERT_NE(id, 0u) << c.name;
            EXPECT_EQ(e.streamFrequency(id), c.rate) << c.name;
            started = e.playStream(id) >= 0;
        } else {
            SoundId id = e.loadModule(c.data.data(), c.data.size());
            ASSERT_NE(id, 0u) << c.name;
            started = e.playModule(id);
            EXPECT_TRUE(e.isModulePlaying(id)) << c.name;
        }
        ASSERT_TRUE(started) << c.name;
        EXPECT_GT(peak(rig.pull(4096)), 500) << c.name << " should be heard";
    }
}

// One ogg both loaded whole and streamed must give identical mixed output, so the stream's ring
// refills never drop or repeat frames.
TEST(SoundEngine, StreamDecodesWhilePlayingAndSoundsLikeTheWholeSample) {
    // Three seconds: far more than the stream's ring holds.
    Bytes ogg = fixtures::ogg(1, 22050, fixtures::sine(66150, 1, 22050, 523.25, 0.5));
    // 70000 frames is more than the 66150 in the sound, so both channels have ended before the
    // pull finishes and the tails are compared as well.
    const int frames = 70000;
    std::vector<int16_t> whole, streamed;
    {
        Rig rig;
        SoundId id = rig.engine.loadSample(ogg.data(), ogg.size());
        int ch = rig.engine.playSample(id);
        ASSERT_GE(ch, 0);
        whole = rig.pull(frames);
        EXPECT_FALSE(rig.engine.isChannelPlaying(ch));
    }
    {
        Rig rig;
        SoundId id = rig.engine.openStream(ogg.data(), ogg.size());
        int ch = rig.engine.playStream(id);
        ASSERT_GE(ch, 0);
        streamed = rig.pull(frames);
        EXPECT_FALSE(rig.engine.isChannelPlaying(ch)) << "a stream that is not looped ends";
    }
    EXPECT_GT(peak(whole), 10000);
    // Compares every sample, both channels, including what follows the end of the sound.
    EXPECT_EQ(whole, streamed);
}

// The expectation below shows the ramp's frame i holds 1 + 3 * i for 1000 frames; 2500 frames wrap
// twice, and frame 1000 must read 1 again with no silent frame at the seam.
TEST(SoundEngine, LoopedStreamGoesRoundWithoutAGap) {
    Rig rig;
    Bytes wav = fixtures::wav16(1, 22050, fixtures::ramp(1000, 1, 3));
    SoundId id = rig.engine.openStream(wav.data(), wav.size());
    ASSERT_TRUE(rig.engine.setStreamLoop(id, true));
    int ch = rig.engine.playStream(id);
    auto out = rig.pull(2500);
    for (int i = 0; i < 2500; ++i) ASSERT_EQ(out[size_t(2 * i)], 1 + (i % 1000) * 3) << i;
    EXPECT_TRUE(rig.engine.isChannelPlaying(ch));
    // Playing again starts from the beginning.
    ch = rig.engine.playStream(id);
    out = rig.pull(2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 4);
    EXPECT_TRUE(rig.engine.stopStream(id));
    EXPECT_FALSE(rig.engine.isChannelPlaying(ch));
}

// Frames hold 0, 10, ..., 70 with loop points 3 and 5: playback runs 0–50, then 30, 40, 50 again,
// so the end point is inclusive and frames 6 and 7 are never heard.
TEST(SoundEngine, SampleLoopPointsFromTheWaveFile) {
    Rig rig;
    Bytes wav = fixtures::WavBuilder().fmt(1, 1, 22050, 16).smpl(3, 5).data16(fixtures::ramp(8, 0, 10)).build();
    SoundId id = rig.engine.loadSample(wav.data(), wav.size());
    rig.engine.setSampleLoop(id, true);
    rig.engine.playSample(id);
    auto out = rig.pull(10);
    std::vector<int16_t> l;
    // Only the left channel of each frame is kept for the comparison.
    for (size_t i = 0; i < out.size(); i += 2) l.push_back(out[i]);
    EXPECT_EQ(l, (std::vector<int16_t>{0, 10, 20, 30, 40, 50, 30, 40, 50, 30}));
}

// With one channel, the 10-frame sample a holds it, so b gets -1; pulling 20 frames ends a and
// frees it. b's new handle differs from a's although it is the same channel, so every call with
// the old handle fails: false, and -1 for the volume.
TEST(SoundEngine, ChannelHandlesGoStaleWhenTheirSoundEnds) {
    Rig rig(1);  // one channel: the second sound must reuse it
    SoundEngine& e = rig.engine;
    Bytes shortWav = fixtures::wav16(1, 22050, fixtures::ramp(10, 100));
    Bytes longWav = loudWav();
    SoundId a = e.loadSample(shortWav.data(), shortWav.size());
    SoundId b = e.loadSample(longWav.data(), longWav.size());
    int ha = e.playSample(a);
    ASSERT_GE(ha, 0);
    EXPECT_EQ(e.playSample(b), -1) << "no free channel";
    rig.pull(20);
    EXPECT_FALSE(e.isChannelPlaying(ha));
    int hb = e.playSample(b);
    ASSERT_GE(hb, 0);
    EXPECT_NE(ha, hb);
    EXPECT_FALSE(e.stopChannel(ha));
    EXPECT_FALSE(e.setChannelPaused(ha, true));
    EXPECT_FALSE(e.setChannelVolume(ha, 0));
    EXPECT_EQ(e.channelVolume(ha), -1);
    EXPECT_TRUE(e.isChannelPlaying(hb));
    // A new channel starts at full volume, 255, so loudWav's ±12000 comes through above 10000.
    EXPECT_EQ(e.channelVolume(hb), 255);
    EXPECT_GT(peak(rig.pull(100)), 10000);
    // Stop frees the channel for the next sound.
    EXPECT_TRUE(e.stopChannel(hb));
    EXPECT_FALSE(e.isChannelPlaying(hb));
    EXPECT_GE(e.playSample(a), 0);
}

// The expectations below show frame i of this ramp holds i, so a mixed sample value is also the
// source position.
TEST(SoundEngine, PauseResumeVolumeAndFrequencyOnAChannel) {
    Rig rig;
    SoundEngine& e = rig.engine;
    Bytes wav = fixtures::wav16(1, 22050, fixtures::ramp(5000));
    SoundId id = e.loadSample(wav.data(), wav.size());
    int ch = e.playSample(id);
    rig.pull(300);
    EXPECT_TRUE(e.setChannelPaused(ch, true));
    EXPECT_TRUE(e.isChannelPaused(ch));
    EXPECT_TRUE(e.isChannelPlaying(ch));
    // While paused the channel still counts as playing, outputs silence and keeps its position at
    // 300 across 1000 pulled frames.
    EXPECT_EQ(peak(rig.pull(1000)), 0);
    EXPECT_EQ(e.channelPosition(ch), 300);
    e.setChannelPaused(ch, false);
    EXPECT_EQ(rig.pull(1)[0], 300);
    // 44100 is twice the 22050 mix rate, so each output frame steps two source frames: 301, then
    // 303.
    e.setChannelFrequency(ch, 44100);
    auto out = rig.pull(2);
    EXPECT_EQ(out[0], 301);
    EXPECT_EQ(out[2], 303);
    e.setChannelVolume(ch, 0);
    EXPECT_EQ(peak(rig.pull(10)), 0);
}

// The effects volume scales samples only: at 0 the sample mixes to 0 while a stream of the same
// constant 10000 comes out unchanged.
TEST(SoundEngine, EffectsVolumeLeavesMusicAlone) {
    Rig rig;
    SoundEngine& e = rig.engine;
    std::vector<int16_t> level(20000, 10000);
    Bytes wav = fixtures::wav16(1, 22050, level);
    SoundId sample = e.loadSample(wav.data(), wav.size());
    SoundId stream = e.openStream(wav.data(), wav.size());
    e.setEffectsVolume(0);
    EXPECT_EQ(e.effectsVolume(), 0);
    int hs = e.playSample(sample);
    EXPECT_EQ(rig.pull(1)[0], 0);
    e.stopChannel(hs);
    e.playStream(stream);
    EXPECT_EQ(rig.pull(1)[0], 10000);
}

// A module pauses and resumes in place, is silenced by volume 0 and, once stopped, mixes to
// silence.
TEST(SoundEngine, ModulePauseResumeVolumeAndStop) {
    Rig rig;
    SoundEngine& e = rig.engine;
    Bytes s3m = fixtures::s3m();
    SoundId id = e.loadModule(s3m.data(), s3m.size());
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(e.playModule(id));
    EXPECT_GT(peak(rig.pull(2000)), 500);
    EXPECT_TRUE(e.setModulePaused(id, true));
    EXPECT_TRUE(e.isModulePaused(id));
    EXPECT_TRUE(e.isModulePlaying(id));
    EXPECT_EQ(peak(rig.pull(2000)), 0);
    e.setModulePaused(id, false);
    EXPECT_FALSE(e.isModulePaused(id));
    EXPECT_GT(peak(rig.pull(2000)), 500);
    e.setModuleVolume(id, 0);
    EXPECT_EQ(peak(rig.pull(2000)), 0);
    e.setModuleVolume(id, 255);
    // Modules repeat: a minute on, the tune still plays.
    rig.pull(22050 * 60);
    EXPECT_TRUE(e.isModulePlaying(id));
    EXPECT_GT(peak(rig.pull(4000)), 500);
    EXPECT_TRUE(e.stopModule(id));
    EXPECT_FALSE(e.isModulePlaying(id));
    EXPECT_EQ(peak(rig.pull(1000)), 0);
    // Modules do not take effect channels.
    Rig one(1);
    Bytes wav = loudWav();
    SoundId m = one.engine.loadModule(s3m.data(), s3m.size());
    SoundId smp = one.engine.loadSample(wav.data(), wav.size());
    EXPECT_TRUE(one.engine.playModule(m));
    EXPECT_GE(one.engine.playSample(smp), 0);
}

// Freeing a sample, stream or module stops what it plays at once and makes its id fail every later
// call.
TEST(SoundEngine, FreeingASoundStopsItAndForgetsItsId) {
    Rig rig;
    SoundEngine& e = rig.engine;
    Bytes wav = loudWav();
    SoundId id = e.loadSample(wav.data(), wav.size());
    int ch = e.playSample(id);
    e.freeSample(id);
    EXPECT_FALSE(e.isChannelPlaying(ch));
    EXPECT_EQ(peak(rig.pull(100)), 0);
    EXPECT_EQ(e.playSample(id), -1);
    EXPECT_EQ(e.sampleFrequency(id), 0);
    SoundId st = e.openStream(wav.data(), wav.size());
    e.playStream(st);
    e.closeStream(st);
    EXPECT_EQ(peak(rig.pull(100)), 0);
    EXPECT_EQ(e.playStream(st), -1);
    Bytes mod = fixtures::mod();
    SoundId m = e.loadModule(mod.data(), mod.size());
    e.playModule(m);
    e.freeModule(m);
    EXPECT_EQ(peak(rig.pull(100)), 0);
    EXPECT_FALSE(e.playModule(m));
    // Ids of one kind mean nothing to another.
    SoundId s2 = e.loadSample(wav.data(), wav.size());
    EXPECT_EQ(e.playStream(s2), -1);
    EXPECT_FALSE(e.playModule(s2));
}

// Each bad input must give 0 from all three loaders: empty, plain text, a wave with a format chunk
// but no data, an ogg cut to 60 bytes and 100 zero bytes that carry only the s3m tag at offset 44.
TEST(SoundEngine, BadDataLoadsNothing) {
    Rig rig;
    SoundEngine& e = rig.engine;
    Bytes ogg = fixtures::ogg(1, 22050, fixtures::sine(5000, 1, 22050, 440, 0.5));
    Bytes oggCut(ogg.begin(), ogg.begin() + 60);
    Bytes mpegJunk = fixtures::mpegLayer1(2);
    // Bytes 4 to 47 of two MPEG frames are overwritten with 0xFF.
    for (size_t i = 4; i < 48; ++i) mpegJunk[i] = 0xFF;
    Bytes noData = fixtures::WavBuilder().fmt(1, 1, 8000, 16).build();
    Bytes text(500, 'x');
    Bytes fakeS3m(100, 0);
    std::memcpy(fakeS3m.data() + 44, "SCRM", 4);
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", Bytes()}, {"text", text}, {"wav without data", noData},
        {"cut ogg", oggCut}, {"s3m header only", fakeS3m},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.loadSample(c.data.data(), c.data.size()), 0u) << c.name;
        EXPECT_EQ(e.openStream(c.data.data(), c.data.size()), 0u) << c.name;
        EXPECT_EQ(e.loadModule(c.data.data(), c.data.size()), 0u) << c.name;
    }
    // Modules are no samples or streams.
    Bytes mod = fixtures::mod();
    EXPECT_EQ(e.loadSample(mod.data(), mod.size()), 0u);
    EXPECT_EQ(e.openStream(mod.data(), mod.size()), 0u);
    // Broken MPEG frames never crash; whatever decodes is bounded.
    SoundId id = e.loadSample(mpegJunk.data(), mpegJunk.size());
    if (id) e.playSample(id);
    rig.pull(1000);
}

// Files are removed right after loading, before playing, so the stream must not read its file
// again; a missing path and a directory both give 0.
TEST(SoundEngine, LoadsFromFiles) {
    Rig rig;
    SoundEngine& e = rig.engine;
    std::string wavPath = tempPath("a.wav"), oggPath = tempPath("b.ogg"), modPath = tempPath("c.s3m");
    writeFile(wavPath, loudWav());
    writeFile(oggPath, fixtures::ogg(1, 22050, fixtures::sine(30000, 1, 22050, 440, 0.5)));
    writeFile(modPath, fixtures::s3m());
    SoundId s = e.loadSampleFile(wavPath);
    SoundId st = e.openStreamFile(oggPath);
    SoundId m = e.loadModuleFile(modPath);
    std::remove(wavPath.c_str());
    std::remove(oggPath.c_str());  // the stream holds its own copy
    std::remove(modPath.c_str());
    ASSERT_NE(s, 0u);
    ASSERT_NE(st, 0u);
    ASSERT_NE(m, 0u);
    EXPECT_GE(e.playStream(st), 0);
    EXPECT_GT(peak(rig.pull(30000)), 5000);
    EXPECT_EQ(e.loadSampleFile(tempPath("missing.wav")), 0u);
    EXPECT_EQ(e.openStreamFile(tempPath("missing.ogg")), 0u);
    EXPECT_EQ(e.loadModuleFile(tempPath("missing.xm")), 0u);
    EXPECT_EQ(e.loadSampleFile("/"), 0u);
}

namespace {
// An output whose open always fails, for the engine's failure paths.
class FailingOutput : public AudioOutput {
public:
    bool open(int, int, Fill, void*) override { return false; }
    void close() override {}
    bool realtime() const override { return false; }
};
}  // namespace

// A null output or one that cannot open leaves the engine closed, and nothing loads or plays while
// closed.
TEST(SoundEngine, CloseForgetsEverythingAndAFailedStartLeavesItClosed) {
    SoundEngine e;
    EXPECT_FALSE(e.init(nullptr, 22050, 32));
    EXPECT_FALSE(e.init(std::make_unique<FailingOutput>(), 22050, 32));
    EXPECT_FALSE(e.isOpen());
    Bytes wav = loudWav();
    EXPECT_EQ(e.loadSample(wav.data(), wav.size()), 0u) << "nothing loads while closed";
    EXPECT_EQ(e.playSample(1), -1);

    // A 100 ms buffer at 22050 Hz gives 22050 * 100 / 1000 = 2205 frames.
    e.setBufferLength(100);
    EXPECT_TRUE(e.init(std::make_unique<NullAudioOutput>(), 22050, 32));
    EXPECT_EQ(e.bufferFrames(), 2205);
    // A second init while open succeeds but changes nothing: the mix rate stays 22050, not 44100.
    EXPECT_TRUE(e.init(std::make_unique<NullAudioOutput>(), 44100, 8)) << "already open";
    EXPECT_EQ(e.mixRate(), 22050);
    SoundId id = e.loadSample(wav.data(), wav.size());
    int ch = e.playSample(id);
    ASSERT_GE(ch, 0);
    e.close();
    EXPECT_FALSE(e.isOpen());
    EXPECT_FALSE(e.isChannelPlaying(ch));
    EXPECT_EQ(e.playSample(id), -1);
    // A negative buffer length brings back kDefaultBufferFrames at the next init.
    e.setBufferLength(-1);
    EXPECT_TRUE(e.init(std::make_unique<NullAudioOutput>(), 22050, 32));
    EXPECT_EQ(e.bufferFrames(), SoundEngine::kDefaultBufferFrames);
    EXPECT_EQ(e.playSample(id), -1) << "ids do not survive a close";
    EXPECT_FALSE(e.isChannelPlaying(ch));
}

// A mixer thread pulls 512 frames at a time while this thread makes 300 rounds of control calls;
// the different moduli vary which calls meet in each round. There are no value checks: the test
// passes if the run neither crashes nor hangs.
TEST(SoundEngine, ConcurrentControlWhileMixing) {
    auto out = std::make_unique<NullAudioOutput>();
    NullAudioOutput* pullFrom = out.get();
    SoundEngine e;
    ASSERT_TRUE(e.init(std::move(out), 22050, 8));
    Bytes wav = loudWav(3000);
    Bytes ogg = fixtures::ogg(1, 22050, fixtures::sine(40000, 1, 22050, 440, 0.5));
    Bytes s3m = fixtures::s3m();
    SoundId sample = e.loadSample(wav.data(), wav.size());
    SoundId stream = e.openStream(ogg.data(), ogg.size());
    SoundId module = e.loadModule(s3m.data(), s3m.size());
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::vector<int16_t> buf(2 * 512);
        while (!done.load()) pullFrom->pull(buf.data(), 512);
    });
    for (int i = 0; i < 300; ++i) {
        // With 8 channels, playSample can return -1 here, and the following channel calls then get
        // -1.
        int ch = e.playSample(sample);
        e.setChannelVolume(ch, i % 256);
        e.setChannelFrequency(ch, 11025 + i * 100);
        if (i % 3 == 0) e.stopChannel(ch);
        if (i % 7 == 0) e.playStream(stream);
        if (i % 11 == 0) e.setStreamLoop(stream, i % 2 == 0);
        if (i % 13 == 0) e.playModule(module);
        if (i % 17 == 0) e.setModulePaused(module, true);
        if (i % 19 == 0) e.setEffectsVolume(i % 256);
    }
    done = true;
    mixer.join();
    e.close();
}

// switchOutput needs an open engine, and moves playing sounds from an output that discards them to
// one that is heard.
TEST(SoundEngine, ASilentStartMovesToARealOutputWithEverythingPlaying) {
    SoundEngine e;
    Bytes wav = loudWav(22050 * 4);  // four seconds: still playing after the move
    EXPECT_FALSE(e.switchOutput(std::make_unique<NullAudioOutput>())) << "nothing to move while closed";
    ASSERT_TRUE(e.init(std::make_unique<SilentAudioOutput>(), 22050, 32));
    SoundId id = e.loadSample(wav.data(), wav.size());
    ASSERT_NE(id, 0u) << "sounds load while nobody hears them";
    int ch = e.playSample(id);
    ASSERT_GE(ch, 0);
    // The silent output runs the clock: the sound advances as it would on a device.
    int64_t before = e.channelPosition(ch);
    // The silent output pulls frames in real time; 2048 frames is about 93 ms at 22050, and the
    // loop waits up to 200 * 5 ms for them.
    for (int i = 0; i < 200 && e.channelPosition(ch) < before + 2048; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(e.channelPosition(ch), before + 2048);

    // A failed switch keeps the old output, and the channel plays on.
    EXPECT_FALSE(e.switchOutput(std::make_unique<FailingOutput>())) << "a device that cannot open is not taken";
    EXPECT_TRUE(e.isChannelPlaying(ch));

    auto real = std::make_unique<NullAudioOutput>();
    NullAudioOutput* out = real.get();
    ASSERT_TRUE(e.switchOutput(std::move(real)));
    EXPECT_TRUE(e.isChannelPlaying(ch)) << "the same playing goes on";
    std::vector<int16_t> frames(4096 * 2, 0);
    ASSERT_TRUE(out->pull(frames.data(), 4096));
    EXPECT_GT(peak(frames), 500) << "and is heard now";
    int64_t now = e.channelPosition(ch);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // After the switch only pulls on the new output advance the channel, and none come in these 60
    // ms.
    EXPECT_EQ(e.channelPosition(ch), now) << "the silent output no longer asks for frames";
    e.close();
}

// The stream is half a second (11025 frames), looped, so the feeder must keep topping up its ring
// for the whole run.
TEST(SoundEngine, TheFeederSleepsWhileTheRingsHoldMusicAndTheMusicNeverStops) {
    // A looping stream on an output that asks for frames in real time: the feeder keeps it
    // fed (the stream plays on as fast as the clock) and wakes a few times a second to do it.
    SoundEngine e;
    ASSERT_TRUE(e.init(std::make_unique<SilentAudioOutput>(), 22050, 8));
    Bytes ogg = fixtures::ogg(1, 22050, fixtures::sine(11025, 1, 22050, 440, 0.5));
    SoundId stream = e.openStream(ogg.data(), ogg.size());
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(e.setStreamLoop(stream, true));
    const int ch = e.playStream(stream);
    ASSERT_GE(ch, 0);
    // Past the start (the first fill is short and is topped up at once).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint64_t rounds = e.feederRounds();
    const int64_t from = e.channelPosition(ch);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int64_t played = e.channelPosition(ch) - from;
    const uint64_t woke = e.feederRounds() - rounds;
    // At most 12 feeder rounds in about 1.5 s, at least 1, and at least 80% of the real-time frame
    // count (0.8 * 22050 per second) played, so the ring never ran dry.
    EXPECT_LE(woke, uint64_t(12)) << "the feeder woke " << woke << " times in " << seconds << " s";
    EXPECT_GE(woke, uint64_t(1));
    EXPECT_GE(played, int64_t(0.8 * 22050 * seconds)) << "the stream ran dry: " << played << " frames in " << seconds << " s";
    e.close();
}

