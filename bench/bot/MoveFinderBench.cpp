// Time the move finder takes for one turn, on positions taken from computer players'
// matches: mid-game (turns 16 to 31, the bag about half full) and late-game (the bag
// nearly empty, a crowded board). The target for "Bot Hard" is under 50 ms on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "SelfPlay.h"

namespace {

using server::bot::BotLevel;
using server::bot::BotPosition;

struct Positions {
    std::vector<BotPosition> mid, late;
};

const Positions& Collected() {
    static const Positions positions = [] {
        Positions p;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            bench::bot::PlayMatch(BotLevel::Hard, BotLevel::Hard, seed, [&](const BotPosition& pos, int turn) {
                if (turn >= 16 && turn < 32 && turn % 4 == 0) p.mid.push_back(pos);
                if (pos.bagCount <= 8 && pos.board.size() >= 50 && turn % 2 == 0) p.late.push_back(pos);
            });
        }
        return p;
    }();
    return positions;
}

void FindTurns(benchmark::State& state, BotLevel level, bool late) {
    const auto& positions = late ? Collected().late : Collected().mid;
    if (positions.empty()) {
        state.SkipWithError("no positions collected");
        return;
    }
    server::bot::MoveFinder finder(level, 1);
    std::size_t i = 0;
    long judged = 0, boardTiles = 0;
    for (auto _ : state) {
        const auto& position = positions[i++ % positions.size()];
        auto turn = finder.FindTurn(position);
        benchmark::DoNotOptimize(turn);
        judged += finder.JudgedBoards();
        boardTiles += static_cast<long>(position.board.size());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["boards_judged"] = judged / n;
    state.counters["board_tiles"] = boardTiles / n;
}

BENCHMARK_CAPTURE(FindTurns, hard_mid_game, BotLevel::Hard, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindTurns, hard_late_game, BotLevel::Hard, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindTurns, easy_mid_game, BotLevel::Easy, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindTurns, easy_late_game, BotLevel::Easy, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
