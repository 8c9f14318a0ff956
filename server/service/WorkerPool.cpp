#include "server/service/WorkerPool.h"

#include <spdlog/spdlog.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {

WorkerPool::WorkerPool(std::string name, int threads, std::size_t queueLimit, int niceness)
    : name_(std::move(name)), queueLimit_(queueLimit), niceness_(niceness) {
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::TrySubmit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || jobs_.size() >= queueLimit_) return false;
        jobs_.push_back(std::move(job));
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
    return jobs_.size();
}

void WorkerPool::Work() {
    // On Linux a priority belongs to the thread: this one alone is lowered.
    if (niceness_ > 0 && setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness_) != 0) {
        spdlog::warn("event=priority_unchanged pool={} niceness={} error=\"{}\"", name_, niceness_,
                     std::strerror(errno));
    }
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            spdlog::error("event=job_failed pool={} error=\"{}\"", name_, e.what());
        } catch (...) {
            spdlog::error("event=job_failed pool={}", name_);
        }
    }
}

}  // namespace server
