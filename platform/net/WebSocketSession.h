#pragma once
// The WebSocket session behind a net::WebSocket handle (internal to this folder).

#include "platform/net/IoCore.h"
#include "platform/net/WebSocket.h"

#include <memory>
#include <string>

namespace net::detail {

// Runs on the I/O thread.
class WebSocketSessionBase {
public:
    virtual ~WebSocketSessionBase() = default;
    virtual void Write(std::string text) = 0;
    virtual void Close() = 0;
};

// State shared by the handle (main thread), the session (I/O thread) and the results posted
// between them. Only `core`, `alive` and `session` are touched off the main thread, and those
// are set before the session starts.
struct WebSocketShared {
    IoCore* core = nullptr;
    std::shared_ptr<bool> alive;
    std::weak_ptr<WebSocketSessionBase> session;

    // Main thread only.
    WebSocketHandlers handlers;
    bool open = false;
    bool done = false;  // closed by the owner, or the last callback delivered
};

std::shared_ptr<WebSocketShared> StartWebSocket(IoCore& core, WebSocketRequest request,
                                                WebSocketHandlers handlers);

}  // namespace net::detail
