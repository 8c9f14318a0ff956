/*
 * Writes instants as calendar stamps or epoch numbers, reads move stamps back and measures a turn
 * against its deadline. TimeStamp turns the name of a kind into a shifted instant, which then goes
 * through Format or EpochText. Stamps are read to the minute by ReadMoveStamp, and ReadMoveInstant
 * adds the seconds to that; TurnOverdue builds on the finer reading, while RemainingTime, and
 * through it TimeInHour and CheckTimeRunOut, builds on the minute. No state is kept here: the
 * current time comes in as an argument or from the Clock.
 */
#include "core/TimeStamps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace core {

namespace {

using namespace std::chrono;

struct Fields {
    int year, month, day, hour, minute, second;
};

// Calendar fields of a wall-clock value counted from 1970-01-01 00:00:00 (no zone applied).
Fields FieldsOf(seconds sinceEpoch) {
    const sys_seconds instant{sinceEpoch};
    // floor, unlike a cast, rounds down before 1970 too, so the time of day below is never
    // negative: -1 second gives 1969-12-31 23:59:59.
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{instant - day};
    return Fields{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                  static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count())};
}

// `count` says how many fields, from the year on, are passed to `pattern`, and has to match its
// conversions. 1, 3 and 5 have their own cases; any other count passes all six.
std::string Format(const char* pattern, const Fields& f, int count) {
    char buffer[64];
    int written = 0;
    switch (count) {
        case 1: written = std::snprintf(buffer, sizeof buffer, pattern, f.year); break;
        case 3: written = std::snprintf(buffer, sizeof buffer, pattern, f.year, f.month, f.day); break;
        case 5:
            written = std::snprintf(buffer, sizeof buffer, pattern, f.year, f.month, f.day, f.hour, f.minute);
            break;
        default:
            written = std::snprintf(buffer, sizeof buffer, pattern, f.year, f.month, f.day, f.hour, f.minute,
                                    f.second);
    }
    return written > 0 ? std::string(buffer, static_cast<std::size_t>(written)) : std::string();
}

std::string Stamp14(sys_seconds instant) {
    return Format("%04d%02d%02d%02d%02d%02d", FieldsOf(instant.time_since_epoch()), 6);
}

sys_seconds WholeSeconds(UtcTime instant) { return floor<seconds>(instant); }

sys_days Today(const Clock& clock) { return floor<days>(clock.UtcNow()); }

sys_seconds Midnight(sys_days day) { return sys_seconds{day}; }

sys_days FirstOfMonth(year_month month) { return sys_days{month / 1}; }

std::string SnapshotLastWeek(const Clock& clock) {
    // The local wall-clock value is used as if it were UTC.
    const auto wall = clock.LocalNow().time_since_epoch();
    const weekday today{floor<days>(sys_seconds{floor<seconds>(wall)})};
    // Counted from Sunday as 0, a Wednesday gives 3 + 6 = 9 days back, the Monday of the week
    // before. The time of day is kept, so unlike the other snapshot kinds the result is not a
    // midnight.
    const auto back = days{today.c_encoding() + 6};
    return EpochText(sys_seconds{duration_cast<seconds>(wall - back)}, true);
}

}  // namespace

std::string MoveStamp(UtcTime instant) { return Stamp14(WholeSeconds(instant)); }

std::string EpochText(sys_seconds instant, bool millis) {
    // C++20 defines the narrowing as modular, which is the documented wrap after 2038.
    const auto seconds32 = static_cast<std::int32_t>(instant.time_since_epoch().count());
    std::string text = std::to_string(seconds32);
    // The zeros are added as text, so the thousandfold value never has to fit into 32 bits: 86400
    // becomes "86400000".
    if (millis) text += "000";
    return text;
}

std::string TimeStamp(std::string_view what, const Clock& clock) {
    const sys_seconds now = WholeSeconds(clock.UtcNow());
    const year_month_day date{Today(clock)};
    const year_month thisMonth = date.year() / date.month();
    if (what == "full" || what == "nextTurn") return Stamp14(now);
    // A stamp 71 hours 59 minutes old: with the allowance of 73 hours, a turn carrying it has 1
    // hour 1 minute left.
    if (what == "shortTurn") return Stamp14(now - hours{72} + minutes{1});
    if (what == "weekPlus") return Stamp14(now + days{7});
    if (what == "test") return Stamp14(now + minutes{1});
    if (what == "year") return Format("%04d", FieldsOf(now.time_since_epoch()), 1);
    if (what == "basic") return Format("%04d%02d%02d", FieldsOf(now.time_since_epoch()), 3);
    if (what == "endTime") {
        // This adds 365 days, not a calendar year: from 2024-01-10 it reaches 2025-01-09, because
        // 2024 is a leap year.
        return Format("%04d-%02d-%02dT%02d:%02dZ", FieldsOf((now + days{365}).time_since_epoch()), 5);
    }
    if (what == "snapshotDay") return EpochText(Midnight(Today(clock)), true);
    if (what == "snapshotDayPlus") return EpochText(Midnight(Today(clock) + days{1}), true);
    if (what == "snapshotLastDay") return EpochText(Midnight(Today(clock) - days{1}), true);
    if (what == "snapshotWeek") return EpochText(StartOfWeek(now, Monday), true);
    if (what == "snapshotLastWeek") return SnapshotLastWeek(clock);
    if (what == "snapshotMonth") return EpochText(Midnight(FirstOfMonth(thisMonth)), true);
    // Month arithmetic carries into the year, so in January 2024 this is the first of December
    // 2023.
    if (what == "snapshotLastMonth") return EpochText(Midnight(FirstOfMonth(thisMonth - months{1})), true);
    if (what == "snapshotYear") return EpochText(Midnight(sys_days{date.year() / January / 1}), true);
    // The same instant as snapshotYear but in seconds, without the "000"; snapshotLastYear is in
    // seconds as well.
    if (what == "snapshotYear2") return EpochText(Midnight(sys_days{date.year() / January / 1}), false);
    if (what == "snapshotLastYear") {
        return EpochText(Midnight(sys_days{(date.year() - years{1}) / January / 1}), false);
    }
    return "";
}

std::optional<sys_seconds> ReadMoveStamp(std::string_view stamp) {
    if (stamp.size() < 12) return std::nullopt;
    int digits[12];
    for (int i = 0; i < 12; ++i) {
        const char c = stamp[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return std::nullopt;
        digits[i] = c - '0';
    }
    auto number = [&digits](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) value = value * 10 + digits[i];
        return value;
    };
    const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(4, 2))},
                              day{static_cast<unsigned>(number(6, 2))}};
    const int hour = number(8, 2);
    const int minute = number(10, 2);
    // chrono builds impossible dates without complaint, so 30 February is caught by ok() before
    // sys_days converts it. Hour 24 is refused too.
    if (!date.ok() || hour > 23 || minute > 59) return std::nullopt;
    return sys_seconds{sys_days{date}} + hours{hour} + minutes{minute};
}

std::optional<sys_seconds> ReadMoveInstant(std::string_view stamp) {
    auto minute = ReadMoveStamp(stamp);
    // The length test also guards the reads of characters 12 and 13 below. Seconds that do not
    // parse, such as "75", fall back to the minute instead of refusing the stamp.
    if (!minute || stamp.size() < 14) return minute;
    const char tens = stamp[12], units = stamp[13];
    if (tens < '0' || tens > '5' || units < '0' || units > '9') return minute;
    return *minute + seconds{(tens - '0') * 10 + (units - '0')};
}

bool TurnOverdue(std::string_view stamp, UtcTime now) {
    const auto moved = ReadMoveInstant(stamp);
    // The comparison is strict: at exactly 73 hours the turn is not yet overdue, one second later
    // it is.
    return moved && *moved + kTurnAllowance < floor<seconds>(now);
}

std::optional<seconds> RemainingTime(std::string_view stamp, UtcTime now) {
    const auto moved = ReadMoveStamp(stamp);
    if (!moved) return std::nullopt;
    // Counting from the minute puts this deadline up to 59 seconds ahead of TurnOverdue's: for a
    // stamp ending in 45 seconds, CheckTimeRunOut turns true 45 seconds earlier.
    return (*moved + kTurnAllowance) - floor<seconds>(now);
}

std::string RemainingText(seconds remaining) {
    // Truncation makes anything within an hour of the deadline 0, which leads to the minutes
    // below. A fresh turn with 73 hours left is shown as "72h"; negative hours have no such cap.
    long long hoursLeft = duration_cast<hours>(remaining).count();  // truncated toward zero
    if (hoursLeft > kMaxShownHours) hoursLeft = kMaxShownHours;
    if (hoursLeft != 0) return std::to_string(hoursLeft) + "h";
    // The sign is dropped, so 30 minutes before and 30 minutes after the deadline both read "30m".
    const long long minutesLeft = std::llabs(duration_cast<minutes>(remaining).count()) % 60;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02lldm", minutesLeft);
    return buffer;
}

std::string TimeInHour(std::string_view stamp, const Clock& clock) {
    const auto remaining = RemainingTime(stamp, clock.UtcNow());
    return remaining ? RemainingText(*remaining) : std::string();
}

bool CheckTimeRunOut(std::string_view stamp, const Clock& clock) {
    const auto remaining = RemainingTime(stamp, clock.UtcNow());
    return remaining && *remaining < seconds{0};
}

sys_seconds StartOfWeek(sys_seconds dt, weekday startOfWeek) {
    const sys_days day = floor<days>(dt);
    // Weekday subtraction wraps modulo 7: with weeks starting on Monday, Sunday 2024-01-07 goes
    // back 6 days to 2024-01-01, and a Monday stays where it is.
    const days back = weekday{day} - startOfWeek;  // always 0..6
    return sys_seconds{day - back};
}

}  // namespace core
