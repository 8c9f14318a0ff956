#pragma once
// The player's final rank and score on one leaderboard period; both 0 when the player was not
// on that board.

#include <cstdint>

class LastRank {
public:
    std::int32_t placement = 0;
    std::int32_t points = 0;

    bool operator==(const LastRank&) const = default;
};
