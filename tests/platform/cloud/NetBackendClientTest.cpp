// What the network client does on its own, without a service: refusals of bad input, a dead
// service and a silent one. The exchanges with the real service are in the integration test.

#include "platform/cloud/NetBackendClient.h"
#include "platform/cloud/ReasonCodes.h"
#include "platform/engine/MainThreadQueue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The answer to one request, in one shape for success and failure so that a test can compare its
// parts.
struct Outcome {
    bool success = false;
    int status = 0;
    int reason = 0;
    std::string text;
};

// Keeps the latest answer to a request. The callbacks hold a pointer to this object, so it must
// stay in place and alive until they have run or been dropped.
struct Recorder {
    std::optional<Outcome> outcome;
    cloud::SuccessCallback Success() {
        // The success callback carries only the text; the status 200 is filled in here and does
        // not come from the client.
        return [this](const std::string& json) { outcome = Outcome{true, 200, 0, json}; };
    }
    cloud::FailureCallback Failure() {
        return [this](int status, int reason, const std::string& message) {
            outcome = Outcome{false, status, reason, message};
        };
    }
};

// Drains the queue on the test's own thread until an answer has been recorded, so a callback
// delivered through the queue sets the outcome on the thread that reads it. A lost callback ends
// in false after 20 seconds and not in a hang. Callers assert the result before they look inside
// the outcome.
bool DrainUntil(engine::MainThreadQueue& queue, const std::optional<Outcome>& outcome) {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!outcome) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        queue.Drain();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Finds a port on which nothing listens. Binding to port 0 lets the system pick a free one, and
// the acceptor closes when the function returns, after the number has been read. Connections to it
// are then refused at once, so a test need not wait for a timeout.
unsigned short ClosedPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

// Sets only the address and leaves the other settings at their defaults.
cloud::Settings SettingsFor(const std::string& url) {
    cloud::Settings settings;
    settings.serverUrl = url;
    return settings;
}

TEST(NetBackendClient, DeadServiceGivesAFailureCallbackForCallsAndTheChannel) {
    // Declared before the client, which is given a reference to it, so that the queue is destroyed
    // after the client.
    engine::MainThreadQueue queue;
    cloud::NetBackendClient client(queue);
    client.Initialize(SettingsFor("http://127.0.0.1:" + std::to_string(ClosedPort())));

    Recorder signIn;
    client.AuthenticateAnonymous(true, signIn.Success(), signIn.Failure());
    ASSERT_TRUE(DrainUntil(queue, signIn.outcome));
    EXPECT_FALSE(signIn.outcome->success);
    EXPECT_EQ(signIn.outcome->status, cloud::kClientErrorStatus);
    EXPECT_EQ(signIn.outcome->reason, cloud::kReasonNetworkError);
    // A failed sign-in must leave neither a session nor a stored profile id behind.
    EXPECT_FALSE(client.IsAuthenticated());
    EXPECT_EQ(client.GetStoredProfileId(), "");

    // A second request on the same client shows that the first failure did not block it. The
    // reason is again the network and not the missing sign-in, so the script call is attempted
    // without a session.
    Recorder script;
    client.RunScript("read/getGameData", "{}", script.Success(), script.Failure());
    ASSERT_TRUE(DrainUntil(queue, script.outcome));
    EXPECT_FALSE(script.outcome->success);
    EXPECT_EQ(script.outcome->reason, cloud::kReasonNetworkError);
}

TEST(NetBackendClient, SilentServiceTimesOut) {
    engine::MainThreadQueue queue;
    boost::asio::io_context io;
    // Accepts connections (the kernel's backlog does) and never answers.
    boost::asio::ip::tcp::acceptor silent(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    // Declared after the acceptor, so the port stays open for as long as the client exists. A
    // closed port would give a network error and not a timeout.
    cloud::NetBackendClient client(queue);
    client.Initialize(SettingsFor("http://127.0.0.1:" + std::to_string(silent.local_endpoint().port())));
    // Far shorter than the 20 seconds of DrainUntil, so the client's own timeout has to produce
    // the answer.
    client.SetTimeout(200ms);
    Recorder script;
    client.RunScript("read/getGameData", "{}", script.Success(), script.Failure());
    ASSERT_TRUE(DrainUntil(queue, script.outcome));
    EXPECT_FALSE(script.outcome->success);
    EXPECT_EQ(script.outcome->status, cloud::kClientErrorStatus);
    EXPECT_EQ(script.outcome->reason, cloud::kReasonTimeout);
}

TEST(NetBackendClient, RefusesWhatItCannotSendAndAnswersLater) {
    engine::MainThreadQueue queue;
    cloud::NetBackendClient client(queue);

    // One request the client must refuse, with the status and reason it must report.
    struct Case {
        const char* name;
        std::function<void(cloud::NetBackendClient&, Recorder&)> call;
        int status;
        int reason;
    };
    // The order matters: the first case needs a client that has not been initialised, and the loop
    // initialises it right after that case. The others expect reasons other than a network error
    // although nothing listens at the address, so the refusal has to come from the client itself.
    const std::vector<Case> cases = {
        {"a call before initialising",
         [](auto& c, Recorder& r) { c.RunScript("s", "{}", r.Success(), r.Failure()); },
         cloud::kClientErrorStatus, cloud::kReasonNotInitialized},
        {"script arguments that are not an object",
         [](auto& c, Recorder& r) { c.RunScript("s", "[1]", r.Success(), r.Failure()); },
         cloud::kBadRequestStatus, cloud::kReasonMalformed},
        {"script arguments that are not JSON",
         [](auto& c, Recorder& r) { c.RunScript("s", "{\"a\":", r.Success(), r.Failure()); },
         cloud::kBadRequestStatus, cloud::kReasonMalformed},
        {"event data that is not an object",
         [](auto& c, Recorder& r) { c.SendEvent("p", "t", "\"x\"", r.Success(), r.Failure()); },
         cloud::kBadRequestStatus, cloud::kReasonMalformed},
        {"reconnect without a stored identity",
         [](auto& c, Recorder& r) { c.Reconnect(r.Success(), r.Failure()); },
         cloud::kNotFoundStatus, cloud::kReasonNoStoredIdentity},
        {"the channel without a session",
         [](auto& c, Recorder& r) { c.EnableRTT(r.Success(), r.Failure()); },
         401, 40101},
    };
    bool initialised = false;
    for (const auto& c : cases) {
        Recorder recorder;
        c.call(client, recorder);
        // A caller may rely on its callback not running before the call has returned. The answer
        // must still be waiting at this point and arrive only when the queue is drained.
        EXPECT_FALSE(recorder.outcome) << c.name << ": answered from inside the call";
        ASSERT_TRUE(DrainUntil(queue, recorder.outcome)) << c.name;
        EXPECT_FALSE(recorder.outcome->success) << c.name;
        EXPECT_EQ(recorder.outcome->status, c.status) << c.name;
        EXPECT_EQ(recorder.outcome->reason, c.reason) << c.name;
        // Initialises once, after the first case. Done before the loop, it would take away the
        // state that the first case tests.
        if (!initialised) {
            client.Initialize(SettingsFor("http://127.0.0.1:" + std::to_string(ClosedPort())));
            initialised = true;
        }
    }
    // The refused attempt to open the channel in the last case must not leave it marked as
    // enabled.
    EXPECT_FALSE(client.IsRTTEnabled());
}

// The call is refused because the client was not initialised, and that answer arrives through the
// queue. The inner scope destroys the client first, so the later drain must not run either
// callback. The flag lives outside the scope because both callbacks refer to it.
TEST(NetBackendClient, CallbacksAreDroppedWhenTheClientIsDestroyed) {
    engine::MainThreadQueue queue;
    bool called = false;
    {
        cloud::NetBackendClient client(queue);
        client.RunScript("s", "{}", [&](const std::string&) { called = true; },
                         [&](int, int, const std::string&) { called = true; });
    }
    queue.Drain();
    EXPECT_FALSE(called);
}

}  // namespace

namespace {

// The back-off of a dropped real-time channel grows, stops at its bound, and keeps at least
// half of itself whatever the random part.
TEST(RttReconnectDelay, GrowsToItsBoundWithJitterBelowIt) {
    // The first delay doubles with each attempt up to the maximum: attempt 4 gives 0.5 * 16 = 8,
    // and attempt 5 would give 16 but is held at 15.
    const cloud::RttReconnect policy{.firstDelaySeconds = 0.5, .maxDelaySeconds = 15, .maxAttempts = 8};
    struct Case {
        int attempt;
        double backOff;
    };
    // Attempt 40 checks that repeated doubling does no harm far beyond the bound, and that the
    // delay is still defined past maxAttempts. A negative attempt counts as the first one.
    const Case cases[] = {{0, 0.5}, {1, 1}, {2, 2}, {4, 8}, {5, 15}, {7, 15}, {40, 15}, {-3, 0.5}};
    for (const Case& c : cases) {
        // Half the back-off is fixed and the random part scales the other half. For a back-off of
        // 8, random values of 0 and 0.5 give 4 and 6, and a value just under 1 stays within 8.
        EXPECT_DOUBLE_EQ(cloud::RttReconnectDelay(policy, c.attempt, 0.0), c.backOff / 2) << c.attempt;
        EXPECT_DOUBLE_EQ(cloud::RttReconnectDelay(policy, c.attempt, 0.5), c.backOff * 0.75) << c.attempt;
        EXPECT_LE(cloud::RttReconnectDelay(policy, c.attempt, 0.999), c.backOff) << c.attempt;
    }
}

}  // namespace
