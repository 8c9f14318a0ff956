#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace server {

// Counters of this process, rendered in the Prometheus text format for GET /metrics.
class Metrics {
public:
    // One finished HTTP request: its route (a fixed name, never a raw path), its status and how
    // long it took.
    void CountRequest(const std::string& route, int status, double seconds);
    void CountSignIn(bool created);
    void SocketOpened(const std::string& kind);  // "rtt" or "push"
    void SocketClosed(const std::string& kind);
    void CountDelivered(const std::string& kind);  // frames sent to sockets
    void ConnectionOpened() { ++connections_; }
    void ConnectionClosed() { --connections_; }

    int OpenSockets(const std::string& kind) const;
    std::string Render() const;

private:
    static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1.0,  2.5,   5.0};
    // Every request worker counts each request it answers: the request counters are kept in a
    // few shards, each thread counting into one of its own, so that the workers do not meet on
    // one lock; Render adds the shards up.
    struct alignas(64) RequestShard {
        std::mutex mutex;
        std::map<std::pair<std::string, int>, std::uint64_t> requests;
        std::array<std::uint64_t, kBuckets.size()> bucketCounts{};
        std::uint64_t latencyCount = 0;
        double latencySum = 0;
    };
    static constexpr std::size_t kShards = 16;
    RequestShard& ShardOfThisThread();

    mutable std::array<RequestShard, kShards> shards_;
    mutable std::mutex mutex_;  // the counters below
    std::uint64_t signIns_ = 0;
    std::uint64_t profilesCreated_ = 0;
    std::map<std::string, int> sockets_;
    std::map<std::string, std::uint64_t> delivered_;
    std::atomic<int> connections_{0};
};

}  // namespace server
