/*
 * Checks the keys that name a leaderboard's current and previous day, week, month and year. A
 * table of boards and dates goes through PeriodKey twice, the second time with true to get the
 * period before, and two last checks probe the edge of midnight UTC.
 */
#include "server/scripts/Leaderboards.h"

#include <gtest/gtest.h>

namespace server::scripts {
namespace {

using namespace std::chrono;

core::UtcTime At(year_month_day day, int hour = 12) { return core::UtcTime(sys_days(day) + hours(hour)); }

TEST(LeaderboardPeriods, AreUtcPeriodsWithWeeksFromMonday) {
    struct Case {
        const char* board;
        year_month_day day;
        const char* current;
        const char* previous;
    };
    // A week's key is the date of its Monday, even across New Year: 2 January 2027 is a Saturday,
    // so its week is 2026-12-28.
    const Case cases[] = {
        {"dayRank", 2026y / 3 / 1, "2026-03-01", "2026-02-28"},
        {"weekRank", 2026y / 12 / 21, "2026-12-21", "2026-12-14"},  // a Monday
        {"weekRank", 2026y / 12 / 27, "2026-12-21", "2026-12-14"},  // the Sunday after
        {"weekRank", 2027y / 1 / 2, "2026-12-28", "2026-12-21"},
        {"monthRank", 2026y / 1 / 15, "2026-01", "2025-12"},
        {"yearRank", 2026y / 1 / 1, "2026", "2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + c.current);
        EXPECT_EQ(Leaderboards::PeriodKey(c.board, At(c.day)), c.current);
        EXPECT_EQ(Leaderboards::PeriodKey(c.board, At(c.day), true), c.previous);
    }
    EXPECT_EQ(Leaderboards::PeriodKey("dayRank", At(2026y / 3 / 1, 0)), "2026-03-01");
    EXPECT_EQ(Leaderboards::PeriodKey("dayRank", core::UtcTime(sys_days(2026y / 3 / 1) - milliseconds(1))), "2026-02-28");
}

}  // namespace
}  // namespace server::scripts
