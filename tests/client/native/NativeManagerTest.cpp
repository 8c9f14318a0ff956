// The desktop's services in the real app on the virtual clock, with the desktop programs and the
// clipboard replaced by the app's recorders: the support mail, the pages per language, sharing
// the game and a victory, the reset call and the download page; each missing program says so.

#include "client/backend/DataManager.h"
#include "client/game/GameManager.h"
#include "client/native/NativeManager.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/text/LanguageManager.h"
#include "platform/device/Clipboard.h"
#include "platform/device/DesktopPrograms.h"
#include "tests/client/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;

// Tests ask for a desktop service through a menu command, a tapped button or NativeManager itself,
// then read what the recorders hold: programs started with their arguments, the clipboard text,
// and the popup the player gets. The recorder's "installed" set decides which programs can be
// found, and its "started" list grows until a test clears it. The singletons are reached after
// Use() has selected the app. The cast throws if the app was built with other programs than the
// recorder, so a test cannot start a real one.
device::RecordingPrograms& Programs(TestApp& app) {
    return dynamic_cast<device::RecordingPrograms&>(app.app().programs());
}

std::string Clipboard(TestApp& app) { return app.app().clipboard().GetText(); }

// Writes the player straight into DataManager instead of going through the sign-up screens. The
// two frames come first so that the app has started and its singletons can be used.
void SignedInAs(TestApp& app, const std::string& name, const std::string& id) {
    app.Frames(2);
    app.Use();
    PlayerData me;
    me.userName = name;
    me.userId = id;
    DataManager::instance->thisUser = me;
}

// Leaves the app selected, so callers can go on to the singletons directly; the frames let the
// change take effect before anything is read.
void UseLanguage(TestApp& app, const std::string& lang) {
    app.Use();
    LanguageManager::instance->ChangeLanguage(lang);
    app.Frames(2);
}

// Gives the popup 0.6 s of virtual time to come up. The result may be null, so callers check it
// before reading its fields.
const PopupData* Shown(TestApp& app) {
    app.Advance(0.6);
    app.Use();
    return PopupManager::instance->CurrentData();
}

TestAppOptions Version(const std::string& friendly) {
    TestAppOptions options;
    options.settings.friendlyAppVersion = friendly;
    return options;
}

TEST(NativeManagerTest, TheSupportMailCarriesThePlayersDetailsAndTheRequestInTheirLanguage) {
    TestApp app(Version("2.1"));
    SignedInAs(app, "anna", "p1");
    struct Case {
        const char* lang;
        const char* request;
    };
    for (const Case c : {Case{"en", "------ Write your support message below ------"},
                         Case{"de", "------ Schreib uns deine Nachricht hier unten ------"}}) {
        SCOPED_TRACE(c.lang);
        UseLanguage(app, c.lang);
        // The recorder keeps earlier calls, so without this the German round would find two mails
        // and look at the English one.
        Programs(app).started.clear();
        MenusManager::instance->Run("SupportMail");
        ASSERT_EQ(Programs(app).started.size(), 1u);
        const auto& mail = Programs(app).started[0];
        EXPECT_EQ(mail.program, "xdg-email");
        // The body is compared to the last blank: a space before the request, a space after it and
        // two line breaks for the player's own text.
        const std::string body = std::string("Username: anna\nUID: p1\nVersion: 2.1\nOS: Android\n\n ") + c.request +
                                 " \n\n";
        // Subject, body and address are separate arguments, so the spaces and line breaks in the
        // body need no quoting. The address comes last, after the options.
        EXPECT_EQ(mail.arguments, (std::vector<std::string>{"--utf8", "--subject", "Support from Quibbix", "--body",
                                                             body, "support@quibbix.local"}));
    }
}

TEST(NativeManagerTest, WithoutXdgEmailTheMailGoesThroughAMailtoAddressAndWithoutEitherAPopupSaysWhy) {
    TestApp app(Version("2.1"));
    SignedInAs(app, "anna", "p1");
    // With xdg-email gone the same mail has to fit into one address for xdg-open.
    Programs(app).installed = {"xdg-open"};
    MenusManager::instance->Run("SupportMail");
    ASSERT_EQ(Programs(app).started.size(), 1u);
    EXPECT_EQ(Programs(app).started[0].program, "xdg-open");
    // Here the text is percent-encoded: a space becomes %20, a colon %3A, and a line break the
    // pair %0D%0A, which is how mailto addresses write it. The "\n\n " before the request thus
    // reads %0D%0A%0D%0A%20.
    EXPECT_EQ(Programs(app).started[0].arguments,
              (std::vector<std::string>{"mailto:support@quibbix.local?subject=Support%20from%20Quibbix&body="
                                        "Username%3A%20anna%0D%0AUID%3A%20p1%0D%0AVersion%3A%202.1%0D%0AOS%3A%20"
                                        "Android%0D%0A%0D%0A%20------%20Write%20your%20support%20message%20below%20"
                                        "------%20%0D%0A%0D%0A"}));
    Programs(app).installed.clear();
    Programs(app).started.clear();
    MenusManager::instance->Run("SupportMail");
    EXPECT_TRUE(Programs(app).started.empty());
    const PopupData* pop = Shown(app);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->id, "NoMailProgram");
    // The popup names the support address, so the player can still write from elsewhere.
    EXPECT_NE(pop->content.find("support@quibbix.local"), std::string::npos) << pop->content;
}

TEST(NativeManagerTest, TheRulesPageAddressFollowsTheLanguageWithNoDoubledPath) {
    TestApp app;
    app.Frames(2);
    // The codes are the app's own and go into the address unchanged, "se" for Swedish included.
    for (const char* lang : {"en", "da", "nl", "se", "no", "de"}) {
        UseLanguage(app, lang);
        Programs(app).started.clear();
        MenusManager::instance->OpenRules();
        ASSERT_EQ(Programs(app).started.size(), 1u) << lang;
        EXPECT_EQ(Programs(app).started[0].program, "xdg-open");
        // Comparing the whole list also proves that the address is the one argument, with
        // "/rules/" in it once.
        EXPECT_EQ(Programs(app).started[0].arguments,
                  std::vector<std::string>{std::string("http://127.0.0.1:8765/pages/rules/?lang=") + lang});
    }
}

TEST(NativeManagerTest, ThePrivacyTermsChangeLogAndDownloadPagesOpenAtTheirSettings) {
    TestApp app;
    ASSERT_TRUE(app.WaitForView("WelcomeView"));
    ASSERT_TRUE(app.Tap("Privacy"));
    ASSERT_TRUE(app.Tap("Terms"));
    app.Use();
    MenusManager::instance->Run("ChangeLog");
    // The download page shares the change log's address, so the last two entries of the list are
    // equal. Nothing is cleared in this test: the four requests are checked together, in order.
    NativeManager::instance->OpenAppStoreUpgrade();
    std::vector<std::string> opened;
    for (const auto& s : Programs(app).started) {
        EXPECT_EQ(s.program, "xdg-open");
        opened.push_back(s.arguments.at(0));
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1:8765/pages/privacy",
                                                "http://127.0.0.1:8765/pages/terms",
                                                "http://127.0.0.1:8765/pages/changes",
                                                "http://127.0.0.1:8765/pages/changes"}));
}

TEST(NativeManagerTest, APageWithoutABrowserOrWithAnAddressThatIsNotAWebPageSaysSo) {
    TestApp app;
    app.Frames(2);
    app.Use();
    // One condition fails at a time: first a good web address with no browser installed, then a
    // browser with an address that is not http. Both must start nothing and end in the same popup.
    for (bool browser : {false, true}) {
        Programs(app).installed = browser ? std::set<std::string>{"xdg-open"} : std::set<std::string>{};
        const std::string url = browser ? "file:///etc/passwd" : "http://127.0.0.1:8765/pages/terms";
        NativeManager::instance->OpenWebView(url);
        EXPECT_TRUE(Programs(app).started.empty());
        const PopupData* pop = Shown(app);
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->id, "NoBrowser");
        EXPECT_NE(pop->content.find(url), std::string::npos);
        // The first popup has to be gone before the second round, or that round would find it
        // still up.
        PopupManager::instance->ClosePop();
        app.Advance(1);
        app.Use();
    }
}

TEST(NativeManagerTest, SharingTheGamePutsTheTextOfThePlayersLanguageOnTheClipboard) {
    TestApp app;
    app.Frames(2);
    for (const char* lang : {"en", "de"}) {
        UseLanguage(app, lang);
        MenusManager::instance->Run("ShareApp");
        // The expected text is built from the translation itself, so the test follows changes in
        // wording. The placeholder's length is taken from the string because "§" is two bytes in
        // UTF-8. A translation without the placeholder makes replace() throw, which fails the
        // test.
        std::string expected = TextOf("share_text");
        expected.replace(expected.find("§_ADDRESS_§"), std::string("§_ADDRESS_§").size(),
                         "http://127.0.0.1:8765/pages/changes");
        EXPECT_EQ(Clipboard(app), expected) << lang;
        EXPECT_EQ(Clipboard(app).find("§_"), std::string::npos);
        const PopupData* pop = Shown(app);
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->id, "ShareCopied");
        EXPECT_EQ(pop->content, TextOf("share_copied"));
        PopupManager::instance->ClosePop();
        app.Advance(1);
    }
    EXPECT_NE(Clipboard(app).find("Quibbix"), std::string::npos);
}

// Two rounds are needed to see the overwriting: each shares from the won popup, and at the end the
// folder must hold a single file.
TEST(NativeManagerTest, SharingAVictoryTwiceOverwritesOnePictureAndReopensTheWonPopupSayingWhere) {
    TestApp app;
    app.Frames(2);
    app.Use();
    const std::filesystem::path folder = NativeManager::instance->pictureFolder;
    for (int time = 0; time < 2; ++time) {
        app.Use();
        // The won popup of the game, and its share button.
        GameManager::instance->thisGame.oppName = "Olga";
        // The popup reports this sum as the points won, hence "won 37 points" below.
        GameManager::instance->thisGame.oppTileSum = "37";
        GameManager::instance->TestWinnerPop();
        app.Advance(1);
        ASSERT_EQ(app.Text("WonPop/Frame/Buttons3/Intermediate"), TextOf("share"));
        ASSERT_TRUE(app.Tap("WonPop/Frame/Buttons3/Intermediate"));
        // Covers taking the picture and the popup coming back; the checks after it are on the
        // reopened popup, not the one that was tapped.
        app.Advance(1.6);
        app.Use();
        const PopupData* pop = PopupManager::instance->CurrentData();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->id, "WonPop");
        // rfind with position 0 tests for a prefix: the victory text stays in front and the
        // picture's path follows somewhere after it.
        EXPECT_EQ(pop->content.rfind("You beat Olga and won 37 points!", 0), 0u) << pop->content;
        EXPECT_EQ(pop->buttons.size(), 3u);
        EXPECT_NE(pop->content.find((folder / NativeManager::kVictoryFile).string()), std::string::npos)
            << pop->content;
        PopupManager::instance->ClosePop();
        app.Advance(1);
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    std::ifstream png(files[0], std::ios::binary);
    // Zeroed first, so a file that is too short fails the comparison instead of leaving stray
    // bytes. A PNG starts with a byte that is not text, followed by the letters at 1 to 3.
    char head[8] = {};
    png.read(head, 8);
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    EXPECT_FALSE(Clipboard(app).empty());
}

TEST(NativeManagerTest, TheResetCallGoesOutOverHttpAndEndsTheResetState) {
    TestApp app;
    app.Frames(2);
    app.Use();
    std::vector<std::string> asked;
    std::function<void(int)> answer;
    // The callback is stored rather than called, which holds the request open and makes the state
    // between question and answer visible.
    NativeManager::instance->httpGet = [&](const std::string& url, std::function<void(int)> done) {
        asked.push_back(url);
        answer = std::move(done);
    };
    NativeManager::instance->OpenResetView("http://127.0.0.1:8765/reset?email=a%40b.dk");
    // The address goes out as it came in: %40 is neither decoded nor encoded a second time.
    EXPECT_EQ(asked, std::vector<std::string>{"http://127.0.0.1:8765/reset?email=a%40b.dk"});
    EXPECT_TRUE(NativeManager::instance->isResetPass);
    answer(200);
    EXPECT_FALSE(NativeManager::instance->isResetPass);
    EXPECT_TRUE(Programs(app).started.empty());  // nothing shows for the reset
}

}  // namespace
