#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/service/ServiceConfig.h"
#include "server/store/AccountStore.h"

namespace server {

// Bearer sessions: 256 random bits handed to the client once; only their SHA-256 is stored.
// A session lives `sessionDays` after its last use.
//
// Resolved sessions are kept in memory (at most kCached, the least recently used go first), so a
// request costs no database read. Ending a session and deleting a profile send a store
// notification that every process on the database applies to its own memory; an expired one is
// refused by its expiry time, and read afresh in case another process extended it.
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

    static constexpr std::size_t kCached = 100000;

    Sessions(store::AccountStore& accounts, const ServiceConfig& config);
    ~Sessions();
    Sessions(const Sessions&) = delete;
    Sessions& operator=(const Sessions&) = delete;

    Created Create(const std::string& profileId);
    // As Create, inside a transaction the caller holds, so the session commits with its changes.
    Created CreateIn(store::Tx& tx, const std::string& profileId);
    // The live session of this token, extending it when more than a day of its life is used up.
    std::optional<Resolved> Resolve(const std::string& token);
    void End(const std::string& tokenHash);
    static std::string HashOf(const std::string& token);

private:
    struct Entry {
        std::string profileId;
        std::int64_t expiresAt = 0;
        std::list<std::string>::iterator use;
    };

    std::int64_t LifetimeMs() const;
    std::optional<Entry> Cached(const std::string& hash);
    std::uint64_t Revocations();
    void Remember(const std::string& hash, const std::string& profileId, std::int64_t expiresAt,
                  std::uint64_t revocationsSeen);
    // `revoked`: ended or deleted, so a read of it in flight is not remembered either.
    void Forget(const std::string& hash, bool revoked = true);
    void ForgetProfile(const std::string& profileId);
    void ForgetAll();
    void OnNotification(const std::string& payload);

    store::AccountStore& accounts_;
    const ServiceConfig& config_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> cache_;
    std::list<std::string> uses_;  // most recent first
    std::uint64_t revocations_ = 0;
    std::uint64_t listener_ = 0;
    std::uint64_t reconnected_ = 0;
};

}  // namespace server
