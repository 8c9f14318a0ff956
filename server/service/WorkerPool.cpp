#include "server/service/WorkerPool.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace server {

WorkerPool::WorkerPool(std::string name, int threads, std::size_t queueLimit)
    : name_(std::move(name)), queueLimit_(queueLimit) {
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
