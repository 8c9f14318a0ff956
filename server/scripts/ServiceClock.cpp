/*
 * Turns the millisecond count from nowMs_ into core time points, calling it anew for each reading.
 */
#include "server/scripts/ServiceClock.h"

#include <chrono>

namespace server::scripts {

core::UtcTime ServiceClock::UtcNow() const {
    return core::UtcTime(std::chrono::duration_cast<core::UtcTime::duration>(std::chrono::milliseconds(nowMs_())));
}

core::LocalTime ServiceClock::LocalNow() const { return core::LocalTime(UtcNow().time_since_epoch()); }

}  // namespace server::scripts
