// Whole game frames (the canvas's tick and the repaint of what changed) on the generated
// archive, each reported as a share of the 40 ms frame budget:
//   - the idle main menu (goal: under 1 %),
//   - the heaviest Strategery level scrolling with a full queue (goal: under 10 %),
//   - a Traditional level in its completion sparkle (goal: under 10 %).
// Run with SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy; the settings go to a scratch folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Exception.h"
#include "core/Ref.h"
#include "game/SkeletonCanvas.h"
#include "resources/ResourceFile.h"
#include "resources/User.h"
#include "shell/HeadlessSession.h"
#include "shell/ProgramHooks.h"

namespace {

const double kBudgetMs = 40.0;

// The game loaded and started in a headless session, with its own settings folder.
struct Game {
    Game() {
        char dirTemplate[] = "/tmp/tesselar-bench-XXXXXX";
        dir = mkdtemp(dirTemplate);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        user = adopt(new User());
        user->open(String("Tesselar"));
        canvas = adopt(new SkeletonCanvas());
        session = new HeadlessSession(Ref<GameCanvas>(canvas.get()), 800, 600, false);
        canvas->init(String("."), user.get(), String("+datfile"), 0);
        canvas->getRandom().setSeed(7);
        canvas->loadResources();
        canvas->loadData();
        canvas->start();
        session->frames(2);
    }
    ~Game() {
        delete session;
        canvas.reset();
        user.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
    Ref<User> user;
    Ref<SkeletonCanvas> canvas;
    HeadlessSession* session = nullptr;
};

void openArchiveOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    installProgramLoaderHooks();
    try {
        openArchive(String(TESSELAR_ARCHIVE_FILE));
    } catch (Exception* e) {
        std::fprintf(stderr, "cannot open %s\n", TESSELAR_ARCHIVE_FILE);
        e->release();
    }
}

// Times `frame` per iteration and reports its share of the budget.
template <class Setup, class Frame>
void measure(benchmark::State& state, Setup setup, Frame frame) {
    double totalMs = 0;
    long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        frame();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++n;
    }
    state.counters["budget_pct"] = n ? 100.0 * (totalMs / n) / kBudgetMs : 0.0;
}

void BM_MainMenuIdle(benchmark::State& state) {
    openArchiveOnce();
    Game g;
    g.session->mouseMove(2, 598);
    measure(state, [] {}, [&] { g.session->frames(1); });
}
BENCHMARK(BM_MainMenuIdle)->Unit(benchmark::kMicrosecond);

// The Strategery level with the most board cells (on screen and still to come).
int heaviestStrategeryLevel(Game& g) {
    int best = 1;
    size_t most = 0;
    for (int level = 1; level < g.canvas->getLevelLimit(3); ++level) {
        g.canvas->beginLevel(level);
        const size_t cells = g.canvas->getBoard().slotSprites().size() + g.canvas->getBoard().pendingSlots().size();
        if (cells > most) {
            most = cells;
            best = level;
        }
    }
    return best;
}

void BM_StrategeryScrollingFullQueue(benchmark::State& state) {
    openArchiveOnce();
    Game g;
    g.canvas->setMode(3);
    const int level = heaviestStrategeryLevel(g);
    auto restart = [&] {
        g.canvas->setMode(3);
        g.canvas->beginLevel(level);
        g.session->frames(30);  // the queue glides in
    };
    restart();
    measure(
        state,
        [&] {
            if (g.canvas->getState() != kPlaying || g.canvas->getScrollTotal() < -600) restart();
            g.canvas->hurryScroll();  // scrolling every frame
        },
        [&] { g.session->frames(1); });
    state.SetLabel("level " + std::to_string(level) + ", " + std::to_string(g.canvas->getStoneQueue().size()) + " queued");
}
BENCHMARK(BM_StrategeryScrollingFullQueue)->Unit(benchmark::kMicrosecond);

void BM_TraditionalCompletionSparkle(benchmark::State& state) {
    openArchiveOnce();
    Game g;
    auto complete = [&] {
        g.canvas->setMode(0);
        g.canvas->beginLevel(1);
        // Wands fill the board, then the level is complete.
        for (int round = 0; round < 40 && !g.canvas->boardComplete(); ++round) {
            g.canvas->dealStone();
            g.canvas->turnQueueIntoWands(1);
            g.session->frames(1);
            StoneEntry* e = g.canvas->getStoneQueue().front().get();
            g.canvas->setHeldStone(e);
            for (const Ref<FishkaSprite>& s : g.canvas->getBoard().slotSprites()) {
                if (!s->isVisible()) continue;
                g.canvas->useWand(s->getX() + s->getWidth() / 2, s->getY() + s->getHeight() / 2);
                if (!g.canvas->getHeldStone()) break;
            }
            if (g.canvas->getHeldStone()) g.canvas->setHeldStone(nullptr);
        }
        g.canvas->setState(kLevelComplete);
        g.session->frames(1);
    };
    complete();
    measure(
        state, [&] { if (g.canvas->getState() != kLevelComplete) complete(); }, [&] { g.session->frames(1); });
    state.SetLabel(std::to_string(g.canvas->getPlacedStones().size()) + " stones laid");
}
BENCHMARK(BM_TraditionalCompletionSparkle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
