#pragma once

#include <string>

namespace server {

// One open WebSocket, as the rest of the service sees it. The calls are thread-safe and return
// at once; the frame or the close is queued on the socket's network thread.
class Socket {
public:
    virtual ~Socket() = default;
    virtual void SendText(std::string text) = 0;
    // Normal: 1000; GoingAway: 1001 "going away" (the process is shutting down: the peer may
    // connect again at once, and a balancer sends it to another process).
    enum class CloseReason { Normal, GoingAway };
    virtual void Close(CloseReason reason = CloseReason::Normal) = 0;
    // True once the socket has ended (and its close callback has run or is about to).
    virtual bool Ended() const = 0;
};

}  // namespace server
