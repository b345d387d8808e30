// A small scene drawn into an 800 x 600 back buffer the way the canvas draws its frames:
// every sprite ticks its stale area into one region, then the sprites meeting the region are
// painted through a graphics clipped to it (the test's own frame driver; CanvasSceneTest runs
// the same scene through the shell's canvas).  Pixels are checked at a few known places.
#include <gtest/gtest.h>

#include "SceneFixture.h"

using namespace spritetest;

namespace {

// The frame driver over the test stage.
struct StageDriver {
    Stage stage{800, 600, 0xFF000000};
    int painted = 0;
    void add(Sprite* s) { stage.add(s); }
    void frameStep() { stage.frameStep(); }
    bool tick() { return stage.tick(); }
    void render() { painted = stage.render(); }
    uint32_t at(int x, int y) const { return stage.at(x, y); }
    void poke(int x, int y, uint32_t v) { stage.buffer->pixels()[y * 800 + x] = v; }
    Rectangle dirtyRect() const { return stage.dirty; }
};

}  // namespace

TEST(Scene, FirstFramesDrawEverySprite) {
    SceneSprites scene;
    StageDriver d;
    checkFirstFrames(scene, d);
}

TEST(Scene, LaterFramesRepaintOnlyWhatChanged) {
    SceneSprites scene;
    StageDriver d;
    checkLaterFrames(scene, d);
}

TEST(Scene, OnlySpritesMeetingTheStaleAreaArePainted) {
    SceneSprites scene;
    StageDriver d;
    scene.addTo(d);
    for (int i = 0; i < 8; ++i) d.frameStep();
    EXPECT_FALSE(d.tick());
    d.render();
    EXPECT_EQ(d.painted, 0);
    scene.ok->setState(2);
    d.tick();
    d.render();
    EXPECT_EQ(d.painted, 2);  // the background and the dialog; the fader lies elsewhere
}
