#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/service/HttpRequest.h"
#include "server/service/HttpResponse.h"
#include "server/service/Metrics.h"
#include "server/service/ServiceConfig.h"
#include "server/service/Socket.h"

namespace server {

// HTTP/1.1 and WebSocket on a few Asio threads (Boost.Beast stays inside the .cpp). These
// threads only read, parse and write: the handlers are called on them and must not block; they
// hand slow work to a worker pool and answer later, from any thread, through the callback.
class HttpServer {
public:
    // Answers one request; call exactly once, from any thread.
    using Respond = std::function<void(HttpResponse)>;
    struct Upgrade {
        bool accept = false;
        HttpResponse refusal;  // sent when not accepted
        std::function<void(std::shared_ptr<Socket>)> onOpen;
        std::function<void(const Socket*)> onClose;
        // Text frames from the peer; may be empty (frames are then read and dropped).
        std::function<void(const std::shared_ptr<Socket>&, const std::string&)> onText;
        std::string kind;  // "rtt" or "push", for the metrics
    };
    struct Handlers {
        // Largest body accepted for a request with these headers (path and method are set).
        std::function<std::size_t(const HttpRequest&)> bodyLimit;
        std::function<void(HttpRequest, Respond)> onRequest;
        // Decides on a WebSocket upgrade; call `decide` exactly once, from any thread.
        std::function<void(HttpRequest, std::function<void(Upgrade)> decide)> onUpgrade;
    };

    HttpServer(Handlers handlers, Metrics& metrics, const LimitsConfig& limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (port 0: any free port), starts `threads` network threads; returns the
    // bound port.
    std::uint16_t Start(const std::string& host, std::uint16_t port, int threads);
    // Calls fn on a network thread every interval until Shutdown; fn must not block.
    void RunEvery(std::chrono::milliseconds interval, std::function<void()> fn);
    void StopAccepting();
    // Waits until every request handed to the handlers has had its answer written (or its
    // connection ended), at most `timeout`; false when some are still open then.
    bool WaitForAnswers(std::chrono::milliseconds timeout);
    // Stops the pool and joins its threads; handlers in progress finish first.
    void Shutdown();

    struct Impl;  // public only so the .cpp's session classes can name it

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
