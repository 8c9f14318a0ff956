// The social lists and the chat end to end: two apps on the real service on loopback, driven
// through their screens. Ann finds Bob by name, adds him as a friend and challenges him from
// the friends list; Bob accepts from the invitations list opened from the lobby's badge; they
// chat (Bob sees the unread badge and the push in his own language; the message is stored
// read once he opens the chat). A player finds "Bot Hard" through the search and challenges it.
// With QUIBBIX_SCREENSHOT_DIR set, a disabled test writes the screenshots of docs/screenshots.

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/GameManager.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/PopupManager.h"
#include "client/social/ChatWindowController.h"
#include "client/social/CountryListController.h"
#include "client/social/SocialScreens.h"
#include "client/text/LanguageManager.h"
#include "client/text/TranslateText.h"
#include "platform/device/DesktopMail.h"
#include "platform/device/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"
#include "tests/client/game/ServiceMatch.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;
using gametest::AnswerPopup;
using gametest::Call;
using gametest::Id;
using gametest::SignUp;
using gametest::TapWhenFree;

// The player's language, as the language popup sets it: the texts and the profile.
void SpeakLanguage(TestApp& app, const std::string& lang) {
    app.Use();
    DataManager::instance->thisUser->language = lang;
    LanguageManager::instance->ChangeLanguage(lang);
    BrainCloudInterface::CallCloudScript("update/updateUserData",
                                         CloudScriptData{{"json", ToJsonText(*DataManager::instance->thisUser)}});
    app.Advance(1);
}

// "+" in the lobby, then one of its items once they take taps.
::testing::AssertionResult FromActionMenu(TestApp& app, const std::string& item) {
    if (auto r = TapWhenFree(app, "MainView/ActionMenuButton"); !r) return r;
    if (auto r = TapWhenFree(app, "MainView/" + item); !r) return r;
    app.Advance(0.8);  // the list menu opens 0.4 s later and scales in
    return ::testing::AssertionSuccess();
}

// Types into a field as a player would: a tap to focus it, then the keys.
::testing::AssertionResult Type(TestApp& app, const std::string& path, const std::string& text) {
    if (auto r = TapWhenFree(app, path); !r) return r;
    app.Use();
    if (!ui::Keyboard::Text(text)) return ::testing::AssertionFailure() << "no field took the text";
    app.Frames(2);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Search(TestApp& app, const std::string& name) {
    if (auto r = FromActionMenu(app, "Search"); !r) return r;
    if (auto r = Type(app, "SearchMenu/Body/SearchField", name); !r) return r;
    if (auto r = TapWhenFree(app, "SearchMenu/Body/SearchButton"); !r) return r;
    return app.WaitForText("SearchMenu/Body/List/Content/PlayerComponent/PlayerName", name);
}

std::string PopupId(TestApp& app) {
    app.Use();
    const PopupData* shown = PopupManager::instance ? PopupManager::instance->CurrentData() : nullptr;
    return shown ? shown->id : "";
}

::testing::AssertionResult WaitForPopupId(TestApp& app, const std::string& id) {
    auto r = app.WaitUntil([&] { return PopupId(app) == id; }, "the popup \"" + id + "\"");
    if (r) app.Advance(0.3);
    return r;
}

// Until the push id is in the profile (PushManager saves it 5 s after start).
void LetPushIdsSettle(TestApp& app) { app.Advance(6); }

TEST(SocialServiceTest, FindBefriendChallengeAcceptAndChatInEachPlayersLanguage) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));
    SpeakLanguage(bob, "de");
    LetPushIdsSettle(ann);
    LetPushIdsSettle(bob);
    ASSERT_TRUE(bob.WaitUntil([&] { return bob.app().push().IsListening(); }, "Bob's device listening"));

    // Ann finds Bob and adds him as a friend: the popup confirms it.
    ASSERT_TRUE(Search(ann, "Bob"));
    ASSERT_TRUE(TapWhenFree(ann, "SearchMenu/Body/List/Content/PlayerComponent"));
    ASSERT_TRUE(WaitForPopupId(ann, "challengPlayer"));
    ASSERT_TRUE(AnswerPopup(ann, "add_friend"));
    ASSERT_TRUE(WaitForPopupId(ann, "FriendAdded"));
    ASSERT_TRUE(AnswerPopup(ann, "ok"));
    ASSERT_TRUE(TapWhenFree(ann, "SearchMenu/CloseButton"));
    ann.Advance(0.5);

    // ... and challenges him from the friends list.
    ASSERT_TRUE(FromActionMenu(ann, "Friends"));
    ASSERT_TRUE(ann.WaitForText("FriendsMenu/Body/List/Content/PlayerComponent/PlayerName", "Bob"));
    ASSERT_TRUE(TapWhenFree(ann, "FriendsMenu/Body/List/Content/PlayerComponent"));
    ASSERT_TRUE(WaitForPopupId(ann, "challengFriend"));
    ASSERT_TRUE(AnswerPopup(ann, "challenge_friend"));
    ASSERT_TRUE(WaitForPopupId(ann, "Invitation_Sent"));
    ASSERT_TRUE(AnswerPopup(ann, "ok"));
    ASSERT_TRUE(TapWhenFree(ann, "FriendsMenu/CloseButton"));

    // Bob sees the badge, opens the invitations from it and accepts.
    ASSERT_TRUE(bob.WaitForText("MainView/TopBar/InvitesBadge/Count", "1", 15));
    ASSERT_TRUE(TapWhenFree(bob, "MainView/TopBar/InvitesBadge"));
    ASSERT_TRUE(bob.WaitForText("InvitesMenu/Body/List/Content/InvitesComponent/PlayerName", "Ann"));
    ASSERT_TRUE(TapWhenFree(bob, "InvitesMenu/Body/List/Content/InvitesComponent"));
    ASSERT_TRUE(WaitForPopupId(bob, "invitation"));
    bob.Use();
    EXPECT_EQ(PopupManager::instance->CurrentData()->content, "Ann hat dich zu einem Spiel eingeladen");
    ASSERT_TRUE(AnswerPopup(bob, "accept"));
    ASSERT_TRUE(bob.WaitUntil([&] { return DataManager::instance->invitesList.empty(); }, "the invitation answered"));
    EXPECT_TRUE(bob.WaitForHidden("MainView/TopBar/InvitesBadge"));
    ASSERT_TRUE(TapWhenFree(bob, "InvitesMenu/CloseButton"));
    ASSERT_TRUE(bob.WaitForObject("MainView/Content/Rows/GameMenuComponent"));

    // Ann writes from the game view's chat.
    ann.Use();
    DataManager::instance->GetPlayerGames("test");
    ASSERT_TRUE(ann.WaitForObject("MainView/Content/Rows/GameMenuComponent"));
    ASSERT_TRUE(gametest::OpenFirstRow(ann));
    ASSERT_TRUE(TapWhenFree(ann, "BoardView/Header/Chat"));
    ASSERT_TRUE(ann.WaitForObject("ChatWindow/Panel"));
    ann.Advance(0.5);
    ASSERT_TRUE(Type(ann, "ChatWindow/Panel/InputBar/MessageField", "Good luck, Bob!"));
    ASSERT_TRUE(TapWhenFree(ann, "ChatWindow/Panel/InputBar/SendButton"));
    ASSERT_TRUE(ann.WaitForText("ChatWindow/Panel/Messages/Content/UserMessage/Bubble/Text", "Good luck, Bob!"));

    // Bob gets the push in German, sees the unread badge in the game, then the message.
    ASSERT_TRUE(bob.WaitForText("PushBanner/Card/Body", "Ann hat dir eine Nachricht geschickt", 15));
    bob.Advance(6);  // the banner goes by itself
    ASSERT_TRUE(gametest::OpenFirstRow(bob));
    ASSERT_TRUE(bob.WaitForText("BoardView/Header/Chat/ChatBadge/Number", "1"));
    ASSERT_TRUE(TapWhenFree(bob, "BoardView/Header/Chat"));
    ASSERT_TRUE(bob.WaitForText("ChatWindow/Panel/Messages/Content/FriendMessage/Bubble/Text", "Good luck, Bob!"));
    EXPECT_FALSE(bob.IsShown("BoardView/Header/Chat/ChatBadge"));
    bob.Advance(1);
    const auto stored = Call(ann, "messages/getAllMessages", {{"friendId", Id(bob)}, {"playerId", Id(ann)}});
    ASSERT_EQ(stored.at("allMessages").size(), 1u);
    EXPECT_EQ(stored["allMessages"][0]["message"], "Good luck, Bob!");
    EXPECT_EQ(stored["allMessages"][0]["read"], true) << "stored read once Bob opened the chat";
}

TEST(SocialServiceTest, APlayerFindsTheStrongBotThroughTheSearchAndChallengesIt) {
    apptest::TestServiceOptions options;
    options.botsWithoutDelay = true;
    TestService service(options);
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(Search(ann, "Bot Hard"));
    ASSERT_TRUE(TapWhenFree(ann, "SearchMenu/Body/List/Content/PlayerComponent"));
    ASSERT_TRUE(WaitForPopupId(ann, "challengPlayer"));
    ASSERT_TRUE(AnswerPopup(ann, "challenge_player"));
    ASSERT_TRUE(WaitForPopupId(ann, "Invitation_Sent"));
    ASSERT_TRUE(AnswerPopup(ann, "ok"));
    // The bot takes the invitation in its round: the match is Ann's.
    const bool listed = ann.WaitUntil(
        [&] {
            const auto r = Call(ann, "read/getPlayerGames2023", {{"playerId", Id(ann)}, {"ownerId", ""}, {"matchId", ""}});
            for (const auto& g : r.value("@activeGames", nlohmann::json::array()))
                if (g.value("oppName", "") == "Bot Hard") return true;
            return false;
        },
        "a match with Bot Hard", 30);
    EXPECT_TRUE(listed);
}

}  // namespace
