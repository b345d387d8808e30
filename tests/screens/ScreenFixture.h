#pragma once
// The game screens as the game builds them: the generated archive opened, real images, the
// sprite hooks, the sound engine on a null output, and each dialog created by its class name
// from a one-entry section text that names the dialog's sub-list in the archive.  Frames run
// through the sprite tests' stage (tick, then paint of the stale region), so bounds and stale
// areas behave as on the canvas.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "audio/AudioClip.h"
#include "core/Exception.h"
#include "core/Ref.h"
#include "gfx/ImageLoaderHooks.h"
#include "resources/DataLoader.h"
#include "resources/ResourceFile.h"
#include "resources/User.h"
#include "sound/NullAudioOutput.h"
#include "sprites/DialogSprite.h"
#include "sprites/SpriteHost.h"
#include "sprites/SpriteLoaderHooks.h"
#include "tests/sprites/SpriteTestUtil.h"

namespace screentest {

inline std::unique_ptr<sound::AudioOutput> nullOutput() { return std::make_unique<sound::NullAudioOutput>(); }

// Opened once for the whole program.
class ArchiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        registerImageLoaderHooks();
        installSpriteLoaderHooks();
        setSoundOutputFactory(nullOutput);
        ASSERT_TRUE(startSoundEngine(nullptr, -1, false));
        try {
            openArchive(String(TESSELAR_ARCHIVE_FILE));
        } catch (Exception* e) {
            ADD_FAILURE() << "cannot open " << TESSELAR_ARCHIVE_FILE << ": " << e->toString().c_str();
            e->release();
        }
    }
    void TearDown() override {
        closeArchives();
        stopSoundEngine();
        setSoundOutputFactory(nullptr);
    }
};

inline std::string tempDir() {
    const char* d = std::getenv("TMPDIR");
    return d ? d : "/tmp";
}

// Creates the dialog `cls` with the archive's sub-list `list`, as the "+datfile" entry does
// (800 x 600 at 0, 0, modal, hidden).
template <class T>
Ref<T> loadDialog(const char* cls, const char* list) {
    const std::string dir = tempDir();
    const std::string file = "screen-" + std::to_string(::getpid()) + ".dat";
    {
        std::ofstream out(dir + "/" + file);
        out << "<sprites>\n dialog " << cls << ":+" << list << " 0 0 800 600 1 0\n<end>\n";
    }
    Ref<DataLoader> loader = adopt(new DataLoader(String(dir.c_str()), nullptr, nullptr));
    EXPECT_TRUE(loader->load(String(file.c_str())));
    std::remove((dir + "/" + file).c_str());
    Object* o = loader->getSpriteNames() ? loader->getSpriteNames()->get("dialog") : nullptr;
    EXPECT_TRUE(o && o->instanceOf(cls)) << cls;
    return Ref<T>(o && o->instanceOf(cls) ? static_cast<T*>(o) : nullptr);
}

// A settings store of its own for each test, removed afterwards.
class Store {
public:
    Store() {
        key = "ScreensTest" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        user = adopt(new User());
        user->open(String(key.c_str()));
    }
    ~Store() {
        std::string path = user->getStorePath().c_str();
        user.reset();
        if (!path.empty()) std::remove(path.c_str());
    }
    // A second store on the same file: what a later run finds.
    Ref<User> reopened() const {
        Ref<User> u = adopt(new User());
        u->open(String(key.c_str()));
        return u;
    }
    void set(const std::string& name, int v) { user->writeInt(String(name.c_str()), v); }
    int storedInt(const std::string& name, int def) const { return reopened()->readInt(String(name.c_str()), def); }

    std::string key;
    Ref<User> user;
};

// The dialog alone on the screen.
class Screen {
public:
    explicit Screen(DialogSprite* d) : stage(800, 600, 0xFF000000) { stage.add(d); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) stage.frameStep();
    }
    spritetest::Stage stage;
};

// A click at screen (x, y): the dialog's answer.
inline int click(DialogSprite* d, int x, int y) {
    SpriteEvent e(SpriteEvent::MOUSE_DOWN, x, y);
    return d->hitButton(&e);
}

// A click on the middle of a child (dialog at 0, 0).
inline int clickOn(DialogSprite* d, Sprite* child) {
    Rectangle r = child->getBounds();
    return click(d, d->getX() + r.x + r.width / 2, d->getY() + r.y + r.height / 2);
}

}  // namespace screentest
