// What a careless or hostile client may send, on both engines: every refusal is a clear error
// that changes nothing.
#include <fstream>

#include "server/service/ConfigFile.h"
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

class HostileInputTest : public BothEnginesTest {
protected:
    // Limits of three let a test reach the refusal with its fourth call.
    void Configure(ServiceConfig& config) override {
        config.rateLimits.passwordPerMinutePerClient = 3;
        config.rateLimits.eventsPerMinutePerSender = 3;
    }

    // The name goes into the path as given, so a caller can send escapes such as %FF that decode
    // to invalid UTF-8. The content type stays image/png whatever the bytes are.
    Reply Upload(const SignIn& who, const std::string& encodedName, const std::string& bytes) {
        return Send(port_, Method::Put, "/api/v1/files/userPictures/" + encodedName, bytes,
                    {{"Authorization", "Bearer " + who.session}, {"Content-Type", "image/png"}});
    }
    int FilesOnDisk() {
        int count = 0;
        // The directory iterator throws on a missing folder, and a missing folder simply means
        // that nothing was stored.
        if (!std::filesystem::exists(folder_ / "files")) return 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "files"))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }
};

TEST_P(HostileInputTest, AnUploadIsStoredWholeOrNotAtAll) {
    auto ann = NewPlayer();
    // The access row cannot be written: the file row must not stay behind pointing at nothing.
    service_->Db().Transact([](store::Tx& tx) {
        // Renaming the table makes the access row's insert fail in the middle of an upload, after
        // the picture itself has passed as valid.
        tx.ExecScript("ALTER TABLE service_file_access RENAME TO service_file_access_gone");
    });
    EXPECT_EQ(Upload(ann, "Ann", PngBytes()).status, 500);
    EXPECT_FALSE(service_->Accounts().FindFile(ann.profileId, "userPictures/Ann"));
    EXPECT_EQ(FilesOnDisk(), 0);
}

// Each bad body begins like a real picture, so a check of the signature alone would let it in.
// Dropping the last 12 bytes removes exactly the PNG's closing IEND chunk: 4 bytes of length, 4 of
// type and 4 of checksum.
TEST_P(HostileInputTest, OnlyWholePicturesAndUtf8NamesAreStored) {
    auto ann = NewPlayer();
    std::string png = PngBytes();
    struct Case {
        const char* what;
        std::string name, bytes;
        int status, reason;
    } cases[] = {
        {"PNG signature and junk", "a", png.substr(0, 8) + std::string(64, 'x'), 415, 41501},
        {"a cut-off PNG", "b", png.substr(0, png.size() - 12), 415, 41501},
        {"JPEG signature and junk", "c", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, 'y'), 415, 41501},
        {"a name that is not UTF-8", "%FF%FEx", png, 400, 40003},
    };
    for (const auto& c : cases) {
        auto reply = Upload(ann, c.name, c.bytes);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_EQ(reply.json()["reason_code"], c.reason) << c.what;
    }
    EXPECT_EQ(FilesOnDisk(), 0);
    // The same bytes were refused above under a bad name, so this shows that the name was the
    // cause.
    EXPECT_EQ(Upload(ann, "ok", png).status, 200);
}

TEST_P(HostileInputTest, TheEnvelopesDataMustBeAnObject) {
    auto ann = NewPlayer();
    // Each value is spliced in as raw JSON, so "null" sends a present but null member. Leaving the
    // member out altogether is accepted, as the last call shows.
    for (const char* data : {"null", "[]", "\"x\"", "1"}) {
        auto reply = Raw(std::string(R"({"service":"identity","operation":"LIST","data":)") + data + "}", ann.session);
        EXPECT_EQ(reply.status, 400) << data;
        EXPECT_EQ(reply.json()["reason_code"], 40001) << data;
    }
    EXPECT_EQ(Raw(R"({"service":"identity","operation":"LIST"})", ann.session).status, 200);
}

TEST_P(HostileInputTest, PasswordGuessesAreLimitedPerAddressAcrossNames) {
    for (int i = 0; i < 3; ++i) {
        auto reply = Authenticate({{"authenticationType", "Universal"},
                                   {"externalId", "name-" + std::to_string(i)},
                                   {"authenticationToken", "guess-guess"}});
        EXPECT_EQ(reply.status, 403) << reply.body;
    }
    // Both the name and the authentication type differ from the three guesses before, so a count
    // kept per name or per type would answer 403 here instead of 429.
    auto fourth = Authenticate(
        {{"authenticationType", "Email"}, {"externalId", "other@example.org"}, {"authenticationToken", "guess-guess"}});
    EXPECT_EQ(fourth.status, 429) << fourth.body;
    EXPECT_EQ(fourth.json()["reason_code"], 42901);
    NewPlayer();  // anonymous sign-ins hash nothing and are not counted
}

TEST_P(HostileInputTest, ARealTimeSocketEndsWithItsSession) {
    auto ann = NewPlayer();
    RttSocket socket(port_, ann.session);
    // Waiting for CONNECTED makes sure the socket is established before its session is made to
    // expire.
    EXPECT_FALSE(socket.Next([](const Json& f) { return f.value("operation", "") == "CONNECTED"; }).is_null());
    // The LL suffix matters: 31 days are 2,678,400,000 ms, more than a 32-bit int can hold.
    nowMs_ += 31LL * 24 * 3600 * 1000;  // past the 30 days of an unused session
    service_->RunCleanup();
    // Nothing matches: this returns when the service closes the socket (or after the safety limit).
    socket.Next([](const Json&) { return false; }, std::chrono::seconds(10));
    EXPECT_TRUE(socket.Closed()) << "the service closed the socket";
    EXPECT_EQ(Call("identity", "LIST", Json::object(), ann.session).status, 401);
}

// One sender's general events are limited a minute, to anyone; a refused one is not stored.
TEST_P(HostileInputTest, EventsAreLimitedPerSender) {
    auto ann = NewPlayer();
    auto ben = NewPlayer();
    auto send = [&](const SignIn& from, const SignIn& to) {
        return Call("event", "SEND", {{"toProfileId", to.profileId}, {"eventType", "hello"}, {"eventData", {{"n", 1}}}},
                    from.session);
    };
    // Uses up ann's whole allowance of three; the assertion ends the test if one fails, since the
    // fourth call would then prove nothing.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(send(ann, ben).status, 200) << i;
    auto flooded = send(ann, ben);
    EXPECT_EQ(flooded.status, 429) << flooded.body;
    EXPECT_EQ(flooded.json()["reason_code"], 42901);
    EXPECT_EQ(Call("event", "LIST_INCOMING", Json::object(), ben.session).json()["data"]["events"].size(), 3u);
    EXPECT_EQ(send(ben, ann).status, 200) << "the limit is the sender's own";
    // Moving the test's clock 61 seconds on passes the one-minute limit without a real wait.
    nowMs_ += 61 * 1000;
    EXPECT_EQ(send(ann, ben).status, 200) << "a minute later";
}

// TEST_P only registers a pattern; without an instantiation none of the fixture's tests would run.
QUIBBIX_SERVICE_ENGINES(HostileInputTest);

// Zero is not refused everywhere: some rate limits accept it, so each setting that needs at least
// one must be checked by itself.
TEST(SettingsFile, ZeroIsRefusedWhereItMeansNothing) {
    auto path = std::filesystem::temp_directory_path() / ("quibbix-zero-" + std::to_string(::getpid()) + ".toml");
    for (const char* text : {"[limits]\nsession_days = 0\n", "network_threads = 0\n", "password_threads = 0\n"}) {
        std::ofstream(path) << text;
        ServiceConfig config;
        EXPECT_THROW(ConfigFile::Apply(path.string(), config), std::runtime_error) << text;
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace server::testing
