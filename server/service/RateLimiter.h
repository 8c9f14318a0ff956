#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Fixed-window counters per key ("signin-client:127.0.0.1", "reset-address:a@b.c"), in memory
// of this process. A limit of 0 or less never refuses.
class RateLimiter {
public:
    // Counts one attempt for key at `now` (ms) and says whether it is within `limit` attempts
    // per `windowMs`.
    bool Allow(const std::string& key, int limit, std::int64_t windowMs, std::int64_t now);

private:
    struct Window {
        std::int64_t start = 0;
        std::int64_t windowMs = 0;
        int count = 0;
    };
    void PruneIfLarge(std::int64_t now);

    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace server
