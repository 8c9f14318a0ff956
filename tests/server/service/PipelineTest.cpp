// Slow work stays off the network: while password sign-ins hang in the hashing step, every other
// kind of request and the real-time frames still go through.
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "ServiceFixture.h"
#include "server/service/ScriptRegistry.h"

namespace server::testing {
namespace {

// Holds every password hash until opened; counts the hashes waiting.
class Latch {
public:
    void Arrive() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --waiting_;
    }
    // False when fewer than `count` arrived within the safety limit (a broken build, not a
    // measurement: the test would otherwise hang).
    bool AwaitWaiting(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return waiting_ >= count; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

class PipelineTest : public ServiceTest {
protected:
    void Configure(ServiceConfig& config) override {
        config.threads = 2;
        config.rateLimits.signInPerMinutePerClient = 0;
        config.rateLimits.passwordPerMinutePerClient = 0;
        config.passwordHash.beforeEach = [this] {
            hashingPolicy_ = sched_getscheduler(0);
            if (armed_) latch_.Arrive();
        };
    }
    void BeforeStart(Service& service) override {
        service.Scripts().Register("test/echo", [this](ScriptContext&, const Json& data) {
            workerPolicy_ = sched_getscheduler(0);
            return data;
        });
        // A costly call: what it costs is measured as the time it takes, here far above what
        // the echo takes even on a slow machine under the sanitizers.
        service.Scripts().Register("test/slow", [this](ScriptContext&, const Json&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::lock_guard lock(slowMutex_);
            slowPolicies_.push_back(sched_getscheduler(0));
            return Json::object();
        });
    }
    std::mutex slowMutex_;
    std::vector<int> slowPolicies_;
    std::atomic<int> hashingPolicy_{-100};
    std::atomic<int> workerPolicy_{-100};
    void TearDown() override {
        latch_.Open();
        for (auto& signIn : storm_) signIn.wait();
        for (auto& other : pending_) other.wait();
        ServiceTest::TearDown();
    }

    // What does not finish within the safety limit counts as hanging.
    template <class F>
    std::optional<Reply> Within(F&& fn) {
        auto future = std::async(std::launch::async, std::forward<F>(fn));
        pending_.push_back(future.share());
        if (pending_.back().wait_for(std::chrono::seconds(20)) != std::future_status::ready) return std::nullopt;
        return pending_.back().get();
    }

    std::atomic<bool> armed_{false};
    Latch latch_;
    std::vector<std::future<Reply>> storm_;
    std::vector<std::shared_future<Reply>> pending_;
};

TEST_F(PipelineTest, SignInStormLeavesOtherRequestsAndFramesFlowing) {
    auto ann = NewPlayer();
    auto ben = NewPlayer();
    auto annSocket = RealTimeSocket(ann);
    armed_ = true;
    constexpr int kStorm = 24;
    for (int i = 0; i < kStorm; ++i) {
        storm_.push_back(std::async(std::launch::async, [this, i] {
            return Authenticate({{"authenticationType", "Universal"},
                                 {"externalId", "nobody-" + std::to_string(i)},
                                 {"authenticationToken", "secret-password"}});
        }));
    }
    // As many sign-ins hang as there are hashing threads (or, without a pool of their own, as
    // there are network threads).
    ASSERT_TRUE(latch_.AwaitWaiting(2));

    auto health = Within([this] { return Send(port_, Method::Get, "/healthz", ""); });
    ASSERT_TRUE(health) << "/healthz hangs behind the sign-ins";
    EXPECT_EQ(health->status, 200);

    auto script = Within([&] {
        return Call("script", "RUN", {{"scriptName", "test/echo"}, {"scriptData", {{"x", 1}}}}, ben.session);
    });
    ASSERT_TRUE(script) << "a script call hangs behind the sign-ins";
    EXPECT_EQ(script->status, 200) << script->body;
    EXPECT_EQ(script->json()["data"]["response"]["x"], 1);
    // Hashing takes only the CPU the request workers leave: its threads run in the background
    // and any request worker woken on their core takes it at once.
    EXPECT_EQ(workerPolicy_.load(), SCHED_BATCH);
    EXPECT_EQ(hashingPolicy_.load(), SCHED_IDLE);

    auto sent = Within([&] {
        return Call("event", "SEND", {{"toProfileId", ann.profileId}, {"eventType", "nudge"}, {"eventData", {{"n", 1}}}},
                    ben.session);
    });
    ASSERT_TRUE(sent) << "an event hangs behind the sign-ins";
    EXPECT_EQ(sent->status, 200) << sent->body;
    auto frame = annSocket->ReadUntil("event", "NEW_EVENT", std::chrono::seconds(20));
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["data"]["eventData"]["n"], 1);

    // The sign-ins that found the hashing queue full were told to come back, not kept waiting.
    latch_.Open();
    int refused = 0, busy = 0;
    for (auto& signIn : storm_) {
        Reply reply = signIn.get();
        if (reply.status == 403) ++refused;
        if (reply.status == 503) {
            ++busy;
            EXPECT_EQ(reply.json()["reason_code"], 50301);
        }
    }
    storm_.clear();
    EXPECT_EQ(refused + busy, kStorm);
    EXPECT_GE(refused, 2);
}

// A client looping a call that costs many times the typical one is moved to the background
// threads once its first such call was counted, where it takes only the CPU everyone else's
// calls leave.
TEST_F(PipelineTest, AClientLoopingACostlyCallIsServedInTheBackground) {
    auto ben = NewPlayer();
    for (int i = 0; i < 20; ++i) {  // the typical call: cheap, each on a connection of its own
        EXPECT_EQ(Call("script", "RUN", {{"scriptName", "test/echo"}, {"scriptData", {{"x", i}}}}, ben.session).status,
                  200);
    }
    const std::string body = Json{{"service", "script"},
                                  {"operation", "RUN"},
                                  {"data", {{"scriptName", "test/slow"}, {"scriptData", Json::object()}}}}
                                 .dump();
    auto request = [&](bool last) {
        return "POST /api/v1/call HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + ben.session +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
               (last ? "Connection: close\r\n" : "") + "\r\n" + body;
    };
    // One connection, its calls one after the other.
    std::string answer = RawExchange(port_, request(false) + request(false) + request(true));
    std::lock_guard lock(slowMutex_);
    ASSERT_EQ(slowPolicies_.size(), 3u) << answer;
    EXPECT_EQ(slowPolicies_[0], SCHED_BATCH) << "nothing was known of the connection yet";
    // The second call may be taken before the first's cost is counted (its answer goes out
    // first); by the third it has been.
    EXPECT_EQ(slowPolicies_[2], SCHED_IDLE);
    // Everyone else's calls stay on the request workers.
    EXPECT_EQ(Call("script", "RUN", {{"scriptName", "test/echo"}, {"scriptData", {{"x", 1}}}}, ben.session).status, 200);
    EXPECT_EQ(workerPolicy_.load(), SCHED_BATCH);
}

class FullQueueTest : public PipelineTest {
protected:
    void Configure(ServiceConfig& config) override {
        PipelineTest::Configure(config);
        config.passwordThreads = 1;
        config.passwordQueueLimit = 1;
    }
};

TEST_F(FullQueueTest, APasswordSignInBeyondTheQueueIsToldToComeBack) {
    armed_ = true;
    auto signIn = [this](int i) {
        return std::async(std::launch::async, [this, i] {
            return Authenticate({{"authenticationType", "Universal"},
                                 {"externalId", "nobody-" + std::to_string(i)},
                                 {"authenticationToken", "secret-password"}});
        });
    };
    storm_.push_back(signIn(0));
    ASSERT_TRUE(latch_.AwaitWaiting(1));  // the one hashing thread is held
    // One of these two takes the one place in the queue; the other finds it full.
    storm_.push_back(signIn(1));
    storm_.push_back(signIn(2));
    std::optional<Reply> busy;
    while (!busy) {
        for (std::size_t k = 1; k < storm_.size() && !busy; ++k) {
            if (storm_[k].wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) {
                busy = storm_[k].get();
                storm_.erase(storm_.begin() + static_cast<long>(k));
            }
        }
    }
    EXPECT_EQ(busy->status, 503) << busy->body;
    EXPECT_EQ(busy->json()["reason_code"], 50301);
    EXPECT_EQ(busy->headers["retry-after"], "1");
    latch_.Open();
    for (auto& other : storm_) EXPECT_EQ(other.get().status, 403);
    storm_.clear();
}

}  // namespace
}  // namespace server::testing
