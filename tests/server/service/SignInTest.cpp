/*
 * Checks the sign-in rules through the HTTP API: anonymous sign-in by installation id, password
 * sign-in by user name or email, linking an installation to a profile, refusals, session lifetime
 * and the rate limit. The ServiceTest fixture gives each test its own database, so names such as
 * Ann can be used again in the next test. Refusals are told apart by the HTTP status and a finer
 * reason_code in the body. Where a refusal must leave nothing behind, a later sign-in with the
 * same installation id shows it.
 */
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

class SignInTest : public ServiceTest {};

TEST_F(SignInTest, AnonymousCreatesThenReconnectsTheSameProfile) {
    auto created = Anonymous("install-aaaaaaaa", true);
    EXPECT_TRUE(created.created);
    EXPECT_EQ(created.session.size(), 64u);

    // A reconnect names the profile it expects and forbids creation, so it succeeds only if the
    // installation id is stored for that profile.
    auto again = Anonymous("install-aaaaaaaa", false, created.profileId);
    EXPECT_EQ(again.profileId, created.profileId);
    EXPECT_FALSE(again.created);
    // Each sign-in opens a session of its own instead of handing out the earlier one.
    EXPECT_NE(again.session, created.session);

    // Asking to create with a known installation id signs in to its profile instead.
    auto forced = Anonymous("install-aaaaaaaa", true);
    EXPECT_EQ(forced.profileId, created.profileId);
    EXPECT_FALSE(forced.created);
}

TEST_F(SignInTest, ReconnectOnlyRefusesAnUnknownInstallationAndCreatesNothing) {
    auto reply = Authenticate({{"authenticationType", "Anonymous"},
                               {"externalId", "install-unknown1"},
                               {"profileId", "0123456789abcdef0123456789abcdef"},
                               {"forceCreate", false}});
    // 404 means that no profile has this installation id. An id that belongs to a different
    // profile gives 403 instead, as the next test shows.
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.json()["reason_code"], 40401);
    EXPECT_EQ(reply.json()["status"], 404);
    // Nothing was stored under that installation id: creating now makes a new profile.
    EXPECT_TRUE(Anonymous("install-unknown1", true).created);
}

TEST_F(SignInTest, InstallationIdOfAnotherProfileIsRefused) {
    auto first = Anonymous("install-bbbbbbbb");
    auto second = Anonymous("install-cccccccc");
    // The id belongs to the first profile while the request names the second. The service must
    // refuse the mismatch and sign in to neither.
    auto reply = Authenticate({{"authenticationType", "Anonymous"},
                               {"externalId", "install-bbbbbbbb"},
                               {"profileId", second.profileId},
                               {"forceCreate", false}});
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.json()["reason_code"], 40302);
    // If both sign-ins had given one profile, there would have been no mismatch to refuse above.
    EXPECT_NE(first.profileId, second.profileId);
}

TEST_F(SignInTest, EmailAndUserNameSignInWithTheRightPasswordOnly) {
    auto player = NewPlayer();
    ASSERT_EQ(Attach(player, "Universal", "Ann", "secret-1").status, 200);
    // Attached in mixed case and looked up below in other spellings, so the address has to be
    // normalized both when stored and when searched.
    ASSERT_EQ(Attach(player, "Email", "Ann@Example.org", "secret-1").status, 200);

    // Each row is one sign-in against the two identities above. They share a password, so a
    // refusal comes from the id or the password in that row. An empty password counts as a wrong
    // one (403), not as a malformed request (400).
    struct Case {
        const char* type;
        const char* id;
        const char* password;
        int status;
    } cases[] = {
        {"Universal", "Ann", "secret-1", 200},
        {"Email", "ann@example.org", "secret-1", 200},
        {"Email", " ANN@example.ORG ", "secret-1", 200},  // one mailbox, however written
        {"Universal", "Ann", "wrong-pass", 403},
        {"Email", "ann@example.org", "", 403},
        {"Universal", "ann", "secret-1", 403},  // user names are compared exactly
        {"Universal", "Nobody", "secret-1", 403},
        {"Email", "nobody@example.org", "secret-1", 403},
    };
    for (const auto& c : cases) {
        // forceCreate is true in the refused rows too: an unknown name with a password must get
        // 403 and not a new profile.
        auto reply = Authenticate({{"authenticationType", c.type},
                                   {"externalId", c.id},
                                   {"authenticationToken", c.password},
                                   {"forceCreate", true}});
        ASSERT_EQ(reply.status, c.status) << c.type << " " << c.id << ": " << reply.body;
        auto json = reply.json();
        if (c.status == 200) {
            EXPECT_EQ(json["data"]["profileId"], player.profileId);
            EXPECT_EQ(json["data"]["newUser"], false);
        } else {
            // Unknown names and wrong passwords look the same.
            EXPECT_EQ(json["reason_code"], 40301);
        }
    }
}

// Helpers for password sign-ins that carry an installationId. The service links that id to the
// profile, after which the device can come back with an anonymous reconnect and no password.
class InstallationLinkTest : public ServiceTest {
protected:
    SignIn PlayerWithPassword() {
        auto player = NewPlayer();
        // EXPECT is used because the ASSERT macros compile only in functions that return void.
        EXPECT_EQ(Attach(player, "Universal", "Ann", "secret-1").status, 200);
        EXPECT_EQ(Attach(player, "Email", "ann@example.org", "secret-1").status, 200);
        return player;
    }

    Reply PasswordSignIn(const std::string& type, const std::string& id, const std::string& password,
                         const Json& installationId) {
        Json data{{"authenticationType", type}, {"externalId", id}, {"authenticationToken", password}};
        // A null leaves the key out of the request instead of sending null. Other JSON types pass
        // unchanged, so a test can send a number where a string belongs.
        if (!installationId.is_null()) data["installationId"] = installationId;
        return Authenticate(data);
    }

    // A reconnect: never creates.
    Reply Reconnect(const std::string& installationId, const std::string& profileId) {
        return Authenticate({{"authenticationType", "Anonymous"},
                             {"externalId", installationId},
                             {"profileId", profileId},
                             {"forceCreate", false}});
    }
};

TEST_F(InstallationLinkTest, PasswordSignInLinksTheInstallationSoTheDeviceCanReconnect) {
    auto player = PlayerWithPassword();
    struct Case {
        const char* type;
        const char* id;
        const char* installationId;
    } cases[] = {
        {"Universal", "Ann", "device-one-0123456789abcdef"},
        {"Email", "ANN@example.org", "device-two-0123456789abcdef"},
        {"Universal", "Ann", "device-one-0123456789abcdef"},  // the same device again
    };
    for (const auto& c : cases) {
        auto reply = PasswordSignIn(c.type, c.id, "secret-1", c.installationId);
        ASSERT_EQ(reply.status, 200) << c.type << ": " << reply.body;
        EXPECT_EQ(reply.json()["data"]["profileId"], player.profileId);
        // True says that the id belongs to this profile now, not that this call added it: the
        // third row repeats the first and gets true as well.
        EXPECT_EQ(reply.json()["data"]["installationLinked"], true) << c.installationId;

        auto again = Reconnect(c.installationId, player.profileId);
        ASSERT_EQ(again.status, 200) << c.installationId << ": " << again.body;
        EXPECT_EQ(again.json()["data"]["profileId"], player.profileId);
        EXPECT_EQ(again.json()["data"]["newUser"], false);
    }
    // Every device keeps its own id; the first still works after the second was linked.
    EXPECT_EQ(Reconnect("device-one-0123456789abcdef", player.profileId).status, 200);

    // Without an installation id nothing is linked.
    auto plain = PasswordSignIn("Universal", "Ann", "secret-1", Json());
    ASSERT_EQ(plain.status, 200);
    // The field must be present and false; a missing one would read as null and fail the
    // comparison.
    EXPECT_EQ(plain.json()["data"]["installationLinked"], false);

    // Installation ids are device secrets: never listed.
    auto listed = Call("identity", "LIST", Json::object(), player.session);
    ASSERT_EQ(listed.status, 200);
    // This search covers the two linked devices. The id from NewPlayer starts with install-, so it
    // is the count of two below, user name and email, that shows it is left out as well.
    EXPECT_EQ(listed.body.find("device-"), std::string::npos) << listed.body;
    EXPECT_EQ(listed.json()["data"]["identities"].size(), 2u);
}

TEST_F(InstallationLinkTest, InstallationIdOfAnotherProfileIsNotMoved) {
    auto other = Anonymous("install-of-another-player");
    auto player = PlayerWithPassword();

    auto reply = PasswordSignIn("Universal", "Ann", "secret-1", "install-of-another-player");
    // The password was right, so the sign-in succeeds although the link cannot be made; only
    // installationLinked tells the client.
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json()["data"]["profileId"], player.profileId);
    EXPECT_EQ(reply.json()["data"]["installationLinked"], false);

    auto owner = Reconnect("install-of-another-player", other.profileId);
    ASSERT_EQ(owner.status, 200) << owner.body;
    EXPECT_EQ(owner.json()["data"]["profileId"], other.profileId);
    // 403 and not 404: the id is known but still belongs to the other player.
    EXPECT_EQ(Reconnect("install-of-another-player", player.profileId).status, 403);
}

TEST_F(InstallationLinkTest, RefusedSignInLinksNothing) {
    auto player = PlayerWithPassword();
    // The first row has a good id and a wrong password, the others a right password and a bad id.
    // A string that is too short or holds a control character gives 40003, a value that is no
    // string gives 40001. The hex escape in the third row ends at the dash; a hex digit in that
    // place would become part of it.
    struct Case {
        const char* password;
        Json installationId;
        int status;
        int reason;
    } cases[] = {
        {"wrong-pass", "device-refused-0123456789", 403, 40301},
        {"secret-1", "short", 400, 40003},
        {"secret-1", "device-\x01-0123456789", 400, 40003},
        {"secret-1", 12345678, 400, 40001},
    };
    for (const auto& c : cases) {
        auto reply = PasswordSignIn("Universal", "Ann", c.password, c.installationId);
        // An invalid id fails the whole sign-in with 400, even with the right password. That
        // differs from a valid id owned by someone else, which only stays unlinked.
        ASSERT_EQ(reply.status, c.status) << c.installationId.dump() << ": " << reply.body;
        EXPECT_EQ(reply.json()["reason_code"], c.reason) << c.installationId.dump();
    }
    // The id from the wrong-password row was well formed, so it is the one that could have been
    // stored. 404 shows that no profile has it.
    auto reconnect = Reconnect("device-refused-0123456789", player.profileId);
    EXPECT_EQ(reconnect.status, 404) << reconnect.body;
    EXPECT_EQ(reconnect.json()["reason_code"], 40401);
}

TEST_F(SignInTest, AppleIsNotSupported) {
    auto reply = Authenticate({{"authenticationType", "Apple"}, {"externalId", "a"}, {"authenticationToken", "t"}});
    // Apple is a type the service knows but does not offer, hence 501. A type it does not know,
    // such as Facebook in the next test, is a bad value and gives 400.
    EXPECT_EQ(reply.status, 501);
    EXPECT_EQ(reply.json()["reason_code"], 50101);
}

TEST_F(SignInTest, MalformedRequestsAreRefusedAndCreateNothing) {
    struct Case {
        std::string body;
        int status;
        int reason;
    } cases[] = {
        {"not json", 400, 40001},
        {R"({"service":"event","operation":"SEND","data":{"eventData":)" + std::string(100000, '[') +
             std::string(100000, ']') + "}}",
         400, 40001},  // nesting this deep is refused before anything reads it
        {"[1,2]", 400, 40001},
        {R"({"operation":"AUTHENTICATE","data":{}})", 400, 40001},
        {R"({"service":"authentication","operation":"AUTHENTICATE","data":"x"})", 400, 40001},
        {R"({"service":"nope","operation":"AUTHENTICATE","data":{}})", 400, 40002},
        {R"({"service":"authentication","operation":"AUTHENTICATE","data":{"authenticationType":"Anonymous","forceCreate":true}})",
         400, 40001},
        {R"({"service":"authentication","operation":"AUTHENTICATE","data":{"authenticationType":"Anonymous","externalId":"short","forceCreate":true}})",
         400, 40003},
        {R"({"service":"authentication","operation":"AUTHENTICATE","data":{"authenticationType":"Anonymous","externalId":"install-xyzxyzxyz","forceCreate":"yes"}})",
         400, 40001},
        {R"({"service":"authentication","operation":"AUTHENTICATE","data":{"authenticationType":"Facebook","externalId":"install-xyzxyzxyz"}})",
         400, 40003},
        {R"({"service":"authentication","operation":"AUTHENTICATE","data":{"authenticationType":"Anonymous","externalId":"install-\u0001xyz","forceCreate":true}})",
         400, 40003},
    };
    for (const auto& c : cases) {
        auto reply = Raw(c.body);
        EXPECT_EQ(reply.status, c.status) << c.body;
        EXPECT_EQ(reply.json()["reason_code"], c.reason) << c.body;
        EXPECT_EQ(reply.json()["status"], c.status) << c.body;
    }
    // The forceCreate:"yes" attempt stored nothing.
    EXPECT_TRUE(Anonymous("install-xyzxyzxyz", true).created);
}

TEST_F(SignInTest, OperationsOtherThanSignInNeedAValidSession) {
    auto player = NewPlayer();
    // No token, one of the right length that was never issued, one of the wrong form, and a real
    // one with a character added. The last would pass if the service compared only the beginning.
    for (const std::string& session : {std::string(), std::string(64, 'a'), std::string("not-a-token"),
                                       player.session + "0"}) {
        auto reply = Call("identity", "LIST", Json::object(), session);
        EXPECT_EQ(reply.status, 401) << session;
        EXPECT_EQ(reply.json()["reason_code"], 40101);
    }
    // Shows that the session itself was good, so the refusals above came from the altered tokens.
    EXPECT_EQ(Call("identity", "LIST", Json::object(), player.session).status, 200);
}

TEST_F(SignInTest, SessionsExpireAfterTheirLifetime) {
    auto player = NewPlayer();
    // 31 days are 2,678,400,000 ms, more than a 32-bit int holds; the LL on the first factor makes
    // the whole product 64 bits wide.
    nowMs_ += 31LL * 24 * 3600 * 1000;
    EXPECT_EQ(Call("identity", "LIST", Json::object(), player.session).status, 401);
}

class SignInRateLimitTest : public ServiceTest {
    // Private here, yet SetUp reaches it through the base class. The value must be set before the
    // service is constructed.
    void Configure(ServiceConfig& config) override { config.rateLimits.signInPerMinutePerAccount = 3; }
};

TEST_F(SignInRateLimitTest, RepeatedPasswordGuessesAreLimitedPerAccount) {
    auto player = NewPlayer();
    ASSERT_EQ(Attach(player, "Universal", "Bob", "secret-1").status, 200);
    auto attempt = [&](const char* password) {
        return Authenticate({{"authenticationType", "Universal"}, {"externalId", "Bob"}, {"authenticationToken", password}});
    };
    // These three use up the limit of 3. Creating the player and attaching the name did not count
    // against it, or one of them would already get 429.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(attempt("guess").status, 403);
    // The right password is refused as well: once the limit is reached, the answer no longer tells
    // whether a guess was correct.
    auto limited = attempt("secret-1");
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.json()["reason_code"], 42901);
    // 61 seconds take the clock past the one-minute window, so attempts count afresh.
    nowMs_ += 61'000;
    EXPECT_EQ(attempt("secret-1").status, 200);
}

}  // namespace
}  // namespace server::testing
