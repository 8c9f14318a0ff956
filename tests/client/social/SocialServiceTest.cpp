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
#include "client/social/ContactsManager.h"
#include "client/social/SocialKit.h"
#include "client/social/SocialScreens.h"
#include "platform/device/AddressBook.h"
#include "client/text/LanguageManager.h"
#include "client/text/TranslateText.h"
#include "platform/device/DesktopMail.h"
#include "platform/device/Preferences.h"
#include "platform/notify/PushClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"
#include "tests/client/game/ServiceMatch.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"
#include "server/service/Service.h"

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
    if (auto r = app.WaitForObject(path); !r) return r;
    if (auto r = app.Tap(path); !r) return r;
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
    service.service().RunTask("bot/play");  // the computer players' accounts exist
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(Search(ann, "Bot Hard"));
    ASSERT_TRUE(TapWhenFree(ann, "SearchMenu/Body/List/Content/PlayerComponent"));
    ASSERT_TRUE(WaitForPopupId(ann, "challengPlayer"));
    ASSERT_TRUE(AnswerPopup(ann, "challenge_player"));
    ASSERT_TRUE(WaitForPopupId(ann, "Invitation_Sent"));
    ASSERT_TRUE(AnswerPopup(ann, "ok"));
    // The bot takes the invitation in its round: the match is Ann's.
    service.service().RunTask("bot/play");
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

// The screenshots of docs/screenshots: every list, the country picker and the chat, in English
// (Ann) and German (Bob), light and dark.
//   QUIBBIX_SCREENSHOT_DIR=docs/screenshots build/tests/client/social/social_tests
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST(SocialServiceTest, DISABLED_Screenshots) {
    const char* dir = std::getenv("QUIBBIX_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "QUIBBIX_SCREENSHOT_DIR not set";
    ::setenv("LC_ALL", "en_DK.UTF-8", 1);
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    TestApp cy(service, TestAppOptions::Profile("cy"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));
    ASSERT_TRUE(SignUp(cy, "Bodil Kjærgaard"));
    SpeakLanguage(bob, "de");
    // Friends both ways, an invitation for each, and a chat in a running match.
    for (auto [a, b] : {std::pair{&ann, &bob}, std::pair{&ann, &cy}, std::pair{&bob, &ann}, std::pair{&bob, &cy}})
        Call(*a, "create/addFriend", {{"friendId", Id(*b)}});
    Call(cy, "create/inviteMatch", {{"playerId", Id(cy)}, {"oppId", Id(ann)}, {"pushMessage", std::string("x")}});
    Call(cy, "create/inviteMatch", {{"playerId", Id(cy)}, {"oppId", Id(bob)}, {"pushMessage", std::string("x")}});
    ASSERT_TRUE(gametest::StartRandomMatch(ann, bob));
    const std::string lines[] = {"Hi Bob! Ready for a rematch after last night?", "Klar! Diesmal gewinne ich 😄",
                                 "We'll see. I have been practising my runs all week, so watch out for long rows of "
                                 "blue ones.",
                                 "Viel Glück!"};
    for (int i = 0; i < 4; ++i) {
        TestApp& from = i % 2 ? bob : ann;
        TestApp& to = i % 2 ? ann : bob;
        Call(from, "messages/createMessage", {{"friendId", Id(to)}, {"message", lines[i]}});
    }
    const auto fixtures = std::filesystem::path(std::getenv("QUIBBIX_SOURCE_DIR") ? std::getenv("QUIBBIX_SOURCE_DIR") : ".") /
                          "tests/platform/device/fixtures/contacts";
    auto shoot = [&](TestApp& app, const std::string& name) {
        app.Advance(1);
        EXPECT_TRUE(app.Screenshot(std::string(dir) + "/social-" + name + ".png", 450.0 / 640.0));
    };
    struct Player {
        TestApp* app;
        std::string lang, other;
    };
    for (const Player& p : {Player{&ann, "en", "Bob"}, Player{&bob, "de", "Ann"}}) {
        TestApp& app = *p.app;
        app.Use();
        DataManager::instance->GetPlayerGames("screenshots");
        app.Advance(1);
        ContactsManager::instance->addressBook = std::make_unique<device::AddressBook>(fixtures);
        for (const std::string scheme : {"light", "dark"}) {
            app.Use();
            device::Preferences::current->SetInt("colorScheme", scheme == "dark" ? 1 : 0);
            ColorChanger::ColorModeChanged();
            const std::string tag = p.lang + "-" + scheme;
            auto menu = [&](const std::string& item, const std::string& shot) {
                EXPECT_TRUE(FromActionMenu(app, item));
                shoot(app, shot + "-" + tag);
                EXPECT_TRUE(TapWhenFree(app, (item == "Search" ? "SearchMenu" : item == "Friends" ? "FriendsMenu" : "ContactsMenu") + std::string("/CloseButton")));
                app.Advance(0.6);
            };
            menu("Friends", "friends");
            menu("Contacts", "contacts");
            EXPECT_TRUE(FromActionMenu(app, "Search"));
            EXPECT_TRUE(Type(app, "SearchMenu/Body/SearchField", "Bo"));
            EXPECT_TRUE(app.Tap("SearchMenu/Body/SearchButton"));
            app.Advance(0.3);
            app.Use();
            ui::Keyboard::Text("d");
            EXPECT_TRUE(TapWhenFree(app, "SearchMenu/Body/SearchButton"));
            shoot(app, "search-" + tag);
            EXPECT_TRUE(TapWhenFree(app, "SearchMenu/CloseButton"));
            app.Advance(0.6);
            EXPECT_TRUE(TapWhenFree(app, "MainView/TopBar/InvitesBadge"));
            app.Advance(0.8);
            shoot(app, "invites-" + tag);
            EXPECT_TRUE(TapWhenFree(app, "InvitesMenu/CloseButton"));
            app.Advance(0.6);
            // The country picker as the settings show it: in a card of its own.
            app.Use();
            ui::UIObject* card = app.Find("Menus")->AddChild("CountryCard");
            card->rect.anchorMin = {0, 0};
            card->rect.anchorMax = {1, 1};
            card->rect.sizeDelta = {-48, -300};
            social::SchemeFill(card, palette::background, 32);
            ui::UIObject* title = card->AddChild("Title");
            title->rect.anchorMin = {0, 1};
            title->rect.anchorMax = {1, 1};
            title->rect.pivot = {0.5f, 1};
            title->rect.anchoredPosition = {0, -32};
            title->rect.sizeDelta = {-64, 48};
            social::KeyedText(title, "country", 32, palette::text, true, ui::TextAnchor::MiddleCenter);
            title->GetComponent<TranslateText>()->CheckLanguage();
            social::BuildCountryPicker(card)->object()->rect.anchoredPosition = {0, -24};
            shoot(app, "country-" + tag);
            ui::UIObject::Destroy(card);
            app.Advance(0.1);
            EXPECT_TRUE(gametest::OpenFirstRow(app));
            EXPECT_TRUE(TapWhenFree(app, "BoardView/Header/Chat"));
            app.Advance(1);
            shoot(app, "chat-" + tag);
            app.Use();
            ChatWindowController::instance->Close();
            EXPECT_TRUE(gametest::Home(app));
        }
    }
}

}  // namespace
