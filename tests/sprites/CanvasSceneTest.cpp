// The shared scene drawn by the shell's canvas (GameCanvas): its tick collects the sprites'
// stale areas, its flush repaints them into the back buffer (renderDirty) and copies exactly
// the changed region to the window.  The window is a frame buffer in memory.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "gfx/FrameTarget.h"
#include "gfx/GraphicsW.h"
#include "shell/GameCanvas.h"

using namespace spritetest;

namespace {

class MemoryCanvas : public GameCanvas {
public:
    MemoryCanvas() : window(adopt(new MemoryFrameTarget(800, 600))) {}
    Graphics* getGraphics() override { return new GraphicsW(window.get()); }
    Ref<MemoryFrameTarget> window;
};

// The frame driver over the canvas: runFrame is the render thread's tick and flush.
struct CanvasDriver {
    CanvasDriver() : canvas(adopt(new MemoryCanvas())) {
        canvas->setThreadsEnabled(false);
        canvas->setSize(800, 600);
        Ref<Graphics> g = adopt(canvas->getGraphics());
        canvas->update(g.get());  // window graphics and back buffer
        g->dispose();
        canvas->start();
    }
    ~CanvasDriver() {
        canvas->stop(0);
        canvas->destroy();
    }
    void add(Sprite* s) { canvas->addBaseSprite(s); }
    void frameStep() { canvas->runFrame(); }
    bool tick() {
        canvas->tick();
        return canvas->getNeedsFlush();
    }
    void render() { canvas->flush(); }
    // The back buffer, which must agree with the window wherever the window was updated.
    uint32_t at(int x, int y) const { return canvas->getBackBuffer()->pixels()[y * 800 + x]; }
    uint32_t shown(int x, int y) const { return canvas->window->pixels()[y * 800 + x] | 0xFF000000u; }
    void poke(int x, int y, uint32_t v) { canvas->getBackBuffer()->pixels()[y * 800 + x] = v; }
    Rectangle dirtyRect() { return canvas->getDirtyRect(); }
    Ref<MemoryCanvas> canvas;
};

}  // namespace

TEST(CanvasScene, FirstFramesDrawEverySprite) {
    SceneSprites scene;
    CanvasDriver d;
    ASSERT_NE(d.canvas->getBackBuffer(), nullptr);
    checkFirstFrames(scene, d);
    // The window shows what the back buffer holds.
    const int probes[][2] = {{10, 10}, {200, 300}, {225, 395}, {325, 395}, {220, 171}, {544, 175}, {100, 500}};
    for (const auto& p : probes) EXPECT_EQ(d.shown(p[0], p[1]), d.at(p[0], p[1])) << p[0] << "," << p[1];
}

TEST(CanvasScene, LaterFramesRepaintOnlyWhatChanged) {
    SceneSprites scene;
    CanvasDriver d;
    checkLaterFrames(scene, d);
    // Only the changed areas reached the window: the poked pixels never did.
    EXPECT_EQ(d.shown(10, 10), kBackground);
    EXPECT_EQ(d.shown(225, 395), kBackground);
}
