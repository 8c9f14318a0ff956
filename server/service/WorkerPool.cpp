/*
 * Runs submitted jobs on a fixed set of threads. TrySubmit puts a job into one of two fair queues
 * and wakes a thread of that queue; Work picks it, runs it outside the lock and charges the
 * measured time to its flow, which in turn decides where the flow's next job goes. One mutex
 * guards both queues and the stop flag.
 */
#include "server/service/WorkerPool.h"

#include "server/service/ThreadPolicy.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace server {

WorkerPool::WorkerPool(std::string name, int threads, std::size_t queueLimit, Priority priority,
                       int costlyThreads)
    : name_(std::move(name)), queueLimit_(queueLimit), priority_(priority), costlyThreads_(std::max(0, costlyThreads)) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        threads_.emplace_back([this, i] {
            NameThisThread("qb-" + name_ + "-" + std::to_string(i));
            Work(false);
        });
    }
    for (int i = 0; i < costlyThreads_; ++i) {
        threads_.emplace_back([this, i] {
            NameThisThread("qb-costly-" + std::to_string(i));
            Work(true);
        });
    }
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::TrySubmit(std::function<void()> job, std::uint64_t flow) {
    bool costly = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || jobs_.Size() + costly_.Size() >= queueLimit_) return false;
        // Without costly threads nothing may enter costly_, since no thread would ever take it
        // out.
        costly = costlyThreads_ > 0 && jobs_.Costly(flow, kCostlyFactor, kCostlyAtLeastMicros);
        (costly ? costly_ : jobs_).Push(flow, std::move(job));
    }
    (costly ? costlyReady_ : ready_).notify_one();
    return true;
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit Stop, finds the threads
        // already joined.
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    ready_.notify_all();
    costlyReady_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
}

std::size_t WorkerPool::Queued() const {
    std::lock_guard lock(mutex_);
    return jobs_.Size() + costly_.Size();
}

void WorkerPool::Work(bool costly) {
    FairQueue& queue = costly ? costly_ : jobs_;
    std::condition_variable& ready = costly ? costlyReady_ : ready_;
    if (costly || priority_ == Priority::Background) {
        ScheduleThisThreadInBackground(name_);
    } else {
        ScheduleThisThreadAsBatch(name_);
    }
    std::optional<FairQueue::Job> done;  // the last job run and what it cost, charged with the next pick
    double cost = 0;
    for (;;) {
        FairQueue::Job job;
        {
            std::unique_lock lock(mutex_);
            if (done) {
                // The charge goes to jobs_ even from a costly thread, because TrySubmit judges a
                // flow by jobs_ alone. Charging here saves taking the lock a second time per job.
                jobs_.Charge(done->flow, cost);
                if (costly) costly_.Charge(done->flow, cost);
            }
            done.reset();
            // A stop does not skip queued jobs: the thread leaves only once its own queue is
            // empty.
            ready.wait(lock, [&] { return stopping_ || !queue.Empty(); });
            if (queue.Empty()) return;  // stopping, and nothing left
            job = queue.Pop();
        }
        auto started = std::chrono::steady_clock::now();
        try {
            job.run();
        } catch (const std::exception& e) {
            // An exception leaving the thread function would end the process, so a failed job is
            // logged and the thread goes on.
            spdlog::error("event=job_failed pool={} error=\"{}\"", name_, e.what());
        } catch (...) {
            spdlog::error("event=job_failed pool={}", name_);
        }
        cost = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        job.run = nullptr;  // what the job holds goes before the next is picked
        done = std::move(job);
    }
}

}  // namespace server
