#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace server {

// The queue in front of the request workers. Each job belongs to a flow (a client connection);
// when the workers are busy every flow gets an equal share of their time, whatever its calls
// cost: a client looping an expensive call waits longer between its calls and everyone else
// keeps their pace. Start-time fair queueing: a job's start tag is the later of the queue's
// virtual time and its flow's finish tag; the flow's finish tag then moves on by what the
// flow's calls cost lately (measured, as a moving average). Jobs leave in order of their start
// tags, in order of arrival within a flow and among equal tags. When nothing waits, the past
// is forgotten: the virtual time moves on to the latest finish tag, so a flow's next job is
// not held back by what it used before.
//
// The bound: a job of a flow with nothing queued whose last finish tag the virtual time has
// passed (a player between calls) starts at the virtual time, and every other flow's queued jobs
// but the first carry later tags, so ahead of it leave at most one job of each other flow (and
// the jobs already running). A client looping the
// costliest call, on as many connections as it likes (they are one flow when they carry one
// session), holds anyone else back by at most one of its calls per worker.
class FairQueue {
public:
    using Flow = std::uint64_t;
    static constexpr Flow kNoFlow = 0;  // each such job counts as a flow of its own

    struct Job {
        Flow flow = kNoFlow;
        std::function<void()> run;
    };

    void Push(Flow flow, std::function<void()> run);
    bool Empty() const { return heap_.empty(); }
    std::size_t Size() const { return heap_.size(); }
    Job Pop();  // the queue must not be empty
    // What a job of `flow` took to run (any unit, the same for all jobs), once it ran.
    void Charge(Flow flow, double cost);

    std::size_t FlowsKnown() const { return flows_.size(); }

private:
    struct Entry {
        double start;
        std::uint64_t order;
        Job job;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.start != b.start ? a.start > b.start : a.order > b.order;
        }
    };
    struct FlowState {
        double finish = 0;
        double estimate = 0;  // 0: nothing measured yet
        std::size_t queued = 0;
    };

    double EstimateOf(const FlowState& state) const;
    void ForgetIdleFlows();

    std::priority_queue<Entry, std::vector<Entry>, Later> heap_;
    std::unordered_map<Flow, FlowState> flows_;
    double virtualTime_ = 0;
    double latestFinish_ = 0;  // the latest finish tag given to any flow
    double typicalCost_ = 0;  // the moving average over all flows: a new flow's first guess
    std::uint64_t order_ = 0;
    std::size_t cleanUpAt_ = 4096;
};

}  // namespace server
