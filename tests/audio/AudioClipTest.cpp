// AudioClip over the sound engine with a null output the tests pull frames from: the three
// kinds from files and archive items, lazy reload, failed loads, volume, pitch, loop and pause.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "audio/AudioClip.h"
#include "core/Ref.h"
#include "resources/ArchiveFormat.h"
#include "resources/LoaderHooks.h"
#include "resources/ResourceFile.h"
#include "sound/NullAudioOutput.h"
#include "tests/sound/SoundFixtures.h"

using fixtures::Bytes;

namespace {

// Points at the output the engine built most recently through nullOutput; pull reads mixed frames
// from it.
sound::NullAudioOutput* output = nullptr;

// Installed as the sound output factory; it records the new output so the tests can pull from it.
std::unique_ptr<sound::AudioOutput> nullOutput() {
    auto out = std::make_unique<sound::NullAudioOutput>();
    output = out.get();
    return out;
}

// The process id in the name keeps test processes running side by side from overwriting each
// other's files.
std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/tesselar-audio-" + std::to_string(::getpid()) + "-" + name;
}

void writeFile(const std::string& path, const Bytes& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Largest absolute sample value; 0 means silence.
int peak(const std::vector<int16_t>& v) {
    int p = 0;
    for (int16_t s : v) p = std::max(p, std::abs(int(s)));
    return p;
}

// Output frames are interleaved stereo, so the even indexes are the left channel.
std::vector<int16_t> left(const std::vector<int16_t>& v) {
    std::vector<int16_t> l;
    for (size_t i = 0; i < v.size(); i += 2) l.push_back(v[i]);
    return l;
}

// Mono 16-bit ramp; the loop tests read frame i back as the value i.
Bytes rampWav(int frames, int rate = 22050) { return fixtures::wav16(1, rate, fixtures::ramp(frames)); }

Bytes loudWav(int frames = 22050) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    // A square wave at ±12000 that flips every 25 frames, loud enough to pass each peak > 500
    // check.
    for (int i = 0; i < frames; ++i) v[size_t(i)] = int16_t((i / 25) % 2 ? 12000 : -12000);
    return fixtures::wav16(1, 22050, v);
}

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory has to be in place before the engine starts, because starting is what
        // creates the output.
        setSoundOutputFactory(nullOutput);
        ASSERT_TRUE(startSoundEngine(nullptr, -1, false));
    }
    void TearDown() override {
        // The engine is stopped before the archives close and the files are removed.
        stopSoundEngine();
        setSoundOutputFactory(nullptr);
        closeArchives();
        for (const std::string& p : files) std::remove(p.c_str());
    }
    std::vector<int16_t> pull(int frames) {
        // Two samples per frame. The buffer is prefilled with 777 so that samples pull does not
        // write stand out.
        std::vector<int16_t> v(static_cast<size_t>(frames) * 2, 777);
        EXPECT_TRUE(output->pull(v.data(), frames));
        return v;
    }
    std::string file(const std::string& name, const Bytes& bytes) {
        std::string p = tempPath(name);
        writeFile(p, bytes);
        files.push_back(p);
        return p;
    }
    void archive(const std::vector<archive::Item>& items) {
        std::string p = tempPath("items.bin");
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::string error;
        ASSERT_TRUE(archive::writeArchive(f, items, error)) << error;
        std::fclose(f);
        files.push_back(p);
        // Names starting with "+" load the items of the archive opened here.
        openArchive(String(p.c_str()));
    }
    std::vector<std::string> files;
};

Ref<AudioClip> newClip() { return adopt(new AudioClip()); }

}  // namespace

TEST_F(AudioClipTest, EachKindLoadsFromAFileOrAnArchiveItemAndPlays) {
    // One file of each format goes into the archive as well as into a temporary file, so each kind
    // is loaded both ways.
    Bytes wav = loudWav(), ogg = fixtures::ogg(1, 22050, fixtures::sine(30000, 1, 22050, 440, 0.6));
    Bytes mp = fixtures::mpegLayer1(60), s3m = fixtures::s3m(), mod = fixtures::mod(), xm = fixtures::xm();
    archive({{"sWav", wav}, {"sOgg", ogg}, {"sMpeg", mp}, {"musicmenu", s3m}, {"music1", mod},
             {"music2", xm}});
    struct Case {
        std::string name;
        int kind;
        int wantKind;
        // 0 for modules, which have no single sample rate.
        int wantFrequency;
    } cases[] = {
        {file("a.wav", wav), AudioClip::kSample, AudioClip::kSample, 22050},
        {file("b.ogg", ogg), AudioClip::kStream, AudioClip::kStream, 22050},
        {file("c.mp1", mp), AudioClip::kSample, AudioClip::kSample, 32000},
        {file("d.s3m", s3m), AudioClip::kModule, AudioClip::kModule, 0},
        {file("e", s3m), AudioClip::kStream, AudioClip::kModule, 0},  // module data decides
        {"+sWav", AudioClip::kSample, AudioClip::kSample, 22050},
        {"+sOgg", AudioClip::kStream, AudioClip::kStream, 22050},
        {"+sOgg", AudioClip::kSample, AudioClip::kSample, 22050},
        {"+sMpeg", AudioClip::kStream, AudioClip::kStream, 32000},
        {"+musicmenu", AudioClip::kStream, AudioClip::kModule, 0},
        {"+music1", AudioClip::kModule, AudioClip::kModule, 0},
        {"+music2", AudioClip::kSample, AudioClip::kModule, 0},
        {file("f.xm", xm), AudioClip::kModule, AudioClip::kModule, 0},
    };
    for (const Case& c : cases) {
        Ref<AudioClip> clip = newClip();
        // The kind requested may differ from the kind obtained: module data always loads as a
        // module, while Ogg and MPEG data follow the request.
        ASSERT_TRUE(clip->load(String(c.name.c_str()), c.kind)) << c.name;
        EXPECT_EQ(clip->getKind(), c.wantKind) << c.name;
        EXPECT_EQ(clip->getDefaultFrequency(), c.wantFrequency) << c.name;
        EXPECT_FALSE(clip->hasLoadFailed());
        clip->play();
        EXPECT_TRUE(clip->isPlaying()) << c.name;
        EXPECT_GT(peak(pull(3000)), 500) << c.name;
        clip->stop();
        EXPECT_FALSE(clip->isPlaying()) << c.name;
        // Stop must silence the channel within the next 100 frames.
        EXPECT_EQ(peak(pull(100)), 0) << c.name;
    }
}

TEST_F(AudioClipTest, AFailedLoadIsNotRetriedByPlayOrLoopButLoadRetries) {
    std::string path = tempPath("late.wav");
    files.push_back(path);
    Ref<AudioClip> clip = newClip();
    EXPECT_FALSE(clip->load(String(path.c_str()), AudioClip::kSample));
    EXPECT_TRUE(clip->hasLoadFailed());
    // Writing the file only now shows that play and loop keep the failure instead of trying the
    // path again.
    writeFile(path, loudWav());  // the file appears: play must not look again
    clip->play();
    clip->loop();
    EXPECT_FALSE(clip->isLoaded());
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(peak(pull(500)), 0);
    // An explicit load does try again, and it clears the failure.
    EXPECT_TRUE(clip->load(String(path.c_str()), AudioClip::kSample));
    EXPECT_FALSE(clip->hasLoadFailed());
    clip->play();
    EXPECT_GT(peak(pull(500)), 500);

    Ref<AudioClip> item = newClip();
    EXPECT_FALSE(item->load("+noSuchItem", AudioClip::kSample));
    EXPECT_TRUE(item->hasLoadFailed());
    Ref<AudioClip> junk = newClip();
    Bytes text(300, 'x');
    // Non-audio bytes, a negative size, null data and an unknown kind (7) are each refused.
    EXPECT_FALSE(junk->loadFromMemory(AudioClip::kStream, int(text.size()), text.data()));
    EXPECT_FALSE(junk->loadFromMemory(AudioClip::kSample, -5, text.data()));
    EXPECT_FALSE(junk->loadFromMemory(AudioClip::kSample, 10, nullptr));
    EXPECT_FALSE(junk->loadFromMemory(7, int(text.size()), text.data()));
    EXPECT_FALSE(junk->isLoaded());
}

TEST_F(AudioClipTest, PlayLoadsLazilyByNameAfterUnloadOrALateEngineStart) {
    std::string path = file("lazy.wav", loudWav());
    Ref<AudioClip> clip = newClip();
    ASSERT_TRUE(clip->load(String(path.c_str()), AudioClip::kSample));
    // Unloading keeps the name, so the next play reloads from it.
    clip->unload();
    EXPECT_FALSE(clip->isLoaded());
    clip->play();
    EXPECT_TRUE(clip->isLoaded());
    EXPECT_GT(peak(pull(500)), 500);

    stopSoundEngine();
    Ref<AudioClip> early = newClip();
    // Without an engine the load returns false but counts as untried, so a later play or loop can
    // load.
    EXPECT_FALSE(early->load(String(path.c_str()), AudioClip::kStream));
    EXPECT_FALSE(early->hasLoadFailed()) << "nothing was tried without an engine";
    early->play();
    EXPECT_FALSE(early->isPlaying());
    ASSERT_TRUE(startSoundEngine(nullptr, -1, false));
    // Once the engine has started, loop performs the deferred load with the kind remembered from
    // the earlier call.
    early->loop();
    EXPECT_TRUE(early->isPlaying());
    EXPECT_EQ(early->getKind(), AudioClip::kStream) << "the kind asked for before the start";
    EXPECT_GT(peak(pull(500)), 500);
}

TEST_F(AudioClipTest, DoublePitchPlaysA22050HzSampleAt44100Hz) {
    Ref<AudioClip> clip = newClip();
    Bytes wav = rampWav(400);
    ASSERT_TRUE(clip->loadFromMemory(AudioClip::kSample, int(wav.size()), wav.data()));
    EXPECT_EQ(clip->getDefaultFrequency(), 22050);
    clip->setPitch(2.0f);
    clip->play();
    // With doubled pitch the 22050 Hz sample plays at 44100 Hz. The left channel then reads every
    // second source frame: 0, 2, 4 and so on.
    EXPECT_EQ(soundEngine().channelFrequency(clip->getChannel()), 44100);
    auto l = left(pull(100));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(l[size_t(i)], 2 * i) << i;
    // A pitch change on the playing channel takes effect at once.
    clip->setPitch(0.5f);
    EXPECT_EQ(soundEngine().channelFrequency(clip->getChannel()), 11025);
    l = left(pull(2));
    EXPECT_EQ(l[0], 200);
    EXPECT_EQ(l[1], 200);  // 200.5 truncates to 200 in 16-bit
}

TEST_F(AudioClipTest, LoopOnAPausedLoopingClipResumesWithoutRestarting) {
    // Loop, pause and resume must behave the same for samples and streams.
    for (int kind : {AudioClip::kSample, AudioClip::kStream}) {
        Ref<AudioClip> clip = newClip();
        Bytes wav = rampWav(1000);
        ASSERT_TRUE(clip->loadFromMemory(kind, int(wav.size()), wav.data()));
        clip->loop();
        auto l = left(pull(1500));
        EXPECT_EQ(l[999], 999);
        // Frame 1000 wraps to the ramp's start, and frame 1499 reads 499.
        EXPECT_EQ(l[1000], 0) << "kind " << kind << " loops";
        EXPECT_EQ(l[1499], 499);
        clip->pause();
        EXPECT_EQ(peak(pull(300)), 0);
        int channel = clip->getChannel();
        // loop on a paused clip resumes at frame 500 on the same channel instead of starting over.
        clip->loop();
        EXPECT_EQ(clip->getChannel(), channel);
        l = left(pull(3));
        EXPECT_EQ(l, (std::vector<int16_t>{500, 501, 502})) << "kind " << kind;
        clip->stop();
    }
}

TEST_F(AudioClipTest, LoopAfterAnEndedPlayStartsLooping) {
    Ref<AudioClip> clip = newClip();
    Bytes wav = rampWav(100);
    ASSERT_TRUE(clip->loadFromMemory(AudioClip::kSample, int(wav.size()), wav.data()));
    clip->play();
    // 300 frames outlast the 100-frame sample, so the play has ended.
    pull(300);
    EXPECT_FALSE(clip->isPlaying());
    clip->loop();
    EXPECT_TRUE(clip->isPlaying());
    auto l = left(pull(250));
    EXPECT_EQ(l[0], 0);
    // Frame 249 reads 49 because 249 mod 100 is 49: looping restarted from frame 0.
    EXPECT_EQ(l[249], 49);
}

TEST_F(AudioClipTest, VolumeIsKeptAndUnsetVolumeLeavesTheDefault) {
    Ref<AudioClip> clip = newClip();
    std::vector<int16_t> level(5000, 20000);
    Bytes wav = fixtures::wav16(1, 22050, level);
    ASSERT_TRUE(clip->loadFromMemory(AudioClip::kSample, int(wav.size()), wav.data()));
    // -1 means no volume has been set, and the channel then plays at 255.
    EXPECT_EQ(clip->getVolume(), -1);
    clip->play();
    EXPECT_EQ(soundEngine().channelVolume(clip->getChannel()), 255);
    EXPECT_EQ(pull(1)[0], 20000);
    clip->setVolume(51);
    // 20000 * 51 / 255 = 4000. The new volume reaches the playing channel at once.
    EXPECT_EQ(pull(1)[0], 4000);
    clip->play();
    // A later play keeps the stored volume.
    EXPECT_EQ(soundEngine().channelVolume(clip->getChannel()), 51);
    clip->setVolume(999);
    // Values above 255 are clamped to 255.
    EXPECT_EQ(clip->getVolume(), 255);
    // The effects volume scales samples.
    setEffectsVolume(0);
    EXPECT_EQ(pull(1)[0], 0);
    setEffectsVolume(255);
}

TEST_F(AudioClipTest, ModuleClipPausesResumesAndKeepsPlayingWhenLoopedAgain) {
    Ref<AudioClip> music = newClip();
    Bytes s3m = fixtures::s3m();
    ASSERT_TRUE(music->loadFromMemory(AudioClip::kModule, int(s3m.size()), s3m.data()));
    // Music volume is set on the clip itself; the effects volume changes further down must not
    // affect it.
    music->setVolume(128);
    music->loop();
    EXPECT_TRUE(music->isPlaying());
    auto first = pull(5000);
    EXPECT_GT(peak(first), 500);
    music->pause();
    EXPECT_EQ(peak(pull(1000)), 0);
    music->loop();  // resumes
    EXPECT_GT(peak(pull(1000)), 500);
    // Effects volume leaves music alone.
    setEffectsVolume(0);
    EXPECT_GT(peak(pull(1000)), 500);
    setEffectsVolume(255);
    music->setVolume(0);
    // The clip's own volume of 0 does silence the module.
    EXPECT_EQ(peak(pull(1000)), 0);
    music->stop();
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioClipTest, StreamFromMemoryKeepsItsOwnCopy) {
    Ref<AudioClip> clip = newClip();
    Bytes ogg = fixtures::ogg(1, 22050, fixtures::sine(40000, 1, 22050, 440, 0.6));
    {
        Bytes copy = ogg;
        ASSERT_TRUE(clip->loadFromMemory(AudioClip::kStream, int(copy.size()), copy.data()));
        // Zeroing the caller's buffer after the load shows that the stream decodes from a copy of
        // its own.
        std::fill(copy.begin(), copy.end(), 0);
    }
    clip->play();
    // 41000 frames cover the 40000-frame sine, so the stream ends within the pull.
    EXPECT_GT(peak(pull(41000)), 10000);
    EXPECT_FALSE(clip->isPlaying()) << "a played stream ends";
    // Loading another sound into the clip frees the first.
    Bytes wav = loudWav();
    ASSERT_TRUE(clip->loadFromMemory(AudioClip::kSample, int(wav.size()), wav.data()));
    EXPECT_EQ(clip->getKind(), AudioClip::kSample);
}

TEST_F(AudioClipTest, AfterTheEngineStopsClipsDoNothing) {
    // A second start succeeds while the engine runs, whatever arguments it is given.
    EXPECT_TRUE(startSoundEngine(nullptr, 100, true)) << "already started";
    Ref<AudioClip> clip = newClip();
    Bytes wav = loudWav();
    ASSERT_TRUE(clip->loadFromMemory(AudioClip::kSample, int(wav.size()), wav.data()));
    clip->loop();
    stopSoundEngine();
    EXPECT_FALSE(isSoundEngineStarted());
    // Once the engine has stopped, play, pause, volume and pitch do nothing.
    clip->play();
    clip->pause();
    clip->setVolume(3);
    clip->setPitch(1.5f);
    EXPECT_FALSE(clip->isPlaying());
    clip->unload();
    EXPECT_FALSE(clip->isLoaded());
    setEffectsVolume(10);
    ASSERT_TRUE(startSoundEngine(nullptr, -1, false));
    // A clip loaded from memory has no name to reload from.
    clip->play();  // reloads by name only: this one had none
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(AudioClipTest, TheLoaderMakesClipsThroughTheHooks) {
    Bytes wav = loudWav();
    archive({{"sPick", wav}});
    registerAudioClipHooks();
    ClipHooks* hooks = getClipHooks();
    ASSERT_NE(hooks, nullptr);
    // The hooks create the clip and load it from the archive item.
    Object* made = hooks->createClip("+sPick", ClipHooks::kSample);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->instanceOf("audioclip"));
    auto* clip = static_cast<AudioClip*>(made);
    EXPECT_TRUE(clip->isLoaded());
    Object* missing = hooks->createClip("+nothing", ClipHooks::kStream);
    ASSERT_NE(missing, nullptr);
    // A missing item still gives an object, and that object reports the failed load.
    EXPECT_TRUE(static_cast<AudioClip*>(missing)->hasLoadFailed());
    made->release();
    missing->release();
    // The global hooks are reset so that later tests see none.
    setClipHooks(nullptr);
}

// Has no expectations: it passes when concurrent calls from three players against a mixer thread
// neither crash nor hang.
TEST_F(AudioClipTest, ClipsFromSeveralThreads) {
    Bytes wav = loudWav(2000), s3m = fixtures::s3m();
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::vector<int16_t> buf(2 * 256);
        while (!done.load()) output->pull(buf.data(), 256);
    });
    std::vector<std::thread> players;
    for (int t = 0; t < 3; ++t)
        players.emplace_back([&, t] {
            Ref<AudioClip> clip = newClip();
            if (t == 2)
                clip->loadFromMemory(AudioClip::kModule, int(s3m.size()), s3m.data());
            else
                clip->loadFromMemory(t, int(wav.size()), wav.data());
            for (int i = 0; i < 200; ++i) {
                if (i % 2) clip->play(); else clip->loop();
                clip->setVolume(i);
                clip->setPitch(1.0f + float(i % 3) / 4);
                if (i % 5 == 0) clip->pause();
                if (i % 7 == 0) clip->stop();
                clip->isPlaying();
            }
        });
    for (auto& p : players) p.join();
    done = true;
    mixer.join();
}

TEST_F(AudioClipTest, ASilentEngineTakesTheDeviceWhenItOpensWithEveryClipPlaying) {
    stopSoundEngine();
    // A silent engine accepts clips and mixes without a device.
    ASSERT_TRUE(startSilentSoundEngine(-1));
    EXPECT_TRUE(isSoundSilent());
    EXPECT_TRUE(isSoundEngineStarted());
    // Clips load and play while nobody hears them.
    Ref<AudioClip> clip = newClip();
    Bytes wav = loudWav(22050 * 4);
    ASSERT_TRUE(clip->loadFromMemory(AudioClip::kSample, int(wav.size()), wav.data()));
    clip->loop();
    EXPECT_TRUE(clip->isPlaying());
    // A device still cannot open: the engine stays silent and the clip plays on.
    setSoundOutputFactory([]() -> std::unique_ptr<sound::AudioOutput> { return nullptr; });
    EXPECT_FALSE(startSoundEngine(nullptr, -1, false));
    EXPECT_TRUE(isSoundSilent());
    EXPECT_TRUE(clip->isPlaying());
    // It opens: the engine moves there, the same clip is heard.
    setSoundOutputFactory(nullOutput);
    // Once the device opens, the engine moves onto it and the clip that was already looping is
    // heard.
    ASSERT_TRUE(startSoundEngine(nullptr, -1, false));
    EXPECT_FALSE(isSoundSilent());
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_GT(peak(pull(2000)), 500);
    EXPECT_TRUE(startSoundEngine(nullptr, -1, false)) << "already on the device";
}
