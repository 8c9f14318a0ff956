#pragma once
// Time-stamp texts written into the records, the turn deadline and week starts.

#include "core/Clock.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The player to move has 3 days and 1 hour from the move stamp's minute.
inline constexpr std::chrono::hours kTurnAllowance{73};
// The most hours ever shown as time left.
inline constexpr int kMaxShownHours = 72;

// The stamp of the kind `what` ("full", "nextTurn", "shortTurn", "weekPlus", "test", "year",
// "basic", "endTime", "snapshotDay", "snapshotDayPlus", "snapshotLastDay", "snapshotWeek",
// "snapshotLastWeek", "snapshotMonth", "snapshotLastMonth", "snapshotYear", "snapshotYear2",
// "snapshotLastYear"), matched case-sensitively; any other text gives "".
std::string TimeStamp(std::string_view what, const Clock& clock);

// "yyyyMMddHHmmss" of an instant (whole seconds, floored).
std::string MoveStamp(UtcTime instant);

// The instant of a move stamp's first 12 digits (its seconds are ignored); nullopt when there
// are fewer than 12 leading digits or they are no valid date and time.
std::optional<std::chrono::sys_seconds> ReadMoveStamp(std::string_view stamp);

// The instant of a move stamp with its seconds where it has them (characters 13-14, 00-59);
// a stamp of 12 digits, or with other characters there, reads as its minute. The service times
// its own turns with this; the games list shows the time left by the minute (ReadMoveStamp).
std::optional<std::chrono::sys_seconds> ReadMoveInstant(std::string_view stamp);

// True once 73 hours have passed since the move stamp's second (ReadMoveInstant), now without
// its fraction of a second; false for a malformed stamp. The service settles overdue matches by
// this.
bool TurnOverdue(std::string_view stamp, UtcTime now);

// Deadline minus now (now without its fraction of a second); nullopt for a malformed stamp.
std::optional<std::chrono::seconds> RemainingTime(std::string_view stamp, UtcTime now);

// The time left as shown in the games list: "72h" .. "2h", "45m" .. "00m", "-3h"; "" for a
// malformed stamp. One whole hour either side of the deadline shows as "1h" / "-1h".
std::string TimeInHour(std::string_view stamp, const Clock& clock);
std::string RemainingText(std::chrono::seconds remaining);

// True when the time left is below zero; false also for a malformed stamp.
bool CheckTimeRunOut(std::string_view stamp, const Clock& clock);

// Midnight at the start of the week that holds `dt`, weeks starting on `startOfWeek`.
std::chrono::sys_seconds StartOfWeek(std::chrono::sys_seconds dt, std::chrono::weekday startOfWeek);

// Seconds since 1970-01-01 00:00:00, truncated toward zero to 32 bits (wrapping after
// 2038-01-19 03:14:07), as decimal; `millis` appends "000".
std::string EpochText(std::chrono::sys_seconds instant, bool millis);

}  // namespace core
