#pragma once
// A list of listeners called in the order they were added. Listeners may add or remove
// listeners while it is invoked; those changes take effect on the next Invoke.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ui {

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) {
        const ListenerId id = nextId_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& l : snapshot)
            if (l.second) l.second(args...);
    }

private:
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace ui
