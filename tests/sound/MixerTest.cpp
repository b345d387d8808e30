// The software mixer: volume, pitch with interpolation, loops, pause, stop, clamping, streams.
#include <gtest/gtest.h>

#include <vector>

#include "sound/Mixer.h"
#include "sound/StreamBuffer.h"
#include "tests/sound/SoundFixtures.h"

using namespace sound;

namespace {

// Fills the buffer with 12345 first, so a sample the mixer leaves unwritten shows up instead of
// passing as silence. The result is interleaved stereo, two samples per frame.
std::vector<int16_t> render(Mixer& m, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
    m.render(out.data(), frames);
    return out;
}

// Keeps the even-indexed samples, which are the left channel of interleaved stereo.
std::vector<int16_t> left(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> l;
    for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
    return l;
}

}  // namespace

// With no voices, every sample must still be overwritten with zero.
TEST(Mixer, SilenceWithoutVoices) {
    Mixer m(22050, 4);
    for (int16_t s : render(m, 700)) EXPECT_EQ(s, 0);
}

// Each level is volume / 255, truncated: 16000 × 128 / 255 = 8031.4 gives 8031, and both at 128
// give 4031. Music voices ignore the effects volume, so effects 0 still passes them at full or
// 64/255 level. A volume of 300 acts as 255.
TEST(Mixer, VolumeAndEffectsVolumeScaleLinearly) {
    std::vector<int16_t> level(100, 16000);
    struct Case {
        int volume, effects;
        bool music;
        int want;
    } cases[] = {
        {255, 255, false, 16000}, {128, 255, false, 8031}, {0, 255, false, 0},
        {255, 128, false, 8031},  {128, 128, false, 4031}, {255, 0, false, 0},
        {255, 0, true, 16000},    {64, 0, true, 4015},     {300, 255, false, 16000},
    };
    for (const Case& c : cases) {
        Mixer m(22050, 2);
        m.setEffectsVolume(c.effects);
        // At a frequency equal to the mixer rate of 22050, each output frame takes one source
        // frame.
        m.startSample(0, level.data(), 1, 100, false, 0, 0, 22050, c.volume, c.music);
        auto out = render(m, 10);
        EXPECT_EQ(out[0], c.want) << c.volume << "/" << c.effects;
        EXPECT_EQ(out[1], c.want) << "mono goes to both sides";
    }
}

// 44100 against a 22050 mixer rate steps two source frames per output frame. A ramp of i × 10
// therefore plays as i × 20, and its 100 frames run out after 50 output frames, leaving the voice
// inactive.
TEST(Mixer, DoubleFrequencyPlaysEverySecondFrame) {
    auto pcm = fixtures::ramp(100, 0, 10);
    Mixer m(22050, 1);
    m.startSample(0, pcm.data(), 1, 100, false, 0, 0, 44100, 255, false);
    auto l = left(render(m, 60));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(l[size_t(i)], i * 20) << i;
    for (int i = 50; i < 60; ++i) EXPECT_EQ(l[size_t(i)], 0) << "played out";
    EXPECT_FALSE(m.active(0));
}

// 11025 steps half a frame, so output i sits at source position i / 2, and halfway points average
// their neighbours: output 3 is (100 + 200) / 2 = 150.
TEST(Mixer, HalfFrequencyInterpolatesLinearly) {
    auto pcm = fixtures::ramp(20, 0, 100);
    Mixer m(22050, 1);
    m.startSample(0, pcm.data(), 1, 20, false, 0, 0, 11025, 255, false);
    auto l = left(render(m, 38));
    for (int i = 0; i < 38; ++i) EXPECT_EQ(l[size_t(i)], i * 50) << i;
}

TEST(Mixer, StereoSamplesKeepTheirSides) {
    std::vector<int16_t> pcm = {1000, -1000, 2000, -2000, 3000, -3000};
    Mixer m(22050, 1);
    m.startSample(0, pcm.data(), 2, 3, false, 0, 0, 22050, 255, false);
    auto out = render(m, 4);
    EXPECT_EQ(out, (std::vector<int16_t>{1000, -1000, 2000, -2000, 3000, -3000, 0, 0}));
}

// The loop end is exclusive: frames 2 to 7 repeat after the attack frames 0 and 1, and the 18th
// output frame leaves the position at frame 6.
TEST(Mixer, LoopPointsRepeatTheLoopAfterTheAttack) {
    auto pcm = fixtures::ramp(10);
    Mixer m(22050, 1);
    m.startSample(0, pcm.data(), 1, 10, true, 2, 8, 22050, 255, false);
    auto l = left(render(m, 18));
    std::vector<int16_t> want = {0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5};
    EXPECT_EQ(l, want);
    EXPECT_TRUE(m.active(0));
    // Leaving loop mode plays on through the loop end to the end of the sound.
    m.setLoop(0, false);
    l = left(render(m, 5));
    EXPECT_EQ(l, (std::vector<int16_t>{6, 7, 8, 9, 0}));
    EXPECT_FALSE(m.active(0));
}

// At half speed, the point after the last frame, 300, is interpolated toward the loop start, 0,
// giving 150 instead of reading past the sound.
TEST(Mixer, LoopInterpolatesAcrossTheSeam) {
    std::vector<int16_t> pcm = {0, 100, 200, 300};
    Mixer m(22050, 1);
    m.startSample(0, pcm.data(), 1, 4, true, 0, 4, 11025, 255, false);
    auto l = left(render(m, 10));
    EXPECT_EQ(l, (std::vector<int16_t>{0, 50, 100, 150, 200, 250, 300, 150, 0, 50}));
}

// Raw positions 0, 13, 18 and 19 fold back into 4..8. 13 becomes 4 + (13 - 4) % 4 = 5, then 5 + 13
// = 18 becomes 6, and 6 + 13 = 19 becomes 7.
TEST(Mixer, FastLoopWrapsManyTimesInOneStep) {
    auto pcm = fixtures::ramp(8);
    Mixer m(22050, 1);
    // 13 frames per output frame over a 4-frame loop.
    m.startSample(0, pcm.data(), 1, 8, true, 4, 8, 22050 * 13, 255, false);
    auto l = left(render(m, 4));
    EXPECT_EQ(l, (std::vector<int16_t>{0, 5, 6, 7}));
}

// A paused voice outputs silence and keeps its position while staying active; stop both ends the
// voice and clears its source.
TEST(Mixer, PauseKeepsThePositionAndStopFreesTheVoice) {
    auto pcm = fixtures::ramp(1000);
    Mixer m(22050, 2);
    m.startSample(1, pcm.data(), 1, 1000, false, 0, 0, 22050, 255, false);
    render(m, 100);
    EXPECT_EQ(m.position(1), 100u);
    m.setPaused(1, true);
    for (int16_t s : render(m, 300)) EXPECT_EQ(s, 0);
    EXPECT_EQ(m.position(1), 100u);
    EXPECT_TRUE(m.active(1));
    m.setPaused(1, false);
    auto l = left(render(m, 3));
    EXPECT_EQ(l, (std::vector<int16_t>{100, 101, 102}));
    m.stop(1);
    EXPECT_FALSE(m.active(1));
    EXPECT_EQ(m.source(1), nullptr);
    for (int16_t s : render(m, 10)) EXPECT_EQ(s, 0);
}

// Two voices at 30000 sum to 60000, which must clamp to 32767 rather than wrap negative; two at
// -30000 clamp to -32768.
TEST(Mixer, SumIsClampedNotWrapped) {
    std::vector<int16_t> hi(50, 30000), lo(50, -30000);
    Mixer m(22050, 4);
    m.startSample(0, hi.data(), 1, 50, false, 0, 0, 22050, 255, false);
    m.startSample(1, hi.data(), 1, 50, false, 0, 0, 22050, 255, false);
    EXPECT_EQ(render(m, 1)[0], 32767);
    m.stop(0);
    m.stop(1);
    m.startSample(2, lo.data(), 1, 50, false, 0, 0, 22050, 255, false);
    m.startSample(3, lo.data(), 1, 50, false, 0, 0, 22050, 255, false);
    EXPECT_EQ(render(m, 1)[0], -32768);
}

// A frequency of 0 and one of two billion are clamped to the mixer's limits. Voice 5 on a
// one-voice mixer and voice -1 are out of range, so those calls must have no effect.
TEST(Mixer, FrequencyIsClampedAndOutOfRangeVoicesAreIgnored) {
    auto pcm = fixtures::ramp(10);
    Mixer m(22050, 1);
    m.startSample(0, pcm.data(), 1, 10, true, 0, 10, 0, 255, false);
    EXPECT_EQ(m.frequency(0), Mixer::kMinFrequency);
    m.setFrequency(0, 2000000000);
    EXPECT_EQ(m.frequency(0), Mixer::kMaxFrequency);
    render(m, 10);  // huge steps through a looped sound must stay inside it
    m.startSample(5, pcm.data(), 1, 10, false, 0, 0, 22050, 255, false);
    m.setVolume(-1, 3);
    EXPECT_FALSE(m.active(5));
    EXPECT_FALSE(m.active(-1));
}

// A one-channel ring of 16 frames feeds a stream voice. Playback needs the frame after the current
// one to interpolate, unless the ring is marked ended.
TEST(Mixer, StreamVoicePlaysWhatTheRingHoldsAndEndsWhenDrained) {
    StreamBuffer ring(1, 16);
    Mixer m(22050, 1);
    auto feed = [&](int from, int n) {
        // writeSpan may offer less room than is left to write when the free space wraps around the
        // ring, so feeding repeats until all n frames are committed. The assertion stops an
        // endless loop if the ring is full.
        while (n > 0) {
            uint32_t room = 0;
            int16_t* dst = ring.writeSpan(room);
            uint32_t k = std::min<uint32_t>(room, uint32_t(n));
            ASSERT_GT(k, 0u);
            for (uint32_t i = 0; i < k; ++i) dst[i] = int16_t(from + int(i));
            ring.commit(k);
            from += int(k);
            n -= int(k);
        }
    };
    feed(0, 16);
    EXPECT_EQ(ring.space(), 0u);
    m.startStream(0, &ring, 22050, 255, true);
    auto l = left(render(m, 20));
    // 15 frames can be interpolated; the 16th waits for its successor (the decoder is late).
    for (int i = 0; i < 15; ++i) EXPECT_EQ(l[size_t(i)], i);
    for (int i = 15; i < 20; ++i) EXPECT_EQ(l[size_t(i)], 0);
    EXPECT_TRUE(m.active(0));
    EXPECT_EQ(ring.space(), 15u);  // frames before the current one were given back
    feed(16, 4);                   // wraps around the ring
    ring.markEnded();
    l = left(render(m, 8));
    // Once the ring is marked ended, the last frame plays without a successor; the voice then
    // drains to silence and goes inactive.
    EXPECT_EQ(l, (std::vector<int16_t>{15, 16, 17, 18, 19, 0, 0, 0}));
    EXPECT_FALSE(m.active(0));
}
