// Costs of the data layer on the hot paths: tile strings of a full board, a whole Game record
// to and from JSON text, and the e-mail check on ordinary and on long input.
#include "core/EmailCheck.h"
#include "core/Game.h"
#include "core/Tiles.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<std::string> FullBoard() {
    std::vector<std::string> tiles;
    for (int place = 0; place < core::kBoardPlaces; ++place) {
        tiles.push_back(core::FormatPlacedTile({place, place % 4, 1 + place % 13, 1000 + place}));
    }
    return tiles;
}

void ParseFullBoard(benchmark::State& state) {
    const auto tiles = FullBoard();
    for (auto _ : state) {
        int sum = 0;
        for (const auto& text : tiles) sum += core::ParsePlacedTile(text, core::PlaceKind::Board).number;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ParseFullBoard);

Game BigGame() {
    Game game;
    game.challengeId = "match-0001";
    game.status = "open";
    game.nextTurn = "20250307140500";
    game.boardTiles = FullBoard();
    game.oldBoardTiles = FullBoard();
    game.bagTiles = std::vector<std::string>(60, "2,7,31");
    game.playerTiles = std::vector<std::string>(20, "3,0,12,55");
    game.oppTiles = std::vector<std::string>(20, "3,0,12,55");
    return game;
}

void GameToJsonText(benchmark::State& state) {
    const Game game = BigGame();
    for (auto _ : state) benchmark::DoNotOptimize(core::ToJsonText(game));
}
BENCHMARK(GameToJsonText);

void GameFromJsonText(benchmark::State& state) {
    const std::string text = core::ToJsonText(BigGame());
    for (auto _ : state) benchmark::DoNotOptimize(core::GameFromJsonText(text));
}
BENCHMARK(GameFromJsonText);

void EmailOrdinary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(core::EmailIsValid("jürgen.müller@bücher.example.de"));
}
BENCHMARK(EmailOrdinary);

// A long run of word characters without "@": the check must stay linear in the length.
void EmailLongWithoutAt(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) benchmark::DoNotOptimize(core::EmailIsValid(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(EmailLongWithoutAt)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

}  // namespace

BENCHMARK_MAIN();
