/*
 * Computes the jittered exponential wait between reconnection attempts.
 */
#include "platform/cloud/Settings.h"

#include <algorithm>
#include <cmath>

namespace cloud {

double RttReconnectDelay(const RttReconnect& policy, int attempt, double unit) {
    // The clamp treats negative attempts as 0 and bounds the growth. With the defaults, attempt 5
    // grows to 16 s, is capped at 15 and waits 7.5 to 15 s.
    const double grown = policy.firstDelaySeconds * std::ldexp(1.0, std::clamp(attempt, 0, 30));
    const double backOff = std::min(policy.maxDelaySeconds, grown);
    return backOff * (0.5 + 0.5 * std::clamp(unit, 0.0, 1.0));
}

}  // namespace cloud
