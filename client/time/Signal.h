#pragma once
// A typed event: the lower layers raise it, the layers above subscribe and decide what to show.
// Each signal's listener list belongs to the app that subscribed (see AppStatics), so a process
// that drives two apps keeps one list per app. A raise calls the list as it stood when the raise
// began.
//
//   static Signal<const std::string&> onSomething;            // in the raising class
//   auto token = X::onSomething.Subscribe([](const std::string& id) { ... });
//   X::onSomething.Unsubscribe(token);                         // in the listener's destructor

#include "client/time/AppStatics.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Signal {
public:
    using Token = std::uint64_t;
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Token Subscribe(Listener listener) {
        Track();
        const Token token = nextToken_++;
        listeners_.emplace_back(token, std::move(listener));
        return token;
    }
    // An unknown or already used token changes nothing.
    void Unsubscribe(Token token) {
        std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
    }
    void Raise(Args... args) const {
        const auto listeners = listeners_;
        for (const auto& entry : listeners) entry.second(args...);
    }
    bool HasListeners() const { return !listeners_.empty(); }
    void Clear() { listeners_.clear(); }

private:
    void Track() {
        if (tracked_) return;
        tracked_ = true;
        AppStatics::Track(listeners_);
    }

    std::vector<std::pair<Token, Listener>> listeners_;
    Token nextToken_ = 1;
    bool tracked_ = false;
};
