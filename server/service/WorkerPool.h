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
// connection) share the threads fairly with every other flow (see FairQueue). With costly
// threads, the jobs of a flow whose calls lately cost many times the typical call (a client
// looping the most expensive call) go to threads of their own that run in the background: they
// take only the CPU everyone else's calls leave.
class WorkerPool {
public:
    // How the pool's threads are scheduled: as batch threads (see ThreadPolicy), or in the
    // background, taking only the CPU every other thread leaves (password hashing: a loop of
    // sign-ins then slows nobody else's calls).
    enum class Priority { Batch, Background };
    // `threads` at least 1; `queueLimit` jobs may wait besides the running ones, costly or not.
    WorkerPool(std::string name, int threads, std::size_t queueLimit, Priority priority = Priority::Batch,
               int costlyThreads = 0);
    // A flow's call counts as costly above this many times the typical call, and this many µs.
    static constexpr double kCostlyFactor = 8;
    static constexpr double kCostlyAtLeastMicros = 200;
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
    void Work(bool costly);

    std::string name_;
    std::size_t queueLimit_;
    Priority priority_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    FairQueue jobs_;     // every flow's measured cost is kept here
    FairQueue costly_;   // the jobs of costly flows, when there are costly threads
    std::condition_variable costlyReady_;
    int costlyThreads_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
