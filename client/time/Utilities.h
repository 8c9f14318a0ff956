#pragma once
// The app's time functions and two small checks beside them.

#include "core/Clock.h"

#include <string>
#include <string_view>

class Utilities {
public:
    static std::string TimeStamp(std::string_view what);
    static std::string TimeInHour(std::string_view times);
    static bool CheckTimeRunOut(std::string_view times);
    static bool gameExist(std::string_view challengeId);
    static bool emailIsValid(std::string_view email);

    // The clock every function above reads; nullptr goes back to the system clock. The clock
    // is not owned and must outlive its use.
    static void SetClock(const core::Clock* clock);
    static const core::Clock& clock();
};
