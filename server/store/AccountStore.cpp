/*
 * Keeps profiles and everything that hangs on them in SQL tables and turns the rows into plain
 * records. The constructor registers the schema; after that a method either runs a single
 * statement through db_ or groups several in db_.Transact. Methods ending in In work inside the
 * caller's transaction, so their writes stand or fall with the caller's other work, and several
 * have a twin without In that opens a transaction just for them. Queries share the column lists,
 * and rows pass through a converter by way of Map or First. Times and token hashes come from the
 * caller.
 */
#include "server/store/AccountStore.h"

#include <cstdio>
#include <random>

namespace server::store {

namespace {

// Every table but profiles has a column that references profiles (id) with no delete rule, which
// is why DeleteProfile removes those rows itself. The ON CONFLICT clauses further down name the
// keys of identities, files, achievements and push_devices, so these keys and clauses must change
// together. {{AUTO_ID}} is not SQL and has to be replaced with a column definition before the
// script runs.
const char* const kAccountSchemaV1 = R"sql(
CREATE TABLE profiles (
    id TEXT PRIMARY KEY,
    user_name TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    last_login_at BIGINT NOT NULL DEFAULT 0,
    sys_admin INTEGER NOT NULL DEFAULT 0,
    picture_url TEXT NOT NULL DEFAULT '',
    lang TEXT NOT NULL DEFAULT '',
    email TEXT,
    country_code TEXT
);
CREATE INDEX profiles_user_name ON profiles (user_name);

CREATE TABLE identities (
    identity_type TEXT NOT NULL,
    external_id TEXT NOT NULL,
    profile_id TEXT NOT NULL REFERENCES profiles (id),
    password_hash TEXT,
    attached_at BIGINT NOT NULL,
    attach_order INTEGER NOT NULL,
    PRIMARY KEY (identity_type, external_id)
);
CREATE INDEX identities_profile ON identities (profile_id);

CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    profile_id TEXT NOT NULL REFERENCES profiles (id),
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_profile ON sessions (profile_id);
CREATE INDEX sessions_expiry ON sessions (expires_at);

CREATE TABLE entities (
    entity_id TEXT PRIMARY KEY,
    profile_id TEXT NOT NULL REFERENCES profiles (id),
    entity_type TEXT NOT NULL,
    version BIGINT NOT NULL,
    json_data TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX entities_profile_type ON entities (profile_id, entity_type);

CREATE TABLE files (
    owner_id TEXT NOT NULL REFERENCES profiles (id),
    path TEXT NOT NULL,
    name TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size BIGINT NOT NULL,
    disk_path TEXT NOT NULL,
    cloud_location TEXT NOT NULL UNIQUE,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (owner_id, path)
);

CREATE TABLE achievements (
    profile_id TEXT NOT NULL REFERENCES profiles (id),
    achievement_id TEXT NOT NULL,
    awarded_at BIGINT NOT NULL,
    PRIMARY KEY (profile_id, achievement_id)
);

CREATE TABLE push_devices (
    push_id TEXT PRIMARY KEY,
    profile_id TEXT NOT NULL REFERENCES profiles (id),
    device_type TEXT NOT NULL,
    registered_at BIGINT NOT NULL
);
CREATE INDEX push_devices_profile ON push_devices (profile_id);

CREATE TABLE events (
    id {{AUTO_ID}},
    to_profile_id TEXT NOT NULL REFERENCES profiles (id),
    from_profile_id TEXT NOT NULL DEFAULT '',
    event_type TEXT NOT NULL,
    json_data TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX events_to ON events (to_profile_id, id);
CREATE INDEX events_from ON events (from_profile_id);

CREATE TABLE password_resets (
    token_hash TEXT PRIMARY KEY,
    profile_id TEXT NOT NULL REFERENCES profiles (id),
    identity_type TEXT NOT NULL,
    external_id TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL,
    used_at BIGINT
);
CREATE INDEX password_resets_profile ON password_resets (profile_id);
)sql";

// The converters look columns up by name, so the order within these lists is free, but each column
// a converter reads has to be in its list.
constexpr const char* kProfileColumns =
    "id, user_name, created_at, last_login_at, sys_admin, picture_url, lang, email, country_code";
constexpr const char* kIdentityColumns =
    "profile_id, identity_type, external_id, password_hash, attached_at, attach_order";
constexpr const char* kEntityColumns =
    "entity_id, profile_id, entity_type, version, json_data, created_at, updated_at";
constexpr const char* kFileColumns =
    "owner_id, path, name, content_type, size, disk_path, cloud_location, created_at, updated_at";
constexpr const char* kEventColumns = "id, to_profile_id, from_profile_id, event_type, json_data, created_at";
constexpr const char* kResetColumns =
    "token_hash, profile_id, identity_type, external_id, created_at, expires_at, used_at";

// Joins constant fragments only; values travel separately as $1, $2 and so on. A SELECT has the
// column list in the middle, while a RETURNING query ends with it and leaves the last argument
// out.
std::string Sql(const char* before, const char* columns, const char* after = "") {
    return std::string(before) + columns + after;
}

// Fills the record by position, so the order here must follow the field order of Profile. Swapping
// two text fields in the struct alone would still compile and mix up their values.
Profile ToProfile(const Row& row) {
    return Profile{row["id"].AsText(),          row["user_name"].AsText(),  row["created_at"].AsInt(),
                   row["last_login_at"].AsInt(), row["sys_admin"].AsBool(), row["picture_url"].AsText(),
                   row["lang"].AsText(),         row["email"].AsOptionalText(), row["country_code"].AsOptionalText()};
}

// A NULL password_hash becomes nullopt, which keeps an identity without a password apart from one
// whose hash is an empty text.
Identity ToIdentity(const Row& row) {
    return Identity{row["profile_id"].AsText(),           row["identity_type"].AsText(),
                    row["external_id"].AsText(),          row["password_hash"].AsOptionalText(),
                    row["attached_at"].AsInt(),           row["attach_order"].AsInt()};
}

Entity ToEntity(const Row& row) {
    return Entity{row["entity_id"].AsText(), row["profile_id"].AsText(), row["entity_type"].AsText(),
                  row["version"].AsInt(),    row["json_data"].AsText(),  row["created_at"].AsInt(),
                  row["updated_at"].AsInt()};
}

FileRecord ToFile(const Row& row) {
    return FileRecord{row["owner_id"].AsText(),       row["path"].AsText(),      row["name"].AsText(),
                      row["content_type"].AsText(),   row["size"].AsInt(),       row["disk_path"].AsText(),
                      row["cloud_location"].AsText(), row["created_at"].AsInt(), row["updated_at"].AsInt()};
}

Event ToEvent(const Row& row) {
    return Event{row["id"].AsInt(),         row["to_profile_id"].AsText(), row["from_profile_id"].AsText(),
                 row["event_type"].AsText(), row["json_data"].AsText(),     row["created_at"].AsInt()};
}

// usedAt stays nullopt while used_at is NULL, that is, until the token is consumed.
PasswordReset ToReset(const Row& row) {
    return PasswordReset{row["token_hash"].AsText(),    row["profile_id"].AsText(), row["identity_type"].AsText(),
                         row["external_id"].AsText(),   row["created_at"].AsInt(),  row["expires_at"].AsInt(),
                         row["used_at"].AsOptionalInt()};
}

// Keeps the order of the rows, so the query's ORDER BY is the order callers see; no rows give an
// empty vector. T cannot be deduced from the arguments, so each call names it.
template <class T, class F>
std::vector<T> Map(const Result& result, F convert) {
    std::vector<T> out;
    out.reserve(result.size());
    for (const auto& row : result) out.push_back(convert(row));
    return out;
}

// Further rows would be ignored, but the queries that use this select by a primary key or a unique
// column and so yield one row at most.
template <class T, class F>
std::optional<T> First(const Result& result, F convert) {
    if (result.empty()) return std::nullopt;
    return convert(result.front());
}

}  // namespace

// The tables have to exist before any other method is called, as none of them creates a table on
// demand.
AccountStore::AccountStore(Database& database) : db_(database) {
    db_.RegisterMigrations("account", {kAccountSchemaV1});
}

// Joins four 32-bit random numbers as hex into an id of 32 characters. Nothing here checks whether
// the id is taken; a repeat would be refused by the primary key or unique column it is stored in.
// Each thread has its own device, so concurrent calls share no state.
std::string AccountStore::NewId() {
    static thread_local std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Eight digits and the terminating zero. The padding in the format keeps the length fixed:
        // 42 becomes 0000002a.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}

// ---- profiles

Profile AccountStore::CreateProfileIn(Tx& tx, Profile profile) {
    // An id the caller brings is kept. The returned profile carries the id that was stored, which
    // is how a caller learns a new one.
    if (profile.id.empty()) profile.id = NewId();
    tx.Exec("INSERT INTO profiles (id, user_name, created_at, last_login_at, sys_admin, picture_url, lang, email,"
            " country_code) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
            {profile.id, profile.userName, profile.createdAt, profile.lastLoginAt, profile.sysAdmin,
             profile.pictureUrl, profile.language, profile.email, profile.countryCode});
    return profile;
}

Profile AccountStore::CreateProfile(Profile profile) {
    return db_.Transact([&](Tx& tx) { return CreateProfileIn(tx, std::move(profile)); });
}

// Both inserts share one transaction: when the identity already belongs to someone, its insert
// fails and the new profile is undone with it, so no profile is left behind without its way to
// sign in.
Profile AccountStore::CreateProfileWithIdentity(Profile profile, Identity identity) {
    return db_.Transact([&](Tx& tx) {
        Profile created = CreateProfileIn(tx, std::move(profile));
        // The id may have been generated a moment ago, so whatever profileId the identity came
        // with is overwritten.
        identity.profileId = created.id;
        AddIdentityIn(tx, std::move(identity));
        return created;
    });
}

// Sees the caller's own uncommitted changes, such as a profile inserted earlier in the same
// transaction.
std::optional<Profile> AccountStore::FindProfileIn(Tx& tx, const std::string& profileId) {
    return First<Profile>(tx.Exec(Sql("SELECT ", kProfileColumns, " FROM profiles WHERE id = $1"), {profileId}),
                          ToProfile);
}

std::optional<Profile> AccountStore::FindProfile(const std::string& profileId) {
    return db_.Transact([&](Tx& tx) { return FindProfileIn(tx, profileId); });
}

// This setter and those after it each write a single column, so they leave changes to other
// columns alone. They return false when no profile has the id.
bool AccountStore::SetUserName(const std::string& profileId, const std::string& userName) {
    return db_.Exec("UPDATE profiles SET user_name = $1 WHERE id = $2", {userName, profileId}).Affected() > 0;
}

bool AccountStore::SetSysAdmin(const std::string& profileId, bool sysAdmin) {
    return db_.Exec("UPDATE profiles SET sys_admin = $1 WHERE id = $2", {sysAdmin, profileId}).Affected() > 0;
}

bool AccountStore::SetPictureUrl(const std::string& profileId, const std::string& url) {
    return db_.Exec("UPDATE profiles SET picture_url = $1 WHERE id = $2", {url, profileId}).Affected() > 0;
}

bool AccountStore::SetLanguage(const std::string& profileId, const std::string& language) {
    return db_.Exec("UPDATE profiles SET lang = $1 WHERE id = $2", {language, profileId}).Affected() > 0;
}

// nullopt clears the address. No uniqueness applies to this column: signing in by e-mail goes
// through identities, which this does not touch.
bool AccountStore::SetEmail(const std::string& profileId, const std::optional<std::string>& email) {
    return db_.Exec("UPDATE profiles SET email = $1 WHERE id = $2", {email, profileId}).Affected() > 0;
}

bool AccountStore::SetCountryCode(const std::string& profileId, const std::optional<std::string>& countryCode) {
    return db_.Exec("UPDATE profiles SET country_code = $1 WHERE id = $2", {countryCode, profileId}).Affected() > 0;
}

bool AccountStore::SetLastLogin(const std::string& profileId, std::int64_t at) {
    return db_.Exec("UPDATE profiles SET last_login_at = $1 WHERE id = $2", {at, profileId}).Affected() > 0;
}

// Matches the text anywhere in the name, ignoring case as far as the database's lower() does. The
// text goes through EscapeLike before the outer % signs are added, so only those two act as added
// wildcards, and ESCAPE names the backslash as the escape character. Names are not unique, so id
// breaks ties; without it, rows with equal names could repeat or go missing between pages.
std::vector<Profile> AccountStore::SearchProfiles(const std::string& nameContains, int limit, int offset) {
    return Map<Profile>(db_.Exec(Sql("SELECT ", kProfileColumns,
                                     " FROM profiles WHERE lower(user_name) LIKE lower($1) ESCAPE '\\'"
                                     " ORDER BY user_name, id LIMIT $2 OFFSET $3"),
                                 {"%" + Database::EscapeLike(nameContains) + "%", limit, offset}),
                        ToProfile);
}

// Removes the profile and all its rows in one transaction and returns the disk paths of its files.
// Only rows are deleted here: removing the files themselves is left to the caller, who should wait
// until this has returned and the deletion is final.
std::optional<std::vector<std::string>> AccountStore::DeleteProfile(const std::string& profileId,
                                                                  const std::function<void(Tx&)>& first) {
    return db_.Transact([&](Tx& tx) -> std::optional<std::vector<std::string>> {
        // An unknown profile ends here, before first or any cleanup has run. A known profile
        // without files gives an empty list instead of nullopt.
        if (!FindProfileIn(tx, profileId)) return std::nullopt;
        // Runs while all rows of the profile are still there, and in the same transaction, so an
        // exception from it leaves the profile as it was.
        if (first) first(tx);
        // Other modules first: their rows may refer to the account tables.
        db_.RunProfileCleanups(tx, profileId);
        // Has to be read before the files rows are deleted below, as nothing else in these tables
        // holds the paths.
        std::vector<std::string> diskPaths;
        for (const auto& row : tx.Exec("SELECT disk_path FROM files WHERE owner_id = $1", {profileId}))
            diskPaths.push_back(row["disk_path"].AsText());
        // Rows that reference the profile go first and the profiles row last; the other way round
        // the foreign keys would stand in the way. A new table that references profiles needs its
        // own delete before that last statement, or a registered cleanup.
        tx.Exec("DELETE FROM password_resets WHERE profile_id = $1", {profileId});
        // Events the profile sent to others go as well. No foreign key covers from_profile_id, so
        // the database would not point out rows left behind.
        tx.Exec("DELETE FROM events WHERE to_profile_id = $1 OR from_profile_id = $1", {profileId});
        tx.Exec("DELETE FROM push_devices WHERE profile_id = $1", {profileId});
        tx.Exec("DELETE FROM achievements WHERE profile_id = $1", {profileId});
        tx.Exec("DELETE FROM files WHERE owner_id = $1", {profileId});
        tx.Exec("DELETE FROM entities WHERE profile_id = $1", {profileId});
        tx.Exec("DELETE FROM sessions WHERE profile_id = $1", {profileId});
        tx.Exec("DELETE FROM identities WHERE profile_id = $1", {profileId});
        tx.Exec("DELETE FROM profiles WHERE id = $1", {profileId});
        return diskPaths;
    });
}

// ---- identities

Identity AccountStore::AddIdentityIn(Tx& tx, Identity identity) {
    // An aggregate without GROUP BY returns one row even when nothing matches, so front() is
    // there; its value is then NULL and the first identity gets order 1.
    auto last = tx.Exec("SELECT max(attach_order) AS n FROM identities WHERE profile_id = $1", {identity.profileId});
    // Gaps are not filled: with orders 1, 2 and 3 and the second removed, the next identity gets
    // 4. Removing the last one does free its number.
    identity.order = last.front()["n"].IntOr(0) + 1;
    // There is no ON CONFLICT here, so a type and external id already in use make the statement
    // fail, whichever profile holds them. LinkInstallationIn is the variant that tolerates this.
    tx.Exec("INSERT INTO identities (profile_id, identity_type, external_id, password_hash, attached_at, attach_order)"
            " VALUES ($1, $2, $3, $4, $5, $6)",
            {identity.profileId, identity.type, identity.externalId, identity.passwordHash, identity.attachedAt,
             identity.order});
    return identity;
}

Identity AccountStore::AddIdentity(Identity identity) {
    return db_.Transact([&](Tx& tx) { return AddIdentityIn(tx, std::move(identity)); });
}

// Both texts are compared as given, so an address or user name has to be brought into the same
// form here as when it was added.
std::optional<Identity> AccountStore::FindIdentity(const std::string& type, const std::string& externalId) {
    return First<Identity>(
        db_.Exec(Sql("SELECT ", kIdentityColumns, " FROM identities WHERE identity_type = $1 AND external_id = $2"),
                 {type, externalId}),
        ToIdentity);
}

// Oldest attachment first, by the order that AddIdentityIn and LinkInstallationIn hand out rather
// than by time, since two identities may share the same attachedAt.
std::vector<Identity> AccountStore::IdentitiesOf(const std::string& profileId) {
    return Map<Identity>(
        db_.Exec(Sql("SELECT ", kIdentityColumns, " FROM identities WHERE profile_id = $1 ORDER BY attach_order"),
                 {profileId}),
        ToIdentity);
}

// A profile may hold several identities of one type, for instance several installations; all of
// them go, and the count is returned. Nothing here keeps the last identity of a profile from being
// removed.
int AccountStore::RemoveIdentity(const std::string& profileId, const std::string& type) {
    return static_cast<int>(
        db_.Exec("DELETE FROM identities WHERE profile_id = $1 AND identity_type = $2", {profileId, type}).Affected());
}

// Finds the identity by its unique pair, so no profile id is needed. False means there is no such
// identity. Existing sessions stay valid; ending them takes a separate DeleteSessionsOf.
bool AccountStore::SetPasswordHash(const std::string& type, const std::string& externalId,
                                   const std::string& passwordHash) {
    return db_.Exec("UPDATE identities SET password_hash = $1 WHERE identity_type = $2 AND external_id = $3",
                    {passwordHash, type, externalId})
               .Affected() > 0;
}

// Attaches an installation to the profile unless it is already attached somewhere, and returns
// whether the profile holds it afterwards. Linking the same installation again is therefore true
// and changes nothing, while one that belongs to another profile stays there and gives false.
bool AccountStore::LinkInstallationIn(Tx& tx, const std::string& profileId, const std::string& installationId,
                                      std::int64_t at) {
    auto last = tx.Exec("SELECT max(attach_order) AS n FROM identities WHERE profile_id = $1", {profileId});
    // When the insert below does nothing, this number is simply not used.
    std::int64_t order = last.front()["n"].IntOr(0) + 1;
    // DO NOTHING rather than a caught clash: a failed statement would end the caller's transaction.
    tx.Exec("INSERT INTO identities (profile_id, identity_type, external_id, password_hash, attached_at, attach_order)"
            " VALUES ($1, 'Anonymous', $2, NULL, $3, $4) ON CONFLICT (identity_type, external_id) DO NOTHING",
            {profileId, installationId, at, order});
    // Reading the owner back covers both outcomes with one check: a row just inserted names this
    // profile, and a row that was there before names whoever holds it.
    auto owner = tx.Exec("SELECT profile_id FROM identities WHERE identity_type = 'Anonymous' AND external_id = $1",
                         {installationId});
    return !owner.empty() && owner.front()["profile_id"].AsText() == profileId;
}

// ---- sessions

void AccountStore::CreateSessionIn(Tx& tx, const Session& session) {
    // The profile must already exist, but inside the caller's transaction it may be one created a
    // few statements earlier.
    tx.Exec("INSERT INTO sessions (token_hash, profile_id, created_at, expires_at) VALUES ($1, $2, $3, $4)",
            {session.tokenHash, session.profileId, session.createdAt, session.expiresAt});
}

void AccountStore::CreateSession(const Session& session) {
    db_.Transact([&](Tx& tx) { CreateSessionIn(tx, session); });
}

// A session counts as expired from the very millisecond of expiresAt: with 1000 it is found at 999
// and no longer at 1000. Expired rows are thus ignored even before DeleteExpiredSessions removes
// them.
std::optional<Session> AccountStore::FindSession(const std::string& tokenHash, std::int64_t now) {
    return First<Session>(db_.Exec("SELECT token_hash, profile_id, created_at, expires_at FROM sessions"
                                   " WHERE token_hash = $1 AND expires_at > $2",
                                   {tokenHash, now}),
                          [](const Row& row) {
                              return Session{row["token_hash"].AsText(), row["profile_id"].AsText(),
                                             row["created_at"].AsInt(), row["expires_at"].AsInt()};
                          });
}

// Sets the new end outright without comparing it to the old one, so an earlier time shortens the
// session. False means no session has this hash.
bool AccountStore::ExtendSession(const std::string& tokenHash, std::int64_t expiresAt) {
    return db_.Exec("UPDATE sessions SET expires_at = $1 WHERE token_hash = $2", {expiresAt, tokenHash}).Affected() > 0;
}

bool AccountStore::DeleteSession(const std::string& tokenHash) {
    return db_.Exec("DELETE FROM sessions WHERE token_hash = $1", {tokenHash}).Affected() > 0;
}

// Ends every session of the profile, including the one the request came in on, and returns how
// many there were.
int AccountStore::DeleteSessionsOf(const std::string& profileId) {
    return static_cast<int>(db_.Exec("DELETE FROM sessions WHERE profile_id = $1", {profileId}).Affected());
}

// The exact counterpart of the test in FindSession: <= here and > there, so a row is either still
// usable or ready to be deleted, never both.
int AccountStore::DeleteExpiredSessions(std::int64_t now) {
    return static_cast<int>(db_.Exec("DELETE FROM sessions WHERE expires_at <= $1", {now}).Affected());
}

// ---- entities

Entity AccountStore::CreateEntity(Entity entity) {
    // A caller may choose the id itself; an id already in use makes the insert fail rather than
    // replace the entity.
    if (entity.entityId.empty()) entity.entityId = NewId();
    // Whatever version the caller passed is ignored, so that the count of updates starts from the
    // same point for each entity.
    entity.version = 1;
    // 0 means the caller gave no update time.
    if (entity.updatedAt == 0) entity.updatedAt = entity.createdAt;
    db_.Exec("INSERT INTO entities (entity_id, profile_id, entity_type, version, json_data, created_at, updated_at)"
             " VALUES ($1, $2, $3, $4, $5, $6, $7)",
             {entity.entityId, entity.profileId, entity.entityType, entity.version, entity.json, entity.createdAt,
              entity.updatedAt});
    return entity;
}

std::optional<Entity> AccountStore::GetEntity(const std::string& entityId) {
    return First<Entity>(db_.Exec(Sql("SELECT ", kEntityColumns, " FROM entities WHERE entity_id = $1"), {entityId}),
                         ToEntity);
}

// Entities created in the same millisecond are ordered by id, which keeps the list stable from
// call to call.
std::vector<Entity> AccountStore::EntitiesOf(const std::string& profileId, const std::string& entityType) {
    return Map<Entity>(db_.Exec(Sql("SELECT ", kEntityColumns,
                                    " FROM entities WHERE profile_id = $1 AND entity_type = $2 ORDER BY created_at, "
                                    "entity_id"),
                                {profileId, entityType}),
                       ToEntity);
}

// Replaces the JSON as a whole and returns the entity as stored, with its new version. With an
// expected version the write happens only if nobody has updated the entity since the caller read
// it: of two callers that both read version 3, the first gets version 4 back and the second a
// ConflictError. Without one the last writer wins.
Entity AccountStore::UpdateEntity(const std::string& entityId, const std::string& json,
                                  std::optional<std::int64_t> expectedVersion, std::int64_t now) {
    return db_.Transact([&](Tx& tx) {
        // The version is tested in the WHERE clause of the update itself, so no other writer can
        // slip in between test and write. The increment is done by the database, not from a value
        // read earlier.
        Result updated =
            expectedVersion
                ? tx.Exec(Sql("UPDATE entities SET json_data = $1, version = version + 1, updated_at = $2"
                              " WHERE entity_id = $3 AND version = $4 RETURNING ",
                              kEntityColumns),
                          {json, now, entityId, *expectedVersion})
                : tx.Exec(Sql("UPDATE entities SET json_data = $1, version = version + 1, updated_at = $2"
                              " WHERE entity_id = $3 RETURNING ",
                              kEntityColumns),
                          {json, now, entityId});
        if (!updated.empty()) return ToEntity(updated.front());
        // With an expected version, an update that matched nothing has two possible causes.
        // Looking for the id alone tells them apart: no row means the entity does not exist, a row
        // means it is at another version.
        if (tx.Exec("SELECT 1 AS found FROM entities WHERE entity_id = $1", {entityId}).empty())
            throw NotFoundError("no entity " + entityId);
        throw ConflictError("entity " + entityId + " is not at version " + std::to_string(*expectedVersion));
    });
}

// Takes no expected version, so it also deletes an entity that someone has updated in the
// meantime.
bool AccountStore::DeleteEntity(const std::string& entityId) {
    return db_.Exec("DELETE FROM entities WHERE entity_id = $1", {entityId}).Affected() > 0;
}

// ---- files

FileRecord AccountStore::PutFile(FileRecord file, std::string* replacedDiskPath) {
    // On return replacedDiskPath names the file that the new record has displaced, or is empty.
    // The old bytes should go only after this call has succeeded, because until then the old
    // record may still stand.
    return db_.Transact([&](Tx& tx) { return PutFileIn(tx, file, replacedDiskPath); });
}

FileRecord AccountStore::PutFileIn(Tx& tx, FileRecord file, std::string* replacedDiskPath) {
    // Only a proposal: when the path already exists, the row keeps its old location, so download
    // links survive a new upload. The record returned at the end has the one that counts.
    if (file.cloudLocation.empty()) file.cloudLocation = NewId();
    if (file.updatedAt == 0) file.updatedAt = file.createdAt;
    {
        // Has to run before the upsert, which overwrites disk_path and returns only the new row.
        auto old = tx.Exec("SELECT disk_path FROM files WHERE owner_id = $1 AND path = $2", {file.ownerId, file.path});
        if (replacedDiskPath) {
            // Cleared first, so a value left from an earlier call cannot be mistaken for a file to
            // remove.
            replacedDiskPath->clear();
            // Storing to the same disk path again replaces nothing; reporting it would make the
            // caller delete the file it has just written.
            if (!old.empty() && old.front()["disk_path"].AsText() != file.diskPath)
                *replacedDiskPath = old.front()["disk_path"].AsText();
        }
        // For an existing owner and path the update leaves out cloud_location and created_at, so
        // both keep their first values. RETURNING gives the row as it ended up, which may differ
        // from the record passed in.
        auto stored = tx.Exec(
            Sql("INSERT INTO files (owner_id, path, name, content_type, size, disk_path, cloud_location, created_at,"
                " updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"
                " ON CONFLICT (owner_id, path) DO UPDATE SET name = excluded.name,"
                " content_type = excluded.content_type, size = excluded.size, disk_path = excluded.disk_path,"
                " updated_at = excluded.updated_at RETURNING ",
                kFileColumns),
            {file.ownerId, file.path, file.name, file.contentType, file.size, file.diskPath, file.cloudLocation,
             file.createdAt, file.updatedAt});
        return ToFile(stored.front());
    }
}

std::optional<FileRecord> AccountStore::FindFile(const std::string& ownerId, const std::string& path) {
    return First<FileRecord>(
        db_.Exec(Sql("SELECT ", kFileColumns, " FROM files WHERE owner_id = $1 AND path = $2"), {ownerId, path}),
        ToFile);
}

// The location is unique across all owners, so it identifies a file without the owner's id.
// Whether the requester may read the file is not decided here.
std::optional<FileRecord> AccountStore::FindFileByLocation(const std::string& cloudLocation) {
    return First<FileRecord>(
        db_.Exec(Sql("SELECT ", kFileColumns, " FROM files WHERE cloud_location = $1"), {cloudLocation}), ToFile);
}

std::vector<FileRecord> AccountStore::FilesOf(const std::string& ownerId) {
    return Map<FileRecord>(
        db_.Exec(Sql("SELECT ", kFileColumns, " FROM files WHERE owner_id = $1 ORDER BY path"), {ownerId}), ToFile);
}

// Deletes and reads the row in one statement, so the caller gets the diskPath it needs to remove
// the bytes, and of two concurrent calls only one receives the record. nullopt means there was no
// such file.
std::optional<FileRecord> AccountStore::DeleteFile(const std::string& ownerId, const std::string& path) {
    return First<FileRecord>(
        db_.Exec(Sql("DELETE FROM files WHERE owner_id = $1 AND path = $2 RETURNING ", kFileColumns), {ownerId, path}),
        ToFile);
}

// ---- achievements

bool AccountStore::Award(const std::string& profileId, const std::string& achievementId, std::int64_t at) {
    // True only the first time. A repeated award hits the primary key, changes no row and keeps
    // the original awardedAt, so callers can use the result to announce an achievement once.
    return db_.Exec("INSERT INTO achievements (profile_id, achievement_id, awarded_at) VALUES ($1, $2, $3)"
                    " ON CONFLICT (profile_id, achievement_id) DO NOTHING",
                    {profileId, achievementId, at})
               .Affected() > 0;
}

// In the order they were earned; achievements with the same time are sorted by id.
std::vector<Achievement> AccountStore::AchievementsOf(const std::string& profileId) {
    return Map<Achievement>(db_.Exec("SELECT profile_id, achievement_id, awarded_at FROM achievements"
                                     " WHERE profile_id = $1 ORDER BY awarded_at, achievement_id",
                                     {profileId}),
                            [](const Row& row) {
                                return Achievement{row["profile_id"].AsText(), row["achievement_id"].AsText(),
                                                   row["awarded_at"].AsInt()};
                            });
}

// ---- push devices

namespace {
PushDevice ToDevice(const Row& row) {
    return PushDevice{row["push_id"].AsText(), row["profile_id"].AsText(), row["device_type"].AsText(),
                      row["registered_at"].AsInt()};
}
}  // namespace

// One statement inserts or takes over the device, so there is no moment without a row for it.
// excluded is the row offered for the insert: profile, type and time all come from the latest
// registration.
void AccountStore::RegisterDevice(const PushDevice& device) {
    db_.Exec("INSERT INTO push_devices (push_id, profile_id, device_type, registered_at) VALUES ($1, $2, $3, $4)"
             " ON CONFLICT (push_id) DO UPDATE SET profile_id = excluded.profile_id,"
             " device_type = excluded.device_type, registered_at = excluded.registered_at",
             {device.pushId, device.profileId, device.deviceType, device.registeredAt});
}

// A device that has since registered with another profile is no longer in this list, as it has a
// single row.
std::vector<PushDevice> AccountStore::DevicesOf(const std::string& profileId) {
    return Map<PushDevice>(db_.Exec("SELECT push_id, profile_id, device_type, registered_at FROM push_devices"
                                    " WHERE profile_id = $1 ORDER BY registered_at, push_id",
                                    {profileId}),
                           ToDevice);
}

std::optional<PushDevice> AccountStore::FindDevice(const std::string& pushId) {
    return First<PushDevice>(
        db_.Exec("SELECT push_id, profile_id, device_type, registered_at FROM push_devices WHERE push_id = $1",
                 {pushId}),
        ToDevice);
}

// Removes the device whichever profile it belongs to; false when the push id is unknown.
bool AccountStore::RemoveDevice(const std::string& pushId) {
    return db_.Exec("DELETE FROM push_devices WHERE push_id = $1", {pushId}).Affected() > 0;
}

// ---- events

Event AccountStore::SendEventIn(Tx& tx, Event event) {
    // The event's own id is not among the inserted columns, so a value set by the caller has no
    // effect; the database assigns one and returns it. The recipient must exist, while the sender
    // is stored unchecked.
    auto stored = tx.Exec("INSERT INTO events (to_profile_id, from_profile_id, event_type, json_data, created_at)"
                          " VALUES ($1, $2, $3, $4, $5) RETURNING id",
                          {event.toProfileId, event.fromProfileId, event.eventType, event.json, event.createdAt});
    event.id = stored.front()["id"].AsInt();
    return event;
}

// Use SendEventIn instead when the event must appear only if other changes commit with it.
Event AccountStore::SendEvent(Event event) {
    return db_.Transact([&](Tx& tx) { return SendEventIn(tx, std::move(event)); });
}

// Reading does not remove anything: an event is returned on each call until DeleteEvent or
// DeleteProfile takes it away.
std::vector<Event> AccountStore::EventsFor(const std::string& toProfileId) {
    return Map<Event>(
        db_.Exec(Sql("SELECT ", kEventColumns, " FROM events WHERE to_profile_id = $1 ORDER BY id"), {toProfileId}),
        ToEvent);
}

// Both the id and the recipient must match, so a profile cannot delete an event addressed to
// another one by its number; that case returns false, just like an unknown id.
bool AccountStore::DeleteEvent(const std::string& toProfileId, std::int64_t eventId) {
    return db_.Exec("DELETE FROM events WHERE id = $1 AND to_profile_id = $2", {eventId, toProfileId}).Affected() > 0;
}

// ---- password resets

void AccountStore::CreatePasswordReset(const PasswordReset& reset) {
    // A new reset always starts unused, whatever usedAt the record holds. Earlier resets for the
    // same identity are left alone and stay usable until they expire or are consumed.
    db_.Exec("INSERT INTO password_resets (token_hash, profile_id, identity_type, external_id, created_at, expires_at,"
             " used_at) VALUES ($1, $2, $3, $4, $5, $6, NULL)",
             {reset.tokenHash, reset.profileId, reset.identityType, reset.externalId, reset.createdAt,
              reset.expiresAt});
}

// Tests and marks the token in a single UPDATE, so of two concurrent calls with the same token
// only one gets the record. Unknown, used and expired tokens all give nullopt, with no way to tell
// which it was. As with sessions, a token is expired once now reaches expiresAt. The returned
// record already has usedAt set to now; changing the password is left to the caller.
std::optional<PasswordReset> AccountStore::ConsumePasswordReset(const std::string& tokenHash, std::int64_t now) {
    return First<PasswordReset>(
        db_.Exec(Sql("UPDATE password_resets SET used_at = $2"
                     " WHERE token_hash = $1 AND used_at IS NULL AND expires_at > $2 RETURNING ",
                     kResetColumns),
                 {tokenHash, now}),
        ToReset);
}

}  // namespace server::store
