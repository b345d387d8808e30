// One frame of a busy game screen through the canvas's frame steps: every sprite ticks its
// stale area into one region (tick), then every sprite meeting the region is painted into an
// 800 x 600 back buffer through a graphics clipped to the dirty rectangle and the region
// (renderDirty).  The scene has about 300 sprites; a third of them (the stones) glide all the
// time.  At the end a table gives the frames' share of the 40 ms frame budget, the
// dirty-rectangle gain (one small moving sprite against a full repaint) and each frame against
// a memcpy of the whole back buffer in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/CpuTimeReporter.h"
#include "core/Ref.h"
#include "core/Region.h"
#include "gfx/Blend.h"
#include "gfx/GraphicsI.h"
#include "gfx/Image.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/RectSprite.h"

namespace {

constexpr int W = 800, H = 600;

// A picture with per-pixel alpha: a soft-edged disc, the look of a stone.
Ref<Image> disc(int size, uint32_t colour) {
    Ref<Image> img = adopt(new Image(size, size, false, false));
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            const double a = d < r - 2 ? 1.0 : d < r ? (r - d) / 2 : 0.0;
            img->pixels()[y * size + x] = uint32_t(a * 255) << 24 | (colour & 0xFFFFFF);
        }
    img->setTransparent(true);
    return img;
}

Ref<Image> opaque(int w, int h, std::mt19937& rng) {
    Ref<Image> img = adopt(new Image(w, h, false, false));
    for (int i = 0; i < w * h; ++i) img->pixels()[i] = 0xFF000000u | (rng() & 0xFFFFFF);
    return img;
}

// The canvas's drawing list, dirty rectangle and region, and its two frame steps.
class Frame {
public:
    Frame() : backBuffer(adopt(new Image(W, H, true, true))) { invalidateAll(); }

    void add(Sprite* s) { list.push_back(Ref<Sprite>(s)); }
    void invalidateAll() {
        dirtyRect.setBounds(0, 0, W, H);
        dirtyRegion.clear();
        dirtyRegion.addRect(0, 0, W, H);
    }
    // True when something changed (the canvas then flushes).
    bool tick() {
        bool changed = false;
        for (auto& s : list) {
            scratch.setBounds(0, 0, 0, 0);
            if (s->tick(frameCounter, scratch, &dirtyRegion)) {
                changed = true;
                if (dirtyRect.width == 0) dirtyRect.set(scratch);
                else dirtyRect.add(scratch);
            }
        }
        ++frameCounter;
        return changed;
    }
    // The flush: renderDirty only when something changed.
    int frameStep() {
        if (!tick()) return 0;
        regionRects = regionSize();
        return renderDirty();
    }
    int regionSize() const {
        std::vector<Rectangle> rects;
        dirtyRegion.getRects(rects);
        return int(rects.size());
    }
    // Returns how many sprites were painted.
    int renderDirty() {
        if (!backGraphics) backGraphics = adopt(backBuffer->getGraphics());
        Ref<Graphics> g = adopt(backGraphics->create());
        if (dirtyRect.width > 0) {
            g->clipRect(dirtyRect.x, dirtyRect.y, dirtyRect.width, dirtyRect.height);
            g->setClip(&dirtyRegion);
        }
        int painted = 0;
        for (auto& s : list)
            if (dirtyRegion.intersects(s->getBounds())) {
                s->paint(g.get());
                ++painted;
            }
        g->dispose();
        dirtyRect.setBounds(0, 0, 0, 0);
        dirtyRegion.clear();
        return painted;
    }

    std::vector<Ref<Sprite>> list;
    Ref<Image> backBuffer;
    Ref<GraphicsI> backGraphics;
    Rectangle dirtyRect, scratch;
    Region dirtyRegion;
    int frameCounter = 0;
    int regionRects = 0;
};

// The busy screen: a background, the board's 150 empty slots, the interface bar with 15
// icons, 100 stones, a dimming layer, a dialog with 30 buttons and a score: 300 sprites.
struct Scene {
    explicit Scene(int moving) : rng(7) {
        Ref<Image> bgImage = opaque(W, H, rng);
        Ref<Sprite> bg = adopt(new Sprite());
        bg->setImage(bgImage.get());
        frame.add(bg.get());

        Ref<Image> slot = disc(40, 0x404040);
        for (int i = 0; i < 150; ++i) {
            Ref<Sprite> s = adopt(new Sprite());
            s->setImage(slot.get());
            s->moveTo(20 + (i % 15) * 42, 20 + (i / 15) * 42);
            frame.add(s.get());
        }
        Ref<Image> interfaceBar = opaque(W, 80, rng);
        Ref<Sprite> bar = adopt(new Sprite());
        bar->setImage(interfaceBar.get());
        bar->moveTo(0, H - 80);
        frame.add(bar.get());

        // Icons along the interface bar.
        Ref<Image> icon = disc(32, 0x80C0FF);
        for (int i = 0; i < 15; ++i) {
            Ref<Sprite> s = adopt(new Sprite());
            s->setImage(icon.get());
            s->moveTo(10 + i * 40, H - 60);
            frame.add(s.get());
        }

        Ref<Image> stoneSheet = disc(40, 0xC08040);
        for (int i = 0; i < 100; ++i) {
            Ref<AnimateSprite> st = adopt(new AnimateSprite());
            st->setFrames(stoneSheet.get(), 1, 1);
            st->moveTo(int(rng() % (W - 40)), int(rng() % (H - 40)));
            stones.push_back(st);
            frame.add(st.get());
        }

        Ref<RectSprite> dim = adopt(new RectSprite());
        dim->setRect(560, 40, 220, 300);
        dim->setColor(0x80000000);
        frame.add(dim.get());

        dialog = adopt(new DialogSprite());
        {
            ImageArray none;
            IntArray p(6);
            int v[6] = {580, 60, 180, 260, 0, 1};
            for (int i = 0; i < 6; ++i) p[i] = v[i];
            dialog->configure(none, p);
        }
        Ref<Image> buttonSheet = opaque(3 * 50, 20, rng);
        for (int i = 0; i < 30; ++i) {
            Ref<ButtonSprite> b = adopt(new ButtonSprite());
            b->setFrames(buttonSheet.get(), 3, 1);
            b->setStateFrames(1, 0, 2, -1, -1);
            b->moveTo(10 + (i % 3) * 55, 10 + (i / 3) * 24);
            b->setState(1);
            dialog->appendChild(b.get());
        }
        frame.add(dialog.get());

        Ref<Image> digits = opaque(15 * 12, 16, rng);
        score = adopt(new NumberSprite());
        score->setImage(digits.get());
        score->moveTo(700, H - 50);
        score->setAlign(2);
        frame.add(score.get());

        // Settle: the first frame paints everything.
        frame.tick();
        frame.renderDirty();
        this->moving = moving;
        small = disc(24, 0xFFFFFF);
        if (moving == 1) {
            // One small sprite on top, moving.
            mover = adopt(new AnimateSprite());
            mover->setFrames(small.get(), 1, 1);
            mover->moveTo(100, 100);
            frame.add(mover.get());
            frame.tick();
            frame.renderDirty();
        }
    }

    // Keeps the movers gliding: a new target whenever one arrives.
    void steer() {
        if (moving == 1) {
            if (mover->getGlideSteps() <= 0) mover->glideTo(int(rng() % (W - 24)), int(rng() % (H - 24)), 30);
            return;
        }
        for (int i = 0; i < moving && i < int(stones.size()); ++i) {
            AnimateSprite* s = stones[size_t(i)].get();
            if (s->getGlideSteps() <= 0) s->glideTo(int(rng() % (W - 40)), int(rng() % (H - 40)), 25);
        }
        score->setValue(int(rng() % 1000000));
    }

    std::mt19937 rng;
    Frame frame;
    std::vector<Ref<AnimateSprite>> stones;
    Ref<DialogSprite> dialog;
    Ref<NumberSprite> score;
    Ref<AnimateSprite> mover;
    Ref<Image> small;
    int moving = 0;
};

void BM_busy_frame(benchmark::State& state) {
    Scene scene(100);  // a third of the ~300 sprites glide
    int painted = 0;
    for (auto _ : state) {
        scene.steer();
        painted = scene.frame.frameStep();
    }
    state.counters["painted"] = painted;
    state.counters["sprites"] = double(scene.frame.list.size()) + scene.dialog->childCount();
    state.counters["rects"] = scene.frame.regionRects;
}
BENCHMARK(BM_busy_frame)->Unit(benchmark::kMillisecond);

void BM_full_repaint(benchmark::State& state) {
    Scene scene(100);
    int painted = 0;
    for (auto _ : state) {
        scene.steer();
        scene.frame.tick();
        scene.frame.invalidateAll();  // as after a window paint request: everything again
        painted = scene.frame.renderDirty();
    }
    state.counters["painted"] = painted;
}
BENCHMARK(BM_full_repaint)->Unit(benchmark::kMillisecond);

void BM_one_small_sprite(benchmark::State& state) {
    Scene scene(1);
    int painted = 0;
    for (auto _ : state) {
        scene.steer();
        painted = scene.frame.frameStep();
    }
    state.counters["painted"] = painted;
    state.counters["rects"] = scene.frame.regionRects;
}
BENCHMARK(BM_one_small_sprite)->Unit(benchmark::kMillisecond);

void BM_idle_frame(benchmark::State& state) {
    Scene scene(0);
    for (auto _ : state) benchmark::DoNotOptimize(scene.frame.frameStep());
}
BENCHMARK(BM_idle_frame)->Unit(benchmark::kMillisecond);

void BM_ref_memcpy_frame(benchmark::State& state) {
    std::vector<uint32_t> a(size_t(W) * H, 0x12345678u), b(size_t(W) * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ref_memcpy_frame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) {
        auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? -1.0 : it->second;
    };
    const double busy = t("BM_busy_frame"), full = t("BM_full_repaint"), one = t("BM_one_small_sprite"),
                 idle = t("BM_idle_frame"), copy = t("BM_ref_memcpy_frame");
    std::printf("\nblender inner loops: %s\n", blend::activeIsa() == blend::Isa::Avx2 ? "AVX2" : "SSE2");
    if (busy > 0) std::printf("busy frame (100 of ~300 sprites moving) : %5.1f %% of the 40 ms budget\n", busy / 0.040 * 100);
    if (full > 0) std::printf("full repaint of the same screen          : %5.1f %% of the 40 ms budget\n", full / 0.040 * 100);
    if (one > 0 && full > 0) std::printf("one small sprite moving / full repaint   : %6.3f\n", one / full);
    if (one > 0 && busy > 0) std::printf("one small sprite moving / busy frame     : %6.3f\n", one / busy);
    if (idle > 0 && full > 0) std::printf("idle frame / full repaint               : %6.3f\n", idle / full);
    if (copy > 0) {
        if (busy > 0) std::printf("busy frame / memcpy of the back buffer   : %6.2f\n", busy / copy);
        if (full > 0) std::printf("full repaint / memcpy of the back buffer : %6.2f\n", full / copy);
    }
    benchmark::Shutdown();
    return 0;
}
