#pragma once
// The service-wide counters shown to administrators.
#include <cstdint>
#include <string>

namespace server::store {
class Tx;
}

namespace server::scripts {

class Statistics {
public:
    static void Add(store::Tx& tx, const std::string& name, std::int64_t amount);
    static std::int64_t Get(store::Tx& tx, const std::string& name);
};

}  // namespace server::scripts
