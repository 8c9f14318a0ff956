// The push socket connects again after it was lost, waiting longer each time: against a
// listener that takes each connection and drops it at once.

#include "platform/engine/Engine.h"
#include "platform/notify/PushClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Accepts connections on a free loopback port and closes each at once, counting them.
class DroppingListener {
public:
    DroppingListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd waiting{fd_, POLLIN, 0};
                if (::poll(&waiting, 1, 20) <= 0) continue;
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client >= 0) {
                    ::close(client);
                    ++accepted;
                }
            }
        });
    }
    ~DroppingListener() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::atomic<int> accepted{0};

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(PushReconnectTest, LostSocketIsTriedAgainAfterWaitsThatDouble) {
    DroppingListener listener;
    engine::Engine engine{engine::Engine::Clock::Virtual};
    notify::PushOptions options;
    options.serviceUrl = "http://127.0.0.1:" + std::to_string(listener.port());
    notify::PushClient push(engine, options);
    push.Initialize("app");

    std::vector<double> attempts;  // virtual time at which each connection was seen
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (attempts.size() < 4 && std::chrono::steady_clock::now() < giveUp && engine.Time() < 120) {
        engine.StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (static_cast<int>(attempts.size()) < listener.accepted) attempts.push_back(engine.Time());
    }
    ASSERT_EQ(attempts.size(), 4u) << "the socket is tried again and again";
    // A late answer only makes a wait longer, so the waits are at least 1, 2 and 4 seconds.
    EXPECT_GE(attempts[1] - attempts[0], 1.0 - 0.05);
    EXPECT_GE(attempts[2] - attempts[1], 2.0 - 0.05);
    EXPECT_GE(attempts[3] - attempts[2], 4.0 - 0.05);
    EXPECT_FALSE(push.IsListening());
}

}  // namespace
