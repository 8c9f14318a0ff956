// End to end on the real service: a new player sees the welcome overlay 3 s after signing up,
// once; two new players find each other from it; the rules page the app opens is served by the
// service in each language, as are the other pages at the addresses the settings name.

#include "client/shell/AppManager.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/text/LanguageManager.h"
#include "client/tutorial/HowToPlayController.h"
#include "platform/device/DesktopPrograms.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"
#include "tests/server/support/TestClient.h"

#include <gtest/gtest.h>

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;

// Plays through the screens of apps that talk to a running service: sign up, meet the welcome
// overlay, then learn, ask for a game or open the rules. The service is created first in each test
// because the apps' settings are built from its address, whose port is the part after the last
// colon. For the pages, the address recorded from the app is fetched straight from that port, so
// what the app asks for and what the service delivers are checked as one chain.
std::uint16_t PortOf(const TestService& service) {
    const std::string url = service.url();
    return static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
}

// The service's own address replaces the default settings, so recorded links lead to the instance
// under test.
TestAppOptions PagesOn(const TestService& service, const std::string& profile) {
    TestAppOptions options = TestAppOptions::Profile(profile);
    // Just the base: the app itself adds "/rules/?lang=" and the code, whereas the three settings
    // below are complete addresses.
    options.settings.rulesPage = service.url() + "/pages";
    options.settings.privacyPage = service.url() + "/pages/privacy";
    options.settings.termsPage = service.url() + "/pages/terms";
    options.settings.changeLogPage = service.url() + "/pages/changes";
    options.welcomeHowTo = true;
    return options;
}

::testing::AssertionResult SignUp(TestApp& app, const std::string& name) {
    // Every step hands back its own failure at once, so the message at the caller names the step
    // that went wrong.
    if (auto r = app.WaitForView("WelcomeView"); !r) return r;
    if (auto r = app.Tap("WelcomeView/SignupButton"); !r) return r;
    if (auto r = app.WaitForView("SignupView"); !r) return r;
    ui::UIObject* box = app.Find("SignupView/UserName");
    if (!box) return ::testing::AssertionFailure() << "no user name field";
    // The named object is the box around the input; the field that takes the text sits below it.
    box->GetComponentInChildren<ui::InputField>()->SetText(name);
    if (auto r = app.Tap("SignupView/CreateButton"); !r) return r;
    return app.WaitForView("MainView", 20);
}

// Asks for both the app's flag and the object on screen, so an overlay that is flagged but not
// visible does not count as open. It selects its app first, which makes it usable in a wait with
// several apps.
bool OverlayOpen(TestApp& app) {
    app.Use();
    return AppManager::instance->howToIsOpen && app.IsShown("HowToPlay");
}

TEST(NativeServiceTest, ANewPlayerSeesTheWelcomeOverlayThreeSecondsAfterSigningUpAndOnlyOnce) {
    TestService service;
    TestApp ann(service, PagesOn(service, "ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    // The main view slid in 0.5 s after the new player's data was created; 3 s after that the
    // overlay opens, in the welcome mode.
    ann.Advance(1.5);
    EXPECT_FALSE(OverlayOpen(ann));
    // Together with the 1.5 s above this allows about 4 s since the main view was reached, so the
    // overlay may come neither clearly early nor late.
    ASSERT_TRUE(ann.WaitUntil([&] { return OverlayOpen(ann); }, "the welcome overlay", 2.5));
    ann.Advance(0.5);
    EXPECT_TRUE(ann.IsShown("HowToPlay/Welcome"));
    // The intro has to contain the translated text of its button, not an untranslated key.
    EXPECT_NE(ann.Text("HowToPlay/Welcome/IntroText").find(TextOf("find_me_game")), std::string::npos);
    // Learning: slide 1 with its board, then the close.
    ASSERT_TRUE(ann.Tap("HowToPlay/Welcome/LearnButton"));
    ASSERT_TRUE(ann.WaitUntil([] { return HowToPlayController::instance->TileOnField(24) == "24,1,5"; },
                              "slide 1's board", 2));
    // The close button does not take taps as soon as the slide is up; tapping before it is
    // interactable would do nothing.
    ASSERT_TRUE(ann.WaitUntil([] { return HowToPlayController::instance->closeBtn->interactable; }, "close", 3));
    ASSERT_TRUE(ann.Tap("HowToPlay/Card/CloseButton"));
    ASSERT_TRUE(ann.WaitForHidden("HowToPlay", 2));
    // Longer than the opening delay, so a second opening would have happened by now.
    ann.Advance(8);
    EXPECT_FALSE(OverlayOpen(ann));
    // A second start resumes the player: no welcome again.
    ann.Restart();
    ASSERT_TRUE(ann.WaitForView("MainView", 20));
    // Again more than 3 s after the main view, the moment at which a new player would get the
    // overlay.
    ann.Advance(5);
    EXPECT_FALSE(OverlayOpen(ann));
}

TEST(NativeServiceTest, TwoNewPlayersFindEachOtherFromTheWelcomePanel) {
    TestService service;
    TestApp ann(service, PagesOn(service, "ann"));
    TestApp bob(service, PagesOn(service, "bob"));
    // Ann's round is complete, answer included, before Bob signs up. That order makes her the one
    // who creates the game and him the one who joins it.
    for (TestApp* app : {&ann, &bob}) {
        ASSERT_TRUE(SignUp(*app, app == &ann ? "Ann" : "Bob"));
        ASSERT_TRUE(app->WaitUntil([&] { return OverlayOpen(*app); }, "the welcome overlay", 5));
        app->Advance(0.5);
        ASSERT_TRUE(app->Tap("HowToPlay/Welcome/FindGameButton"));
        ASSERT_TRUE(app->WaitForHidden("HowToPlay", 2));
        ASSERT_TRUE(app->WaitUntil(
            [&] {
                app->Use();
                const PopupData* pop = PopupManager::instance->CurrentData();
                // There may be no popup yet while the wait is polling, so the pointer is tested
                // before the id.
                return pop && pop->id == "waitingRandom";
            },
            "the random-game answer", 10));
        app->Use();
        const std::string expected = TextOf(app == &ann ? "random_game_created" : "random_game_joined");
        EXPECT_EQ(PopupManager::instance->CurrentData()->content, expected);
        // Finding a game also ends the welcome mode, not just the display of the overlay.
        EXPECT_FALSE(HowToPlayController::instance->isWelcome);
    }
}

TEST(NativeServiceTest, TheRulesPageTheAppOpensIsServedInEachLanguage) {
    TestService service;
    TestApp ann(service, PagesOn(service, "ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    auto& programs = dynamic_cast<device::RecordingPrograms&>(ann.app().programs());
    struct Case {
        const char* lang;
        const char* title;
        const char* words;  // a phrase only that language's rules hold
    };
    // Danish and Norwegian share the deadline phrase; their titles and the page's lang attribute
    // tell them apart.
    const Case cases[] = {{"en", "The rules of Quibbix", "3 days and 1 hour"},
                          {"da", "Reglerne for Quibbix", "3 døgn og 1 time"},
                          {"nl", "De regels van Quibbix", "3 dagen en 1 uur"},
                          {"se", "Reglerna för Quibbix", "3 dygn och 1 timme"},
                          {"no", "Reglene for Quibbix", "3 døgn og 1 time"},
                          {"de", "Die Regeln von Quibbix", "3 Tage und 1 Stunde"}};
    const std::string base = service.url();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ann.Use();
        LanguageManager::instance->ChangeLanguage(c.lang);
        ann.Frames(2);
        // Leaves one entry per round, so index 0 is the address for the current language.
        programs.started.clear();
        MenusManager::instance->OpenRules();
        ASSERT_EQ(programs.started.size(), 1u);
        const std::string url = programs.started[0].arguments.at(0);
        EXPECT_EQ(url, base + "/pages/rules/?lang=" + c.lang);
        // Cutting off the base leaves the request target, for example "/pages/rules/?lang=da".
        const auto reply = server::testing::Send(PortOf(service), server::testing::Method::Get,
                                                 url.substr(base.size()), "");
        EXPECT_EQ(reply.status, 200);
        // A prefix test, since a charset may follow the type.
        EXPECT_EQ(reply.contentType.rfind("text/html", 0), 0u) << reply.contentType;
        EXPECT_NE(reply.body.find(std::string("<html lang=\"") + c.lang + "\""), std::string::npos);
        EXPECT_NE(reply.body.find(c.title), std::string::npos);
        EXPECT_NE(reply.body.find(c.words), std::string::npos);
        EXPECT_NE(reply.body.find("13"), std::string::npos);  // the tiles, the exchange limit
    }
    // The other pages at their settings' addresses; an unknown language reads English.
    struct Page {
        std::string target;
        int status;
        const char* holds;
    };
    // The rules answer with and without the slash, and fall back to English for an unknown code as
    // well as for none.
    const Page pages[] = {{"/pages/privacy", 200, "Privacy policy"},
                          {"/pages/terms", 200, "Terms of use"},
                          {"/pages/changes", 200, "What's new"},
                          {"/pages/rules/?lang=xx", 200, "The rules of Quibbix"},
                          {"/pages/rules", 200, "The rules of Quibbix"},
                          {"/pages/nothing", 404, "no such page"}};
    for (const Page& p : pages) {
        const auto reply = server::testing::Send(PortOf(service), server::testing::Method::Get, p.target, "");
        EXPECT_EQ(reply.status, p.status) << p.target;
        EXPECT_NE(reply.body.find(p.holds), std::string::npos) << p.target;
    }
    // The page exists but takes no POST, so the answer is 405 and not the 404 of an unknown page.
    EXPECT_EQ(server::testing::Send(PortOf(service), server::testing::Method::Post, "/pages/terms", "").status, 405);
}

}  // namespace
