#pragma once
// HTTP(S) requests and WebSocket connections on one background I/O thread. Every result is
// posted to the main-thread queue given at construction, so callers see it when the queue is
// drained on the main thread. Requests are never retried here.

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/WebSocket.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace net {

class Client {
public:
    using ResponseCallback = std::function<void(const HttpResponse&)>;

    // `queue` must outlive the client.
    explicit Client(engine::MainThreadQueue& queue);
    // Stops the I/O thread; callbacks not yet run are dropped, also those already queued.
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Adds a certificate authority (PEM) that https and wss peers may be signed by, besides the
    // system's. Call before the first request. False when the text is not a usable certificate.
    bool TrustCertificateAuthority(const std::string& pem);

    // Sends one request; `done` runs exactly once (unless the client is destroyed first), with
    // the answer or with `error` set for a bad address, a failed connection or a time-out.
    void Send(HttpRequest request, ResponseCallback done);

    // Opens a WebSocket; exactly one of onOpen and onFailed runs, unless the handle is closed or
    // destroyed first. The handle must not outlive the client.
    std::unique_ptr<WebSocket> Connect(WebSocketRequest request, WebSocketHandlers handlers);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
