#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/service/Socket.h"

namespace server {

// The open sockets of this process by key (a profile id for the real-time channel, a push id for
// devices), each with the session it was opened with.
class SocketHub {
public:
    void Add(const std::string& key, const std::string& sessionHash, std::shared_ptr<Socket> socket);
    void Remove(const std::string& key, const Socket* socket);
    // Queues the frame on every socket of the key; returns how many.
    int Send(const std::string& key, const std::string& text);
    int Count(const std::string& key) const;
    // The keys with at least one socket.
    std::vector<std::string> Keys() const;
    void CloseAll(const std::string& key);
    void CloseSession(const std::string& sessionHash);
    // The sessions that sockets were opened with, each once.
    std::vector<std::string> SessionHashes() const;
    void CloseEverything(Socket::CloseReason reason = Socket::CloseReason::Normal);
    // Queues the frame on every socket of every key; returns how many.
    int SendToEveryone(const std::string& text);
    // Forgets every socket without closing (after the I/O threads have stopped).
    void Clear();

private:
    struct Entry {
        std::string sessionHash;
        std::shared_ptr<Socket> socket;
    };
    std::vector<std::shared_ptr<Socket>> SocketsOf(const std::string& key) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Entry>> sockets_;
};

}  // namespace server
