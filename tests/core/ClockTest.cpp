#include "core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace core {
namespace {

using namespace std::chrono;

// Sets the process time zone for one test and puts the old one back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (old_) setenv("TZ", old_->c_str(), 1); else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

seconds LocalOffset(const SystemClock& clock) {
    // Read local first so that a second boundary between the readings only shrinks the offset.
    const auto local = floor<seconds>(clock.LocalNow()).time_since_epoch();
    const auto utc = floor<seconds>(clock.UtcNow()).time_since_epoch();
    return round<minutes>(local - utc);
}

TEST(SystemClock, LocalNowFollowsTheZone) {
    const SystemClock clock;
    {
        ZoneScope zone("Asia/Kolkata");  // +05:30 all year
        EXPECT_EQ(LocalOffset(clock), hours{5} + minutes{30});
    }
    {
        ZoneScope zone("UTC");
        EXPECT_EQ(LocalOffset(clock), seconds{0});
    }
}

TEST(FixedClock, StandsStillAndMovesBothReadings) {
    const UtcTime start{sys_days{year{2025} / 3 / 7}};
    FixedClock clock(start, LocalTime{start.time_since_epoch() + hours{2}});
    EXPECT_EQ(clock.UtcNow(), start);
    clock.Advance(minutes{90});
    EXPECT_EQ(clock.UtcNow(), start + minutes{90});
    EXPECT_EQ(clock.LocalNow().time_since_epoch(), start.time_since_epoch() + hours{2} + minutes{90});
    clock.Set(start);
    EXPECT_EQ(clock.LocalNow().time_since_epoch(), start.time_since_epoch());
}

}  // namespace
}  // namespace core
