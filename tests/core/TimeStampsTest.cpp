/*
 * Checks the time texts and turn deadlines against fixed clocks, so no result depends on when or
 * where the tests run. One group turns a clock into named stamps and epoch numbers. The other
 * reads a move stamp back and measures the 73 hours a turn lasts, in two ways: ReadMoveStamp,
 * TimeInHour and CheckTimeRunOut work from the stamp's minute, while ReadMoveInstant and
 * TurnOverdue keep its seconds. Changing one pair must not pull the other along.
 */
#include "core/TimeStamps.h"

#include <gtest/gtest.h>

namespace core {
namespace {

using namespace std::chrono;

// Builds a UTC instant from calendar parts. The result is in whole seconds; tests that need a
// fraction add milliseconds themselves.
sys_seconds At(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Relabels the same count as wall-clock time without any zone conversion, so At and LocalAt with
// equal arguments read the same on the calendar.
LocalTime LocalAt(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return LocalTime{At(y, mo, d, h, mi, s).time_since_epoch()};
}

struct StampCase {
    const char* what;
    const char* expected;
};

// Friday 2025-03-07 14:05:09.750 UTC.
TEST(TimeStamp, EveryKindOnAFriday) {
    const FixedClock clock(At(2025, 3, 7, 14, 5, 9) + milliseconds{750});
    // "shortTurn" is three days back and one minute on, and "test" just one minute on. The
    // snapshot kinds fall on midnight at the start of their period, mostly in milliseconds, but
    // "snapshotYear2" and "snapshotLastYear" are in seconds. Names are matched exactly, so an
    // unknown kind, another case or a trailing space gives an empty text.
    const StampCase cases[] = {
        {"full", "20250307140509"},
        {"nextTurn", "20250307140509"},
        {"shortTurn", "20250304140609"},
        {"weekPlus", "20250314140509"},
        {"test", "20250307140609"},
        {"year", "2025"},
        {"basic", "20250307"},
        {"endTime", "2026-03-07T14:05Z"},
        {"snapshotDay", "1741305600000"},
        {"snapshotDayPlus", "1741392000000"},
        {"snapshotLastDay", "1741219200000"},
        {"snapshotWeek", "1740960000000"},
        {"snapshotMonth", "1740787200000"},
        {"snapshotLastMonth", "1738368000000"},
        {"snapshotYear", "1735689600000"},
        {"snapshotYear2", "1735689600"},
        {"snapshotLastYear", "1704067200"},
        {"week", ""},
        {"Full", ""},
        {"full ", ""},
        {"", ""},
        {"snapshotday", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeStamp(c.what, clock), c.expected) << c.what;
    }
}

TEST(TimeStamp, MonthAndYearBoundaries) {
    const FixedClock newYear(At(2025, 1, 1, 0, 0, 0));
    EXPECT_EQ(TimeStamp("snapshotLastMonth", newYear), "1733011200000");  // 2024-12-01
    EXPECT_EQ(TimeStamp("snapshotLastDay", newYear), "1735603200000");    // 2024-12-31
    EXPECT_EQ(TimeStamp("snapshotYear", newYear), "1735689600000");
    EXPECT_EQ(TimeStamp("endTime", FixedClock(At(2024, 3, 1, 23, 59))), "2025-03-01T23:59Z");
    // 28 December plus seven days has to carry into both the next month and the next year.
    EXPECT_EQ(TimeStamp("weekPlus", FixedClock(At(2024, 12, 28, 9))), "20250104090000");
}

TEST(TimeStamp, WeekOnMondayAndSunday) {
    // The first and last second of one Monday-to-Sunday week must give the same Monday midnight.
    EXPECT_EQ(TimeStamp("snapshotWeek", FixedClock(At(2025, 3, 3, 0, 0, 0))), "1740960000000");
    EXPECT_EQ(TimeStamp("snapshotWeek", FixedClock(At(2025, 3, 9, 23, 59, 59))), "1740960000000");
}

TEST(TimeStamp, LastWeekUsesTheLocalWallClockAsIfUtc) {
    // The UTC instant is deliberately a different day: only the local reading counts.
    const FixedClock monday(At(2025, 3, 4, 2, 0), LocalAt(2025, 3, 3, 15, 20));
    // The time of day is kept and the date goes back to the nearest Monday before the local day:
    // seven days from a Monday, six from the Sunday below.
    EXPECT_EQ(TimeStamp("snapshotLastWeek", monday), "1740410400000");  // 2025-02-24 15:20
    const FixedClock sunday(At(2025, 3, 9, 10, 0), LocalAt(2025, 3, 9, 10, 0));
    EXPECT_EQ(TimeStamp("snapshotLastWeek", sunday), "1740996000000");  // 2025-03-03 10:00
}

TEST(EpochText, TruncatesToThirtyTwoBits) {
    // With the flag set, three zeros are appended as text, so second 0 reads "0000" and not "0".
    EXPECT_EQ(EpochText(At(1970, 1, 1), true), "0000");
    EXPECT_EQ(EpochText(At(1969, 12, 31, 23, 59, 59), false), "-1");
    EXPECT_EQ(EpochText(At(2038, 1, 19, 3, 14, 7), false), "2147483647");
    // One second past the largest 32-bit value wraps round to the smallest.
    EXPECT_EQ(EpochText(At(2038, 1, 19, 3, 14, 8), false), "-2147483648");
}

struct RemainingCase {
    seconds beforeDeadline;  // negative: past the deadline
    const char* text;
    bool runOut;
};

TEST(TurnDeadline, TimeLeftAndRunOut) {
    const sys_seconds moved = At(2025, 3, 7, 14, 5, 0);
    // The deadline is 73 hours after the stamp's minute, while the text shown is capped at 72h.
    const sys_seconds deadline = moved + hours{73};
    // From one hour up only whole hours are shown, below that two-digit minutes. Up to an hour
    // late the minutes carry no minus sign, so 30 minutes left and 30 minutes late both read "30m"
    // and only `runOut` tells them apart. Later than that, hours are cut toward zero: 1 h 30 min
    // late is "-1h". Exactly at the deadline the turn has not yet run out.
    const RemainingCase cases[] = {
        {hours{73}, "72h", false},                       // just after the move
        {hours{73} - hours{30}, "43h", false},
        {hours{2} + minutes{59}, "2h", false},
        {hours{2}, "2h", false},
        {hours{1} + minutes{30}, "1h", false},
        {minutes{45}, "45m", false},
        {minutes{5}, "05m", false},
        {seconds{59}, "00m", false},
        {seconds{0}, "00m", false},
        {seconds{-1}, "00m", true},
        {-minutes{30}, "30m", true},
        {-(hours{1} + minutes{30}), "-1h", true},
        {-(hours{2} + minutes{59}), "-2h", true},
        {-(hours{3} + minutes{30}), "-3h", true},
        {-(hours{24} + hours{5}), "-29h", true},
        {-hours{1000}, "-1000h", true},
        {hours{200}, "72h", false},
    };
    // These stamps share the minute 14:05 and must give the same answers, whether their seconds
    // are 00, 59 or absent.
    for (const char* stamp : {"20250307140500", "20250307140559", "202503071405"}) {
        for (const auto& c : cases) {
            const FixedClock clock(deadline - c.beforeDeadline);
            SCOPED_TRACE(std::string(stamp) + " " + std::to_string(c.beforeDeadline.count()) + "s");
            EXPECT_EQ(TimeInHour(stamp, clock), c.text);
            EXPECT_EQ(CheckTimeRunOut(stamp, clock), c.runOut);
        }
    }
}

TEST(TurnDeadline, FractionOfASecondIsDropped) {
    const sys_seconds deadline = At(2025, 3, 10, 15, 5, 0);
    EXPECT_FALSE(CheckTimeRunOut("20250307140500", FixedClock(deadline + milliseconds{999})));
    EXPECT_TRUE(CheckTimeRunOut("20250307140500", FixedClock(deadline + milliseconds{1000})));
    // The clock is cut down to 15:04:59 before subtracting, which leaves a full second, not a
    // half.
    EXPECT_EQ(RemainingTime("20250307140500", deadline - milliseconds{500}), seconds{1});
}

TEST(TurnDeadline, MalformedStampsShowNothingAndNeverRunOut) {
    // Years after the stamps' dates, so a stamp wrongly accepted would show up as run out.
    const FixedClock clock(At(2030, 1, 1));
    // Besides wrong length and stray characters, the calendar is checked: month 13, 30 February,
    // hour 24 and minute 60 are refused.
    for (const char* stamp : {"", "20250307140", "2025030714a500", "20251307140500", "20250230140500",
                              "20250307240500", "20250307146000", "-0250307140500", " 20250307140500"}) {
        SCOPED_TRACE(stamp);
        EXPECT_EQ(TimeInHour(stamp, clock), "");
        EXPECT_FALSE(CheckTimeRunOut(stamp, clock));
        EXPECT_FALSE(ReadMoveStamp(stamp));
    }
    EXPECT_EQ(ReadMoveStamp("20240229235999"), At(2024, 2, 29, 23, 59));  // leap day, seconds ignored
}

TEST(MoveStamp, WritesWholeUtcSeconds) {
    EXPECT_EQ(MoveStamp(At(2025, 3, 7, 4, 5, 9) + milliseconds{999}), "20250307040509");
    // The 30 seconds are written but not read back, as ReadMoveStamp stops at the minute.
    EXPECT_EQ(ReadMoveStamp(MoveStamp(At(2025, 12, 31, 23, 59, 30))), At(2025, 12, 31, 23, 59));
}

struct WeekCase {
    sys_seconds dt;
    weekday start;
    sys_seconds expected;
};

TEST(StartOfWeek, GoesBackToMidnightOfTheFirstDay) {
    // The start day itself goes back zero days and the day before it goes back six, as Friday does
    // for a Saturday start. The 1969 case lies before the epoch, where rounding toward zero would
    // land on the wrong day.
    const WeekCase cases[] = {
        {At(2025, 3, 3, 15, 0), Monday, At(2025, 3, 3)},    // Monday itself
        {At(2025, 3, 9, 23, 59, 59), Monday, At(2025, 3, 3)},  // Sunday
        {At(2025, 3, 5, 8), Sunday, At(2025, 3, 2)},
        {At(2025, 3, 7, 8), Saturday, At(2025, 3, 1)},
        {At(2025, 1, 1, 12), Monday, At(2024, 12, 30)},
        {At(1969, 12, 31, 12), Monday, At(1969, 12, 29)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartOfWeek(c.dt, c.start), c.expected);
    }
}

// The service's own clock of a turn keeps the stamp's seconds: a match moved at 14:05:59 is
// overdue 73 hours after that second, not after 14:05; a stamp without usable seconds counts
// from its minute.
TEST(TurnDeadline, TheServiceCountsFromTheStampsSecond) {
    struct Case {
        const char* stamp;
        sys_seconds moved;
    };
    const Case cases[] = {
        {"20250307140559", At(2025, 3, 7, 14, 5, 59)},
        {"20250307140500", At(2025, 3, 7, 14, 5, 0)},
        {"202503071405", At(2025, 3, 7, 14, 5, 0)},
        {"2025030714056", At(2025, 3, 7, 14, 5, 0)},
        {"20250307140560", At(2025, 3, 7, 14, 5, 0)},  // no second 60: the minute
        {"202503071405x9", At(2025, 3, 7, 14, 5, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(ReadMoveInstant(c.stamp), c.moved);
        // Counted from the second that was read, so the first row falls due 59 seconds later than
        // the second.
        const auto deadline = c.moved + hours{73};
        EXPECT_FALSE(TurnOverdue(c.stamp, deadline - seconds{1}));
        // A fraction past the deadline is not enough; a whole second must have gone by.
        EXPECT_FALSE(TurnOverdue(c.stamp, deadline + milliseconds{999}));
        EXPECT_TRUE(TurnOverdue(c.stamp, deadline + seconds{1}));
    }
    // Unlike ReadMoveStamp, this reader gets the 30 seconds back.
    EXPECT_EQ(ReadMoveInstant(MoveStamp(At(2025, 12, 31, 23, 59, 30))), At(2025, 12, 31, 23, 59, 30));
    for (const char* stamp : {"", "20250307140", "20251307140500"}) {
        EXPECT_FALSE(ReadMoveInstant(stamp));
        // Without a readable move time there is no deadline, so the turn is not overdue even years
        // on.
        EXPECT_FALSE(TurnOverdue(stamp, At(2030, 1, 1)));
    }
}

}  // namespace
}  // namespace core
