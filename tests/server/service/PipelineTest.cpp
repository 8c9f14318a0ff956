// Slow work stays off the network: while password sign-ins hang in the hashing step, every other
// kind of request and the real-time frames still go through.
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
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
            hashingNiceness_ = ThisThreadsNiceness();
            if (armed_) latch_.Arrive();
        };
    }
    void BeforeStart(Service& service) override {
        service.Scripts().Register("test/echo", [this](ScriptContext&, const Json& data) {
            workerPolicy_ = sched_getscheduler(0);
            workerNiceness_ = ThisThreadsNiceness();
            return data;
        });
    }
    static int ThisThreadsNiceness() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }
    std::atomic<int> hashingPolicy_{-100};
    std::atomic<int> workerPolicy_{-100};
    std::atomic<int> hashingNiceness_{-100};
    std::atomic<int> workerNiceness_{-100};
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
    // Hashing runs as the request workers do, never in the background (where a busy machine
    // gives it no CPU at all): its pool and queue are what bound it.
    EXPECT_EQ(workerPolicy_.load(), SCHED_BATCH);
    EXPECT_EQ(hashingPolicy_.load(), SCHED_BATCH);
    EXPECT_EQ(hashingNiceness_.load(), workerNiceness_.load());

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

// A player beside a client looping a costly call on many connections at once (one session),
// with one request worker: the player's call waits for at most one of the looping client's
// calls besides the one running. Counted in calls served, not in time: each looping call is held
// at a gate until the test has seen every call queued.
class LoopingClientTest : public ServiceTest {
protected:
    void Configure(ServiceConfig& config) override { config.threads = 1; }
    void BeforeStart(Service& service) override {
        service.Scripts().Register("test/costly", [this](ScriptContext&, const Json&) {
            std::unique_lock lock(mutex_);
            ++started_;
            ++waiting_;
            changed_.wait(lock, [&] { return open_ || permits_ > 0; });
            --waiting_;
            if (!open_) --permits_;
            lock.unlock();
            // Far above the player's call, even under the sanitizers.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Json::object();
        });
        service.Scripts().Register("test/count", [this](ScriptContext&, const Json&) {
            std::lock_guard lock(mutex_);
            return Json{{"started", started_}};
        });
    }
    // Waits (up to a safety limit: a hang is a broken build, not a measurement) for `done`.
    template <class F>
    bool AwaitTrue(F&& done) {
        for (int i = 0; i < 30000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    int Started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    // One looping call held at the gate with no permit left: nothing moves until the test lets it.
    bool HeldAtTheGate() {
        std::lock_guard lock(mutex_);
        return waiting_ == 1 && permits_ == 0;
    }
    void Let(int calls, bool open) {
        std::lock_guard lock(mutex_);
        permits_ += calls;
        open_ = open;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    int waiting_ = 0;
    int permits_ = 0;
    bool open_ = false;
};

TEST_F(LoopingClientTest, APlayersCallWaitsForAtMostOneCallOfTheLoopingClient) {
    auto looper = NewPlayer();
    auto player = NewPlayer();
    constexpr int kConnections = 6;
    std::atomic<bool> stop{false};
    std::vector<std::thread> loops;
    for (int c = 0; c < kConnections; ++c) {
        loops.emplace_back([&] {
            while (!stop) Call("script", "RUN", {{"scriptName", "test/costly"}, {"scriptData", Json::object()}}, looper.session);
        });
    }
    struct Joined {
        std::function<void()> end;
        ~Joined() { end(); }
    } joined{[&] {
        stop = true;
        Let(0, true);
        for (auto& loop : loops) loop.join();
    }};

    Let(3 * kConnections, false);  // the looping client's cost is measured first
    for (int round = 0; round < 5; ++round) {
        // One looping call runs (held at the gate), every other connection's waits in the queue.
        ASSERT_TRUE(AwaitTrue([&] { return HeldAtTheGate() && service_->QueuedRequests() == kConnections - 1; }));
        const int before = Started();
        auto answer = std::async(std::launch::async, [&] {
            return Call("script", "RUN", {{"scriptName", "test/count"}, {"scriptData", Json::object()}}, player.session);
        });
        const bool queued = AwaitTrue([&] { return service_->QueuedRequests() == kConnections; });
        if (!queued) Let(0, true);  // the call's answer is awaited below either way
        ASSERT_TRUE(queued);
        Let(kConnections + 2, false);  // enough for everything queued ahead of the player's call
        Reply reply = answer.get();
        ASSERT_EQ(reply.status, 200) << reply.body;
        const int started = reply.json()["data"]["response"]["started"];
        EXPECT_LE(started - before, 1) << "round " << round << ": looping calls served ahead of the player's";
    }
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
