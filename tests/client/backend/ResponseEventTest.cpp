/*
 * Pins down how ResponseEvent delivers a raise: in subscription order, to the listeners that were
 * present when the raise began. Listeners may subscribe and unsubscribe from inside a callback,
 * and such changes count from the next raise on.
 */
#include "client/backend/ResponseEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ResponseEvent, CallsListenersInSubscriptionOrderWithSenderAndData) {
    ResponseEvent event;
    std::vector<std::string> seen;
    event.Subscribe([&](std::string_view sender, const ResponseData& data) {
        seen.push_back("first " + std::string(sender) + " " + data.responseData);
    });
    event.Subscribe([&](std::string_view, const ResponseData& data) { seen.push_back("second " + data.responseData); });
    ResponseData data;
    data.responseData = "r";
    event.Raise("Tag", data);
    EXPECT_EQ(seen, (std::vector<std::string>{"first Tag r", "second r"}));
}

TEST(ResponseEvent, RaiseWithoutListenersDoesNothing) {
    ResponseEvent event;
    EXPECT_FALSE(event.HasListeners());
    event.Raise("Tag", ResponseData{});
}

TEST(ResponseEvent, ListenerThatUnsubscribesItselfIsCalledOnceForThatRaiseAndNotAfter) {
    ResponseEvent event;
    int calls = 0;
    int others = 0;
    // Declared ahead of the subscription because the listener needs its own token, which exists
    // only once Subscribe has returned; the capture by reference picks up the value assigned then.
    ResponseEvent::Token self = 0;
    self = event.Subscribe([&](std::string_view, const ResponseData&) {
        ++calls;
        event.Unsubscribe(self);
        event.Unsubscribe(self);  // a second unsubscribe of the same token changes nothing
    });
    event.Subscribe([&](std::string_view, const ResponseData&) { ++others; });

    event.Raise("Tag", ResponseData{});
    EXPECT_EQ(calls, 1);
    // The listener after the one that removed itself must not be skipped.
    EXPECT_EQ(others, 1);

    event.Raise("Tag", ResponseData{});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(others, 2);
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(ResponseEvent, ChangesDuringARaiseApplyFromTheNextRaise) {
    ResponseEvent event;
    int late = 0;
    int removed = 0;
    ResponseEvent::Token second = 0;
    event.Subscribe([&](std::string_view, const ResponseData&) {
        event.Unsubscribe(second);  // still called for this raise: the list stood when it began
        event.Subscribe([&](std::string_view, const ResponseData&) { ++late; });
    });
    second = event.Subscribe([&](std::string_view, const ResponseData&) { ++removed; });

    event.Raise("Tag", ResponseData{});
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(late, 0);

    // The first listener subscribes one more on each raise. The one added in the first raise is
    // called now, making `late` 1; the one added during this raise has to wait, or `late` would be
    // 2.
    event.Raise("Tag", ResponseData{});
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(late, 1);
}

TEST(ResponseEvent, UnknownTokenChangesNothing) {
    ResponseEvent event;
    int calls = 0;
    event.Subscribe([&](std::string_view, const ResponseData&) { ++calls; });
    // The one token handed out belongs to the listener above, which must survive this call.
    event.Unsubscribe(12345);
    event.Raise("Tag", ResponseData{});
    EXPECT_EQ(calls, 1);
}

}  // namespace
