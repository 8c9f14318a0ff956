#include "server/service/ThreadPolicy.h"

#include <spdlog/spdlog.h>

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstring>

namespace server {

void ScheduleThisThreadAsBatch(std::string_view who) {
    sched_param param{};
    // SCHED_BATCH accepts no static priority other than 0.
    param.sched_priority = 0;
    // pid 0: on Linux the policy belongs to the calling thread alone.
    if (sched_setscheduler(0, SCHED_BATCH, &param) != 0) {
        spdlog::warn("event=batch_scheduling_unavailable thread={} error=\"{}\"", who, std::strerror(errno));
    }
}

void NameThisThread(const std::string& name) {
    // Cut here because pthread_setname_np refuses a longer name outright instead of shortening it.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace server
