// The table of computer players against each other: "Bot Hard" against "Bot Easy", each
// match dealt from its own seed, who moves first decided by the deal.
//
//   bench_bot_matches [matches]   (default 200)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "SelfPlay.h"

int main(int argc, char** argv) {
    using server::bot::BotLevel;
    const int matches = argc > 1 ? std::atoi(argv[1]) : 200;
    int hardWins = 0, easyWins = 0, cutOff = 0, errors = 0;
    long turns = 0, points = 0, hardPoints = 0;
    std::map<std::string, int> reasons;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < matches; ++i) {
        // Half the matches give the strong player the first seat of the record.
        const bool hardIsA = i % 2 == 0;
        auto r = bench::bot::PlayMatch(hardIsA ? BotLevel::Hard : BotLevel::Easy,
                                       hardIsA ? BotLevel::Easy : BotLevel::Hard, 1000 + i);
        if (!r.error.empty()) {
            ++errors;
            std::fprintf(stderr, "match %d: refused turn: %s\n", i, r.error.c_str());
            continue;
        }
        turns += r.turns;
        ++reasons[r.reason];
        if (r.winner.empty()) {
            ++cutOff;
            continue;
        }
        points += r.points;
        const bool hardWon = (r.winner == "a") == hardIsA;
        (hardWon ? hardWins : easyWins)++;
        hardPoints += hardWon ? r.points : -r.points;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int played = matches - errors;
    const double n = played > 0 ? played : 1;
    std::printf("| matches | Hard wins | Easy wins | Hard win rate | mean turns | mean points moved | Hard's mean net points |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::printf("| %d | %d | %d | %.1f %% | %.1f | %.1f | %+.1f |\n", played, hardWins, easyWins, 100.0 * hardWins / n,
                turns / n, points / n, hardPoints / n);
    std::printf("\nendings:");
    for (const auto& [reason, count] : reasons) std::printf(" %s %d;", reason.c_str(), count);
    std::printf(" refused turns %d; %.1f s in all\n", errors, seconds);
    return errors == 0 ? 0 : 1;
}
