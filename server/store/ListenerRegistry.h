#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server::store {

// The callbacks subscribed to notification channels, shared by both engines.
class ListenerRegistry {
public:
    // The reserved channel of Database::OnReconnected: no Listen can name it (names are never
    // empty).
    static inline const std::string kReconnected;

    // Returns the new id and whether it is the channel's first listener.
    std::pair<Database::ListenerId, bool> Add(const std::string& channel, Database::Listener listener);
    // Returns the channel the id was on and whether that was its last listener ("" when unknown).
    // Waits for a delivery in progress on another thread, so the callback is not called after.
    std::pair<std::string, bool> Remove(Database::ListenerId id);
    bool Has(const std::string& channel);
    // Calls every listener of the channel outside the lock; their exceptions are swallowed.
    void Deliver(const std::string& channel, const std::string& payload);

private:
    struct Entry {
        std::string channel;
        Database::Listener listener;
    };
    std::mutex mutex_;
    // Held while callbacks run; recursive so that a callback may remove listeners.
    std::recursive_mutex delivering_;
    Database::ListenerId nextId_ = 1;
    std::map<Database::ListenerId, Entry> entries_;
};

}  // namespace server::store
