#pragma once
// The service's clock (milliseconds from its configuration) as the clock the time stamps read.
#include <cstdint>
#include <functional>

#include "core/Clock.h"

namespace server::scripts {

class ServiceClock final : public core::Clock {
public:
    explicit ServiceClock(std::function<std::int64_t()> nowMs) : nowMs_(std::move(nowMs)) {}
    core::UtcTime UtcNow() const override;
    // The service keeps UTC: its wall clock reads the same.
    core::LocalTime LocalNow() const override;

private:
    std::function<std::int64_t()> nowMs_;
};

}  // namespace server::scripts
