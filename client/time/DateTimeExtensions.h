#pragma once

#include <chrono>

class DateTimeExtensions {
public:
    // Midnight at the start of the week holding `dt` (days numbered Sunday = 0 .. Saturday = 6).
    static std::chrono::sys_seconds StartOfWeek(std::chrono::sys_seconds dt, std::chrono::weekday startOfWeek);
};
