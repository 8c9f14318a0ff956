/*
 * Tests the language popup against a scripted backend: which button is marked on opening, and what
 * a pick does to the texts, the player's profile and the popup itself. The fixture wires a client,
 * its configuration and the gateway, then builds the popup by hand with one button per language.
 * Tests set up data.thisUser or leave it unset, call Open, make a pick, and read the outcome from
 * the shared objects and the calls the fake recorded.
 */
#include "LanguageFixture.h"

#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/LanguagePop.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

namespace {

class LanguagePopup : public LanguageTest {
protected:
    LanguageManager languages;
    DataManager data;
    PopupManager* popups = nullptr;
    cloud::FakeBackendClient* fake = nullptr;
    std::unique_ptr<BCConfig> config;
    std::unique_ptr<BrainCloudInterface> gateway;
    ui::UIObject* popObject = nullptr;
    LanguagePop* pop = nullptr;

    void SetUp() override {
        LanguageTest::SetUp();
        auto client = std::make_unique<cloud::FakeBackendClient>(engine.Queue());
        // The configuration takes ownership of the client on the next line, so this plain pointer
        // is valid only until config is reset in TearDown.
        fake = client.get();
        config = std::make_unique<BCConfig>(std::move(client), cloud::Settings{});
        gateway = std::make_unique<BrainCloudInterface>(config.get());

        popups = ui::UIObject::Create("Popups")->AddComponent<PopupManager>();
        popObject = ui::UIObject::Create("LanguagePop");
        // Kept inactive while it is put together, so the activation under test is the one in
        // Open().
        popObject->SetActive(false);
        pop = popObject->AddComponent<LanguagePop>();
        // The order matters: the picking test uses buttons[1] as "da". Each button is named after
        // its code, which Marked() returns, and "Mark" has to be its first child, because Marked()
        // looks at GetChild(0).
        for (const char* code : {"en", "da", "nl", "se", "no", "de"}) {
            ui::UIObject* button = popObject->AddChild(code);
            button->AddComponent<ui::Button>();
            button->AddChild("Mark");
            pop->buttons.push_back(button);
        }
        pop->BindButtons();
        languages.ChangeLanguage("en");
    }
    void TearDown() override {
        // Taken down in reverse order of building: the gateway was given a pointer to the
        // configuration, and the client inside that was given the engine's queue.
        gateway.reset();
        config.reset();
        LanguageTest::TearDown();
    }

    void Open() {
        popObject->SetActive(true);
        // The popup is registered as the current one by hand, so the tests can see that closing it
        // clears currentPop.
        popups->currentPop = popObject;
    }
    std::vector<std::string> Marked() const {
        std::vector<std::string> marked;
        for (const auto& button : pop->buttons)
            if (button->GetChild(0)->activeSelf()) marked.push_back(button->name());
        return marked;
    }
    // Keeps only the script runs that save the profile; the script's name is the first argument of
    // the recorded call.
    std::vector<cloud::FakeBackendClient::Call> ProfileSaves() const {
        std::vector<cloud::FakeBackendClient::Call> saves;
        for (const auto& call : fake->CallsOf("RunScript"))
            if (call.args.at(0) == "update/updateUserData") saves.push_back(call);
        return saves;
    }
};

TEST_F(LanguagePopup, OpeningMarksOnlyTheCurrentLanguage) {
    languages.currLang = "da";
    Open();
    EXPECT_EQ(Marked(), std::vector<std::string>{"da"});
    // Closing and opening again shows that the marks are worked out anew each time: the one on
    // "da" has to go.
    popObject->SetActive(false);
    languages.ChangeLanguage("sv");  // not one of the six: English texts, nothing marked
    Open();
    EXPECT_TRUE(Marked().empty());
}

TEST_F(LanguagePopup, PickingALanguageSwitchesTextsAndSendsTheProfile) {
    data.thisUser = PlayerData{};
    data.thisUser->userId = "p-1";
    data.thisUser->language = "en";
    Open();
    pop->buttons[1]->GetComponent<ui::Button>()->onClick.Invoke();  // "da"
    EXPECT_EQ(languages.currLang, "da");
    EXPECT_EQ(LanguageManager::TEXT["hello"], "Hej §_USERNAME_§");
    EXPECT_EQ(data.thisUser->language, "da");
    const auto saves = ProfileSaves();
    ASSERT_EQ(saves.size(), 1u);
    // The profile is JSON within JSON: the script's argument is an object with the single member
    // "json", whose value is a string that has to be parsed once more.
    const auto arguments = nlohmann::ordered_json::parse(saves[0].args.at(1));
    ASSERT_EQ(arguments.size(), 1u);
    const auto profile = nlohmann::ordered_json::parse(arguments.at("json").get<std::string>());
    EXPECT_EQ(profile.at("language"), "da");
    EXPECT_EQ(profile.at("userId"), "p-1");
    EXPECT_EQ(popups->currentPop, nullptr);
    EXPECT_FALSE(popObject->activeSelf()) << "the popup closes";
}

TEST_F(LanguagePopup, PickingTheCurrentLanguageOnlyCloses) {
    data.thisUser = PlayerData{};
    data.thisUser->language = "en";
    Open();
    pop->ChangeLanguage("en");
    // Picking "en" while it is current must not cost a call to the backend.
    EXPECT_TRUE(ProfileSaves().empty());
    EXPECT_EQ(popups->currentPop, nullptr);
    EXPECT_EQ(data.thisUser->language, "en");
}

TEST_F(LanguagePopup, BeforeSignInTheChoiceChangesTheTextsOnly) {
    // data.thisUser is left unset here, so there is no profile to update or send.
    Open();
    pop->ChangeLanguage("da");
    EXPECT_EQ(languages.currLang, "da");
    EXPECT_EQ(LanguageManager::TEXT["hello"], "Hej §_USERNAME_§");
    EXPECT_TRUE(ProfileSaves().empty());
    EXPECT_EQ(popups->currentPop, nullptr);
}

}  // namespace
