#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace cloud {

// How a real-time channel that dropped (the service restarted, the network went away) is
// brought back: attempt n (0-based) waits min(maxDelay, firstDelay * 2^n) seconds, of which a
// random half is taken off (jitter, so clients that dropped together do not return together);
// after `maxAttempts` failed attempts the client gives the channel up.
struct RttReconnect {
    double firstDelaySeconds = 0.5;
    double maxDelaySeconds = 15;
    int maxAttempts = 8;
};

// The wait before reconnection attempt `attempt` (0-based), with `unit` in [0, 1) as the
// random part: between half of the back-off and the whole of it.
double RttReconnectDelay(const RttReconnect& policy, int attempt, double unit);

// The app's backend settings, supplied with the app.
struct Settings {
    std::string clientName = "BCConfig";            // the name the owner gives the client
    std::string serverUrl = "http://127.0.0.1:8765";  // http(s)://host[:port], no path
    std::string appId;
    std::string appSecret;  // kept here only; never logged and never sent by this client
    std::string appVersion;
    std::filesystem::path profileFolder;  // where the stored identity lives; "" keeps it in memory
    std::chrono::milliseconds timeout{15000};  // per call; a call that takes longer fails
    RttReconnect rttReconnect;                 // how a dropped real-time channel comes back
};

}  // namespace cloud
