#include "server/service/Sessions.h"

#include <algorithm>

#include "server/service/Crypto.h"

namespace server {

namespace {
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
}

std::int64_t Sessions::LifetimeMs() const {
    return static_cast<std::int64_t>(std::max(1, config_.limits.sessionDays)) * kDayMs;
}

std::string Sessions::HashOf(const std::string& token) { return Crypto::Sha256Hex(token); }

Sessions::Created Sessions::Create(const std::string& profileId) {
    return accounts_.Db().Transact([&](store::Tx& tx) { return CreateIn(tx, profileId); });
}

Sessions::Created Sessions::CreateIn(store::Tx& tx, const std::string& profileId) {
    Created created;
    created.token = Crypto::RandomHex(32);
    std::int64_t now = config_.Now();
    created.expiresAt = now + LifetimeMs();
    store::AccountStore::CreateSessionIn(tx, {HashOf(created.token), profileId, now, created.expiresAt});
    return created;
}

std::optional<Sessions::Resolved> Sessions::Resolve(const std::string& token) {
    // Tokens are 64 hex digits; anything else cannot be one and costs no database read.
    if (token.size() != 64) return std::nullopt;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    }
    std::string hash = HashOf(token);
    std::int64_t now = config_.Now();
    auto session = accounts_.FindSession(hash, now);
    if (!session) return std::nullopt;
    if (session->expiresAt - now < LifetimeMs() - kDayMs) {
        accounts_.ExtendSession(hash, now + LifetimeMs());
    }
    return Resolved{session->profileId, hash};
}

void Sessions::End(const std::string& tokenHash) { accounts_.DeleteSession(tokenHash); }

}  // namespace server
