#include "server/service/Sessions.h"

#include <algorithm>

#include "server/service/Crypto.h"
#include "server/store/Database.h"

namespace server {

namespace {
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr const char* kChannel = "quibbix_sessions";
}  // namespace

// The two listeners capture this object and are removed in the destructor. The profile clean-up
// captures nothing, so it may stay registered after this object is gone.
Sessions::Sessions(store::AccountStore& accounts, const ServiceConfig& config) : accounts_(accounts), config_(config) {
    store::Database& db = accounts_.Db();
    listener_ = db.Listen(kChannel, [this](const std::string& payload) { OnNotification(payload); });
    // Revocations sent while the listening connection was down are lost: forget every session,
    // so each is read afresh from the table.
    reconnected_ = db.OnReconnected([this] { ForgetAll(); });
    // Runs inside the deleting transaction: the notification goes out only if it commits.
    db.RegisterProfileCleanup("sessions", [](store::Tx& tx, const std::string& profileId) {
        tx.Notify(kChannel, "p\t" + profileId);
    });
}

Sessions::~Sessions() {
    accounts_.Db().Unlisten(listener_);
    accounts_.Db().Unlisten(reconnected_);
}

void Sessions::ForgetAll() {
    std::lock_guard lock(mutex_);
    ++revocations_;  // a read in flight is not remembered either
    cache_.clear();
    uses_.clear();
}

// A payload is a letter, a tab and a value: "s" with a token hash ends one session, "p" with a
// profile id ends all of that profile's. Other payloads are ignored.
void Sessions::OnNotification(const std::string& payload) {
    if (payload.rfind("s\t", 0) == 0) Forget(payload.substr(2));
    if (payload.rfind("p\t", 0) == 0) ForgetProfile(payload.substr(2));
}

// Returns a copy, so the caller needs no lock. Expiry is not checked here; that is left to
// Resolve.
std::optional<Sessions::Entry> Sessions::Cached(const std::string& hash) {
    std::lock_guard lock(mutex_);
    auto found = cache_.find(hash);
    if (found == cache_.end()) return std::nullopt;
    // splice moves the node without copying it, so the iterator kept in the entry stays valid.
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second;
}

std::uint64_t Sessions::Revocations() {
    std::lock_guard lock(mutex_);
    return revocations_;
}

// If Resolve saw 4 revocations and another arrived during its table read, the counter is 5 and
// nothing is stored. The counter does not tell sessions apart; an unrelated revocation only costs
// one more table read later.
void Sessions::Remember(const std::string& hash, const std::string& profileId, std::int64_t expiresAt,
                        std::uint64_t revocationsSeen) {
    std::lock_guard lock(mutex_);
    if (revocations_ != revocationsSeen) return;
    auto found = cache_.find(hash);
    if (found != cache_.end()) {
        found->second.profileId = profileId;
        found->second.expiresAt = expiresAt;
        uses_.splice(uses_.begin(), uses_, found->second.use);
        return;
    }
    uses_.push_front(hash);
    cache_.emplace(hash, Entry{profileId, expiresAt, uses_.begin()});
    while (cache_.size() > kCached) {
        // The key is read from the list's last node, so the map entry has to go before that node
        // is popped.
        cache_.erase(uses_.back());
        uses_.pop_back();
    }
}

void Sessions::Forget(const std::string& hash, bool revoked) {
    std::lock_guard lock(mutex_);
    // Counted even when the hash is not in memory, because a read in flight may be about to store
    // it.
    if (revoked) ++revocations_;
    auto found = cache_.find(hash);
    if (found == cache_.end()) return;
    uses_.erase(found->second.use);
    cache_.erase(found);
}

// Entries are not indexed by profile, so this walks the whole cache while holding the lock.
void Sessions::ForgetProfile(const std::string& profileId) {
    std::lock_guard lock(mutex_);
    ++revocations_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.profileId == profileId) {
            uses_.erase(it->second.use);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

std::int64_t Sessions::LifetimeMs() const {
    // Zero or negative days count as one. The cast comes before the multiplication because 30 days
    // are 2,592,000,000 ms, too many for a 32-bit int.
    return static_cast<std::int64_t>(std::max(1, config_.limits.sessionDays)) * kDayMs;
}

std::string Sessions::HashOf(const std::string& token) { return Crypto::Sha256Hex(token); }

Sessions::Created Sessions::Create(const std::string& profileId) {
    return accounts_.Db().Transact([&](store::Tx& tx) { return CreateIn(tx, profileId); });
}

// The new session is not put in memory, as the caller's transaction may still roll back; the first
// Resolve reads it from the table.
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
    std::string profileId;
    std::int64_t expiresAt = 0;
    // A revocation heard while this runs wins: what was read before it is not remembered.
    const std::uint64_t revocations = Revocations();
    if (auto cached = Cached(hash); cached && cached->expiresAt > now) {
        profileId = cached->profileId;
        expiresAt = cached->expiresAt;
    } else {
        // Not known here, or expired as far as this process knows: the table decides.
        auto session = accounts_.FindSession(hash, now);
        if (!session) {
            Forget(hash, false);
            return std::nullopt;
        }
        profileId = session->profileId;
        expiresAt = session->expiresAt;
    }
    if (expiresAt - now < LifetimeMs() - kDayMs) {
        try {
            const std::int64_t extended = now + LifetimeMs();
            accounts_.ExtendSession(hash, extended);  // a write: the disk may be full
            expiresAt = extended;
        } catch (const store::UnavailableError&) {
            // The session is still good; it is extended at a later use, and the read goes on.
        }
    }
    Remember(hash, profileId, expiresAt, revocations);
    return Resolved{profileId, hash};
}

// The row goes first: if memory were cleared before it, a Resolve in between could read the row
// and store the session again.
void Sessions::End(const std::string& tokenHash) {
    accounts_.DeleteSession(tokenHash);
    Forget(tokenHash);
    accounts_.Db().Notify(kChannel, "s\t" + tokenHash);
}

}  // namespace server
