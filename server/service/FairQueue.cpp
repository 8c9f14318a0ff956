#include "server/service/FairQueue.h"

#include <algorithm>
#include <utility>

namespace server {

namespace {
constexpr std::size_t kFlowsBeforeCleanUp = 4096;  // and twice as many as were kept last time
constexpr double kWeightOfLatest = 0.5;  // of the last cost, in a flow's moving average
constexpr double kWeightOfLatestOverall = 0.02;
}  // namespace

double FairQueue::EstimateOf(const FlowState& state) const {
    if (state.estimate > 0) return state.estimate;
    return typicalCost_ > 0 ? typicalCost_ : 1.0;
}

void FairQueue::Push(Flow flow, std::function<void()> run) {
    if (heap_.empty()) virtualTime_ = std::max(virtualTime_, latestFinish_);
    double start = virtualTime_;
    if (flow != kNoFlow) {
        if (flows_.size() >= cleanUpAt_) ForgetIdleFlows();
        FlowState& state = flows_[flow];
        start = std::max(virtualTime_, state.finish);
        state.finish = start + EstimateOf(state);
        latestFinish_ = std::max(latestFinish_, state.finish);
        ++state.queued;
    }
    heap_.push(Entry{start, order_++, Job{flow, std::move(run)}});
}

FairQueue::Job FairQueue::Pop() {
    // The heap's top is const; its job is moved out just before the entry goes.
    Entry& top = const_cast<Entry&>(heap_.top());
    virtualTime_ = std::max(virtualTime_, top.start);
    Job job = std::move(top.job);
    heap_.pop();
    if (job.flow != kNoFlow) {
        auto it = flows_.find(job.flow);
        if (it != flows_.end() && it->second.queued > 0) --it->second.queued;
    }
    return job;
}

void FairQueue::Charge(Flow flow, double cost) {
    if (cost < 0) cost = 0;
    typicalCost_ = typicalCost_ > 0 ? (1 - kWeightOfLatestOverall) * typicalCost_ + kWeightOfLatestOverall * cost : cost;
    if (flow == kNoFlow) return;
    FlowState& state = flows_[flow];
    if (state.finish < virtualTime_) state.finish = virtualTime_;
    state.estimate = state.estimate > 0 ? (1 - kWeightOfLatest) * state.estimate + kWeightOfLatest * cost : cost;
}

// A flow with nothing queued whose finish tag the virtual time has passed would start at the
// virtual time anyway: forgetting it changes no order (only its cost estimate starts afresh).
void FairQueue::ForgetIdleFlows() {
    for (auto it = flows_.begin(); it != flows_.end();) {
        if (it->second.queued == 0 && it->second.finish <= virtualTime_) {
            it = flows_.erase(it);
        } else {
            ++it;
        }
    }
    cleanUpAt_ = std::max(kFlowsBeforeCleanUp, 2 * flows_.size());
}

}  // namespace server
