#pragma once

#include <string>

namespace server {

// One open WebSocket, as the rest of the service sees it. The calls are thread-safe and return
// at once; the frame or the close is queued on the socket's network thread.
class Socket {
public:
    virtual ~Socket() = default;
    virtual void SendText(std::string text) = 0;
    virtual void Close() = 0;
    // True once the socket has ended (and its close callback has run or is about to).
    virtual bool Ended() const = 0;
};

}  // namespace server
