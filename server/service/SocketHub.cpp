/*
 * Keeps a mutex-guarded map from each key to the sockets added under it, and sends to or closes
 * them by key, by session or all together. Those calls copy the shared pointers under the lock and
 * use them after releasing it, so SendText and Close never run under the mutex, and a socket
 * removed meanwhile lives until the loop ends. Closing leaves the entries in place; they go
 * through Remove or Clear.
 */
#include "server/service/SocketHub.h"

#include <algorithm>

namespace server {

void SocketHub::Add(const std::string& key, const std::string& sessionHash,
                    std::shared_ptr<Socket> socket) {
    std::lock_guard lock(mutex_);
    // Duplicates are not checked: a socket added twice under one key is counted and sent to twice,
    // until Remove drops both entries.
    sockets_[key].push_back({sessionHash, std::move(socket)});
}

void SocketHub::Remove(const std::string& key, const Socket* socket) {
    std::lock_guard lock(mutex_);
    auto it = sockets_.find(key);
    if (it == sockets_.end()) return;
    auto& entries = it->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.socket.get() == socket; }),
                  entries.end());
    // Dropping the emptied key keeps the map from growing with every key ever used.
    if (entries.empty()) sockets_.erase(it);
}

// Takes the mutex itself, which is not recursive, so a caller must not already hold it. An unknown
// key gives an empty list.
std::vector<std::shared_ptr<Socket>> SocketHub::SocketsOf(const std::string& key) const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Socket>> out;
    auto it = sockets_.find(key);
    if (it != sockets_.end()) {
        for (const auto& entry : it->second) out.push_back(entry.socket);
    }
    return out;
}

int SocketHub::Send(const std::string& key, const std::string& text) {
    auto sockets = SocketsOf(key);
    for (auto& socket : sockets) socket->SendText(text);
    // Counts the sockets in the copy, not frames delivered.
    return static_cast<int>(sockets.size());
}

int SocketHub::Count(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = sockets_.find(key);
    return it == sockets_.end() ? 0 : static_cast<int>(it->second.size());
}

void SocketHub::CloseAll(const std::string& key) {
    for (auto& socket : SocketsOf(key)) socket->Close();
}

// Sessions have no index of their own, so this scans the entries of every key; one session may
// have sockets under several.
void SocketHub::CloseSession(const std::string& sessionHash) {
    std::vector<std::shared_ptr<Socket>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, entries] : sockets_) {
            for (const auto& entry : entries) {
                if (entry.sessionHash == sessionHash) matching.push_back(entry.socket);
            }
        }
    }
    for (auto& socket : matching) socket->Close();
}

std::vector<std::string> SocketHub::Keys() const {
    std::vector<std::string> keys;
    std::lock_guard lock(mutex_);
    for (const auto& [key, entries] : sockets_)
        if (!entries.empty()) keys.push_back(key);
    return keys;
}

std::vector<std::string> SocketHub::SessionHashes() const {
    std::vector<std::string> hashes;
    std::lock_guard lock(mutex_);
    for (const auto& [key, entries] : sockets_) {
        for (const auto& entry : entries) {
            // A linear search keeps first-seen order: entries with sessions a, b, a give a, b.
            if (std::find(hashes.begin(), hashes.end(), entry.sessionHash) == hashes.end()) {
                hashes.push_back(entry.sessionHash);
            }
        }
    }
    return hashes;
}

int SocketHub::SendToEveryone(const std::string& text) {
    std::vector<std::shared_ptr<Socket>> all;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, entries] : sockets_) {
            for (const auto& entry : entries) all.push_back(entry.socket);
        }
    }
    for (auto& socket : all) socket->SendText(text);
    return static_cast<int>(all.size());
}

void SocketHub::CloseEverything(Socket::CloseReason reason) {
    std::vector<std::shared_ptr<Socket>> all;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, entries] : sockets_) {
            for (const auto& entry : entries) all.push_back(entry.socket);
        }
    }
    for (auto& socket : all) socket->Close(reason);
}

void SocketHub::Clear() {
    // Declared outside the locked block so that the entries are destroyed after the mutex is
    // released; a socket destructor that runs here does not hold up other callers.
    std::map<std::string, std::vector<Entry>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(sockets_);
    }
}

}  // namespace server
