#pragma once
// One event of a handler (or of the gateway): a list of listeners, each called with
// (sender, data). The list is replaced whole on every change, and a raise calls the list as it
// stood when the raise began: a listener that subscribes or unsubscribes during a notification
// changes only later notifications, and a listener that unsubscribes itself is called no more
// than once for the notification under way.

#include "client/backend/ResponseData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

using ResponseListener = std::function<void(std::string_view sender, const ResponseData& data)>;

class ResponseEvent {
public:
    using Token = std::uint64_t;

    // Each event's listener list belongs to the app that subscribed (see AppStatics): a process
    // that drives two apps keeps one list per app.
    ResponseEvent();
    ~ResponseEvent();
    ResponseEvent(const ResponseEvent&) = delete;
    ResponseEvent& operator=(const ResponseEvent&) = delete;

    // Returns the token that unsubscribes this listener.
    Token Subscribe(ResponseListener listener);
    // An unknown or already used token changes nothing.
    void Unsubscribe(Token token);
    // Calls every listener of the current list, in subscription order.
    void Raise(std::string_view sender, const ResponseData& data) const;

    bool HasListeners() const;
    std::size_t ListenerCount() const;
    // Drops every listener (for a fresh app in tests).
    void Clear();

private:
    using List = std::vector<std::pair<Token, ResponseListener>>;

    template <class Change>
    void Replace(Change change);

    std::atomic<std::shared_ptr<const List>> listeners_;
    std::atomic<Token> nextToken_{1};
    std::uint64_t staticsSlot_ = 0;
};
