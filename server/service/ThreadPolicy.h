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
// Names the calling thread for ps, top and perf (the kernel keeps 15 characters).
void NameThisThread(const std::string& name);

}  // namespace server
