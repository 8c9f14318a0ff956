/*
 * Supplies the database address and the current time, each from its setting or, when that is
 * empty, from a default.
 */
#include "server/service/ServiceConfig.h"

#include <chrono>

namespace server {

std::string ServiceConfig::EffectiveDatabaseUrl() const {
    if (!databaseUrl.empty()) return databaseUrl;
    return "sqlite:" + dataDir + "/quibbix.db";
}

std::int64_t ServiceConfig::Now() const {
    if (clock) return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace server
