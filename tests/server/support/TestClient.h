#pragma once
// Clients of the service for the integration tests, on 127.0.0.1. No Boost type in here.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace server::testing {

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0;
    std::string body;
    std::string contentType;
    std::map<std::string, std::string> headers;  // names in lower case
    Json json() const { return Json::parse(body, nullptr, false); }
};

enum class Method { Get, Post, Put, Delete };

// One request per connection, like a simple client. The service may answer (413) before a large
// body is sent; its answer is still read.
Reply Send(std::uint16_t port, Method method, const std::string& target, const std::string& body,
           const std::map<std::string, std::string>& headers = {});
// POST of a JSON body with an optional bearer session.
Reply PostJson(std::uint16_t port, const std::string& target, const Json& body, const std::string& session = "");
// Writes raw bytes and reads until the service closes the connection (or a second passes).
std::string RawExchange(std::uint16_t port, const std::string& bytes);

// A WebSocket read on the caller's thread, with time-outs.
class TestSocket {
public:
    // Throws std::runtime_error with the HTTP status when the upgrade is refused.
    TestSocket(std::uint16_t port, const std::string& target, const std::string& authorization);
    ~TestSocket();

    // The next text frame, or nullopt after the time-out or when the socket closed.
    std::optional<Json> Read(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // Reads until a frame of this service and operation arrives.
    std::optional<Json> ReadUntil(const std::string& service, const std::string& operation,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // Sends a text frame; false when the socket is gone.
    bool Write(const std::string& text);
    bool Closed() const;
    // The code and reason of the service's close frame once Read found the socket closed (0
    // when none came).
    int CloseCode() const;
    std::string CloseReason() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The real-time channel of one session; frames are collected on a thread of its own.
class RttSocket {
public:
    RttSocket(std::uint16_t port, const std::string& session);
    ~RttSocket();

    // The first frame (in arrival order) that `match` accepts, removed from the queue; null when
    // none arrives within the time.
    Json Next(const std::function<bool(const Json&)>& match, std::chrono::milliseconds wait = std::chrono::seconds(5));
    Json NextMatchEvent(const std::string& operation);
    bool Closed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server::testing
