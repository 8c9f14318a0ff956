/*
 * Exercises the HTTP layer of a running service over real connections: routing and its JSON
 * errors, metrics, malformed and pipelined requests, and the limits on connections and frame size.
 * Ordinary requests go through Send, while RawExchange writes exact bytes for input that a proper
 * client would not produce. Tests that need a tighter limit derive their own fixture and set it in
 * Configure. Several tests finish with a plain health request, to show that the service outlived
 * what was done to it.
 */
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

class HttpTest : public ServiceTest {};

TEST_F(HttpTest, HealthAndMetrics) {
    auto health = Send(port_, Method::Get, "/healthz", "");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
    NewPlayer();
    Raw("garbage");
    // The socket stays in a variable so that it is still connected when the metrics are read. With
    // the earlier NewPlayer this makes two sign-ins, which are also the two successful calls
    // counted below; the garbage request is the one error.
    auto socket = RealTimeSocket(NewPlayer());
    auto metrics = Send(port_, Method::Get, "/metrics", "");
    EXPECT_EQ(metrics.status, 200);
    for (const char* line : {"quibbix_http_requests_total{route=\"call\",status=\"200\"} 2",
                             "quibbix_http_errors_total{route=\"call\"} 1",
                             "quibbix_http_request_duration_seconds_count",
                             "quibbix_connected_sockets{kind=\"rtt\"} 1", "quibbix_sign_ins_total 2"}) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    }
}

TEST_F(HttpTest, UnknownAddressesMethodsAndOversizedBodies) {
    // A known address with the wrong method gives 405, an unknown one 404, and the two 404 cases
    // differ in their reason code. The large body is 1,048,577 bytes, one more than 1 MiB.
    struct Case {
        Method method;
        std::string target;
        std::string body;
        int status;
        int reason;
    } cases[] = {
        {Method::Get, "/nowhere", "", 404, 40404},
        {Method::Get, "/api/v1/call", "", 405, 40501},
        {Method::Delete, "/downloader/x/userPictures/y", "", 405, 40501},
        {Method::Post, "/api/v1/call", std::string((1 << 20) + 1, ' '), 413, 41301},
        {Method::Get, "/downloader/nothing", "", 404, 40402},
    };
    for (const auto& c : cases) {
        auto reply = Send(port_, c.method, c.target, c.body);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.json()["reason_code"], c.reason) << c.target;
        EXPECT_EQ(reply.contentType, "application/json") << c.target;
    }
}

TEST_F(HttpTest, MalformedHttpIsAnsweredAndTheServiceCarriesOn) {
    std::string answer = RawExchange(port_, "THIS IS NOT HTTP\r\n\r\n");
    EXPECT_NE(answer.find("400"), std::string::npos) << answer;
    EXPECT_EQ(Send(port_, Method::Get, "/healthz", "").status, 200);
}

TEST_F(HttpTest, PipelinedRequestsAreAnsweredInTheirOrder) {
    // The first waits for a worker, the second is answered on the network thread at once.
    std::string answer = RawExchange(port_,
                                     "POST /api/v1/call HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n[]"
                                     "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"
                                     "GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::size_t malformed = answer.find("HTTP/1.1 400 Bad Request\r\n");
    std::size_t health = answer.find("HTTP/1.1 200 OK\r\n");
    std::size_t unknown = answer.find("HTTP/1.1 404 Not Found\r\n");
    // Checking the last position is enough to prove that all three are there: npos is the largest
    // value, so a missing earlier answer would fail one of the comparisons below.
    ASSERT_NE(unknown, std::string::npos) << answer;
    EXPECT_LT(malformed, health) << answer;
    EXPECT_LT(health, unknown) << answer;
    EXPECT_NE(answer.find("Content-Length: 3\r\n\r\nok\n"), std::string::npos) << answer;
}

class ConnectionLimitTest : public ServiceTest {
    // Two places, both taken by the real-time sockets that the test holds open.
    void Configure(ServiceConfig& config) override { config.limits.maxConnections = 2; }
};

TEST_F(ConnectionLimitTest, ConnectionsBeyondTheLimitAreTurnedAway) {
    auto ann = NewPlayer();
    auto bob = NewPlayer();
    // The sign-in connections close a moment after their answers; retry until they have.
    auto open = [&](const SignIn& who) {
        // A refused connection shows up as an exception. With 200 attempts 10 ms apart this waits
        // about two seconds, then gives back null, which the assertion after both calls catches.
        for (int attempt = 0; attempt < 200; ++attempt) {
            try {
                return Socket("/api/v1/rtt", "Bearer " + who.session);
            } catch (const std::runtime_error&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return std::unique_ptr<TestSocket>();
    };
    auto a = open(ann);
    auto b = open(bob);
    ASSERT_TRUE(a && b);
    // Both sockets must still be open here, or there would be a free place. Even the health
    // address is refused once the limit is reached.
    auto refused = Send(port_, Method::Get, "/healthz", "");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.json()["reason_code"], 50301);
}

class SmallFrameTest : public ServiceTest {
    void Configure(ServiceConfig& config) override { config.limits.maxFrameBytes = 1024; }
};

TEST_F(SmallFrameTest, AnOversizedFrameFromTheClientClosesItsSocket) {
    auto player = NewPlayer();
    TestSocket socket(port_, "/api/v1/rtt", "Bearer " + player.session);
    // 4096 bytes against a limit of 1024.
    socket.Write(std::string(4096, 'x'));
    // The close need not be the first thing read, so up to ten reads are allowed; the bound keeps
    // the loop from running on if the socket stays open.
    for (int i = 0; i < 10 && !socket.Closed(); ++i) socket.Read();
    EXPECT_TRUE(socket.Closed());
    EXPECT_EQ(Send(port_, Method::Get, "/healthz", "").status, 200);
}

}  // namespace
}  // namespace server::testing
