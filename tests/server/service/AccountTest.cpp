/*
 * Exercises the account side of the service through its own request interface: each test makes
 * players, sends calls with a session and checks the status, the reason code and the data that
 * remains. Most tests first build up state and then check a refusal or removal against it, so the
 * order of the steps matters. Where a reply alone proves too little, a test signs in again, tries
 * the session or socket, or reads the store through service_.
 */
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

// Adds one helper to the shared fixture, which supplies the calls, the sign-ins, the port and the
// folder used below.
class AccountTest : public ServiceTest {
protected:
    Json Identities(const SignIn& who) {
        // The check on the next line is EXPECT because the ASSERT macros return without a value,
        // which a method returning Json can't do. A failed call is therefore reported with its
        // body, and the method still goes on to read the reply.
        auto reply = Call("identity", "LIST", Json::object(), who.session);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json()["data"]["identities"];
    }
};

TEST_F(AccountTest, AttachedIdentitiesAreListedInAttachOrderWithoutTheInstallationId) {
    auto player = NewPlayer();
    // A new player has an installation id but must see an empty array, not null and not an entry
    // for that id.
    EXPECT_EQ(Identities(player), Json::array());
    ASSERT_EQ(Attach(player, "Universal", "Ann", "secret-1").status, 200);
    auto reply = Attach(player, "Email", "Ann@Example.org", "secret-1");
    ASSERT_EQ(reply.status, 200);
    // The address is stored in lower case, while the user name "Ann" keeps its capital in the list
    // below.
    EXPECT_EQ(reply.json()["data"]["externalId"], "ann@example.org");
    // Array comparison depends on order. Sorting by type would put Email first, so this passes
    // only if attach order is kept.
    EXPECT_EQ(Identities(player), Json::parse(R"([{"type":"Universal","externalId":"Ann"},
                                                  {"type":"Email","externalId":"ann@example.org"}])"));
}

TEST_F(AccountTest, AnIdentityOfAnotherProfileIsRefusedAndNothingChanges) {
    auto ann = NewPlayer();
    auto bob = NewPlayer();
    ASSERT_EQ(Attach(ann, "Universal", "Ann", "secret-1").status, 200);
    ASSERT_EQ(Attach(ann, "Email", "ann@example.org", "secret-1").status, 200);

    for (auto [type, id] : {std::pair{"Universal", "Ann"}, std::pair{"Email", "ANN@example.org"}}) {
        auto reply = Attach(bob, type, id, "bobs-password");
        EXPECT_EQ(reply.status, 409) << type;
        // 40901 means that another profile holds the identity; AttachRefusals expects 40902 when
        // the profile already has a user name of its own.
        EXPECT_EQ(reply.json()["reason_code"], 40901);
    }
    EXPECT_EQ(Identities(bob), Json::array());
    // Ann's password was not replaced by Bob's attempt.
    auto signIn = Authenticate({{"authenticationType", "Universal"}, {"externalId", "Ann"}, {"authenticationToken", "secret-1"}});
    EXPECT_EQ(signIn.status, 200);
    EXPECT_EQ(signIn.json()["data"]["profileId"], ann.profileId);
}

TEST_F(AccountTest, AttachRefusals) {
    auto player = NewPlayer();
    ASSERT_EQ(Attach(player, "Universal", "Ann", "secret-1").status, 200);
    struct Case {
        const char* type;
        const char* id;
        const char* password;
        int status;
        // The reason refines the status and starts with its digits: 400 covers both 40003 for a
        // bad id and 40004 for a short password.
        int reason;
    } cases[] = {
        {"Universal", "Annie", "secret-1", 409, 40902},  // one user name per profile
        {"Email", "not-an-address", "secret-1", 400, 40003},
        {"Email", "ann@example.org", "short", 400, 40004},
        {"Apple", "apple-user", "token", 501, 50101},
        {"Anonymous", "install-zzzzzzzz", "secret-1", 400, 40003},
    };
    // The cases share one player and run in order, so none may succeed: the count after the loop
    // must still be 1, the "Ann" attached above. "Annie" belongs to nobody, so its refusal comes
    // from the player's existing user name.
    for (const auto& c : cases) {
        auto reply = Attach(player, c.type, c.id, c.password);
        EXPECT_EQ(reply.status, c.status) << c.type << " " << c.id;
        EXPECT_EQ(reply.json()["reason_code"], c.reason) << c.type << " " << c.id;
    }
    EXPECT_EQ(Identities(player).size(), 1u);
    auto detach = Call("identity", "DETACH", {{"authenticationType", "Apple"}, {"externalId", "a"}}, player.session);
    EXPECT_EQ(detach.status, 501);
}

TEST_F(AccountTest, AttachingTheSameIdentityAgainSetsItsPassword) {
    auto player = NewPlayer();
    ASSERT_EQ(Attach(player, "Universal", "Ann", "secret-1").status, 200);
    ASSERT_EQ(Attach(player, "Universal", "Ann", "secret-2").status, 200);
    auto signIn = [&](const char* password) {
        return Authenticate({{"authenticationType", "Universal"}, {"externalId", "Ann"}, {"authenticationToken", password}}).status;
    };
    // The second attach replaced the password rather than adding one: the old one now gives 403
    // and the new one 200.
    EXPECT_EQ(signIn("secret-1"), 403);
    EXPECT_EQ(signIn("secret-2"), 200);
    EXPECT_EQ(Identities(player).size(), 1u);
}

TEST_F(AccountTest, LogOutEndsTheSessionAndItsSocket) {
    auto player = NewPlayer();
    auto other = Anonymous("install-aaaaaaaa", true);
    // Same installation id plus the profile id from the first sign-in, so this is a second session
    // of one profile and not a new player.
    auto second = Anonymous("install-aaaaaaaa", false, other.profileId);
    auto socket = RealTimeSocket(other);
    auto secondSocket = RealTimeSocket(second);

    ASSERT_EQ(Call("authentication", "LOGOUT", Json::object(), other.session).status, 200);
    EXPECT_EQ(Call("identity", "LIST", Json::object(), other.session).status, 401);
    // The read must end without a message before Closed() is checked.
    EXPECT_FALSE(socket->Read());
    EXPECT_TRUE(socket->Closed());
    // The same player's other session lives on.
    EXPECT_EQ(Call("identity", "LIST", Json::object(), second.session).status, 200);
    EXPECT_EQ(Call("identity", "LIST", Json::object(), player.session).status, 200);
    // The ended session can't open a new socket either; the refused connection shows up as an
    // exception.
    EXPECT_THROW(Socket("/api/v1/rtt", "Bearer " + other.session), std::runtime_error);
}

TEST_F(AccountTest, DeletingTheAccountRemovesItsData) {
    auto player = NewPlayer();
    auto friendly = NewPlayer();
    ASSERT_EQ(Attach(player, "Email", "gone@example.org", "secret-1").status, 200);
    // Leaves an event waiting for the player, without which the empty EventsFor check after the
    // deletion would prove nothing.
    ASSERT_EQ(Call("event", "SEND", {{"toProfileId", player.profileId}, {"eventType", "hi"}, {"eventData", Json::object()}},
                   friendly.session).status, 200);
    std::string png = PngBytes();
    auto upload = Send(port_, Method::Put, "/api/v1/files/userPictures/Gone", png,
                       {{"Authorization", "Bearer " + player.session}});
    ASSERT_EQ(upload.status, 200);
    // Taken before the deletion, because the download check needs the address of a file that
    // should be gone by then.
    std::string location = upload.json()["data"]["fileDetails"]["cloudLocation"];
    auto socket = RealTimeSocket(player);

    ASSERT_EQ(Call("account", "DELETE", Json::object(), player.session).status, 200);

    // No expected message matches these names, so a false result only says that nothing matched
    // within two seconds. Closed() is what shows that the deletion ended the connection.
    EXPECT_FALSE(socket->ReadUntil("never", "never", std::chrono::milliseconds(2000)));
    EXPECT_TRUE(socket->Closed());
    EXPECT_EQ(Call("identity", "LIST", Json::object(), player.session).status, 401);
    auto signIn = Authenticate({{"authenticationType", "Email"}, {"externalId", "gone@example.org"}, {"authenticationToken", "secret-1"}});
    // The right password is refused with 403, the same status that a wrong one gets.
    EXPECT_EQ(signIn.status, 403);
    EXPECT_EQ(Send(port_, Method::Get, "/downloader/" + location, "").status, 404);
    EXPECT_FALSE(service_->Accounts().FindProfile(player.profileId));
    EXPECT_TRUE(service_->Accounts().EventsFor(player.profileId).empty());
    // The upload above is the only file this test stores, so a count of zero means the file itself
    // was removed and not just its record. The folder must still exist, as directory_iterator
    // throws on a missing one.
    std::size_t filesLeft = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_ / "files")) ++filesLeft;
    EXPECT_EQ(filesLeft, 0u);
    // The installation id is free again and the other player is untouched.
    EXPECT_EQ(Call("identity", "LIST", Json::object(), friendly.session).status, 200);
    // This is the id of the deleted player, so created must be true: a new profile is made instead
    // of the old one being found.
    EXPECT_TRUE(Anonymous("install-0-abcdefgh", true).created);
}

TEST_F(AccountTest, PictureAddressAchievementsAndPushToken) {
    auto player = NewPlayer();
    auto picture = Call("profile", "SET_PICTURE_URL", {{"pictureUrl", "http://127.0.0.1:8765/downloader/x/userPictures/Ann"}},
                        player.session);
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(service_->Accounts().FindProfile(player.profileId)->pictureUrl,
              "http://127.0.0.1:8765/downloader/x/userPictures/Ann");
    auto refused = Call("profile", "SET_PICTURE_URL", {{"pictureUrl", "javascript:alert(1)"}}, player.session);
    EXPECT_EQ(refused.status, 400);
    // The refused address must leave the earlier one in place, neither cleared nor overwritten.
    EXPECT_EQ(service_->Accounts().FindProfile(player.profileId)->pictureUrl,
              "http://127.0.0.1:8765/downloader/x/userPictures/Ann");

    auto award = Call("achievement", "AWARD", {{"achievements", {"first_win", "streak_3"}}}, player.session);
    ASSERT_EQ(award.status, 200);
    EXPECT_EQ(award.json()["data"]["awarded"], Json::parse(R"(["first_win","streak_3"])"));
    auto again = Call("achievement", "AWARD", {{"achievements", {"first_win"}}}, player.session);
    // "awarded" holds just what this call added, and "achievements" the full set: repeating
    // first_win gives an empty list and a total of 2.
    EXPECT_EQ(again.json()["data"]["awarded"], Json::array());
    EXPECT_EQ(again.json()["data"]["achievements"].size(), 2u);
    // One bad id refuses the whole list.
    auto bad = Call("achievement", "AWARD", {{"achievements", {"ok_one", "bad id"}}}, player.session);
    EXPECT_EQ(bad.status, 400);
    // "ok_one" is valid by itself, so a total of 3 would mean that the list was stored item by
    // item before the bad id was met.
    EXPECT_EQ(service_->Accounts().AchievementsOf(player.profileId).size(), 2u);

    ASSERT_EQ(Call("push", "REGISTER", {{"deviceType", "android"}, {"deviceToken", "push-1"}}, player.session).status, 200);
    EXPECT_EQ(service_->Accounts().FindDevice("push-1")->profileId, player.profileId);
    EXPECT_EQ(Call("push", "REGISTER", {{"deviceType", "fax"}, {"deviceToken", "push-2"}}, player.session).status, 400);
    // The unknown device type is refused before anything is stored, so its token can't be found.
    EXPECT_FALSE(service_->Accounts().FindDevice("push-2"));
}

}  // namespace
}  // namespace server::testing
