#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/service/ServiceConfig.h"
#include "server/store/AccountStore.h"

namespace server {

// Bearer sessions: 256 random bits handed to the client once; only their SHA-256 is stored.
// A session lives `sessionDays` after its last use.
class Sessions {
public:
    struct Resolved {
        std::string profileId;
        std::string tokenHash;
    };
    struct Created {
        std::string token;
        std::int64_t expiresAt = 0;
    };

    Sessions(store::AccountStore& accounts, const ServiceConfig& config)
        : accounts_(accounts), config_(config) {}

    Created Create(const std::string& profileId);
    // As Create, inside a transaction the caller holds, so the session commits with its changes.
    Created CreateIn(store::Tx& tx, const std::string& profileId);
    // The live session of this token, extending it when more than a day of its life is used up.
    std::optional<Resolved> Resolve(const std::string& token);
    void End(const std::string& tokenHash);
    static std::string HashOf(const std::string& token);

private:
    std::int64_t LifetimeMs() const;

    store::AccountStore& accounts_;
    const ServiceConfig& config_;
};

}  // namespace server
