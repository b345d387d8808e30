// The SDL2 output: a missing driver fails cleanly, the dummy driver runs silently, and the disk
// driver receives what the mixer makes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "sound/SdlAudioOutput.h"
#include "sound/SoundEngine.h"
#include "tests/sound/SoundFixtures.h"

using namespace sound;

namespace {

fixtures::Bytes tone() {
    std::vector<int16_t> v(4410);
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t((i / 20) % 2 ? 9000 : -9000);
    return fixtures::wav16(1, 22050, v);
}

}  // namespace

TEST(SdlAudioOutput, NoSuchDriverFailsCleanly) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundEngine e;
    EXPECT_FALSE(e.init(std::make_unique<SdlAudioOutput>(), 22050, 32));
    EXPECT_FALSE(e.isOpen());
    auto wav = tone();
    EXPECT_EQ(e.loadSample(wav.data(), wav.size()), 0u);
    // And a second try fails the same way.
    EXPECT_FALSE(e.init(std::make_unique<SdlAudioOutput>(), 22050, 32));
}

TEST(SdlAudioOutput, DummyDriverRunsSilentlyOrFailsCleanly) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundEngine e;
    bool ok = e.init(std::make_unique<SdlAudioOutput>(), 22050, 32);
    EXPECT_EQ(ok, e.isOpen());
    if (ok) {
        auto wav = tone();
        SoundId id = e.loadSample(wav.data(), wav.size());
        EXPECT_NE(id, 0u);
        e.setSampleLoop(id, true);
        EXPECT_GE(e.playSample(id), 0);
        auto ogg = fixtures::ogg(1, 22050, fixtures::sine(30000, 1, 22050, 440, 0.5));
        SoundId st = e.openStream(ogg.data(), ogg.size());
        EXPECT_GE(e.playStream(st), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    e.close();
    EXPECT_FALSE(e.isOpen());
}

TEST(SdlAudioOutput, DiskDriverGetsTheMix) {
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/tesselar-sdl-disk-" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    SoundEngine e;
    e.setBufferLength(20);
    if (!e.init(std::make_unique<SdlAudioOutput>(), 22050, 32)) GTEST_SKIP() << "no disk driver";
    auto wav = tone();
    SoundId id = e.loadSample(wav.data(), wav.size());
    e.setSampleLoop(id, true);
    ASSERT_GE(e.playSample(id), 0);
    // Wait (without a time assertion: the limit only guards against hanging) for sound to land.
    // The driver writes faster than real time, so only what is new is read each time, and the
    // look ends after a minute of audio: a slow (instrumented) reader never falls behind for ever.
    bool heard = false;
    std::ifstream f(path, std::ios::binary);
    std::vector<char> chunk(1 << 16);
    size_t seen = 0;
    const size_t enough = size_t(22050) * 2 * 2 * 60;
    for (int tries = 0; tries < 600 && !heard && seen < enough; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        f.clear();
        while (!heard && seen < enough) {
            f.read(chunk.data(), std::streamsize(chunk.size() & ~size_t(1)));
            const size_t got = size_t(f.gcount()) & ~size_t(1);
            if (got == 0) break;
            for (size_t i = 0; i < got && !heard; i += 2) {
                const int16_t s = int16_t(uint8_t(chunk[i]) | (uint8_t(chunk[i + 1]) << 8));
                if (std::abs(int(s)) > 4000) heard = true;
            }
            seen += got;
            if (size_t(f.gcount()) != got) f.seekg(std::streamoff(seen));  // an odd byte: read it again
        }
    }
    e.close();
    std::remove(path.c_str());
    EXPECT_TRUE(heard);
}
