/*
 * Maps each listener id to its channel and callback, and tells the caller when a channel gains its
 * first listener or loses its last. Two locks share the work: mutex_ guards the map and is held
 * briefly, while delivering_ is held through a whole delivery. Code that needs both takes
 * delivering_ first.
 */
#include "server/store/ListenerRegistry.h"

namespace server::store {

std::pair<Database::ListenerId, bool> ListenerRegistry::Add(const std::string& channel,
                                                            Database::Listener listener) {
    std::lock_guard lock(mutex_);
    bool first = true;
    for (const auto& [id, entry] : entries_)
        if (entry.channel == channel) first = false;
    Database::ListenerId id = nextId_++;
    entries_.emplace(id, Entry{channel, std::move(listener)});
    return {id, first};
}

std::pair<std::string, bool> ListenerRegistry::Remove(Database::ListenerId id) {
    std::lock_guard wait(delivering_);
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return {"", false};
    std::string channel = it->second.channel;
    entries_.erase(it);
    for (const auto& [otherId, entry] : entries_)
        if (entry.channel == channel) return {channel, false};
    return {channel, true};
}

bool ListenerRegistry::Has(const std::string& channel) {
    std::lock_guard lock(mutex_);
    for (const auto& [id, entry] : entries_)
        if (entry.channel == channel) return true;
    return false;
}

void ListenerRegistry::Deliver(const std::string& channel, const std::string& payload) {
    std::lock_guard delivering(delivering_);
    // The callbacks are copied out so that mutex_ is free while they run. A callback may then call
    // Add, Has or Remove, each of which locks mutex_, without deadlocking on its own thread.
    std::vector<Database::Listener> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, entry] : entries_)
            if (entry.channel == channel) targets.push_back(entry.listener);
    }
    for (const auto& listener : targets) {
        try {
            listener(payload);
        } catch (...) {
            // A listener's failure must not stop the others nor the thread that delivers.
        }
    }
}

}  // namespace server::store
