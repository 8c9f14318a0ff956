/*
 * Runs submitted jobs on threads that start in the constructor and end in Stop. A worker pops a
 * job under the mutex, runs it unlocked and times it, then charges that time to the job's flow
 * when it next takes the lock. An exception from a job is logged and the worker carries on.
 */
#include "server/service/WorkerPool.h"

#include "server/service/ThreadPolicy.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace server {

WorkerPool::WorkerPool(std::string name, int threads, std::size_t queueLimit)
    : name_(std::move(name)), queueLimit_(queueLimit) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        // threads_ is declared last, so the mutex, queue and flag exist before the first thread
        // uses them.
        threads_.emplace_back([this, i] {
            NameThisThread("qb-" + name_ + "-" + std::to_string(i));
            Work();
        });
    }
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::TrySubmit(std::function<void()> job, std::uint64_t flow) {
    {
        std::lock_guard lock(mutex_);
        // Running jobs have already left the queue: with a limit of 2 and every worker busy, two
        // more are accepted and the third is refused.
        if (stopping_ || jobs_.Size() >= queueLimit_) return false;
        jobs_.Push(flow, std::move(job));
    }
    ready_.notify_one();
    return true;
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
}

std::size_t WorkerPool::Queued() const {
    std::lock_guard lock(mutex_);
    return jobs_.Size();
}

void WorkerPool::Work() {
    ScheduleThisThreadAsBatch(name_);
    std::optional<FairQueue::Job> done;  // the last job run and what it cost, charged with the next pick
    double cost = 0;
    for (;;) {
        FairQueue::Job job;
        {
            std::unique_lock lock(mutex_);
            // Charged under the same lock as the next pick, and before any wait, so that an idle
            // worker does not hold back a cost.
            if (done) jobs_.Charge(done->flow, cost);
            done.reset();
            // Queued jobs win over stopping_, which is how Stop drains the queue.
            ready_.wait(lock, [&] { return stopping_ || !jobs_.Empty(); });
            if (jobs_.Empty()) return;  // stopping, and nothing left
            job = jobs_.Pop();
        }
        auto started = std::chrono::steady_clock::now();
        try {
            job.run();
        } catch (const std::exception& e) {
            spdlog::error("event=job_failed pool={} error=\"{}\"", name_, e.what());
        } catch (...) {
            spdlog::error("event=job_failed pool={}", name_);
        }
        // In microseconds; a job that threw is charged too.
        cost = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        job.run = nullptr;  // what the job holds goes before the next is picked
        done = std::move(job);
    }
}

}  // namespace server
