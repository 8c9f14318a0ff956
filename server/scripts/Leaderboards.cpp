#include "server/scripts/Leaderboards.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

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

constexpr const char* kOrder = "ORDER BY score DESC, updated_at ASC, player_id ASC";

}  // namespace

const std::array<std::string, 4>& Leaderboards::Boards() {
    static const std::array<std::string, 4> boards = {"dayRank", "weekRank", "monthRank", "yearRank"};
    return boards;
}

bool Leaderboards::IsBoard(const std::string& board) {
    const auto& boards = Boards();
    return std::find(boards.begin(), boards.end(), board) != boards.end();
}

std::string Leaderboards::PeriodKey(const std::string& board, core::UtcTime now, bool previous) {
    const sys_days today = floor<days>(now);
    const year_month_day ymd{today};
    if (board == "dayRank") return DayText(year_month_day{previous ? today - days{1} : today});
    if (board == "weekRank") {
        const weekday wd{today};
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
        tx.Exec(
            "INSERT INTO qb_leaderboard (board, period, player_id, score, updated_at) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (board, period, player_id) DO UPDATE SET score = qb_leaderboard.score + $4, "
            "updated_at = $5",
            {board, PeriodKey(board, now), playerId, points, nowMs});
    }
}

std::optional<BoardRow> Leaderboards::RowOf(store::Tx& tx, const std::string& board, const std::string& period,
                                            const std::string& playerId) {
    auto rows = tx.Exec(
        "SELECT score, updated_at FROM qb_leaderboard WHERE board = $1 AND period = $2 AND player_id = $3",
        {board, period, playerId});
    if (rows.empty()) return std::nullopt;
    std::int64_t score = rows.front()["score"].AsInt();
    std::int64_t updated = rows.front()["updated_at"].AsInt();
    auto ahead = tx.Exec(
        "SELECT COUNT(*) AS n FROM qb_leaderboard WHERE board = $1 AND period = $2 AND (score > $3 OR "
        "(score = $3 AND (updated_at < $4 OR (updated_at = $4 AND player_id < $5))))",
        {board, period, score, updated, playerId});
    return BoardRow{playerId, score, static_cast<int>(ahead.front()["n"].AsInt()) + 1};
}

std::vector<BoardRow> Leaderboards::Rows(store::Tx& tx, const std::string& board, const std::string& period,
                                         int firstRank, int count) {
    firstRank = std::max(firstRank, 1);
    std::vector<BoardRow> rows;
    int rank = firstRank;
    for (const auto& row : tx.Exec(std::string("SELECT player_id, score FROM qb_leaderboard WHERE board = $1 AND "
                                               "period = $2 ") +
                                       kOrder + " LIMIT $3 OFFSET $4",
                                   {board, period, count, firstRank - 1}))
        rows.push_back({row["player_id"].AsText(), row["score"].AsInt(), rank++});
    return rows;
}

}  // namespace server::scripts
