#pragma once
// Where the time functions read "now": the UTC instant and the device's local wall-clock time.

#include <chrono>

namespace core {

using UtcTime = std::chrono::sys_time<std::chrono::system_clock::duration>;
using LocalTime = std::chrono::local_time<std::chrono::system_clock::duration>;

class Clock {
public:
    virtual ~Clock() = default;
    virtual UtcTime UtcNow() const = 0;
    // The wall-clock date and time of the device's time zone.
    virtual LocalTime LocalNow() const = 0;
};

// The machine's clock and time zone.
class SystemClock final : public Clock {
public:
    UtcTime UtcNow() const override;
    LocalTime LocalNow() const override;
};

// A clock that stands still until it is set; for tests and replays.
class FixedClock final : public Clock {
public:
    // The local time defaults to the UTC wall-clock value (a zone at UTC+0).
    explicit FixedClock(UtcTime utc);
    FixedClock(UtcTime utc, LocalTime local);

    UtcTime UtcNow() const override { return utc_; }
    LocalTime LocalNow() const override { return local_; }

    void Set(UtcTime utc);
    void Set(UtcTime utc, LocalTime local);
    void Advance(std::chrono::system_clock::duration by);  // moves both readings

private:
    UtcTime utc_;
    LocalTime local_;
};

}  // namespace core
