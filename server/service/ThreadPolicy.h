#pragma once

#include <string>
#include <string_view>

namespace server {

// Marks the calling thread as a batch thread (Linux SCHED_BATCH, same niceness): a thread it
// wakes no longer preempts it at once, so a network thread hands a request worker what one
// readiness event brought and a worker answers what it took before either gives up the core.
// On one core this halves the switches per request; time slices and fairness stay as they
// are. Logs and carries on where the system refuses.
void ScheduleThisThreadAsBatch(std::string_view who);
// Raises the calling thread's niceness by `by` (Linux: niceness is per thread): on a busy core
// it gets a smaller share of the CPU than the threads at the process's own niceness, and still
// its share (a niceness of 5 weighs about a third of 0), so its work is slowed, never stopped.
// Once raised it stays (only a privileged process may lower it). Logs and carries on where the
// system refuses.
void LowerThisThreadsPriority(std::string_view who, int by);
// Names the calling thread for ps, top and perf (the kernel keeps 15 characters).
void NameThisThread(const std::string& name);

}  // namespace server
