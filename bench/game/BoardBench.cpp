// The placement test on a large board: the board's fitsAt (which hands the rule the slot
// sprites as they stand, every call) against the rule on a prepared list of spots.  The ratio
// of the two is the price of reading the sprites afresh.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/board/Board.h"
#include "tests/game/board/BoardFixture.h"

namespace {

struct Big {
    Board board;
    fixture::Images images;
    Big() {
        std::vector<fixture::FishDef> cells;
        for (int row = 0; row < 40; ++row)
            for (int col = 0; col < 100; ++col) cells.push_back({1, col * 10, row * 10});
        fixture::readLand(board.tables(), cells);
        board.reset(Board::kFormationCapacity);
        std::vector<geometry::FormationSlot> list;
        for (int i = 0; i < int(cells.size()); ++i) list.push_back({i, 0});
        board.buildFormation(geometry::kRevealer, list, 0, 0, images.source());
    }
};

void BM_BoardFitsAt(benchmark::State& state) {
    Big big;
    Ref<FishkaSprite> s = adopt(new FishkaSprite());
    s->moveToExact(503, 201);
    StoneEntry e(kNormal, 3, s.get());
    for (auto _ : state) benchmark::DoNotOptimize(big.board.fitsAt(e, 16));
}
BENCHMARK(BM_BoardFitsAt);

void BM_PreparedPlacementFitsAt(benchmark::State& state) {
    Big big;
    geometry::Placement rule = big.board.placement();
    const geometry::StoneType* stone = big.board.tables().stone(3);
    for (auto _ : state) benchmark::DoNotOptimize(rule.fitsAt(*stone, 503, 201, 16).anchor);
}
BENCHMARK(BM_PreparedPlacementFitsAt);

}  // namespace

BENCHMARK_MAIN();
