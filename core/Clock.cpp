/*
 * Supplies the current instant and the local wall-clock time, either from the system or from two
 * stored values that stand still until Set or Advance moves them.
 */
#include "core/Clock.h"

#include <ctime>

namespace core {

UtcTime SystemClock::UtcNow() const { return std::chrono::system_clock::now(); }

LocalTime SystemClock::LocalNow() const {
    using namespace std::chrono;
    // One reading serves both the calendar fields and the fraction, so the two cannot come from
    // different seconds.
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return LocalTime{now.time_since_epoch()};
    // The zone's offset is the difference between the local fields read as UTC and the instant.
    const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    const auto wall = local_seconds{day} + hours{local.tm_hour} + minutes{local.tm_min} +
                      std::chrono::seconds{local.tm_sec};
    // The tm fields stop at whole seconds, so the rest is added back: at 12:00:05.250 this is 250
    // ms.
    const auto fraction = now - floor<std::chrono::seconds>(now);
    return LocalTime{wall.time_since_epoch() + fraction};
}

FixedClock::FixedClock(UtcTime utc) : FixedClock(utc, LocalTime{utc.time_since_epoch()}) {}

FixedClock::FixedClock(UtcTime utc, LocalTime local) : utc_(utc), local_(local) {}

void FixedClock::Set(UtcTime utc) { Set(utc, LocalTime{utc.time_since_epoch()}); }

void FixedClock::Set(UtcTime utc, LocalTime local) {
    utc_ = utc;
    local_ = local;
}

void FixedClock::Advance(std::chrono::system_clock::duration by) {
    utc_ += by;
    local_ += by;
}

}  // namespace core
