// Cost of judging one board: the full 225-tile board, the densest legal board and a
// typical board in the middle of a match.
#include <benchmark/benchmark.h>

#include "core/BoardJudge.h"

namespace {

using core::BoardGrid;

int P(int row, int column) { return row * core::kGridSide + column; }

// Every place taken. No full board can be legal: an unbroken row of 15 is longer than the
// longest run (1..13), so this board fails, but every tile is still checked.
BoardGrid FullBoard() {
    BoardGrid grid;
    for (int r = 0; r < core::kGridSide; ++r) {
        for (int c = 0; c < core::kGridSide; ++c) grid.PlaceTile(P(r, c), r % 4, c % 13 + 1);
    }
    return grid;
}

// 169 tiles: three blocks of four rows holding the runs 1..13 in the four colours (so every
// column of a block is a set of four), and a green run 1..13 down the last column.
BoardGrid DenseLegalBoard() {
    BoardGrid grid;
    for (int block = 0; block < 3; ++block) {
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 13; ++c) grid.PlaceTile(P(block * 5 + k, c), k, c + 1);
        }
    }
    for (int r = 0; r < 13; ++r) grid.PlaceTile(P(r, 14), 3, r + 1);
    return grid;
}

// About forty tiles in runs and sets, with one joker.
BoardGrid MidGameBoard() {
    BoardGrid grid;
    for (int c = 3; c <= 9; ++c) grid.PlaceTile(P(7, c), 0, c);         // red 3..9
    for (int r = 4; r <= 6; ++r) grid.PlaceTile(P(r, 5), r - 3, 5);      // set of 5 with red 5
    for (int c = 1; c <= 6; ++c) grid.PlaceTile(P(10, c), 1, c + 6);     // blue 7..12
    grid.PlaceTile(P(10, 7), 4, 0);                                      // joker as blue 13
    for (int r = 8; r <= 13; ++r) grid.PlaceTile(P(r, 12), 2, r - 7);    // yellow 1..6
    for (int c = 9; c <= 11; ++c) grid.PlaceTile(P(2, c), c - 9, 11);    // set of 11
    for (int r = 0; r <= 4; ++r) grid.PlaceTile(P(r, 1), 3, 13 - r);     // green 13..9
    for (int c = 7; c <= 10; ++c) grid.PlaceTile(P(13, c), c - 7, 2);    // set of 2
    return grid;
}

void Judge(benchmark::State& state, BoardGrid (*make)(), bool expectLegal) {
    BoardGrid start = make();
    BoardGrid grid = start;
    const core::BoardVerdict first = core::JudgeBoard(grid);
    if (first.isOk != expectLegal) {
        state.SkipWithError("the board is not judged as expected");
        return;
    }
    for (auto _ : state) {
        grid = start;
        core::BoardVerdict v = core::JudgeBoard(grid);
        benchmark::DoNotOptimize(v);
    }
    state.counters["tiles"] = first.validatedCount;
}

void CheckOnly(benchmark::State& state, BoardGrid (*make)()) {
    BoardGrid grid = make();
    core::InferAllJokers(grid, true);
    for (auto _ : state) {
        core::BoardVerdict v = core::CheckAllTiles(grid);
        benchmark::DoNotOptimize(v);
    }
}

void BM_CheckAllTiles_Full225(benchmark::State& s) { CheckOnly(s, FullBoard); }
void BM_CheckAllTiles_DenseLegal169(benchmark::State& s) { CheckOnly(s, DenseLegalBoard); }
void BM_CheckAllTiles_MidGame(benchmark::State& s) { CheckOnly(s, MidGameBoard); }
void BM_JudgeBoard_Full225(benchmark::State& s) { Judge(s, FullBoard, false); }
void BM_JudgeBoard_DenseLegal169(benchmark::State& s) { Judge(s, DenseLegalBoard, true); }
void BM_JudgeBoard_MidGame(benchmark::State& s) { Judge(s, MidGameBoard, true); }

BENCHMARK(BM_CheckAllTiles_Full225);
BENCHMARK(BM_CheckAllTiles_DenseLegal169);
BENCHMARK(BM_CheckAllTiles_MidGame);
BENCHMARK(BM_JudgeBoard_Full225);
BENCHMARK(BM_JudgeBoard_DenseLegal169);
BENCHMARK(BM_JudgeBoard_MidGame);

}  // namespace

BENCHMARK_MAIN();
