// The device's push id goes into the loaded profile 5 s after start, once, and only when the
// profile lacks it (the app on the fake backend).

#include "client/app/App.h"
#include "client/backend/DataManager.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/notify/DeviceKey.h"
#include "tests/client/support/TestApp.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> ProfileSaves(apptest::TestApp& app) {
    std::vector<std::string> saved;
    for (const auto& call : app.fake().CallsOf("RunScript"))
        if (!call.args.empty() && call.args[0] == "update/updateUserData") saved.push_back(call.args.at(1));
    return saved;
}

TEST(PushSaveTest, DeviceIdIsSavedIntoAProfileThatLacksItAndOnlyThen) {
    for (const bool alreadyThere : {false, true}) {
        SCOPED_TRACE(alreadyThere ? "the profile has the id" : "the profile lacks the id");
        auto options = apptest::TestAppOptions::Profile("saver");
        options.settings.serverUrl = "http://127.0.0.1:9";  // no relay: nothing to listen to
        apptest::TestApp app(options);
        // The key the push library will read at start.
        const std::string pushId = notify::PushIdOf(notify::LoadOrCreateDeviceKey(app.profileFolder()));
        app.Use();
        PlayerData user;
        user.userId = "p1";
        user.pushTokens = {"other-device"};
        if (alreadyThere) user.pushTokens.push_back(pushId);
        DataManager::instance->thisUser = user;

        app.Advance(4.5);
        EXPECT_TRUE(ProfileSaves(app).empty()) << "not before 5 s";
        app.Advance(1);
        app.Advance(10);
        const auto saves = ProfileSaves(app);
        if (alreadyThere) {
            EXPECT_TRUE(saves.empty());
            continue;
        }
        ASSERT_EQ(saves.size(), 1u) << "once";
        EXPECT_NE(saves[0].find(pushId), std::string::npos) << saves[0];
        EXPECT_EQ(DataManager::instance->thisUser->pushTokens, (std::vector<std::string>{"other-device", pushId}));
    }
}

}  // namespace
