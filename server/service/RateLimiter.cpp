/*
 * Counts attempts per key under one mutex and sweeps out ended windows once the map has grown
 * large.
 */
#include "server/service/RateLimiter.h"

namespace server {

bool RateLimiter::Allow(const std::string& key, int limit, std::int64_t windowMs, std::int64_t now) {
    if (limit <= 0) return true;
    std::lock_guard lock(mutex_);
    PruneIfLarge(now);
    Window& window = windows_[key];
    // A clock set back also starts a new window; otherwise a key at its limit would stay refused
    // until time caught up.
    if (window.count == 0 || now - window.start >= windowMs || now < window.start) {
        window = Window{now, windowMs, 0};
    }
    if (window.count >= limit) return false;
    ++window.count;
    return true;
}

void RateLimiter::PruneIfLarge(std::int64_t now) {
    if (windows_.size() < 100000) return;
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (now - it->second.start >= it->second.windowMs) {
            it = windows_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace server
