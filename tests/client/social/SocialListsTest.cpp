// The social lists on the screens with the scripted backend: the invitation row and popup, the
// search's threshold and its emptying on show, the friends list and its commands, the contacts
// (access, rows, the mail invitation), the country picker's start and fade, and the chat.

#include "client/backend/ChatMessagesHandler.h"
#include "client/backend/DataManager.h"
#include "client/backend/GetFriendsListHandler.h"
#include "client/backend/InvitesHandler.h"
#include "client/backend/SearchPlayersListHandler.h"
#include "client/game/GameManager.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupManager.h"
#include "client/social/ChatWindowController.h"
#include "client/social/ContactsListController.h"
#include "client/social/ContactsManager.h"
#include "client/social/CountryItemComponent.h"
#include "client/social/CountryListController.h"
#include "client/social/FriendsListController.h"
#include "client/social/InvitesComponent.h"
#include "client/social/InvitesListController.h"
#include "client/social/MessageComponent.h"
#include "client/social/PlayerComponent.h"
#include "client/social/SearchListController.h"
#include "client/social/SocialScreens.h"
#include "client/time/Utilities.h"
#include "core/Clock.h"
#include "platform/device/DesktopMail.h"
#include "platform/device/VCardReader.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/ShellFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace {

using cloud::FakeBackendClient;

// Runs the real social screens and handlers against the fake backend. A test queues script replies
// or fills `data`, opens a menu, lets time pass with Run, then reads back the shown rows, the open
// popup, the scripts sent and the mails captured. Replies must be queued before the step that
// sends their script.
class SocialListsTest : public ShellFixture {
protected:
    // The table holds the texts the expectations rely on. Button texts matter twice: popups show
    // them, and ButtonAction is given the same text to pick its command.
    SocialListsTest() {
        LanguageManager::TEXT = TextTable(text::TextMap{
            {"ok", "OK"},
            {"cancel", "Cancel"},
            {"invites", "Invitations"},
            {"invited_you_game", "§_USERNAME_§ has invited you to a game"},
            {"accept", "Accept"},
            {"reject", "Decline"},
            {"challenge_friend", "Challenge friend"},
            {"remove_friend", "Remove friend"},
            {"challenge_player", "Challenge player"},
            {"add_friend", "Add friend"},
            {"friend_added", "Friend added"},
            {"friend_not_added", "Friend not added"},
            {"invite_mail_subject", "Let's play Quibbix"},
            {"invite_mail_body", "Search for §_USERNAME_§"},
            {"yesterday", "Yesterday"},
        });
        // The ids "me" and "Ann" tell the player's own entries from others in invitations and chat
        // messages. The name also fills the mail invitation's body, and "dk" decides which flag
        // the country picker starts on.
        PlayerData me;
        me.userId = "me";
        me.userName = "Ann";
        me.country = "dk";
        data.thisUser = me;
        social::SocialHosts hosts;
        hosts.menus = screens.menus->object();
        hosts.chat = scene.root();
        hosts.openListMenu = [this](ui::UIObject* menu) { screens.menus->OpenListMenu(menu); };
        hosts.closeListMenu = [this] { screens.menus->CloseListMenu(); };
        s = social::BuildSocialScreens(hosts);
        // Mail commands are recorded instead of run, so no mail program opens during a test.
        // SetLauncher hands back the previous launcher, which the destructor needs.
        oldLauncher = device::DesktopMail::SetLauncher([this](const auto& commands) { mails.push_back(commands); });
        Run(0.1);
    }
    // The recording launcher captures this fixture, so the previous one must be put back before
    // the fixture is gone; a later mail would otherwise call into a destroyed object.
    ~SocialListsTest() override { device::DesktopMail::SetLauncher(std::move(oldLauncher)); }

    // Opens a menu and lets 0.8 s pass, so that callers can read its rows straight afterwards.
    void Show(ui::UIObject* menu) {
        screens.menus->OpenListMenu(menu);
        Run(0.8);
    }
    // Wraps `response` in the service's envelope. The text is pasted in as it stands, so it must
    // be valid JSON: {"a":1} becomes {"status":200,"data":{"response":{"a":1}}}.
    void Reply(const std::string& script, const std::string& response) {
        fake->QueueScriptReply(script, FakeBackendClient::Reply::Success(
                                           R"({"status":200,"data":{"response":)" + response + "}}"));
    }
    // Reads the rows from the widgets, not from the data behind them. The list recycles its rows,
    // so entries scrolled out of view are missing from the result. Each shown row needs a
    // "PlayerName" child with a label.
    std::vector<std::string> RowNames(ui::RecyclingListView* list) {
        std::vector<std::string> names;
        for (const auto& item : list->ShownItems())
            names.push_back(item.object->FindChild("PlayerName")->GetComponent<ui::Label>()->text);
        return names;
    }
    // Tells how often a script was sent, where ScriptArgs shows what was sent; each comparison
    // adds 0 or 1.
    int Count(const std::string& script) {
        int n = 0;
        for (const auto& name : Scripts()) n += name == script;
        return n;
    }

    GameManager games;
    social::SocialScreens s;
    device::DesktopMail::Launcher oldLauncher;
    // One entry per mail, each a list of commands, each of those a list of arguments:
    // mails[0][0][2] is the third argument of the first command for the first mail.
    std::vector<std::vector<std::vector<std::string>>> mails;
};

// The first player becomes the owner and names the match, so Bob first gives owner "bob" and match
// "m-bob". The list must not be empty, and both ids are read before it is moved away.
InvitesData Invite(std::vector<InvitesPlayer> players) {
    InvitesData invite;
    invite.ownerId = players.front().playerId;
    invite.matchId = "m-" + players.front().playerId;
    invite.players = std::move(players);
    return invite;
}

TEST_F(SocialListsTest, AnInvitationRowShowsTheOtherPlayerAndOpensTheInvitationPopup) {
    // The player stands second in the first invitation and first in the other. Rows reading Bob
    // and Cy therefore show that the other player is found by id, not by position.
    data.invitesList = {Invite({{"bob", "Bob", std::string("http://pics/bob.png")}, {"me", "Ann", std::nullopt}}),
                        Invite({{"me", "Ann", std::nullopt}, {"cy", "Cy", std::nullopt}})};
    Show(s.invitesMenu);
    ASSERT_EQ(RowNames(s.invites->listView), (std::vector<std::string>{"Bob", "Cy"}));
    auto* first = s.invites->listView->ShownItems()[0].object->GetComponent<InvitesComponent>();
    EXPECT_EQ(first->pictureUrl, "http://pics/bob.png");
    EXPECT_FALSE(s.invites->emptyText->object()->activeSelf());
    // Opening a row does two things checked below: it stores the invitation as the current one,
    // which a later answer clears, and it fills the popup's text with the other player's name.
    first->OpenIvite();
    Run(0.5);
    ASSERT_TRUE(data.currInvite.has_value());
    EXPECT_EQ(data.currInvite->ownerId, "bob");
    const PopupData* pop = ShownPop();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->id, "invitation");
    EXPECT_EQ(pop->content, "Bob has invited you to a game");
    EXPECT_EQ(pop->buttons, (std::vector<std::string>{"Accept", "Decline"}));
}

// Calls the answer handlers directly, with counters in place of the badge and games list redraws,
// so each refresh can be counted without a script being sent.
TEST_F(SocialListsTest, AnAnswerClearsTheOpenInvitationAndRedrawsTheBadgeAndTheList) {
    int badge = 0, lists = 0;
    s.invites->refreshInvitesBadge = [&] { ++badge; };
    s.invites->refreshGamesList = [&] { ++lists; };
    data.invitesList = {Invite({{"bob", "Bob", std::nullopt}, {"me", "Ann", std::nullopt}})};
    Show(s.invitesMenu);
    data.currInvite = data.invitesList[0];
    // The list is emptied by hand because no service answers here. The rows drawn by Show are
    // still on screen, so the empty list at the end proves that an answer redraws it.
    data.invitesList.clear();
    ResponseData failed;
    failed.hasErrors = true;
    InvitesHandler::OnRejectInviteResponse(failed);
    EXPECT_TRUE(data.currInvite.has_value()) << "a failed answer changes nothing";
    // A default response carries no error and so counts as a success. It clears the current
    // invitation and redraws the badge once.
    InvitesHandler::OnRejectInviteResponse(ResponseData{});
    EXPECT_FALSE(data.currInvite.has_value());
    EXPECT_EQ(badge, 1);
    EXPECT_EQ(lists, 0) << "a rejection leaves the games list";
    // The current invitation is already cleared at this point, so the accept handler also has to
    // cope with having none. Unlike a rejection it redraws the games list.
    InvitesHandler::OnAcceptInviteResponse(ResponseData{});
    EXPECT_EQ(lists, 1);
    Run(0.1);
    EXPECT_TRUE(s.invites->listView->ShownItems().empty());
    EXPECT_TRUE(s.invites->emptyText->object()->activeSelf());
}

// Query returns the text to send, or "" when nothing may be sent. The table checks that rule on
// its own, then the screen is driven to show that SearchPlayers obeys it.
TEST_F(SocialListsTest, TheSearchIsSentFromTheThirdCharacterAsTheServiceCountsThem) {
    struct Case {
        std::string typed;
        std::string sent;  // "" for nothing
    };
    // Spaces at both ends are dropped before counting, so "  ab  " has two characters and is not
    // sent, while the space inside "Bot Hard" stays. Counting bytes would wrongly let the
    // three-byte "Ås" through.
    const Case cases[] = {
        {"ab", ""},
        {"abc", "abc"},
        {"\xC3\x85s", ""},  // "Ås": two characters in three bytes
        {"\xC3\x85se", "\xC3\x85se"},
        {"  ab  ", ""},
        {" Bot Hard ", "Bot Hard"},
        {std::string(101, 'a'), ""},  // more than the service takes
    };
    for (const Case& c : cases) EXPECT_EQ(SearchListController::Query(c.typed), c.sent) << c.typed;

    Show(s.searchMenu);
    s.search->searchField->SetText("ab");
    s.search->SearchPlayers();
    Run(0.1);
    // The field holds two characters, so no script goes out at all; the same call with three sends
    // exactly one argument, the query.
    EXPECT_EQ(Count("read/searchPlayers"), 0);
    s.search->searchField->SetText("abc");
    s.search->SearchPlayers();
    Run(0.1);
    EXPECT_EQ(ScriptArgs("read/searchPlayers"), R"({"q":"abc"})");
}

TEST_F(SocialListsTest, ShowingTheSearchAgainShowsAnEmptyListAndAnEmptyField) {
    Reply("read/searchPlayers", R"({"data":{"matches":[{"profileId":"b","profileName":"Bob","pictureUrl":""}]}})");
    Show(s.searchMenu);
    // Before the first search the hint stands in the empty list; a search with a hit replaces it.
    EXPECT_TRUE(s.search->hintText->object()->activeSelf());
    s.search->searchField->SetText("Bob");
    s.search->SearchPlayers();
    Run(0.3);
    EXPECT_EQ(RowNames(s.search->listView), (std::vector<std::string>{"Bob"}));
    EXPECT_FALSE(s.search->hintText->object()->activeSelf());
    screens.menus->CloseListMenu();
    Run(0.5);
    // The field is already empty after closing, before the menu is shown again. The list itself is
    // checked after the next opening.
    EXPECT_EQ(s.search->searchField->text(), "");
    Show(s.searchMenu);
    EXPECT_TRUE(s.search->allFriends.empty());
    EXPECT_TRUE(s.search->listView->ShownItems().empty());
    EXPECT_FALSE(s.search->emptyText->object()->activeSelf()) << "no search yet: the hint, not 'no players'";
}

// The three queued replies are used in order: a hit, a failure, an empty result. The field is
// filled once and keeps its text, so each further SearchPlayers sends the same query again.
TEST_F(SocialListsTest, ASearchWithoutHitsSaysSoAndAFailedOneLeavesTheList) {
    Reply("read/searchPlayers", R"({"data":{"matches":[{"profileId":"b","profileName":"Bob","pictureUrl":""}]}})");
    fake->QueueScriptReply("read/searchPlayers", FakeBackendClient::Reply::Failure(500, 0, "down"));
    Reply("read/searchPlayers", R"({"data":{"matches":[]}})");
    Show(s.searchMenu);
    s.search->searchField->SetText("Bob");
    s.search->SearchPlayers();
    Run(0.3);
    s.search->SearchPlayers();
    Run(0.3);
    // After the failed search Bob's row is still there, so an outage is not mistaken for a search
    // without hits.
    EXPECT_EQ(RowNames(s.search->listView), (std::vector<std::string>{"Bob"}));
    s.search->SearchPlayers();
    Run(0.3);
    EXPECT_TRUE(s.search->listView->ShownItems().empty());
    EXPECT_TRUE(s.search->emptyText->object()->activeSelf());
}

TEST_F(SocialListsTest, RowsOpenThePlayerOptionsOfTheirKind) {
    // The player is an administrator throughout, so the differing isSysAdmin values below come
    // from the kind of row: false for a friend, true for another player.
    data.thisUser->sysAdmin = true;
    Reply("read/getFriendsList", R"({"data":{"friends":[{"profileId":"f1","name":"Finn","pictureUrl":""}]}})");
    Show(s.friendsMenu);
    EXPECT_EQ(ScriptArgs("read/getFriendsList"), R"({"friendPlatform":"All"})");
    ASSERT_EQ(RowNames(s.friends->listView), (std::vector<std::string>{"Finn"}));
    Tap(s.friends->listView->ShownItems()[0].object);
    Run(0.5);
    const PopupData* pop = ShownPop();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->id, "challengFriend");
    EXPECT_EQ(pop->type, PopupTypes::PLAYEROPTIONS);
    // The first data entry carries the player's id, which the popup's commands act on.
    EXPECT_EQ(pop->DataText(0), "f1");
    EXPECT_EQ(pop->buttons, (std::vector<std::string>{"Challenge friend", "Remove friend", "Cancel"}));
    EXPECT_FALSE(pop->isSysAdmin);

    // This popup is asked for while the friend's is still open. Closing that one and waiting lets
    // the new one come up.
    PlayerComponent::OpenPlayerOptions("s1", false, "Sue");
    PopupManager::instance->ClosePop();
    Run(1.2);
    // The popup must be fetched again, since the earlier pointer belongs to the one just closed.
    pop = ShownPop();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->id, "challengPlayer");
    EXPECT_EQ(pop->buttons, (std::vector<std::string>{"Challenge player", "Add friend", "Cancel"}));
    EXPECT_TRUE(pop->isSysAdmin) << "an administrator gets the admin entry";
}

// Covers both friend commands through ButtonAction, as the popup's buttons would trigger them,
// with the player's id as the first data entry.
TEST_F(SocialListsTest, RemovingAFriendDropsTheLastEqualRowAndAddingOneConfirmsOrSaysWhyNot) {
    // Two rows share the id "a". Removing "a" must take one row, the last match: A1, B, A2 becomes
    // A1, B.
    Reply("read/getFriendsList",
          R"({"data":{"friends":[{"profileId":"a","name":"A1","pictureUrl":""},{"profileId":"b","name":"B","pictureUrl":""},)"
          R"({"profileId":"a","name":"A2","pictureUrl":""}]}})");
    Show(s.friendsMenu);
    PopupData pop;
    pop.dataArray = {std::string("a")};
    actions.ButtonAction("Remove friend", pop);
    Run(0.1);
    EXPECT_EQ(ScriptArgs("delete/removeFriend"), R"({"friendId":"a"})");
    EXPECT_EQ(RowNames(s.friends->listView), (std::vector<std::string>{"A1", "B"}));

    // One failure is queued, so the first attempt to add fails. The second attempt falls back on
    // the fake's default answer, which counts as a success.
    fake->QueueScriptReply("create/addFriend", FakeBackendClient::Reply::Failure(404, 0, "no such player"));
    pop.dataArray = {std::string("x")};
    actions.ButtonAction("Add friend", pop);
    Run(1.2);
    ASSERT_NE(ShownPop(), nullptr);
    EXPECT_EQ(ShownPop()->id, "FriendNotAdded");
    PopupManager::instance->ClosePop();
    actions.ButtonAction("Add friend", pop);
    Run(1.5);
    ASSERT_NE(ShownPop(), nullptr);
    EXPECT_EQ(ShownPop()->id, "FriendAdded");
}

// Finds the contact cards from QUIBBIX_SOURCE_DIR, or from the working directory when that is not
// set; the tests then have to be started in the source tree.
std::filesystem::path ContactFixtures() {
    const char* source = std::getenv("QUIBBIX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/platform/device/fixtures/contacts";
}

TEST_F(SocialListsTest, ContactsFromTheFolderShowNameAndFirstAddressAndATapMailsAnInvitation) {
    // The address book is swapped before ReadContacts, so the contacts come from the fixture
    // folder and not from the machine running the test.
    s.contacts->addressBook = std::make_unique<device::AddressBook>(ContactFixtures());
    s.contacts->ReadContacts();
    Run(0.8);
    ASSERT_TRUE(s.contactsMenu->activeSelf());
    const auto& all = s.contacts->allContacts;
    ASSERT_EQ(all.size(), 6u);
    // The letter is the first character of the first name in lower case, so Karen gives "k".
    EXPECT_EQ(all[0].letter, "k");
    EXPECT_EQ(all[1].letter, "b");
    EXPECT_EQ(all[3].fullName, "Müller");
    EXPECT_EQ(all[3].letter, "") << "no first name: no letter";
    EXPECT_EQ(all[4].letter, "\xC3\xA5") << "the whole first character, in lower case";
    auto names = RowNames(s.contactsList->listView);
    // The list shows just the rows that fit, so the test asks for at least two names and not for
    // six.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Karen Jensen");
    ui::UIObject* row = s.contactsList->listView->ShownItems()[0].object;
    EXPECT_EQ(row->FindChild("Subtitle")->GetComponent<ui::Label>()->text, "karen.jensen@example.dk");
    Tap(row);
    Run(0.5);
    EXPECT_EQ(ShownPop(), nullptr) << "a contact has no account: no player options";
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0][0][0], "xdg-email");
    // Both texts are percent-encoded for the link: the apostrophe becomes %27 and a space %20. The
    // body's placeholder has been replaced by the player's own name, Ann.
    EXPECT_EQ(mails[0][0][2],
              "mailto:karen.jensen@example.dk?subject=Let%27s%20play%20Quibbix&body=Search%20for%20Ann");

    // Read once per run: the second opening only opens the menu.
    screens.menus->CloseListMenu();
    Run(0.5);
    // This folder does not exist, so reading it would end in the denied popup. The menu opening
    // with six contacts shows that the first result was kept.
    s.contacts->addressBook = std::make_unique<device::AddressBook>(ContactFixtures() / "gone");
    s.contacts->ReadContacts();
    Run(0.8);
    EXPECT_TRUE(s.contactsMenu->activeSelf());
    EXPECT_EQ(s.contacts->allContacts.size(), 6u);
}

TEST_F(SocialListsTest, WithoutAccessTheContactsMenuStaysShutAndThePopupSaysWhere) {
    s.contacts->addressBook = std::make_unique<device::AddressBook>(ContactFixtures() / "no-such-folder");
    s.contacts->ReadContacts();
    Run(1);
    EXPECT_FALSE(s.contactsMenu->activeSelf());
    EXPECT_TRUE(s.contacts->allContacts.empty());
    ASSERT_NE(ShownPop(), nullptr);
    EXPECT_EQ(ShownPop()->id, "ContactsDenied");
    // The popup's text names the folder that could not be read, so the player can tell where
    // contacts are expected.
    EXPECT_NE(ShownPop()->content.find("no-such-folder"), std::string::npos);
}

TEST(QBContactsTest, TheFullNameJoinsWhatTheCardHas) {
    struct Case {
        device::VCardContact card;
        std::string fullName, letter;
    };
    // The third value is used as the name just when first and last name are both empty: Karen
    // Jensen ignores "K. J.", the bakery has nothing else. The letter comes from the first name
    // alone, so a card without one has none.
    const Case cases[] = {
        {{"Karen", "Jensen", "K. J.", {}, {}}, "Karen Jensen", "k"},
        {{"", "Müller", "", {}, {}}, "Müller", ""},
        {{"Øle", "", "", {}, {}}, "Øle", "ø"},
        {{"", "", "Sunshine Bakery", {}, {}}, "Sunshine Bakery", ""},
    };
    for (const Case& c : cases) {
        const QBContacts contact = QBContacts::FromCard(c.card);
        EXPECT_EQ(contact.fullName, c.fullName);
        EXPECT_EQ(contact.letter, c.letter);
    }
}

TEST_F(SocialListsTest, TheCountryPickerStartsTwoBeforeThePlayersFlagAndHasBlankRowsAtBothEnds) {
    FlagPicture blank;
    blank.name = "EMPTY";
    auto flag = [](const char* code) {
        FlagPicture f;
        f.name = code;
        return std::optional<FlagPicture>(f);
    };
    // Nine entries: blanks at 0, 1, 7 and 8, flags at 2 to 6. With two blanks in front, even the
    // first flag can have two rows before it.
    data.allFlags = {blank, blank, flag("AT"), flag("DE"), flag("DK"), flag("NL"), flag("SE"), blank, blank};
    struct Case {
        std::string country;
        int start;
    };
    // The start is the flag's index less two, found regardless of case: "dk" is at 4 and starts at
    // 2, "se" at 6 starts at 4. An unknown or empty country starts at 0, the same as AT.
    const Case cases[] = {{"at", 0}, {"AT", 0}, {"dk", 2}, {"se", 4}, {"zz", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(CountryListController::StartIndex(c.country), c.start) << c.country;
    EXPECT_TRUE(CountryItemComponent::IsBlank(blank));

    ui::UIObject* host = scene.root()->AddChild("Host");
    host->rect.sizeDelta = {640, 1136};
    CountryListController* picker = social::BuildCountryPicker(host);
    Run(0.5);
    EXPECT_EQ(picker->listView->itemCount(), 9);
    EXPECT_EQ(picker->selectedCountry, "DK");
    int nearest = picker->listView->NearestItemIndex();
    // The list starts at index 2 and the snap point lies two rows further, at 4, which is DK.
    // Changing the number of blanks without the start offset would select a neighbour.
    EXPECT_EQ(nearest, 4) << "the player's flag at the snap point";
    for (const auto& item : picker->listView->ShownItems()) {
        const bool blankRow = !item.object->FindChild("Flag")->activeSelf();
        // Compares both ways: a blank row must hide its flag and a country row must show it. Rows
        // out of view are not checked.
        EXPECT_EQ(blankRow, item.index < 2 || item.index > 6) << item.index;
    }
}

TEST(CountryFadeTest, OpacityAndScaleFallWithDistanceDownToAFloor) {
    struct Case {
        float distance, fade;
    };
    // The cases fit 1 - |distance| / 700 with a floor of 0.4: 350 gives 0.5, 420 just reaches the
    // floor, and 500 would give about 0.29 but stays at 0.4. The sign does not matter.
    const Case cases[] = {{0, 1}, {350, 0.5f}, {-350, 0.5f}, {420, 0.4f}, {500, 0.4f}, {-2000, 0.4f}};
    for (const Case& c : cases) EXPECT_NEAR(CountryListController::Fade(c.distance), c.fade, 1e-5) << c.distance;
}

// Adds a game against "opp" to the social screens, since the chat takes its partner from the
// current game.
class ChatTest : public SocialListsTest {
protected:
    ChatTest() {
        games.thisGame.oppId = "opp";
        games.thisGame.oppName = "Bob";
        games.thisGame.oppLanguage = "de";
        games.thisGameSmall.oppId = "opp";
    }
    // Queues the answer to the next fetch, so it must come before Open or GetMessages. `list` is a
    // JSON array as text.
    void Messages(const std::string& list) { Reply("messages/getAllMessages", R"({"allMessages":)" + list + "}"); }
};

TEST_F(ChatTest, OpeningAnEmptyChatStillMarksReadWithAnEmptyList) {
    Messages("[]");
    s.chat->Open();
    Run(0.5);
    EXPECT_EQ(ScriptArgs("messages/getAllMessages"), R"({"friendId":"opp","playerId":"me"})");
    // The mark-as-read script goes out even with nothing to mark, carrying an empty array.
    EXPECT_EQ(ScriptArgs("messages/markMessagesAsRead"), R"({"messageIds":[]})");
    EXPECT_TRUE(s.chat->emptyText->object()->activeSelf());
}

TEST_F(ChatTest, TheUnreadMessagesAreMarkedInListOrderAndEmptyTextsTakeNoRow) {
    bool badgeHidden = false;
    s.chat->hideChatBadge = [&] { badgeHidden = true; };
    // The messages arrive out of order, with times 300, 100 and 200. Sorted they are 1, 2, 3, and
    // the first of them has no text.
    Messages(R"([{"messageId":"3","friendId":"opp","message":"later","read":false,"sentAt":"300"},)"
             R"({"messageId":"1","friendId":"opp","message":"","read":false,"sentAt":"100"},)"
             R"({"messageId":"2","friendId":"me","message":"mine","read":true,"sentAt":"200"}])");
    s.chat->Open();
    Run(0.5);
    EXPECT_TRUE(badgeHidden);
    // Messages 1 and 3 are unread, in sorted order. Message 1 is marked although its empty text
    // gets no row; otherwise it would stay unread for good.
    EXPECT_EQ(ScriptArgs("messages/markMessagesAsRead"), R"({"messageIds":["1","3"]})");
    std::vector<std::string> templates;
    for (const auto& item : s.chat->listView->ShownItems()) templates.push_back(item.templateName);
    // The two rows are message 2, the player's own, and message 3 from the opponent. The sender's
    // id picks the template.
    EXPECT_EQ(templates, (std::vector<std::string>{"UserMessage", "FriendMessage"}));
}

TEST_F(ChatTest, SendingAddsAnOwnBubbleAtTheBottomAndAnEmptyTextSendsNothing) {
    Messages("[]");
    s.chat->Open();
    Run(0.5);
    // Forgets the fetch and the marking that Open sent, so that an empty script list below means
    // AddMessage sent nothing.
    fake->ClearCalls();
    s.chat->messageField->SetText("");
    s.chat->AddMessage();
    Run(0.2);
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(data.allMessages.empty());

    s.chat->messageField->SetText("Good game!");
    s.chat->AddMessage();
    Run(0.3);
    EXPECT_EQ(ScriptArgs("messages/createMessage"), R"({"friendId":"opp","message":"Good game!"})");
    EXPECT_EQ(s.chat->messageField->text(), "");
    ASSERT_EQ(data.allMessages.size(), 1u);
    // In a stored message friendId is the sender, hence "me", while in the script's arguments
    // above it names the receiver, "opp".
    EXPECT_EQ(data.allMessages[0].friendId, "me");
    ASSERT_EQ(s.chat->listView->ShownItems().size(), 1u);
    EXPECT_EQ(s.chat->listView->ShownItems()[0].templateName, "UserMessage");
    EXPECT_FALSE(s.chat->emptyText->object()->activeSelf());
}

TEST_F(ChatTest, ALongChatOpensAtTheNewestAndASentMessageScrollsIntoView) {
    // Builds 30 one-line messages, odd ones from the opponent and even ones from the player, more
    // than the window can show at once.
    std::string list = "[";
    for (int i = 1; i <= 30; ++i)
        list += std::string(i > 1 ? "," : "") + R"({"messageId":")" + std::to_string(i) + R"(","friendId":")" +
                (i % 2 ? "opp" : "me") + R"(","message":"line )" + std::to_string(i) + R"(","read":true,"sentAt":")" +
                std::to_string(i) + "\"}";
    Messages(list + "]");
    s.chat->Open();
    Run(0.5);
    // A row out of view has no item, so a null result means not visible. Index 29 is the newest
    // message and 0 the oldest.
    auto shown = [&](int index) { return s.chat->listView->ShownItemOfIndex(index) != nullptr; };
    EXPECT_TRUE(shown(29));
    EXPECT_FALSE(shown(0));
    s.chat->messageField->SetText("and one more");
    s.chat->AddMessage();
    Run(0.3);
    // The old messages take indexes 0 to 29, so the sent one is row 30; it has to be in view
    // without any scrolling by the test.
    ASSERT_TRUE(shown(30));
    EXPECT_EQ(s.chat->listView->ShownItemOfIndex(30)->templateName, "UserMessage");
}

TEST_F(ChatTest, AMessageTheServiceDidNotTakeIsMarkedUnsentAndATapSendsItAgain) {
    Messages("[]");
    s.chat->Open();
    Run(0.5);
    // Just the first send fails. The retry by tapping meets the default answer and succeeds.
    fake->QueueScriptReply("messages/createMessage", FakeBackendClient::Reply::Failure(500, 0, "down"));
    s.chat->messageField->SetText("Rematch?");
    s.chat->AddMessage();
    Run(0.3);
    ASSERT_EQ(data.allMessages.size(), 1u);
    EXPECT_TRUE(s.chat->IsUnsent(data.allMessages[0]));
    ui::UIObject* row = s.chat->listView->ShownItems().at(0).object;
    EXPECT_TRUE(row->FindChild("Unsent")->activeSelf());
    // A fetch meanwhile keeps it below the service's messages.
    Messages(R"([{"messageId":"9","friendId":"opp","message":"hi","read":true,"sentAt":"5"}])");
    // The fetched list does not contain the unsent message, so replacing the data outright would
    // lose the player's text. It is kept and placed after the service's message.
    s.chat->GetMessages();
    Run(0.3);
    ASSERT_EQ(data.allMessages.size(), 2u);
    EXPECT_EQ(data.allMessages[1].message, "Rematch?");
    Tap(s.chat->listView->ShownItems().at(1).object->FindChild("Unsent"));
    Run(0.3);
    // The first attempt and the retry make two calls. The retry reuses the same entry, whose
    // unsent mark is then gone.
    EXPECT_EQ(Count("messages/createMessage"), 2);
    EXPECT_FALSE(s.chat->IsUnsent(data.allMessages[1]));
}

TEST(ChatLimitsTest, RowHeightsAndTheByteCap) {
    struct Row {
        float text, row;
    };
    // The row is the text height plus 20, but at least 40: 10 would give 30 and is raised to 40,
    // 31 gives 51.
    for (const Row& r : {Row{10, 40}, Row{20, 40}, Row{31, 51}, Row{120, 140}})
        EXPECT_EQ(MessageComponent::RowHeight(r.text), r.row) << r.text;
    struct Cap {
        std::string text;
        std::size_t max;
        std::string kept;
    };
    // The cap counts bytes but never splits a character. "aÅ" has three bytes, and a cap of 2
    // would cut the Å in half, so "a" is kept. Two euro signs take six bytes, and a cap of 5
    // leaves one.
    const Cap caps[] = {{"abc", 3, "abc"}, {"abcd", 3, "abc"}, {"a\xC3\x85", 2, "a"}, {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"}};
    for (const Cap& c : caps) EXPECT_EQ(ChatWindowController::CapBytes(c.text, c.max), c.kept) << c.text;
}

TEST_F(SocialListsTest, TheTimeUnderABubbleIsTheClockTodayAndNamesYesterday) {
    using namespace std::chrono;
    const sys_days day = year{2027} / January / 4;
    core::FixedClock clock{day + hours{15}, local_days{year{2027} / January / 4} + hours{16}};  // UTC+1
    Utilities::SetClock(&clock);
    // sentAt is text holding the milliseconds since 1970 in UTC, as the chat messages carry it.
    auto ms = [](sys_seconds t) { return std::to_string(duration_cast<milliseconds>(t.time_since_epoch()).count()); };
    struct Case {
        std::string sentAt, shown;
    };
    // The day is judged in local time, one hour ahead: 13:05 UTC shows as 14:05, and two hours
    // before midnight UTC is 23:00 local on the day before. Text that is not a number gives an
    // empty label.
    const Case cases[] = {
        {ms(day + hours{13} + minutes{5}), "14:05"},
        {ms(day - hours{2}), "Yesterday 23:00"},
        {ms(day - days{1} - hours{2}), "02.01.2027 23:00"},
        {"abc", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageComponent::TimeText(c.sentAt), c.shown) << c.sentAt;
    // The clock lives on this test's stack, so it must be unset before the test ends, or later
    // time calls would use a dead object.
    Utilities::SetClock(nullptr);
}

}  // namespace
