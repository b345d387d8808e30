// The robot's cover search against the plain one (the same choices and nodes, every node
// looking at every move afresh) on grid boards like the robot's: a deep search that tries every
// domino tiling before it answers no, and the robot's usual quick question about a board of
// mixed stones, each search built and solved as the robot does.  At the end a table gives each
// ratio: CPU time ours / CPU time plain (below 1 is faster).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/CpuTimeReporter.h"
#include "tests/tools/robot/ReferenceCover.h"
#include "tools/robot/Cover.h"

namespace {

struct Board {
    int cells = 0;
    std::vector<bool> required;
    std::vector<robot::Move> moves;
    std::vector<int> family;
    std::vector<int> limit;
    int64_t budget = 0;
};

// Every placement on a w x h grid of each shape (cell offsets), with its family.
Board grid(int w, int h, const std::vector<std::pair<std::vector<std::pair<int, int>>, int>>& shapes) {
    Board b;
    b.cells = w * h;
    b.required.assign(size_t(b.cells), true);
    for (const auto& [shape, fam] : shapes)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                robot::Move m;
                for (auto [dx, dy] : shape)
                    if (x + dx < w && y + dy < h) m.cells.push_back((y + dy) * w + x + dx);
                if (m.cells.size() != shape.size()) continue;
                b.moves.push_back(m);
                b.family.push_back(fam);
            }
    return b;
}

// 6 x 6 cells, dominoes one short: no cover, found only after every tiling.
const Board& tilings() {
    static const Board b = [] {
        Board t = grid(6, 6, {{{{0, 0}, {1, 0}}, 0}, {{{0, 0}, {0, 1}}, 0}});
        t.limit = {17};
        t.budget = 1 << 30;
        return t;
    }();
    return b;
}

// 8 x 8 cells, two cells already taken, stones of one to four cells with a few of some on hand,
// within the robot's usual budget.
const Board& mixed() {
    static const Board b = [] {
        Board t = grid(8, 8,
                       {{{{0, 0}, {1, 0}}, 0},
                        {{{0, 0}, {0, 1}}, 0},
                        {{{0, 0}, {1, 0}, {0, 1}}, 1},
                        {{{1, 0}, {0, 1}, {1, 1}}, 1},
                        {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}, 2},
                        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, -1},
                        {{{0, 0}, {0, 1}, {0, 2}}, 3}});
        t.required[9] = t.required[42] = false;
        t.limit = {6, 4, 3, -1};
        t.budget = 4000;
        return t;
    }();
    return b;
}

template <class Search>
void run(benchmark::State& state, const Board& b) {
    int64_t nodes = 0;
    for (auto _ : state) {
        Search s(b.cells, b.required, b.moves, b.family, b.limit);
        benchmark::DoNotOptimize(s.solve(b.budget));
        nodes = s.nodes();
    }
    state.counters["nodes"] = double(nodes);
}

void BM_ours_tilings(benchmark::State& s) { run<robot::CoverSearch>(s, tilings()); }
void BM_plain_tilings(benchmark::State& s) { run<reference::Cover>(s, tilings()); }
void BM_ours_mixed(benchmark::State& s) { run<robot::CoverSearch>(s, mixed()); }
void BM_plain_mixed(benchmark::State& s) { run<reference::Cover>(s, mixed()); }

}  // namespace

BENCHMARK(BM_plain_tilings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ours_tilings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plain_mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_mixed)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-18s %-18s %8s\n", "ours", "plain", "ratio");
    for (const char* what : {"tilings", "mixed"}) {
        const std::string ours = std::string("BM_ours_") + what, plain = std::string("BM_plain_") + what;
        auto a = reporter.seconds.find(ours), b = reporter.seconds.find(plain);
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) continue;
        std::printf("%-18s %-18s %8.2f\n", ours.c_str(), plain.c_str(), a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
