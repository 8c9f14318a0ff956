#pragma once
// A client WebSocket connection made by net::Client. Text frames only.
// Every callback runs on the main thread, through the client's main-thread queue.
// The handle is used on the main thread only.

#include "platform/net/HttpRequest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace net {

struct WebSocketRequest {
    std::string url;  // ws:// or wss://
    Headers headers;  // sent with the upgrade request (e.g. Authorization)
    std::chrono::milliseconds timeout{15000};  // for opening: connection and handshake
};

struct WebSocketHandlers {
    std::function<void()> onOpen;                              // the handshake succeeded
    std::function<void(const std::string& text)> onMessage;    // one text frame
    std::function<void(const std::string& reason)> onFailed;   // could not open; nothing else follows
    std::function<void(const std::string& reason)> onClosed;   // was open, now closed by the peer or the network
};

namespace detail {
struct WebSocketShared;
}

class WebSocket {
public:
    explicit WebSocket(std::shared_ptr<detail::WebSocketShared> shared);
    // Closes the connection; no callback runs afterwards.
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Queues one text frame; frames go out in order. Ignored unless open.
    void Send(std::string text);
    // Closes the connection (or stops opening it). No callback runs afterwards.
    void Close();
    // True from onOpen until onClosed or Close().
    bool IsOpen() const;

private:
    std::shared_ptr<detail::WebSocketShared> shared_;
};

}  // namespace net
