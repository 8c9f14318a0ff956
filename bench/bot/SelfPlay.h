#pragma once
// Computer players against each other on the service's match logic: the deal, each turn
// found by the move finder, submitted as the player's Game record and judged by the turn
// verifier, the draws chosen by the service's chance.
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "server/bot/MoveFinder.h"
#include "server/match/Match.h"

namespace bench::bot {

struct SelfPlayResult {
    std::string winner;  // player id; empty when the match was cut off
    std::string reason;  // "emptied", "forfeit", or "cut off"
    int points = 0;      // points moved to the winner
    int turns = 0;
    std::string error;   // a turn the verifier refused (never expected)
};

// Plays one match between "a" (level a) and "b" (level b). `onPosition` sees the position of
// every turn before the finder works on it.
SelfPlayResult PlayMatch(server::bot::BotLevel a, server::bot::BotLevel b, std::uint64_t seed,
                         const std::function<void(const server::bot::BotPosition&, int turn)>& onPosition = {});

}  // namespace bench::bot
