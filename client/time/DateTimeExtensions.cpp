/*
 * Passes the date and the chosen first weekday unchanged to core::StartOfWeek, which does the
 * calculation.
 */
#include "client/time/DateTimeExtensions.h"

#include "core/TimeStamps.h"

std::chrono::sys_seconds DateTimeExtensions::StartOfWeek(std::chrono::sys_seconds dt,
                                                         std::chrono::weekday startOfWeek) {
    return core::StartOfWeek(dt, startOfWeek);
}
