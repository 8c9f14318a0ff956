#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/store/AccountRecords.h"
#include "server/store/Database.h"

namespace server::store {

// Typed operations on the account tables (module "account"). Every method runs in one
// transaction of its own; the *In(Tx&, ...) forms join a transaction the caller already holds,
// so several changes can commit together.
//
// Refused changes (ConstraintError, ConflictError, StoreError) leave every table as it was.
class AccountStore {
public:
    // Registers the "account" migrations on the database; call database.Migrate() afterwards
    // (after other modules have registered theirs too).
    explicit AccountStore(Database& database);

    Database& Db() { return db_; }

    // A new random id (128 bits, 32 lowercase hex digits) for profiles, entities and files.
    static std::string NewId();

    // ---- profiles
    // Creates the profile (filling in an id when empty) and returns it.
    Profile CreateProfile(Profile profile);
    static Profile CreateProfileIn(Tx& tx, Profile profile);
    // Creates a profile and its first identity together (ConstraintError when the identity is
    // taken, and then no profile is created either).
    Profile CreateProfileWithIdentity(Profile profile, Identity identity);
    std::optional<Profile> FindProfile(const std::string& profileId);
    static std::optional<Profile> FindProfileIn(Tx& tx, const std::string& profileId);
    // Each returns false when there is no such profile.
    bool SetUserName(const std::string& profileId, const std::string& userName);
    bool SetSysAdmin(const std::string& profileId, bool sysAdmin);
    bool SetPictureUrl(const std::string& profileId, const std::string& url);
    bool SetLanguage(const std::string& profileId, const std::string& language);
    bool SetEmail(const std::string& profileId, const std::optional<std::string>& email);
    bool SetCountryCode(const std::string& profileId, const std::optional<std::string>& countryCode);
    bool SetLastLogin(const std::string& profileId, std::int64_t at);
    // Profiles whose user name contains the text, ignoring ASCII case (wildcards in the text are
    // plain characters), ordered by name then id.
    std::vector<Profile> SearchProfiles(const std::string& nameContains, int limit, int offset = 0);
    // Deletes the profile and every row that belongs to it (identities, sessions, entities,
    // files, achievements, devices, events to and from it, reset tokens, and whatever other
    // modules registered with Database::RegisterProfileCleanup) in one transaction. Returns the
    // disk paths of the deleted files, for the caller to remove after the commit; nullopt when
    // there was no such profile.
    // `first` runs inside that transaction before anything is removed.
    std::optional<std::vector<std::string>> DeleteProfile(const std::string& profileId,
                                                          const std::function<void(Tx&)>& first = {});

    // ---- identities
    // Attaches an identity; its order is one more than the profile's last.
    // ConstraintError when (type, externalId) already belongs to any profile.
    Identity AddIdentity(Identity identity);
    static Identity AddIdentityIn(Tx& tx, Identity identity);
    std::optional<Identity> FindIdentity(const std::string& type, const std::string& externalId);
    // In order of attachment.
    std::vector<Identity> IdentitiesOf(const std::string& profileId);
    // Detaches the profile's identities of this type; returns how many.
    int RemoveIdentity(const std::string& profileId, const std::string& type);
    bool SetPasswordHash(const std::string& type, const std::string& externalId,
                         const std::string& passwordHash);
    // Attaches the installation id as one more anonymous identity of the profile (a profile has
    // one per device). An id that already belongs to another profile is left where it is.
    // True when the id belongs to this profile afterwards.
    static bool LinkInstallationIn(Tx& tx, const std::string& profileId, const std::string& installationId,
                                   std::int64_t at);

    // ---- sessions
    void CreateSession(const Session& session);
    static void CreateSessionIn(Tx& tx, const Session& session);
    // The session when it exists and has not expired at `now`.
    std::optional<Session> FindSession(const std::string& tokenHash, std::int64_t now);
    bool ExtendSession(const std::string& tokenHash, std::int64_t expiresAt);
    bool DeleteSession(const std::string& tokenHash);
    int DeleteSessionsOf(const std::string& profileId);
    int DeleteExpiredSessions(std::int64_t now);

    // ---- entities (the stored profile record and other JSON records)
    Entity CreateEntity(Entity entity);
    std::optional<Entity> GetEntity(const std::string& entityId);
    std::vector<Entity> EntitiesOf(const std::string& profileId, const std::string& entityType);
    // Replaces the JSON when the stored version equals expectedVersion (any version when
    // nullopt) and returns the updated record. ConflictError when the version differs,
    // NotFoundError when there is no such entity.
    Entity UpdateEntity(const std::string& entityId, const std::string& json,
                        std::optional<std::int64_t> expectedVersion, std::int64_t now);
    bool DeleteEntity(const std::string& entityId);

    // ---- files
    // Inserts or replaces the owner's file at file.path (the cloud location and creation time
    // of a replaced file are kept). Returns the stored record; when a file was replaced,
    // replacedDiskPath holds the old disk path if it differs from the new one.
    FileRecord PutFile(FileRecord file, std::string* replacedDiskPath = nullptr);
    // The same inside the caller's transaction (with the rows that belong to the file).
    static FileRecord PutFileIn(Tx& tx, FileRecord file, std::string* replacedDiskPath = nullptr);
    std::optional<FileRecord> FindFile(const std::string& ownerId, const std::string& path);
    std::optional<FileRecord> FindFileByLocation(const std::string& cloudLocation);
    std::vector<FileRecord> FilesOf(const std::string& ownerId);
    // The deleted record (for its disk path), nullopt when none.
    std::optional<FileRecord> DeleteFile(const std::string& ownerId, const std::string& path);

    // ---- achievements
    // True when newly awarded, false when the profile already had it.
    bool Award(const std::string& profileId, const std::string& achievementId, std::int64_t at);
    std::vector<Achievement> AchievementsOf(const std::string& profileId);

    // ---- push devices
    void RegisterDevice(const PushDevice& device);
    std::vector<PushDevice> DevicesOf(const std::string& profileId);
    std::optional<PushDevice> FindDevice(const std::string& pushId);
    bool RemoveDevice(const std::string& pushId);

    // ---- events
    // Stores the event, fills in its id and returns it.
    Event SendEvent(Event event);
    static Event SendEventIn(Tx& tx, Event event);
    // Oldest first.
    std::vector<Event> EventsFor(const std::string& toProfileId);
    // Only the recipient's own event is deleted.
    bool DeleteEvent(const std::string& toProfileId, std::int64_t eventId);

    // ---- password resets
    void CreatePasswordReset(const PasswordReset& reset);
    // Marks the token used and returns it, when it exists, is unused and has not expired at
    // `now`; otherwise nullopt and nothing changes. A token works once.
    std::optional<PasswordReset> ConsumePasswordReset(const std::string& tokenHash, std::int64_t now);

private:
    Database& db_;
};

}  // namespace server::store
