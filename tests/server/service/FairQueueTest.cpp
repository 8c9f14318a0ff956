// The request queue's fairness: a client looping an expensive call gets the same share of the
// workers' time as every other client, not a share in proportion to what its calls cost, and
// holds nobody's call back by more than one of its own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "server/service/FairQueue.h"

namespace server {
namespace {

// One worker serving clients that each keep one call waiting (as an HTTP/1.1 connection does):
// `costs[i]` is what each call of client i+1 costs. Returns the time each client was served.
std::vector<double> Serve(const std::vector<double>& costs, int calls) {
    FairQueue queue;
    std::vector<double> served(costs.size(), 0);
    auto submit = [&](FairQueue::Flow flow) {
        queue.Push(flow, [&served, &costs, flow] { served[flow - 1] += costs[flow - 1]; });
    };
    for (std::size_t i = 0; i < costs.size(); ++i) submit(i + 1);
    for (int n = 0; n < calls; ++n) {
        FairQueue::Job job = queue.Pop();
        job.run();
        queue.Charge(job.flow, costs[job.flow - 1]);
        submit(job.flow);  // the client sends its next call once answered
    }
    return served;
}

TEST(FairQueueTest, EveryClientGetsAnEqualShareWhateverItsCallsCost) {
    struct Case {
        const char* what;
        std::vector<double> costs;
    } cases[] = {
        {"one client looping a call 16 times as costly", {16, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"one client looping a call 400 times as costly", {400, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"clients of every cost", {1, 2, 4, 8, 16, 32}},
        {"equal clients", {3, 3, 3}},
    };
    for (const auto& c : cases) {
        auto served = Serve(c.costs, 100000);
        double total = 0;
        for (double s : served) total += s;
        const double fair = total / static_cast<double>(served.size());
        for (std::size_t i = 0; i < served.size(); ++i) {
            EXPECT_GT(served[i], 0.8 * fair) << c.what << ": client " << i + 1;
            EXPECT_LT(served[i], 1.25 * fair) << c.what << ": client " << i + 1;
        }
    }
}

TEST(FairQueueTest, KeepsOrderWithinAFlowAndServesAnIdleQueueAtOnce) {
    FairQueue queue;
    std::string ran;
    // A flow that used much lately still goes first when nobody else waits.
    queue.Push(7, [&] { ran += "x"; });
    queue.Pop().run();
    queue.Charge(7, 1000);
    queue.Push(7, [&] { ran += "a"; });
    queue.Push(7, [&] { ran += "b"; });
    queue.Push(FairQueue::kNoFlow, [&] { ran += "n"; });
    queue.Push(7, [&] { ran += "c"; });
    while (!queue.Empty()) queue.Pop().run();
    // The job of no flow starts at the queue's time, after flow 7's first (queued into an empty
    // queue) and before its next, which waits for what the first is expected to cost.
    EXPECT_EQ(ran, "xanbc");
}

// The worst case of a player beside clients looping the costliest call, counted in calls served,
// not in time: the player's call, sent while every looping client keeps its backlog queued, is
// served after at most one call of each looping client.
TEST(FairQueueTest, ACallWaitsForAtMostOneCallOfEachLoopingClient) {
    struct Case {
        const char* what;
        int loopers;  // clients looping a costly call
        int backlog;  // calls each keeps queued (its connections, all with one session)
        double cost;  // what each such call costs, against 1 for the player's
    } cases[] = {
        {"one client, one connection", 1, 1, 400},
        {"one client on sixteen connections", 1, 16, 400},
        {"eight clients on four connections each", 8, 4, 50},
        {"a client whose calls cost as much as the player's", 1, 16, 1},
    };
    constexpr FairQueue::Flow kPlayer = 1000;
    for (const auto& c : cases) {
        FairQueue queue;
        std::vector<int> served;
        auto submit = [&](FairQueue::Flow flow) {
            queue.Push(flow, [&served, flow] { served.push_back(static_cast<int>(flow)); });
        };
        queue.Charge(kPlayer, 1);  // the player called before
        for (int flow = 1; flow <= c.loopers; ++flow)
            for (int k = 0; k < c.backlog; ++k) submit(static_cast<FairQueue::Flow>(flow));
        // One worker: each looping call served is sent again at once, so the backlogs stay full.
        auto serveOne = [&] {
            FairQueue::Job job = queue.Pop();
            job.run();
            queue.Charge(job.flow, job.flow == kPlayer ? 1 : c.cost);
            if (job.flow != kPlayer) submit(job.flow);
            return job.flow;
        };
        for (int n = 0; n < 1000; ++n) serveOne();
        for (int call = 0; call < 20; ++call) {
            submit(kPlayer);
            int ahead = 0;
            while (serveOne() != kPlayer) ++ahead;
            EXPECT_LE(ahead, c.loopers) << c.what << ", the player's call " << call;
            for (int n = 0; n < 37; ++n) serveOne();  // the player thinks; the loops go on
        }
    }
}

TEST(FairQueueTest, ForgetsFlowsThatAreGone) {
    FairQueue queue;
    for (FairQueue::Flow flow = 1; flow <= 100000; ++flow) {
        queue.Push(flow, [] {});
        auto job = queue.Pop();
        queue.Charge(job.flow, 1);
    }
    EXPECT_LE(queue.FlowsKnown(), 8192u);
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace server
