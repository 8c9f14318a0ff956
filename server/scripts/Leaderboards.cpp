/*
 * Adds a match's points to four running totals, one per board, and names the UTC period each total
 * belongs to. AddPoints asks PeriodKey for the current period, writes that row and tells
 * BoardCache the new total within the caller's transaction. Nothing is reset here when a period
 * ends: the key changes, so the next points start a new row.
 */
#include "server/scripts/Leaderboards.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "server/scripts/BoardCache.h"
#include "server/store/Tx.h"

namespace server::scripts {
namespace {

using namespace std::chrono;

std::string DayText(year_month_day d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

}  // namespace

const std::array<std::string, 4>& Leaderboards::Boards() {
    static const std::array<std::string, 4> boards = {"dayRank", "weekRank", "monthRank", "yearRank"};
    return boards;
}

bool Leaderboards::IsBoard(const std::string& board) {
    const auto& boards = Boards();
    return std::find(boards.begin(), boards.end(), board) != boards.end();
}

// A previous month may cross the year: 2026-01 gives "2025-12". The last return tests no name, so
// whatever is not day, week or month gets a year key.
std::string Leaderboards::PeriodKey(const std::string& board, core::UtcTime now, bool previous) {
    const sys_days today = floor<days>(now);
    const year_month_day ymd{today};
    if (board == "dayRank") return DayText(year_month_day{previous ? today - days{1} : today});
    if (board == "weekRank") {
        const weekday wd{today};
        // c_encoding counts Sunday as 0, so (n + 6) % 7 is the number of days since Monday: Monday
        // 0, Tuesday 1, Sunday 6.
        sys_days monday = today - days{(wd.c_encoding() + 6) % 7};
        if (previous) monday -= days{7};
        return DayText(year_month_day{monday});
    }
    if (board == "monthRank") {
        year_month ym{ymd.year(), ymd.month()};
        if (previous) ym -= months{1};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u", static_cast<int>(ym.year()), static_cast<unsigned>(ym.month()));
        return text;
    }
    return std::to_string(static_cast<int>(ymd.year()) - (previous ? 1 : 0));
}

void Leaderboards::AddPoints(store::Tx& tx, const std::string& playerId, std::int64_t points, core::UtcTime now,
                             std::int64_t nowMs) {
    for (const auto& board : Boards()) {
        // The upsert adds to the stored score and returns the total, not the added points: 40 with
        // -15 gives 25. A first loss creates a negative row.
        auto row = tx.Exec(
            "INSERT INTO qb_leaderboard (board, period, player_id, score, updated_at) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (board, period, player_id) DO UPDATE SET score = qb_leaderboard.score + $4, "
            "updated_at = $5 RETURNING score",
            {board, PeriodKey(board, now), playerId, points, nowMs});
        BoardCache::Changed(tx, board, PeriodKey(board, now), playerId, row.front()["score"].AsInt(), nowMs);
    }
}

}  // namespace server::scripts
