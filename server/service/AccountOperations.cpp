/*
 * Signs callers in, creates their profiles and manages the identities that lead to a profile.
 * Authenticate checks the request and the client's rate limit. Then either SignUpAnonymous creates
 * profile, identity and session in one transaction, or SignInAnonymous or SignInWithPassword finds
 * the profile and Answer opens its session. Both routes end in AnswerData, so their replies have
 * the same form. Refusals are thrown as ScriptError with a status and a reason code. Where two
 * requests race for one identity, the store's ConstraintError decides, and the code here turns it
 * into a join or a refusal.
 */
#include "server/service/AccountOperations.h"

#include <spdlog/spdlog.h>

#include "server/service/Crypto.h"
#include "server/service/EmailAddress.h"
#include "server/service/Params.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ScriptError.h"

namespace server {

namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;

[[noreturn]] void AppleNotSupported() {
    throw ScriptError(501, reason::kNotSupported, "Apple sign-in is not supported");
}

// Gives the same reply for a malformed address, an unknown identity, one without a password, a
// wrong password and a missing profile, so the caller can't tell from it which names exist.
[[noreturn]] void WrongCredentials() {
    throw ScriptError(403, reason::kWrongCredentials, "wrong e-mail address, user name or password");
}

}  // namespace

// Everything but the hooks is held by reference, so the store, sessions, limiter, metrics and
// config must outlive this object. The decoy is hashed from a random password that is not kept,
// with the configured cost, so checking against it takes the work of a real check. Construction
// therefore costs one full password hash.
AccountOperations::AccountOperations(store::AccountStore& accounts, Sessions& sessions,
                                     RateLimiter& limiter, Metrics& metrics,
                                     const ServiceConfig& config, Hooks hooks)
    : accounts_(accounts),
      sessions_(sessions),
      limiter_(limiter),
      metrics_(metrics),
      config_(config),
      hooks_(std::move(hooks)),
      decoyHash_(Crypto::HashPassword(Crypto::RandomHex(16), config.passwordHash)) {}

// Runs the cheap checks first, then the rate limit, then the lookup for the type. The created flag
// travels through the sign-in helpers into the metrics, the reply's newUser and the log line.
nlohmann::ordered_json AccountOperations::Authenticate(const Call& call) {
    Params params(call.data);
    std::string type = params.Text("authenticationType", 32);
    if (type == "Apple") AppleNotSupported();
    if (type != "Anonymous" && type != "Email" && type != "Universal") {
        throw ScriptError(400, reason::kInvalidValue, "unknown authenticationType \"" + type + "\"");
    }
    // A password sign-in may bring the device's installation id, so the device can reconnect
    // to this profile later without the password.
    std::string installationId;
    // An empty id means that nothing gets linked, and one of 7 characters is refused. This comes
    // before the limiter, so such a request uses up none of the client's sign-in allowance.
    if (type != "Anonymous") {
        installationId = params.OptionalText("installationId", "");
        if (!installationId.empty() && installationId.size() < 8) {
            throw ScriptError(400, reason::kInvalidValue, "the installation id is too short");
        }
    }
    // The key holds just the client address, so anonymous and password sign-ins from one address
    // draw on the same allowance.
    if (!limiter_.Allow("signin-client:" + call.clientAddress,
                        config_.rateLimits.signInPerMinutePerClient, kMinuteMs, config_.Now())) {
        throw ScriptError(429, reason::kRateLimited, "too many sign-in attempts; try again later");
    }
    bool created = false;
    store::Profile profile;
    if (type == "Anonymous") {
        std::string anonymousId = params.Text("externalId");
        if (anonymousId.size() < 8) {
            throw ScriptError(400, reason::kInvalidValue, "the installation id is too short");
        }
        // A successful sign-up returns at once: its transaction has already set the last login and
        // created the session, so going on to SetLastLogin and Answer would give the profile a
        // second session. Without a result, SignInAnonymous takes over.
        if (auto answer = SignUpAnonymous(call, anonymousId)) {
            metrics_.CountSignIn(true);
            spdlog::info("event=sign_in type=Anonymous profile={} created=true installation_linked=false",
                         (*answer)["profileId"].get<std::string>());
            return *answer;
        }
        profile = SignInAnonymous(call, anonymousId, created);
    } else {
        profile = SignInWithPassword(call, type, created);
    }
    accounts_.SetLastLogin(profile.id, config_.Now());
    metrics_.CountSignIn(created);
    // For an anonymous sign-in installationId is still empty here, so Answer links nothing.
    auto answer = Answer(profile, type, created, installationId);
    spdlog::info("event=sign_in type={} profile={} created={} installation_linked={}", type, profile.id, created,
                 answer.value("installationLinked", false));
    return answer;
}

// A new installation (forceCreate): profile, identity and session in one transaction. Nothing
// when the installation id is taken already, or without forceCreate: the sign-in then goes the
// usual way and joins (or refuses) the profile it belongs to.
std::optional<nlohmann::ordered_json> AccountOperations::SignUpAnonymous(const Call& call,
                                                                         const std::string& installationId) {
    Params params(call.data);
    if (!params.OptionalBool("forceCreate", false)) return std::nullopt;
    params.OptionalText("profileId", "");
    std::int64_t now = config_.Now();
    store::Profile profile;
    profile.userName = params.OptionalText("userName", "");
    profile.createdAt = now;
    profile.lastLoginAt = now;
    store::Identity identity;
    identity.type = "Anonymous";
    identity.externalId = installationId;
    identity.attachedAt = now;
    try {
        Sessions::Created session;
        // The profile has to come first, because the identity and the session both need its new
        // id. If the installation id turns out to be taken, AddIdentityIn throws and the
        // transaction leaves no profile without an identity behind.
        profile = accounts_.Db().Transact([&](store::Tx& tx) {
            store::Profile created = store::AccountStore::CreateProfileIn(tx, profile);
            identity.profileId = created.id;
            store::AccountStore::AddIdentityIn(tx, identity);
            session = sessions_.CreateIn(tx, created.id);
            return created;
        });
        return AnswerData(profile, "Anonymous", true, session, false);
    } catch (const store::ConstraintError&) {
        // The id already belongs to a profile, so the caller goes on to SignInAnonymous, whose
        // lookup can find it.
        return std::nullopt;
    }
}

// Looks the installation id up, creates a profile if there is none and forceCreate allows it, and
// looks again if the creation collides. It sets created to true only after its own insert has
// succeeded; joining an existing profile leaves the flag as it was.
store::Profile AccountOperations::SignInAnonymous(const Call& call, const std::string& installationId,
                                                  bool& created) {
    Params params(call.data);
    std::string wanted = params.OptionalText("profileId", "");
    bool forceCreate = params.OptionalBool("forceCreate", false);
    std::string userName = params.OptionalText("userName", "");
    // Shared by the first lookup and the one after a collision, so the ownership check holds for
    // both. If the request names profile "p1" but the id belongs to "p2", the answer is 403 rather
    // than a session for "p2".
    auto existing = [&]() -> std::optional<store::Profile> {
        auto identity = accounts_.FindIdentity("Anonymous", installationId);
        if (!identity) return std::nullopt;
        if (!wanted.empty() && wanted != identity->profileId) {
            throw ScriptError(403, reason::kProfileMismatch,
                              "this installation id belongs to another profile");
        }
        auto profile = accounts_.FindProfile(identity->profileId);
        if (!profile) throw ScriptError(404, reason::kNoSuchProfile, "no such profile");
        return profile;
    };
    if (auto profile = existing()) return *profile;
    // Without forceCreate an unknown installation id is an error, so a client that expects its old
    // profile doesn't silently get an empty one.
    if (!forceCreate) {
        throw ScriptError(404, reason::kNoSuchProfile, "no profile with this installation id");
    }
    std::int64_t now = config_.Now();
    store::Profile profile;
    profile.userName = userName;
    profile.createdAt = now;
    profile.lastLoginAt = now;
    store::Identity identity;
    identity.type = "Anonymous";
    identity.externalId = installationId;
    identity.attachedAt = now;
    try {
        profile = accounts_.CreateProfileWithIdentity(profile, identity);
        created = true;
        return profile;
    } catch (const store::ConstraintError&) {
        // Another request created it a moment ago (a retried sign-up): join it.
        if (auto other = existing()) return *other;
        // The installation id still has no owner, so the collision had some other cause and
        // retrying the lookup would not help.
        throw;
    }
}

// Passes two rate limits before any password work, then verifies against the stored hash or the
// decoy. It never creates a profile, so created is always false.
store::Profile AccountOperations::SignInWithPassword(const Call& call, const std::string& type,
                                                     bool& created) {
    Params params(call.data);
    std::string externalId = params.Text("externalId");
    std::string password = params.Text("authenticationToken", 256, true);
    created = false;
    std::string key = externalId;
    // Attach stores addresses in this normalised form, so the lookup must use it too. Universal
    // names are compared exactly as sent.
    if (type == "Email") {
        auto address = EmailAddress::Normalize(externalId);
        if (!address) WrongCredentials();
        key = *address;
    }
    // Across all names, so that guessing with many different names is limited too.
    if (!limiter_.Allow("password-client:" + call.clientAddress,
                        config_.rateLimits.passwordPerMinutePerClient, kMinuteMs, config_.Now())) {
        throw ScriptError(429, reason::kRateLimited, "too many sign-in attempts; try again later");
    }
    // Counts attempts on one account from all clients together. The key is already normalised, so
    // spellings of an address that normalise alike share one allowance. A client refused by the
    // check above doesn't reach this one and so uses up nothing of the account's allowance.
    if (!limiter_.Allow("signin-account:" + type + ":" + key,
                        config_.rateLimits.signInPerMinutePerAccount, kMinuteMs, config_.Now())) {
        throw ScriptError(429, reason::kRateLimited, "too many sign-in attempts; try again later");
    }
    auto identity = accounts_.FindIdentity(type, key);
    // The result of the decoy check is ignored on purpose; it is there for its running time. The
    // beforeEach hook runs on this path as well, so both paths do the same steps.
    if (!identity || !identity->passwordHash) {
        if (config_.passwordHash.beforeEach) config_.passwordHash.beforeEach();
        Crypto::VerifyPassword(decoyHash_, password);
        WrongCredentials();
    }
    if (config_.passwordHash.beforeEach) config_.passwordHash.beforeEach();
    if (!Crypto::VerifyPassword(*identity->passwordHash, password)) WrongCredentials();
    auto profile = accounts_.FindProfile(identity->profileId);
    if (!profile) WrongCredentials();
    return *profile;
}

// Linking and session creation share one transaction, so a failure in either leaves neither.
nlohmann::ordered_json AccountOperations::Answer(const store::Profile& profile, const std::string& type,
                                                 bool created, const std::string& installationId) {
    bool linked = false;
    auto session = accounts_.Db().Transact([&](store::Tx& tx) {
        // With an empty id the && stops before LinkInstallationIn, and linked stays false.
        linked = !installationId.empty() &&
                 store::AccountStore::LinkInstallationIn(tx, profile.id, installationId, config_.Now());
        return sessions_.CreateIn(tx, profile.id);
    });
    return AnswerData(profile, type, created, session, linked);
}

// Builds the reply without touching the store, which lets SignUpAnonymous use it with a session
// from its own transaction. The ordered JSON type keeps the fields in the order they are set here.
nlohmann::ordered_json AccountOperations::AnswerData(const store::Profile& profile, const std::string& type,
                                                     bool created, const Sessions::Created& session, bool linked) {
    nlohmann::ordered_json data;
    data["profileId"] = profile.id;
    data["sessionId"] = session.token;
    data["newUser"] = created;
    data["authenticationType"] = type;
    data["userName"] = profile.userName;
    data["sysAdmin"] = profile.sysAdmin;
    data["pictureUrl"] = profile.pictureUrl;
    data["sessionExpiresAt"] = session.expiresAt;
    data["server_time"] = config_.Now();
    // Left out for anonymous sign-ins, which is why Authenticate's log line reads it with a
    // default of false.
    if (type != "Anonymous") data["installationLinked"] = linked;
    return data;
}

// The session is ended before the hook hears of it, so whatever the hook does finds it already
// closed. The hook is optional.
nlohmann::ordered_json AccountOperations::Logout(const Call& call) {
    sessions_.End(call.sessionHash);
    if (hooks_.sessionEnded) hooks_.sessionEnded(call.sessionHash);
    return nlohmann::ordered_json::object();
}

nlohmann::ordered_json AccountOperations::IdentitiesJson(const std::string& profileId) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& identity : accounts_.IdentitiesOf(profileId)) {
        if (identity.type == "Anonymous") continue;
        nlohmann::ordered_json entry;
        entry["type"] = identity.type;
        entry["externalId"] = identity.externalId;
        list.push_back(entry);
    }
    return list;
}

// Adds a password identity to the caller's profile, or changes its password when the profile
// already owns that very identity. An identity of another profile is refused with 409.
nlohmann::ordered_json AccountOperations::Attach(const Call& call) {
    Params params(call.data);
    std::string type = params.Text("authenticationType", 32);
    if (type == "Apple") AppleNotSupported();
    if (type != "Email" && type != "Universal") {
        throw ScriptError(400, reason::kInvalidValue, "only Universal and Email identities can be attached");
    }
    std::string key = params.Text("externalId");
    if (type == "Email") {
        auto address = EmailAddress::Normalize(key);
        if (!address) throw ScriptError(400, reason::kInvalidValue, "not an e-mail address");
        key = *address;
    }
    std::string password = params.Password("authenticationToken");

    auto existing = accounts_.FindIdentity(type, key);
    if (existing && existing->profileId != call.profileId) {
        throw ScriptError(409, reason::kIdentityTaken, "this " + std::string(type == "Email" ? "e-mail address" : "user name") +
                                                           " is taken");
    }
    // A profile has at most one identity of each type. With the user name "ann" attached,
    // attaching "bob" is refused, while attaching "ann" again skips this loop and replaces the
    // password.
    if (!existing) {
        for (const auto& identity : accounts_.IdentitiesOf(call.profileId)) {
            if (identity.type == type) {
                throw ScriptError(409, reason::kIdentityTypeTaken,
                                  "the profile already has a " + type + " identity");
            }
        }
    }
    // Hashing is deliberately slow, so it waits until the checks that can refuse the request have
    // passed.
    if (config_.passwordHash.beforeEach) config_.passwordHash.beforeEach();
    std::string hash = Crypto::HashPassword(password, config_.passwordHash);
    if (existing) {
        accounts_.SetPasswordHash(type, key, hash);
    } else {
        store::Identity identity;
        identity.profileId = call.profileId;
        identity.type = type;
        identity.externalId = key;
        identity.passwordHash = hash;
        identity.attachedAt = config_.Now();
        // Another request may have taken the name since FindIdentity looked, most easily during
        // the hashing. The store's constraint settles it, and the loser gets the same 409 as if
        // the name had been found taken.
        try {
            accounts_.AddIdentity(identity);
        } catch (const store::ConstraintError&) {
            throw ScriptError(409, reason::kIdentityTaken, "this identity is taken");
        }
    }
    spdlog::info("event=identity_attached type={} profile={}", type, call.profileId);
    nlohmann::ordered_json data;
    data["authenticationType"] = type;
    data["externalId"] = key;
    // Read after the change, so the list already holds the identity just attached.
    data["identities"] = IdentitiesJson(call.profileId);
    return data;
}

// Always ends in an error: 501 for Apple, and 400 for other types, so e-mail and user name
// identities stay with their profile.
nlohmann::ordered_json AccountOperations::Detach(const Call& call) {
    Params params(call.data);
    std::string type = params.Text("authenticationType", 32);
    if (type == "Apple") AppleNotSupported();
    throw ScriptError(400, reason::kInvalidValue, "only Apple identities can be detached");
}

nlohmann::ordered_json AccountOperations::List(const Call& call) {
    nlohmann::ordered_json data;
    data["identities"] = IdentitiesJson(call.profileId);
    return data;
}

}  // namespace server
