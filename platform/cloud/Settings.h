#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace cloud {

// The app's backend settings, supplied with the app.
struct Settings {
    std::string clientName = "BCConfig";            // the name the owner gives the client
    std::string serverUrl = "http://127.0.0.1:8765";  // http(s)://host[:port], no path
    std::string appId;
    std::string appSecret;  // kept here only; never logged and never sent by this client
    std::string appVersion;
    std::filesystem::path profileFolder;  // where the stored identity lives; "" keeps it in memory
    std::chrono::milliseconds timeout{15000};  // per call; a call that takes longer fails
};

}  // namespace cloud
