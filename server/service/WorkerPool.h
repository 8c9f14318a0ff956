#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/service/FairQueue.h"

namespace server {

// A fixed set of threads working through a bounded queue of jobs. Request handlers, store
// transactions and password hashing run here, never on the network threads. Jobs of a flow (a
// player, or a connection without a session) share the threads fairly with every other flow
// (see FairQueue): a job waits for at most one job of each other flow ahead of it, whatever the
// others' jobs cost, so a client looping the most expensive call cannot hold anyone back for
// longer than one of its calls per worker.
class WorkerPool {
public:
    // `threads` at least 1, run as batch threads (see ThreadPolicy) at the process's niceness,
    // never in the background; `queueLimit` jobs may wait besides the running ones.
    WorkerPool(std::string name, int threads, std::size_t queueLimit);
    ~WorkerPool();  // Stop()
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; false (and the job is dropped) when the queue is full or the pool stopped.
    bool TrySubmit(std::function<void()> job, std::uint64_t flow = FairQueue::kNoFlow);
    // Runs the jobs already queued, then joins the threads. Later submissions are refused.
    void Stop();

    const std::string& Name() const { return name_; }
    std::size_t Queued() const;

private:
    void Work();

    std::string name_;
    std::size_t queueLimit_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    FairQueue jobs_;  // every flow's measured cost is kept here
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
