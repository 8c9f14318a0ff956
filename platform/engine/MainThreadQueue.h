#pragma once
// A queue of work for the main thread: any thread posts, the frame loop drains it.
// Network and other background callbacks reach the app only through here, so app code
// never needs a lock.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Thread-safe; may be called from any thread, also while Drain runs.
    void Post(Task task);

    // Runs every task posted before the call, in posting order, on the calling thread.
    // Tasks posted while draining run on the next Drain. Returns how many ran.
    std::size_t Drain();

    // Thread-safe count of waiting tasks.
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace engine
