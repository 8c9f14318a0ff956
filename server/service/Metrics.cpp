/*
 * Collects the counters of the process and writes them out as Prometheus text. Request counts and
 * latencies go into shards with a lock each, picked per thread; the other counters share mutex_,
 * and the number of open TCP connections is an atomic. Render first adds up the shards, one lock
 * at a time, then takes mutex_ for the rest, so no thread here holds two of these locks at once.
 */
#include "server/service/Metrics.h"

#include <sstream>

namespace server {

Metrics::RequestShard& Metrics::ShardOfThisThread() {
    // Threads take shard numbers in turn on their first count and keep them for life. The 17th
    // thread gets 16 % 16 = 0 and shares shard 0 with the first, which is why a shard still needs
    // its lock.
    static std::atomic<std::size_t> nextShard{0};
    thread_local const std::size_t shard = nextShard++ % kShards;
    return shards_[shard];
}

void Metrics::CountRequest(const std::string& route, int status, double seconds) {
    RequestShard& shard = ShardOfThisThread();
    std::lock_guard lock(shard.mutex);
    ++shard.requests[{route, status}];
    // Buckets are cumulative, as the histogram format wants: 0.003 s raises the ten buckets from
    // 0.005 up, and 7 s raises none and shows only in latencyCount.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) ++shard.bucketCounts[i];
    }
    ++shard.latencyCount;
    shard.latencySum += seconds;
}

void Metrics::CountSignIn(bool created) {
    std::lock_guard lock(mutex_);
    ++signIns_;
    if (created) ++profilesCreated_;
}

void Metrics::SocketOpened(const std::string& kind) {
    std::lock_guard lock(mutex_);
    ++sockets_[kind];
}

// Needs an earlier SocketOpened with the same kind; without one the entry would start at 0 and
// drop to -1.
void Metrics::SocketClosed(const std::string& kind) {
    std::lock_guard lock(mutex_);
    --sockets_[kind];
}

void Metrics::CountDelivered(const std::string& kind) {
    std::lock_guard lock(mutex_);
    ++delivered_[kind];
}

int Metrics::OpenSockets(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    // A lookup with find, since operator[] would insert the kind and does not compile on a const
    // map.
    auto it = sockets_.find(kind);
    return it == sockets_.end() ? 0 : it->second;
}

std::string Metrics::Render() const {
    std::map<std::pair<std::string, int>, std::uint64_t> requests;
    std::array<std::uint64_t, kBuckets.size()> bucketCounts{};
    std::uint64_t latencyCount = 0;
    double latencySum = 0;
    // The sum is not a picture of one moment: a request counted in a shard already passed shows up
    // in the next rendering. Within a shard, counts and latencies agree, because CountRequest
    // changes them under one lock.
    for (auto& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        for (const auto& [key, count] : shard.requests) requests[key] += count;
        for (std::size_t i = 0; i < kBuckets.size(); ++i) bucketCounts[i] += shard.bucketCounts[i];
        latencyCount += shard.latencyCount;
        latencySum += shard.latencySum;
    }
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    out << "# HELP quibbix_http_requests_total HTTP requests by route and status.\n"
        << "# TYPE quibbix_http_requests_total counter\n";
    // Derived from the summed requests, so both metrics agree: a route with three 404 and two 500
    // answers gets 5, and one without errors gets no line.
    std::map<std::string, std::uint64_t> errors;
    for (const auto& [key, count] : requests) {
        out << "quibbix_http_requests_total{route=\"" << key.first << "\",status=\"" << key.second
            << "\"} " << count << "\n";
        if (key.second >= 400) errors[key.first] += count;
    }
    out << "# HELP quibbix_http_errors_total HTTP requests answered with a status of 400 or more.\n"
        << "# TYPE quibbix_http_errors_total counter\n";
    for (const auto& [route, count] : errors) {
        out << "quibbix_http_errors_total{route=\"" << route << "\"} " << count << "\n";
    }
    out << "# HELP quibbix_http_request_duration_seconds Time to answer an HTTP request.\n"
        << "# TYPE quibbix_http_request_duration_seconds histogram\n";
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        out << "quibbix_http_request_duration_seconds_bucket{le=\"" << kBuckets[i] << "\"} "
            << bucketCounts[i] << "\n";
    }
    out << "quibbix_http_request_duration_seconds_bucket{le=\"+Inf\"} " << latencyCount << "\n"
        << "quibbix_http_request_duration_seconds_sum " << latencySum << "\n"
        << "quibbix_http_request_duration_seconds_count " << latencyCount << "\n";
    out << "# HELP quibbix_sign_ins_total Successful sign-ins.\n# TYPE quibbix_sign_ins_total counter\n"
        << "quibbix_sign_ins_total " << signIns_ << "\n"
        << "# HELP quibbix_profiles_created_total Profiles created by sign-in.\n"
        << "# TYPE quibbix_profiles_created_total counter\n"
        << "quibbix_profiles_created_total " << profilesCreated_ << "\n";
    out << "# HELP quibbix_connected_sockets Open WebSocket connections by kind.\n"
        << "# TYPE quibbix_connected_sockets gauge\n";
    // Both kinds are named here so that they are shown as 0 before their first socket; a further
    // kind must be added to this list to appear.
    for (const char* kind : {"rtt", "push"}) {
        auto it = sockets_.find(kind);
        out << "quibbix_connected_sockets{kind=\"" << kind << "\"} "
            << (it == sockets_.end() ? 0 : it->second) << "\n";
    }
    out << "# HELP quibbix_frames_delivered_total WebSocket frames handed to sockets by kind.\n"
        << "# TYPE quibbix_frames_delivered_total counter\n";
    for (const auto& [kind, count] : delivered_) {
        out << "quibbix_frames_delivered_total{kind=\"" << kind << "\"} " << count << "\n";
    }
    out << "# HELP quibbix_open_connections Open TCP connections.\n"
        << "# TYPE quibbix_open_connections gauge\n"
        << "quibbix_open_connections " << connections_.load() << "\n";
    return out.str();
}

}  // namespace server
