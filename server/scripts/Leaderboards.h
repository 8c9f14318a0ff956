#pragma once
// The four period boards "dayRank", "weekRank", "monthRank", "yearRank" (UTC; weeks from
// Monday). A player's row holds the points won and lost in matches that ended in the period.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"

namespace server::store {
class Tx;
}

namespace server::scripts {

struct BoardRow {
    std::string playerId;
    std::int64_t score = 0;
    int rank = 0;
};

class Leaderboards {
public:
    // In the order the initial data answers them: day, week, month, year.
    static const std::array<std::string, 4>& Boards();
    static bool IsBoard(const std::string& board);

    // The key of the period holding `now` ("2026-12-22", "2026-12-21" (its Monday), "2026-12",
    // "2026"), or of the period before it.
    static std::string PeriodKey(const std::string& board, core::UtcTime now, bool previous = false);

    // Adds (or subtracts) points on every board's current period; the ranks are read from the
    // BoardCache, which hears of the change at commit.
    static void AddPoints(store::Tx& tx, const std::string& playerId, std::int64_t points, core::UtcTime now,
                          std::int64_t nowMs);
};

}  // namespace server::scripts
