#pragma once

#include "server/store/Database.h"

namespace server {

// The service's own tables (module "service"): waiting push notifications, file sharing flags,
// and large real-time frames on their way between processes.
class ServiceTables {
public:
    static void Register(store::Database& database);
};

}  // namespace server
