/*
 * Runs net::Client against a small server on the loopback address and checks what reaches its HTTP
 * and WebSocket callbacks. The network work goes on in the background, and its results wait in a
 * MainThreadQueue until the test drains it, so callbacks run on the test's thread and may touch
 * its locals without a lock. What the server handlers record is shared between threads and is
 * guarded by a mutex. The later tests cover the ends of a connection: refusal, timeout, the peer's
 * close and the owner's close.
 */
#include "platform/engine/MainThreadQueue.h"
#include "platform/net/Client.h"
#include "tests/platform/net/LoopbackServer.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using namespace std::chrono_literals;

// Drains the queue on this (the main) thread until `done` holds; gives up after a generous
// bound so that a broken client fails the test instead of hanging it.
template <class Done>
bool DrainUntil(engine::MainThreadQueue& queue, Done done) {
    // The bound is far above the timeouts of at most 5 s that the tests give their requests, so a
    // proper timeout is reported before this gives up.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    // The condition is checked before the clock, so what the last Drain delivered still counts
    // even if the time has just run out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        queue.Drain();
        // A short sleep leaves the processor to the network side instead of spinning on an empty
        // queue.
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Holds copies of the request's parts, because the request itself is a local of the handler and is
// gone once the handler returns.
struct SeenRequest {
    std::string method;
    std::string target;
    std::string authorization;
    std::string contentType;
    std::string body;
};

// The queue and the record of requests belong to the fixture, so they outlive the server and
// client that a test body creates.
class HttpTest : public ::testing::Test {
protected:
    engine::MainThreadQueue queue;
    std::mutex mutex;
    std::vector<SeenRequest> seen;

    // Builds a handler that reads one request, records it in seen and replies with the given
    // status and body. The record is made before the reply is written, so a test that has its
    // answer will also find the request in seen.
    LoopbackServer::Handler Answering(http::status status, std::string body) {
        return [this, status, body](LoopbackServer::tcp::socket& socket) {
            beast::flat_buffer buffer;
            http::request<http::string_body> request;
            http::read(socket, buffer, request);
            {
                // The lock covers just the record and is released before the blocking write.
                std::lock_guard lock(mutex);
                seen.push_back({std::string(request.method_string()), std::string(request.target()),
                                std::string(request[http::field::authorization]),
                                std::string(request[http::field::content_type]), request.body()});
            }
            // Beast writes the HTTP version as a number, and 11 means HTTP/1.1.
            http::response<http::string_body> response(status, 11);
            response.set(http::field::content_type, "application/json");
            response.set("X-Test", "yes");
            response.body() = body;
            // Sets Content-Length from the body, so it has to come after the body is assigned.
            response.prepare_payload();
            http::write(socket, response);
        };
    }
};

TEST_F(HttpTest, PostRoundTripAnswersOnTheMainThreadWhenDrained) {
    LoopbackServer server(Answering(http::status::ok, R"({"status":200,"data":{}})"));
    net::Client client(queue);
    std::optional<net::HttpResponse> answer;
    // A default thread id matches no running thread, so the comparison below can't pass unless the
    // callback has run.
    std::thread::id answeredOn;

    net::HttpRequest request;
    request.method = "POST";
    request.url = server.Base() + "/api/v1/call?x=1";
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer abc"}};
    request.body = R"({"service":"s"})";
    client.Send(request, [&](const net::HttpResponse& response) {
        answer = response;
        answeredOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(DrainUntil(queue, [&] { return answer.has_value(); }));

    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_TRUE(answer->Answered());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, R"({"status":200,"data":{}})");
    // The server sent "X-Test"; asking for it in lower case shows that the lookup ignores case.
    EXPECT_EQ(answer->Header("x-test"), "yes");
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // The query has to arrive as part of the target.
    EXPECT_EQ(seen[0].target, "/api/v1/call?x=1");
    EXPECT_EQ(seen[0].authorization, "Bearer abc");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].body, R"({"service":"s"})");
}

TEST_F(HttpTest, ErrorStatusIsAnAnswerWithItsBody) {
    LoopbackServer server(Answering(http::status::not_found, R"({"status":404,"reason_code":40403})"));
    net::Client client(queue);
    std::optional<net::HttpResponse> answer;
    client.Send({"PUT", server.Base() + "/files/a", {}, "bytes", 5s},
                [&](const net::HttpResponse& response) { answer = response; });
    ASSERT_TRUE(DrainUntil(queue, [&] { return answer.has_value(); }));
    // An error status still counts as answered; Answered is false when no HTTP response came back,
    // as the next tests show.
    EXPECT_TRUE(answer->Answered());
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(answer->body, R"({"status":404,"reason_code":40403})");
}

TEST_F(HttpTest, ClosedPortFailsInsteadOfHanging) {
    net::Client client(queue);
    std::optional<net::HttpResponse> answer;
    client.Send({"GET", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", {}, "", 5s},
                [&](const net::HttpResponse& response) { answer = response; });
    ASSERT_TRUE(DrainUntil(queue, [&] { return answer.has_value(); }));
    // A refused connection is told apart from a timeout: timedOut stays false, and the status is 0
    // because there was no response to take one from.
    EXPECT_FALSE(answer->Answered());
    EXPECT_FALSE(answer->timedOut);
    EXPECT_EQ(answer->status, 0);
}

TEST_F(HttpTest, SilentServerTimesOut) {
    // Reads the request, then waits for the client to give up and close.
    LoopbackServer server([](LoopbackServer::tcp::socket& socket) {
        // Reading byte by byte until an error keeps the connection open without a reply. The
        // client's close sets the error and ends the loop, which lets the handler return.
        char byte;
        boost::system::error_code ec;
        while (!ec) socket.read_some(boost::asio::buffer(&byte, 1), ec);
    });
    net::Client client(queue);
    std::optional<net::HttpResponse> answer;
    // The short limit of 200 ms keeps the test quick, while the server would stay silent for as
    // long as the client waits.
    client.Send({"GET", server.Base() + "/", {}, "", 200ms},
                [&](const net::HttpResponse& response) { answer = response; });
    ASSERT_TRUE(DrainUntil(queue, [&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->Answered());
    EXPECT_TRUE(answer->timedOut);
}

TEST_F(HttpTest, RefusesBadRequestsWithoutSendingThem) {
    LoopbackServer server(Answering(http::status::ok, "{}"));
    net::Client client(queue);
    // In order: no URL at all, a WebSocket scheme for an HTTP request, a space in the method, a
    // line break in a header value that would start a second header, and a space in a header name.
    // The last three point at the running server, so an empty seen shows that they were held back.
    const std::vector<net::HttpRequest> bad = {
        {"GET", "not an address", {}, "", 5s},
        {"GET", "ws://127.0.0.1:1/", {}, "", 5s},
        {"GET X", server.Base() + "/", {}, "", 5s},
        {"GET", server.Base() + "/", {{"X-Evil", "a\r\nInjected: yes"}}, "", 5s},
        {"GET", server.Base() + "/", {{"Bad Name", "v"}}, "", 5s},
    };
    int failures = 0;
    for (const auto& request : bad) {
        // A refused request still gets its callback through the queue, so a caller can rely on an
        // answer in this case too. The plain counter is enough because the callbacks run inside
        // Drain on this thread.
        client.Send(request, [&](const net::HttpResponse& response) {
            EXPECT_FALSE(response.Answered());
            ++failures;
        });
    }
    ASSERT_TRUE(DrainUntil(queue, [&] { return failures == static_cast<int>(bad.size()); }));
    std::lock_guard lock(mutex);
    EXPECT_TRUE(seen.empty());
}

TEST_F(HttpTest, CallbacksStillQueuedWhenTheClientIsDestroyedAreDropped) {
    LoopbackServer server(Answering(http::status::ok, "{}"));
    bool called = false;
    {
        net::Client client(queue);
        client.Send({"GET", server.Base() + "/", {}, "", 5s}, [&](const net::HttpResponse&) { called = true; });
        // Wait until the answer sits in the queue, then destroy the client before draining.
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (queue.Pending() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
        // Exactly one answer must be waiting here, or the test would not exercise a callback that
        // is queued but not yet run.
        ASSERT_EQ(queue.Pending(), 1u);
    }
    // The queue outlives the client, so its entry may still be run. It must then do nothing, since
    // the owner of the callback may be gone as well.
    queue.Drain();
    EXPECT_FALSE(called);
}

// --- WebSocket ---

struct WsLog {
    // Guards the two fields below, which the server's handler writes while the test runs on its
    // own thread.
    std::mutex mutex;
    std::string authorization;
    std::vector<std::string> received;
};

// Accepts one upgrade, sends "hello", echoes each frame as "echo:<text>" until it gets "bye",
// then closes.
LoopbackServer::Handler EchoServer(WsLog& log) {
    return [&log](LoopbackServer::tcp::socket& socket) {
        beast::flat_buffer buffer;
        http::request<http::string_body> upgrade;
        // The upgrade request is read by hand and then passed to accept, so that its Authorization
        // header can be recorded first.
        http::read(socket, buffer, upgrade);
        {
            std::lock_guard lock(log.mutex);
            log.authorization = std::string(upgrade[http::field::authorization]);
        }
        // The stream holds a reference to the socket and doesn't take it over.
        websocket::stream<LoopbackServer::tcp::socket&> ws(socket);
        ws.accept(upgrade);
        ws.text(true);
        ws.write(boost::asio::buffer(std::string("hello")));
        for (;;) {
            // A fresh buffer for each message keeps the text of the one before out of the next.
            beast::flat_buffer frame;
            ws.read(frame);
            const std::string text = beast::buffers_to_string(frame.data());
            {
                std::lock_guard lock(log.mutex);
                log.received.push_back(text);
            }
            // The check comes after the record and before the echo, so "bye" shows up in received
            // but gets no reply.
            if (text == "bye") break;
            ws.write(boost::asio::buffer("echo:" + text));
        }
        ws.close(websocket::close_code::normal);
    };
}

// Collects what the four callbacks report. The optionals tell a callback that didn't run from one
// that ran with an empty reason.
struct WsEvents {
    bool opened = false;
    std::vector<std::string> messages;
    std::optional<std::string> failed;
    std::optional<std::string> closed;

    // The handlers capture this object's address, so it must stay in place for as long as the
    // connection can still call them.
    net::WebSocketHandlers Handlers() {
        return {[this] { opened = true; }, [this](const std::string& text) { messages.push_back(text); },
                [this](const std::string& reason) { failed = reason; },
                [this](const std::string& reason) { closed = reason; }};
    }
};

TEST(WebSocketClient, OpensWithHeadersExchangesFramesAndReportsThePeersClose) {
    engine::MainThreadQueue queue;
    WsLog log;
    LoopbackServer server(EchoServer(log));
    net::Client client(queue);
    WsEvents events;
    auto socket = client.Connect({server.Base("ws") + "/api/v1/rtt", {{"Authorization", "Bearer s1"}}, 5s},
                                 events.Handlers());
    // Connect returns before the upgrade is done, so the socket must not report itself open yet.
    EXPECT_FALSE(socket->IsOpen());
    ASSERT_TRUE(DrainUntil(queue, [&] { return events.messages.size() == 1; }));
    EXPECT_TRUE(events.opened);
    EXPECT_TRUE(socket->IsOpen());
    EXPECT_EQ(events.messages[0], "hello");

    // Two sends without a wait between them: both must arrive whole and in this order, as the
    // echoes and the server's record show.
    socket->Send("one");
    socket->Send("two");
    ASSERT_TRUE(DrainUntil(queue, [&] { return events.messages.size() == 3; }));
    EXPECT_EQ(events.messages[1], "echo:one");
    EXPECT_EQ(events.messages[2], "echo:two");

    socket->Send("bye");
    ASSERT_TRUE(DrainUntil(queue, [&] { return events.closed.has_value(); }));
    EXPECT_FALSE(socket->IsOpen());
    // The peer's orderly close is reported through closed and must not show up as a failure too.
    EXPECT_FALSE(events.failed);
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.authorization, "Bearer s1");
    EXPECT_EQ(log.received, (std::vector<std::string>{"one", "two", "bye"}));
}

TEST(WebSocketClient, ClosedPortFails) {
    engine::MainThreadQueue queue;
    net::Client client(queue);
    WsEvents events;
    auto socket = client.Connect({"ws://127.0.0.1:" + std::to_string(ClosedPort()) + "/", {}, 5s}, events.Handlers());
    ASSERT_TRUE(DrainUntil(queue, [&] { return events.failed.has_value(); }));
    // A connection that was refused ends in failed alone: it was never opened, so there is nothing
    // to report as closed.
    EXPECT_FALSE(events.opened);
    EXPECT_FALSE(events.closed);
    EXPECT_FALSE(socket->IsOpen());
}

TEST(WebSocketClient, RefusedUpgradeFails) {
    engine::MainThreadQueue queue;
    LoopbackServer server([](LoopbackServer::tcp::socket& socket) {
        beast::flat_buffer buffer;
        http::request<http::string_body> upgrade;
        http::read(socket, buffer, upgrade);
        // An ordinary 401 response in place of the switch to WebSocket has to end in failed, with
        // no opened callback before it.
        http::response<http::string_body> response(http::status::unauthorized, 11);
        response.body() = R"({"status":401,"reason_code":40101})";
        response.prepare_payload();
        http::write(socket, response);
    });
    net::Client client(queue);
    WsEvents events;
    auto socket = client.Connect({server.Base("ws") + "/", {}, 5s}, events.Handlers());
    ASSERT_TRUE(DrainUntil(queue, [&] { return events.failed.has_value(); }));
    EXPECT_FALSE(events.opened);
}

TEST(WebSocketClient, NoCallbackAfterTheOwnerCloses) {
    engine::MainThreadQueue queue;
    WsLog log;
    LoopbackServer server(EchoServer(log));
    net::Client client(queue);
    WsEvents events;
    auto socket = client.Connect({server.Base("ws") + "/", {}, 5s}, events.Handlers());
    ASSERT_TRUE(DrainUntil(queue, [&] { return !events.messages.empty(); }));
    // The owner already knows about its own close, so neither closed nor failed may follow.
    socket->Close();
    EXPECT_FALSE(socket->IsOpen());
    // Sending after the close must be ignored quietly. An echo of it would show up as a second
    // message below, beside the server's "hello".
    socket->Send("ignored");
    // Let the close reach the server and anything it causes reach the queue.
    std::this_thread::sleep_for(100ms);
    queue.Drain();
    EXPECT_FALSE(events.closed);
    EXPECT_FALSE(events.failed);
    EXPECT_EQ(events.messages.size(), 1u);
}

}  // namespace
