// What PushManager posts (the device form's options and the REST body) and the push identity of
// a device (its key in the profile folder and the push id made from it).

#include "client/push/PushManager.h"
#include "platform/notify/DeviceKey.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using Json = nlohmann::ordered_json;

// Parses the bodies PushManager builds and compares their member names as a list, then checks the
// device key and the push id on real files. The parse uses ordered_json, which keeps members in
// the order of the text, so a body with the right members in another order fails too. The key
// tests share a folder under the temporary directory that is named after the process and removed
// before and after each test.
std::vector<std::string> Members(const Json& json) {
    std::vector<std::string> names;
    for (const auto& [name, value] : json.items()) names.push_back(name);
    return names;
}

TEST(PushBodiesTest, RestBodyCarriesTheMessageAndRecipientsAsJsonInItsOrder) {
    PushManager manager;
    manager.appId = "9f1c2a4e-7b3d-4c59-a8e2-5d6f0b1c3e47";
    struct Case {
        const char* name;
        SendPushDataObject push;
    };
    // The quote and backslash would break the body if the message were pasted in unescaped. The
    // empty token list has to come out as an empty array, not as null or a missing member.
    const std::vector<Case> cases = {
        {"a quote and a backslash", {{"p1", "p2"}, "Ann says \"hi\" \\o/", "de"}},
        {"no recipients", {{}, "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json body = Json::parse(manager.RestBody(c.push));
        EXPECT_EQ(Members(body), (std::vector<std::string>{"app_id", "contents", "isAndroid", "isIos", "ios_badgeType",
                                                           "ios_badgeCount", "include_player_ids"}));
        EXPECT_EQ(body["app_id"], manager.appId);
        // The message goes under "en" whatever the record's lang says: the first case has "de" and
        // still expects "en".
        EXPECT_EQ(body["contents"], Json({{"en", c.push.message}}));
        EXPECT_EQ(body["include_player_ids"], Json(c.push.tokens));
        EXPECT_EQ(body["ios_badgeCount"], 1);

        const Json options = Json::parse(PushManager::DeviceOptions(c.push));
        EXPECT_EQ(Members(options),
                  (std::vector<std::string>{"contents", "include_player_ids", "ios_badgeType", "ios_badgeCount"}));
        EXPECT_EQ(options["contents"]["en"], c.push.message);
        EXPECT_TRUE(options["include_player_ids"].is_array());
    }
}

TEST(PushBodiesTest, SendFillsInEnglishWhenNoLanguageIsGiven) {
    PushManager manager;  // no push library: nothing leaves, the record stays
    manager.SendPush({{"p"}, "m", ""});
    ASSERT_TRUE(manager.lastSent);
    EXPECT_EQ(manager.lastSent->lang, "en");
}

class DeviceKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("device-key-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(DeviceKeyTest, KeyIsMadeOnceAndKeptForItsOwnerOnly) {
    // SetUp has removed the folder, so this call has to create it as well as the key file.
    const std::string key = notify::LoadOrCreateDeviceKey(folder);
    EXPECT_TRUE(notify::IsDeviceKey(key));
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(notify::LoadOrCreateDeviceKey(folder), key);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "push-device-key").c_str(), &info), 0);
    // The mask keeps the permission bits only; 0600 lets the owner read and write and gives nobody
    // else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(notify::LoadOrCreateDeviceKey(""), notify::LoadOrCreateDeviceKey("")) << "in memory: fresh each time";
}

TEST_F(DeviceKeyTest, StoredTextThatIsNoKeyIsReplaced) {
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // key is read.
    std::ofstream(folder / "push-device-key") << "short";
    const std::string key = notify::LoadOrCreateDeviceKey(folder);
    EXPECT_TRUE(notify::IsDeviceKey(key));
    // A second load giving the same key shows that the replacement was written to the file, not
    // just returned.
    EXPECT_EQ(notify::LoadOrCreateDeviceKey(folder), key);
}

TEST(PushIdTest, PushIdIsTheFirstHalfOfTheKeysHashInUuidForm) {
    // A fixed expected value, because push ids are stored in player profiles: a different
    // derivation would give a device with the same key another id than the one saved there.
    EXPECT_EQ(notify::PushIdOf(std::string(64, 'a')), "ffe054fe-7ae0-cb6d-c65c-3af9b61d5209");
}

}  // namespace
