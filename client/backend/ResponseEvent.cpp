/*
 * Keeps the listeners in an immutable list behind an atomic shared pointer: changes install an
 * edited copy, and raising walks whichever list it loaded. A null pointer counts as an empty list.
 * The AppStatics slot, held from constructor to destructor, lets the list be taken out and put
 * back.
 */
#include "client/backend/ResponseEvent.h"

#include "client/time/AppStatics.h"

#include <algorithm>

ResponseEvent::ResponseEvent() {
    staticsSlot_ = AppStatics::Register(AppStatics::Slot{
        [this]() -> AppStatics::Value {
            // The exchange leaves the event without listeners while handing the list over. The
            // const is cast away to fit the slot's value type and restored when the list is stored
            // again.
            return std::const_pointer_cast<List>(listeners_.exchange(nullptr));
        },
        [this](AppStatics::Value saved) { listeners_.store(std::static_pointer_cast<const List>(saved)); }});
}

ResponseEvent::~ResponseEvent() { AppStatics::Forget(staticsSlot_); }

template <class Change>
void ResponseEvent::Replace(Change change) {
    auto current = listeners_.load();
    for (;;) {
        auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
        change(*next);
        std::shared_ptr<const List> installed = std::move(next);
        // On failure current is reloaded and the change runs again on a new copy. A change can
        // thus run several times and must not use up what it captures, which is why Subscribe
        // copies the listener instead of moving it.
        if (listeners_.compare_exchange_weak(current, installed)) return;
    }
}

ResponseEvent::Token ResponseEvent::Subscribe(ResponseListener listener) {
    const Token token = nextToken_.fetch_add(1);
    Replace([&](List& list) { list.emplace_back(token, listener); });
    return token;
}

void ResponseEvent::Unsubscribe(Token token) {
    auto current = listeners_.load();
    if (!current) return;
    const bool known = std::any_of(current->begin(), current->end(),
                                   [token](const auto& entry) { return entry.first == token; });
    if (!known) return;
    Replace([token](List& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [token](const auto& entry) { return entry.first == token; }),
                   list.end());
    });
}

void ResponseEvent::Raise(std::string_view sender, const ResponseData& data) const {
    // The snapshot keeps its listeners alive during the loop, even if one of them calls Clear.
    const auto snapshot = listeners_.load();
    if (!snapshot) return;
    for (const auto& [token, listener] : *snapshot) {
        if (listener) listener(sender, data);
    }
}

bool ResponseEvent::HasListeners() const { return ListenerCount() > 0; }

std::size_t ResponseEvent::ListenerCount() const {
    const auto snapshot = listeners_.load();
    return snapshot ? snapshot->size() : 0;
}

// nextToken_ runs on, so a token from before cannot match a later listener.
void ResponseEvent::Clear() { listeners_.store(nullptr); }

#include "client/backend/SendPushDataObject.h"

Signal<const SendPushDataObject&> PushRequests::onSend;
