#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/service/Call.h"
#include "server/service/Metrics.h"
#include "server/service/RateLimiter.h"
#include "server/service/ServiceConfig.h"
#include "server/service/Sessions.h"
#include "server/store/AccountStore.h"

namespace server {

// Sign-in, log-out and identities.
class AccountOperations {
public:
    struct Hooks {
        std::function<void(const std::string& sessionHash)> sessionEnded;
    };

    AccountOperations(store::AccountStore& accounts, Sessions& sessions, RateLimiter& limiter,
                      Metrics& metrics, const ServiceConfig& config, Hooks hooks);

    nlohmann::ordered_json Authenticate(const Call& call);
    nlohmann::ordered_json Logout(const Call& call);
    nlohmann::ordered_json Attach(const Call& call);
    nlohmann::ordered_json Detach(const Call& call);
    nlohmann::ordered_json List(const Call& call);

    // Identities as {"type","externalId"} in attach order, without the anonymous installation ids.
    nlohmann::ordered_json IdentitiesJson(const std::string& profileId);

private:
    store::Profile SignInAnonymous(const Call& call, const std::string& installationId, bool& created);
    std::optional<nlohmann::ordered_json> SignUpAnonymous(const Call& call, const std::string& installationId);
    store::Profile SignInWithPassword(const Call& call, const std::string& type, bool& created);
    // Creates the session; a non-empty installationId is linked to the profile in the same
    // transaction (password sign-in only).
    nlohmann::ordered_json AnswerData(const store::Profile& profile, const std::string& type, bool created,
                                      const Sessions::Created& session, bool linked);
    nlohmann::ordered_json Answer(const store::Profile& profile, const std::string& type, bool created,
                                  const std::string& installationId);

    store::AccountStore& accounts_;
    Sessions& sessions_;
    RateLimiter& limiter_;
    Metrics& metrics_;
    const ServiceConfig& config_;
    Hooks hooks_;
    // A hash to verify against when the identity is unknown, so both refusals take as long.
    std::string decoyHash_;
};

}  // namespace server
