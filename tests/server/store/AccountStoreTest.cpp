/*
 * Checks AccountStore against a real database, on the engines that the macro at the end
 * instantiates. SetUp builds the store on the fixture's database and migrates it; the tests then
 * write through the store and read back through it or with plain SQL. Missing rows show up as
 * false, zero or an empty optional in most calls, while broken constraints and version conflicts
 * throw. Times are plain numbers passed in by the tests, so expiry is checked to the exact unit
 * without a clock.
 */
#include <map>

#include "tests/server/store/StoreFixture.h"

namespace server::store {
namespace {

using testing::StoreTest;

class AccountStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        accounts_ = std::make_unique<AccountStore>(db());
        // Creates the tables. It can run again later, as the deletion test does after registering
        // a further migration.
        db().Migrate();
    }

    AccountStore& accounts() { return *accounts_; }

    // For tests that need only an owner for their rows; those that check times or identities build
    // the Profile themselves.
    Profile NewProfile(const std::string& name) {
        return accounts().CreateProfile(Profile{.userName = name, .createdAt = 1000});
    }

    std::unique_ptr<AccountStore> accounts_;
};

TEST_P(AccountStoreTest, ProfileRoundTripsAndUpdates) {
    Profile made = accounts().CreateProfile(Profile{.userName = "Ann", .createdAt = 5});
    // The caller leaves the id empty and the store assigns one of 32 characters.
    EXPECT_EQ(made.id.size(), 32u);
    // The setters return whether a profile with that id was found, which is why the one for
    // "nobody" further down gives false.
    EXPECT_TRUE(accounts().SetSysAdmin(made.id, true));
    EXPECT_TRUE(accounts().SetUserName(made.id, "Ann O'Neil"));
    EXPECT_TRUE(accounts().SetPictureUrl(made.id, "http://127.0.0.1/p.png"));
    EXPECT_TRUE(accounts().SetLanguage(made.id, "de"));
    EXPECT_TRUE(accounts().SetLastLogin(made.id, 77));
    EXPECT_TRUE(accounts().SetEmail(made.id, "ann@example.org"));
    EXPECT_TRUE(accounts().SetCountryCode(made.id, ""));
    EXPECT_FALSE(accounts().SetUserName("nobody", "x"));

    auto found = accounts().FindProfile(made.id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->userName, "Ann O'Neil");
    EXPECT_TRUE(found->sysAdmin);
    EXPECT_EQ(found->pictureUrl, "http://127.0.0.1/p.png");
    EXPECT_EQ(found->language, "de");
    EXPECT_EQ(found->createdAt, 5);
    EXPECT_EQ(found->lastLoginAt, 77);
    EXPECT_EQ(found->email, "ann@example.org");
    EXPECT_EQ(found->countryCode, "");  // empty, not NULL
    // made is the value returned at creation; the setters changed the stored row and not this
    // copy. An email that was never given is absent rather than empty.
    EXPECT_FALSE(made.email.has_value());
    // nullopt clears the email again, whereas the empty country code above was stored as a value.
    EXPECT_TRUE(accounts().SetEmail(made.id, std::nullopt));
    EXPECT_FALSE(accounts().FindProfile(made.id)->email.has_value());
    EXPECT_FALSE(accounts().FindProfile("nobody"));
}

TEST_P(AccountStoreTest, SearchTreatsWildcardsAsText) {
    // The names hold the characters that are special in a LIKE pattern: percent, underscore and
    // backslash.
    for (const char* name : {"Anna", "hANNah", "50%_off", "500 off", "back\\slash", "Bob"}) NewProfile(name);
    auto names = [&](const std::string& text, int limit = 10, int offset = 0) {
        std::vector<std::string> out;
        for (const auto& p : accounts().SearchProfiles(text, limit, offset)) out.push_back(p.userName);
        return out;
    };
    // Letters match in either case and anywhere in the name.
    EXPECT_EQ(names("ann"), (std::vector<std::string>{"Anna", "hANNah"}));
    // Limit 1 with offset 1 skips Anna and returns the second match.
    EXPECT_EQ(names("ann", 1, 1), std::vector<std::string>{"hANNah"});
    // Taken as a pattern, this would match "500 off" as well: a 0, then anything, then one more
    // character.
    EXPECT_EQ(names("0%_"), std::vector<std::string>{"50%_off"});
    // As a wildcard, the underscore would match all six names.
    EXPECT_EQ(names("_"), std::vector<std::string>{"50%_off"});
    EXPECT_EQ(names("k\\s"), std::vector<std::string>{"back\\slash"});
    EXPECT_TRUE(names("'; DROP TABLE profiles; --").empty());
    // Empty text matches everybody. The six names also show that the quoted SQL in the line before
    // was treated as text and dropped nothing.
    EXPECT_EQ(names("").size(), 6u);
}

TEST_P(AccountStoreTest, TakenIdentityIsRefusedAndChangesNothing) {
    Profile ann = accounts().CreateProfileWithIdentity(
        Profile{.userName = "Ann"}, Identity{.type = "Email", .externalId = "ann@example.org", .passwordHash = "h1"});
    auto before = db().Exec("SELECT count(*) AS n FROM profiles").front()["n"].AsInt();

    // Signing up again with the same address creates no second profile.
    EXPECT_THROW(accounts().CreateProfileWithIdentity(
                     Profile{.userName = "Imposter"}, Identity{.type = "Email", .externalId = "ann@example.org"}),
                 ConstraintError);
    EXPECT_EQ(db().Exec("SELECT count(*) AS n FROM profiles").front()["n"].AsInt(), before);

    // Attaching it to another profile is refused too, and the owner keeps it unchanged.
    Profile bob = NewProfile("Bob");
    EXPECT_THROW(accounts().AddIdentity(Identity{.profileId = bob.id, .type = "Email", .externalId = "ann@example.org"}),
                 ConstraintError);
    auto owner = accounts().FindIdentity("Email", "ann@example.org");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->profileId, ann.id);
    // The refused sign-up carried no password hash, so an overwrite would show here as a missing
    // one.
    EXPECT_EQ(owner->passwordHash, "h1");
    EXPECT_TRUE(accounts().IdentitiesOf(bob.id).empty());

    // The same external id under another type is a different identity.
    accounts().AddIdentity(Identity{.profileId = bob.id, .type = "Universal", .externalId = "ann@example.org"});
    // An identity for a profile that does not exist is refused.
    EXPECT_THROW(accounts().AddIdentity(Identity{.profileId = "nobody", .type = "Apple", .externalId = "x"}),
                 ConstraintError);
}

TEST_P(AccountStoreTest, LinkedInstallationsAreKeptPerDeviceAndNeverTakenFromAnotherProfile) {
    Profile ann = NewProfile("Ann");
    Profile bob = NewProfile("Bob");
    accounts().AddIdentity(Identity{.profileId = bob.id, .type = "Anonymous", .externalId = "install-bob"});
    // LinkInstallationIn is static and works in the caller's transaction, so it can be combined
    // with other writes that must succeed or fail together. Here it has a transaction to itself,
    // and Transact passes its result on.
    auto link = [&](const std::string& profileId, const std::string& installationId) {
        return db().Transact(
            [&](Tx& tx) { return AccountStore::LinkInstallationIn(tx, profileId, installationId, 5); });
    };
    // owner is the profile that must hold the installation id after the call, whether or not the
    // link was made.
    struct Case {
        std::string installationId;
        bool linked;
        std::string owner;
    } cases[] = {
        {"install-ann-1", true, ann.id},
        {"install-ann-2", true, ann.id},  // a second device of the same player
        {"install-ann-1", true, ann.id},  // linked again: still hers, no second row
        {"install-bob", false, bob.id},   // Bob's device stays Bob's
    };
    for (const auto& c : cases) {
        // An id held by another profile gives false and no exception, unlike AddIdentity, which
        // throws for a taken identity.
        EXPECT_EQ(link(ann.id, c.installationId), c.linked) << c.installationId;
        auto identity = accounts().FindIdentity("Anonymous", c.installationId);
        ASSERT_TRUE(identity) << c.installationId;
        EXPECT_EQ(identity->profileId, c.owner) << c.installationId;
    }
    // Three successful links leave two rows, because the repeated id added none.
    EXPECT_EQ(accounts().IdentitiesOf(ann.id).size(), 2u);
    EXPECT_EQ(accounts().IdentitiesOf(bob.id).size(), 1u);
}

TEST_P(AccountStoreTest, IdentitiesKeepAttachmentOrderAndDetach) {
    Profile p = NewProfile("P");
    accounts().AddIdentity(Identity{.profileId = p.id, .type = "Anonymous", .externalId = "install-1"});
    accounts().AddIdentity(Identity{.profileId = p.id, .type = "Universal", .externalId = "pete", .passwordHash = "h"});
    accounts().AddIdentity(Identity{.profileId = p.id, .type = "Apple", .externalId = "apple-1"});
    // Removes by type and returns how many identities went; the same call at the end of the test
    // finds none and returns 0.
    EXPECT_EQ(accounts().RemoveIdentity(p.id, "Universal"), 1);
    accounts().AddIdentity(Identity{.profileId = p.id, .type = "Email", .externalId = "p@example.org"});

    std::vector<std::string> types;
    for (const auto& identity : accounts().IdentitiesOf(p.id)) types.push_back(identity.type);
    // Email was attached after Universal had been removed and still comes last: the order is that
    // of attachment, not of the type names' alphabet or of a freed place.
    EXPECT_EQ(types, (std::vector<std::string>{"Anonymous", "Apple", "Email"}));
    EXPECT_FALSE(accounts().FindIdentity("Anonymous", "install-1")->passwordHash.has_value());

    EXPECT_TRUE(accounts().SetPasswordHash("Email", "p@example.org", "new"));
    EXPECT_EQ(accounts().FindIdentity("Email", "p@example.org")->passwordHash, "new");
    // A hash is set by type and external id together. An address nobody has gives false and
    // creates no identity.
    EXPECT_FALSE(accounts().SetPasswordHash("Email", "other@example.org", "new"));
    EXPECT_EQ(accounts().RemoveIdentity(p.id, "Universal"), 0);
}

TEST_P(AccountStoreTest, SessionsExpire) {
    Profile p = NewProfile("P");
    // The last number is the time of expiry. The first field, the hash, is the key that the other
    // session calls use.
    accounts().CreateSession(Session{"hash-a", p.id, 0, 100});
    accounts().CreateSession(Session{"hash-b", p.id, 0, 200});
    EXPECT_TRUE(accounts().FindSession("hash-a", 99));
    // The expiry time itself is already too late: with 100, the session is found at 99 and not at
    // 100.
    EXPECT_FALSE(accounts().FindSession("hash-a", 100));
    EXPECT_FALSE(accounts().FindSession("unknown", 0));
    // Two sessions cannot share a hash, even for the same profile.
    EXPECT_THROW(accounts().CreateSession(Session{"hash-a", p.id, 0, 100}), ConstraintError);

    // Sets a new expiry of 300 and does not add to the old one.
    EXPECT_TRUE(accounts().ExtendSession("hash-a", 300));
    EXPECT_TRUE(accounts().FindSession("hash-a", 250));
    // At 250 only hash-b, which ended at 200, has expired. hash-a would have gone too without the
    // extension to 300.
    EXPECT_EQ(accounts().DeleteExpiredSessions(250), 1);
    EXPECT_TRUE(accounts().DeleteSession("hash-a"));
    EXPECT_FALSE(accounts().DeleteSession("hash-a"));
    accounts().CreateSession(Session{"hash-c", p.id, 0, 900});
    // hash-a and hash-b are gone by now, so only hash-c is left to delete.
    EXPECT_EQ(accounts().DeleteSessionsOf(p.id), 1);
}

TEST_P(AccountStoreTest, EntityVersionConflictIsDetected) {
    Profile p = NewProfile("P");
    Entity made = accounts().CreateEntity(
        Entity{.profileId = p.id, .entityType = "userData", .json = R"({"a":1})", .createdAt = 10});
    EXPECT_EQ(made.version, 1);

    // The third argument is the version the writer last read. It equals the stored one, so the
    // update goes through and raises the version from 1 to 2.
    Entity updated = accounts().UpdateEntity(made.entityId, R"({"a":2})", 1, 20);
    EXPECT_EQ(updated.version, 2);
    EXPECT_EQ(updated.updatedAt, 20);

    // A writer that read version 1 loses, and the stored record stays as the winner left it.
    EXPECT_THROW(accounts().UpdateEntity(made.entityId, R"({"a":"stale"})", 1, 30), ConflictError);
    auto stored = accounts().GetEntity(made.entityId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->json, R"({"a":2})");
    EXPECT_EQ(stored->version, 2);

    // Without an expected version the write is not checked against the stored one, but it still
    // counts: 2 becomes 3.
    EXPECT_EQ(accounts().UpdateEntity(made.entityId, "{}", std::nullopt, 40).version, 3);
    // A missing record is reported as not found, so a caller can tell it from a lost race.
    EXPECT_THROW(accounts().UpdateEntity("missing", "{}", 1, 40), NotFoundError);

    accounts().CreateEntity(Entity{.profileId = p.id, .entityType = "other", .json = "{}", .createdAt = 11});
    // The profile has two entities by now, and the type filter leaves out the one called other.
    EXPECT_EQ(accounts().EntitiesOf(p.id, "userData").size(), 1u);
    EXPECT_TRUE(accounts().DeleteEntity(made.entityId));
    EXPECT_TRUE(accounts().EntitiesOf(p.id, "userData").empty());
}

TEST_P(AccountStoreTest, ReplacingAFileKeepsItsLocationAndReportsTheOldBytes) {
    Profile p = NewProfile("P");
    // Starts with a visible value, so the check below proves that PutFile empties it when there
    // was no earlier file.
    std::string replaced = "untouched";
    FileRecord first = accounts().PutFile(FileRecord{.ownerId = p.id, .path = "userPictures/me.png", .name = "me.png",
                                                     .contentType = "image/png", .size = 10, .diskPath = "/d/1",
                                                     .createdAt = 1},
                                          &replaced);
    EXPECT_EQ(replaced, "");
    EXPECT_FALSE(first.cloudLocation.empty());

    // Owner and path identify a file, so this replaces the first record instead of adding one.
    FileRecord second = accounts().PutFile(FileRecord{.ownerId = p.id, .path = "userPictures/me.png", .name = "me.png",
                                                      .contentType = "image/png", .size = 20, .diskPath = "/d/2",
                                                      .createdAt = 5},
                                           &replaced);
    // The old disk path is handed back so that the caller can delete those bytes. No file exists
    // at these paths in the test.
    EXPECT_EQ(replaced, "/d/1");
    // The location stays the same, so links given out for the first file lead to the new one.
    EXPECT_EQ(second.cloudLocation, first.cloudLocation);
    // createdAt keeps the 1 of the first call; the 5 passed with the replacement appears only as
    // updatedAt.
    EXPECT_EQ(second.createdAt, 1);
    EXPECT_EQ(second.updatedAt, 5);
    EXPECT_EQ(second.size, 20);

    auto byLocation = accounts().FindFileByLocation(first.cloudLocation);
    ASSERT_TRUE(byLocation);
    EXPECT_EQ(byLocation->diskPath, "/d/2");
    EXPECT_EQ(accounts().FilesOf(p.id).size(), 1u);
    // DeleteFile returns the record it removed, with the path of the bytes, and nothing when there
    // was none, as the last line checks.
    EXPECT_EQ(accounts().DeleteFile(p.id, "userPictures/me.png")->diskPath, "/d/2");
    EXPECT_FALSE(accounts().FindFile(p.id, "userPictures/me.png"));
    EXPECT_FALSE(accounts().DeleteFile(p.id, "userPictures/me.png"));
}

TEST_P(AccountStoreTest, AchievementsDevicesAndEvents) {
    Profile ann = NewProfile("Ann");
    Profile bob = NewProfile("Bob");

    EXPECT_TRUE(accounts().Award(ann.id, "first_win", 1));
    // A second award of the same achievement is no error. It returns false and leaves the first
    // time, 1, in place.
    EXPECT_FALSE(accounts().Award(ann.id, "first_win", 2));
    ASSERT_EQ(accounts().AchievementsOf(ann.id).size(), 1u);
    EXPECT_EQ(accounts().AchievementsOf(ann.id)[0].awardedAt, 1);

    // A push id registered again belongs to the profile that registered it last.
    accounts().RegisterDevice(PushDevice{"push-1", ann.id, "android", 1});
    accounts().RegisterDevice(PushDevice{"push-1", bob.id, "android", 2});
    EXPECT_TRUE(accounts().DevicesOf(ann.id).empty());
    EXPECT_EQ(accounts().FindDevice("push-1")->profileId, bob.id);
    EXPECT_TRUE(accounts().RemoveDevice("push-1"));
    EXPECT_FALSE(accounts().FindDevice("push-1"));

    Event one = accounts().SendEvent(Event{.toProfileId = bob.id, .fromProfileId = ann.id, .eventType = "nudge",
                                           .json = R"({"x":1})", .createdAt = 3});
    Event two = accounts().SendEvent(Event{.toProfileId = bob.id, .eventType = "system", .json = "{}", .createdAt = 4});
    // Ids grow in sending order, and the inbox below lists the older event first.
    EXPECT_LT(one.id, two.id);
    auto inbox = accounts().EventsFor(bob.id);
    ASSERT_EQ(inbox.size(), 2u);
    EXPECT_EQ(inbox[0].fromProfileId, ann.id);
    // An event sent without a sender reads back with an empty sender id.
    EXPECT_EQ(inbox[1].fromProfileId, "");
    // Only the recipient deletes its events.
    EXPECT_FALSE(accounts().DeleteEvent(ann.id, one.id));
    EXPECT_TRUE(accounts().DeleteEvent(bob.id, one.id));
    EXPECT_EQ(accounts().EventsFor(bob.id).size(), 1u);
    // The recipient must be an existing profile.
    EXPECT_THROW(accounts().SendEvent(Event{.toProfileId = "nobody", .eventType = "x", .json = "{}"}), ConstraintError);
}

TEST_P(AccountStoreTest, PasswordResetTokenWorksOnceBeforeExpiry) {
    Profile p = NewProfile("P");
    // Two tokens of the same profile, so that expiry is tried on one and use on the other. Both
    // expire at 100, and the last field is the time of use, still unset.
    accounts().CreatePasswordReset(PasswordReset{"tok", p.id, "Email", "p@example.org", 0, 100, std::nullopt});
    accounts().CreatePasswordReset(PasswordReset{"old", p.id, "Email", "p@example.org", 0, 100, std::nullopt});
    // As with sessions, the expiry time itself is too late.
    EXPECT_FALSE(accounts().ConsumePasswordReset("old", 100));
    EXPECT_FALSE(accounts().ConsumePasswordReset("unknown", 1));
    auto used = accounts().ConsumePasswordReset("tok", 50);
    ASSERT_TRUE(used);
    EXPECT_EQ(used->externalId, "p@example.org");
    // The returned record already carries the time of use that was passed in.
    EXPECT_EQ(used->usedAt, 50);
    // 51 is well before the expiry at 100, so the refusal can only come from the earlier use.
    EXPECT_FALSE(accounts().ConsumePasswordReset("tok", 51));
}

TEST_P(AccountStoreTest, DeletingAProfileRemovesAllItsRowsAndNoOthers) {
    // Stands for a table that AccountStore does not know. Its reference has no cascade, so a row
    // left in it would block the deletion of the profile.
    db().RegisterMigrations("extra", {"CREATE TABLE extra_notes (profile_id TEXT NOT NULL REFERENCES profiles (id))"});
    db().Migrate();
    // The store calls this while deleting a profile and passes its transaction, so these rows go
    // together with the profile or not at all.
    db().RegisterProfileCleanup("extra", [](Tx& tx, const std::string& profileId) {
        tx.Exec("DELETE FROM extra_notes WHERE profile_id = $1", {profileId});
    });

    // Puts exactly one row for the profile into each table of ownerColumn, which is what lets the
    // checks below expect 0 and 1. Events need a second profile, so the first call, which has none
    // yet, passes an empty id and sends none.
    auto fill = [&](const std::string& name, const std::string& other) {
        Profile p = accounts().CreateProfileWithIdentity(Profile{.userName = name},
                                                         Identity{.type = "Universal", .externalId = name});
        accounts().CreateSession(Session{"s-" + name, p.id, 0, 100});
        accounts().CreateEntity(Entity{.profileId = p.id, .entityType = "userData", .json = "{}"});
        accounts().PutFile(FileRecord{.ownerId = p.id, .path = "userPictures/a.png", .name = "a.png",
                                      .contentType = "image/png", .size = 1, .diskPath = "/d/" + name});
        accounts().Award(p.id, "a", 1);
        accounts().RegisterDevice(PushDevice{"push-" + name, p.id, "ios", 1});
        accounts().CreatePasswordReset(PasswordReset{"r-" + name, p.id, "Universal", name, 0, 100, std::nullopt});
        db().Exec("INSERT INTO extra_notes (profile_id) VALUES ($1)", {p.id});
        if (!other.empty()) {
            accounts().SendEvent(Event{.toProfileId = p.id, .fromProfileId = other, .eventType = "in", .json = "{}"});
            accounts().SendEvent(Event{.toProfileId = other, .fromProfileId = p.id, .eventType = "out", .json = "{}"});
        }
        return p;
    };
    Profile keep = fill("keep", "");
    Profile gone = fill("gone", keep.id);
    // Neither end of this event is the deleted profile, so it has to survive.
    accounts().SendEvent(Event{.toProfileId = keep.id, .fromProfileId = keep.id, .eventType = "self", .json = "{}"});

    // events is not listed here because it names a profile in two columns; it is checked
    // separately below.
    const std::map<std::string, std::string> ownerColumn = {
        {"profiles", "id"},           {"identities", "profile_id"},      {"sessions", "profile_id"},
        {"entities", "profile_id"},   {"files", "owner_id"},             {"achievements", "profile_id"},
        {"push_devices", "profile_id"}, {"password_resets", "profile_id"}, {"extra_notes", "profile_id"},
    };
    auto countOf = [&](const std::string& table, const std::string& column, const std::string& id) {
        // Placeholders can stand only for values, so table and column are joined into the text and
        // the id is bound.
        return db().Exec("SELECT count(*) AS n FROM " + table + " WHERE " + column + " = $1", {id}).front()["n"].AsInt();
    };

    // Returns the disk paths of the removed files for the caller to delete. An empty list would
    // mean a profile without files, while no value means that there was no such profile, as the
    // last check shows.
    auto diskPaths = accounts().DeleteProfile(gone.id);
    ASSERT_TRUE(diskPaths);
    EXPECT_EQ(*diskPaths, std::vector<std::string>{"/d/gone"});
    for (const auto& [table, column] : ownerColumn) {
        EXPECT_EQ(countOf(table, column, gone.id), 0) << table;
        // The untouched profile keeps its single row in each table, so a delete without its WHERE
        // clause would be noticed.
        EXPECT_EQ(countOf(table, column, keep.id), 1) << table;
    }
    // Events to and from the deleted profile are gone; keep's event to itself stays.
    EXPECT_EQ(countOf("events", "to_profile_id", gone.id), 0);
    EXPECT_EQ(countOf("events", "from_profile_id", gone.id), 0);
    // Two events went to keep before the deletion, one from gone and its own; only its own is
    // left. The same holds for the sending side.
    EXPECT_EQ(countOf("events", "to_profile_id", keep.id), 1);
    EXPECT_EQ(countOf("events", "from_profile_id", keep.id), 1);
    EXPECT_FALSE(accounts().DeleteProfile(gone.id));
}

TEST_P(AccountStoreTest, FailingCleanupKeepsTheProfile) {
    // Throws in the middle of the deletion, whose transaction must then be rolled back as a whole.
    db().RegisterProfileCleanup("failing", [](Tx&, const std::string&) { throw StoreError("cleanup failed"); });
    Profile p = accounts().CreateProfileWithIdentity(Profile{.userName = "P"},
                                                     Identity{.type = "Anonymous", .externalId = "i"});
    accounts().CreateSession(Session{"s", p.id, 0, 100});
    // The exception reaches the caller instead of being swallowed.
    EXPECT_THROW(accounts().DeleteProfile(p.id), StoreError);
    // Session and identity are checked along with the profile, since a partial rollback could
    // leave a profile nobody can sign in to.
    EXPECT_TRUE(accounts().FindProfile(p.id));
    EXPECT_TRUE(accounts().FindSession("s", 0));
    EXPECT_TRUE(accounts().FindIdentity("Anonymous", "i"));
}

// TEST_P only defines the tests; they run through this instantiation.
QUIBBIX_STORE_ENGINES(AccountStoreTest);

}  // namespace
}  // namespace server::store
