#pragma once
// One player's row on a leaderboard.

#include <cstdint>
#include <optional>
#include <string>

class LeaderboardData {
public:
    std::string playerId;
    std::int32_t score = 0;
    std::int32_t rank = 0;
    std::string name;
    std::string pictureUrl;              // "" when the row has none
    std::optional<std::string> country;  // region code; absent when the row has none

    bool operator==(const LeaderboardData&) const = default;
};
