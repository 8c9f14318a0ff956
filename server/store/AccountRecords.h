#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Plain records of the account tables. Times are milliseconds since the Unix epoch (UTC),
// always supplied by the caller so that tests control the clock.
namespace server::store {

struct Profile {
    std::string id{};        // empty on create: AccountStore fills in a new random id
    std::string userName{};  // shown name, not unique
    std::int64_t createdAt = 0;
    std::int64_t lastLoginAt = 0;
    bool sysAdmin = false;
    std::string pictureUrl{};  // "" when none
    std::string language{};    // "" when unknown
    std::optional<std::string> email{};        // contact address, nullopt when none
    std::optional<std::string> countryCode{};  // "DE", nullopt when unknown
};

// One way to sign in to a profile. (type, externalId) is unique: one e-mail address, user name,
// installation id or Apple user belongs to one profile.
struct Identity {
    std::string profileId{};
    std::string type{};        // "Anonymous", "Email", "Universal", "Apple"
    std::string externalId{};  // installation id, address, user name or Apple user id
    std::optional<std::string> passwordHash{};  // argon2id string; nullopt for types without one
    std::int64_t attachedAt = 0;
    std::int64_t order = 0;  // attachment order within the profile, filled in by AccountStore
};

// A signed-in session. Only the hash of the bearer token is stored.
struct Session {
    std::string tokenHash{};
    std::string profileId{};
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;
};

// A JSON record that belongs to a profile (the player's profile data and the like), changed
// with optimistic concurrency on `version`.
struct Entity {
    std::string entityId{};  // empty on create: a new random id
    std::string profileId{};
    std::string entityType{};
    std::int64_t version = 0;  // 1 after create, +1 per update
    std::string json{};
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

// An uploaded file. The bytes live on disk at diskPath (the service owns that folder);
// (ownerId, path) and cloudLocation are each unique.
struct FileRecord {
    std::string ownerId{};
    std::string path{};  // folder and name inside the owner's space: "userPictures/me.png"
    std::string name{};  // the name part of path
    std::string contentType{};
    std::int64_t size = 0;
    std::string diskPath{};
    std::string cloudLocation{};  // the download key, "GET /downloader/<cloudLocation>"
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

struct Achievement {
    std::string profileId{};
    std::string achievementId{};
    std::int64_t awardedAt = 0;
};

// A device that receives pushes. The push id is unique: registering it again moves it to the
// new profile.
struct PushDevice {
    std::string pushId{};
    std::string profileId{};
    std::string deviceType{};  // "android", "ios", "desktop", ...
    std::int64_t registeredAt = 0;
};

struct Event {
    std::int64_t id = 0;  // assigned by the database
    std::string toProfileId{};
    std::string fromProfileId{};  // "" for events from the system
    std::string eventType{};
    std::string json{};  // the event data
    std::int64_t createdAt = 0;
};

// A one-time password-reset token for one identity. Only its hash is stored.
struct PasswordReset {
    std::string tokenHash{};
    std::string profileId{};
    std::string identityType{};
    std::string externalId{};
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;
    std::optional<std::int64_t> usedAt{};
};

}  // namespace server::store
