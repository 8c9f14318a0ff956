// The create-profile popup against the scripted backend: the form's checks and their order,
// securing the account with and without an e-mail address, and the backend's refusals.

#include "../support/ShellFixture.h"

#include "client/account/BCAuthenticator.h"
#include "client/account/CreateUserPopComponent.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using cloud::FakeBackendClient;
using Names = std::vector<std::string>;

// Starts each test with an anonymous player p-1, named Ann and with an old e-mail address in the
// profile, a running authenticator and an empty call record. The helpers work the popup through
// its fields and buttons, as a player would.
class CreateUserPopTest : public ShellFixture {
protected:
    CreateUserPopTest() {
        // TEXT is static and outlives a single test, so it is set anew for each one. The messages
        // all differ, so a text found on the form identifies the check that produced it.
        LanguageManager::TEXT = TextTable(text::TextMap{
            {"ok", "OK"},
            {"please_type_username", "Please type a user name."},
            {"please_type_password", "Please choose a password."},
            {"new_password_error", "The passwords don't match."},
            {"email_update_error", "Please enter a valid e-mail address."},
            {"profile_error", "We couldn't secure your account."},
            {"profile_update_error", "Update failed"},
            {"profile_update_success", "All saved!"},
            {"profile_updated", "Your account is secured."},
        });
        PlayerData user;
        user.userId = "p-1";
        user.userName = "Ann";
        user.email = "old@example.com";
        data.thisUser = user;
        // Starts as true so that a success can be seen to turn it off and a refusal to leave it
        // on.
        data.isAnonymous = true;
        screens.authenticator->object()->SetActive(true);
        // Lets the authenticator's start-up check go by, so that ClearCalls removes its requests
        // before the test begins.
        Run(1.0);
        fake->ClearCalls();
    }

    BCAuthenticator& auth() { return *screens.authenticator; }
    CreateUserPopComponent& form() { return *screens.popups->createPlayerPop->GetComponent<CreateUserPopComponent>(); }
    ui::UIObject* Child(const std::string& path) { return screens.popups->createPlayerPop->FindChild(path); }

    // The lobby's invitation, as the main view opens it.
    void OpenPopup() {
        PopupData pop;
        pop.type = PopupTypes::CREATEPLAYER;
        pop.id = "CreateConnect";
        screens.popups->OpenPop(pop);
        Run(0.5);
        // A failing ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(PopShown("CreateConnect"));
    }

    void Fill(const std::string& name, const std::string& p1, const std::string& p2, const std::string& email) {
        form().userName->SetText(name);
        form().pass1->SetText(p1);
        form().pass2->SetText(p2);
        form().email->SetText(email);
    }

    // Presses the button itself rather than calling the form, so the link between the two is
    // covered as well.
    void Save() { Tap(Child("Frame/Buttons/SaveButton")); }

    bool ErrorShown() const { return screens.popups->createPlayerPop->FindChild("Frame/Error")->activeSelf(); }
    std::string ErrorText() { return form().errorText->text; }
    std::vector<FakeBackendClient::Call> Attaches() const {
        auto calls = fake->CallsOf("AttachUniversalIdentity");
        for (auto& c : fake->CallsOf("AttachEmailIdentity")) calls.push_back(c);
        return calls;
    }
};

TEST_F(CreateUserPopTest, ShowingFillsNameAndEmailFromTheProfileAndHidesTheError) {
    OpenPopup();
    EXPECT_EQ(form().userName->text(), "Ann");
    EXPECT_EQ(form().email->text(), "old@example.com");
    EXPECT_EQ(form().pass1->contentType, ui::InputField::ContentType::Password);
    EXPECT_EQ(form().pass2->contentType, ui::InputField::ContentType::Password);
    // An error and typed passwords from an earlier showing are gone the next time.
    Fill("Ann", "a1", "", "");
    // A first password without its repetition counts as a mismatch, which leaves both an error and
    // a typed password behind for the next showing to clear.
    Save();
    ASSERT_TRUE(ErrorShown());
    Tap(Child("Frame/Buttons/SkipButton"));
    Run(1.0);
    EXPECT_EQ(ShownPop(), nullptr);
    // Changed between the two showings, so the new name can appear only if the fields are filled
    // at each opening and not just once.
    data.thisUser->userName = "Ann B";
    OpenPopup();
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(form().userName->text(), "Ann B");
    EXPECT_EQ(form().pass1->text(), "");
}

TEST_F(CreateUserPopTest, TheFirstMistakeOfTheFormIsShownAndNothingIsSent) {
    struct Case {
        const char* name;
        const char* pass1;
        const char* pass2;
        const char* email;
        const char* error;
    };
    // The order of the checks is name, password, repetition, e-mail. The second case breaks three
    // of them (no name, a1 against a2, a bad address) and must report only the name. An empty
    // address is no mistake.
    const Case cases[] = {
        {"", "", "", "", "Please type a user name."},
        {"", "a1", "a2", "not-an-address", "Please type a user name."},
        {"Ann", "", "", "", "Please choose a password."},
        {"Ann", "", "", "not-an-address", "Please choose a password."},
        {"Ann", "a1", "a2", "", "The passwords don't match."},
        {"Ann", "a1", "", "", "The passwords don't match."},
        {"Ann", "a1", "a2", "not-an-address", "The passwords don't match."},
        {"Ann", "a1", "a1", "not-an-address", "Please enter a valid e-mail address."},
    };
    // One opening serves all the cases: a refused press keeps the popup up, and Fill replaces what
    // the case before typed.
    OpenPopup();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.pass1 + "/" + c.pass2 + "/" + c.email);
        Fill(c.name, c.pass1, c.pass2, c.email);
        Save();
        Run(0.2);
        EXPECT_TRUE(ErrorShown());
        EXPECT_EQ(ErrorText(), c.error);
        EXPECT_TRUE(fake->calls().empty());
        EXPECT_TRUE(PopShown("CreateConnect"));
    }
    // Put right, the error goes away at the next press.
    fake->QueueReply("AttachUniversalIdentity", FakeBackendClient::Reply::Failure(400, 40001, "held"));
    Fill("Ann", "a1", "a1", "");
    // The error is checked before any time runs, so it is the press that hides it; the queued
    // refusal hasn't yet had the chance to show a new one.
    form().UpdateUser();
    EXPECT_FALSE(ErrorShown());
}

TEST_F(CreateUserPopTest, APasswordAloneSecuresTheProfileNameAndSavesAFullProfile) {
    OpenPopup();
    // The typed name differs from the profile's, which shows that the field has no influence on
    // the log-in name: "Ann" is attached and saved.
    Fill("Someone else", "pw-1", "pw-1", "");
    Save();
    Run(0.1);
    ASSERT_EQ(fake->CallsOf("AttachUniversalIdentity").size(), 1u);
    EXPECT_EQ(fake->CallsOf("AttachUniversalIdentity")[0].args, (Names{"Ann", "pw-1"}))
        << "the log-in name is the profile's name";
    EXPECT_TRUE(fake->CallsOf("AttachEmailIdentity").empty());
    EXPECT_TRUE(data.thisUser->fullProfile);
    EXPECT_FALSE(data.isAnonymous);
    ASSERT_EQ(Scripts(), Names{"update/updateUserData"});
    // The profile is a JSON text under the key "json": the inner parse reads the arguments, the
    // outer one the profile.
    const auto saved = nlohmann::json::parse(nlohmann::json::parse(ScriptArgs("update/updateUserData")).at("json").get<std::string>());
    EXPECT_EQ(saved.at("fullProfile"), true);
    EXPECT_EQ(saved.at("userName"), "Ann");
    // Leaving the e-mail field empty doesn't erase the address already in the profile.
    EXPECT_EQ(saved.at("email"), "old@example.com");

    // The form closes, and the success follows half a second later.
    Run(0.3);
    // About 0.4 s after the press the form is gone and the success popup isn't there yet; the
    // second that follows covers the rest of its wait.
    EXPECT_EQ(ShownPop(), nullptr);
    Run(1.0);
    ASSERT_TRUE(PopShown("CreatePasswordSuccess"));
    EXPECT_EQ(ShownPop()->headLine, "All saved!");
    EXPECT_EQ(ShownPop()->content, "Your account is secured.");
    EXPECT_EQ(ShownPop()->buttons, Names{"OK"});
}

TEST_F(CreateUserPopTest, WithAnEmailTheEmailIdentityFollowsAndTheProfileKeepsItsFullProfileFlag) {
    OpenPopup();
    Fill("Ann", "pw-1", "pw-1", "ann@example.com");
    Save();
    Run(0.1);
    EXPECT_EQ(fake->CallsOf("AttachUniversalIdentity").size(), 1u);
    ASSERT_EQ(fake->CallsOf("AttachEmailIdentity").size(), 1u);
    // The address is attached with the same password as the name.
    EXPECT_EQ(fake->CallsOf("AttachEmailIdentity")[0].args, (Names{"ann@example.com", "pw-1"}));
    EXPECT_EQ(data.thisUser->email, "ann@example.com");
    // On this path fullProfile stays false although the player is no longer anonymous, so neither
    // flag can stand in for the other.
    EXPECT_FALSE(data.thisUser->fullProfile);
    EXPECT_FALSE(data.isAnonymous);
    ASSERT_EQ(Scripts(), Names{"update/updateUserData"});
    EXPECT_NE(ScriptArgs("update/updateUserData").find("ann@example.com"), std::string::npos);
    Run(1.5);
    EXPECT_TRUE(PopShown("CreatePasswordSuccess"));
}

TEST_F(CreateUserPopTest, ARefusalShowsOnTheFormAndLeavesTheAccountAnonymous) {
    struct Case {
        const char* what;
        const char* email;
        const char* refused;
        Names scripts;  // an e-mail goes into the profile before its attach is answered
    };
    // A refused user name ends the attempt before anything is saved. When the address is refused,
    // it has already been written to the profile, so one update is expected even though the
    // account stays anonymous.
    const Case cases[] = {
        {"the user name", "", "AttachUniversalIdentity", {}},
        {"the e-mail", "ann@example.com", "AttachEmailIdentity", {"update/updateUserData"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenPopup();
        fake->ClearCalls();
        // Only the named operation fails: in the second case the user name's attach has no queued
        // reply and succeeds, which is how the e-mail step is reached.
        fake->QueueReply(c.refused, FakeBackendClient::Reply::Failure(409, 40212, "in use"));
        Fill("Ann", "pw-1", "pw-1", c.email);
        Save();
        Run(1.5);
        EXPECT_TRUE(PopShown("CreateConnect")) << "the form stays for another try";
        EXPECT_TRUE(ErrorShown());
        EXPECT_EQ(ErrorText(), "We couldn't secure your account.");
        EXPECT_TRUE(data.isAnonymous);
        EXPECT_FALSE(data.thisUser->fullProfile);
        EXPECT_EQ(Scripts(), c.scripts);
        // Closing makes the next round open a fresh form with its error hidden; an error left over
        // from this round could otherwise pass for the next one's.
        screens.popups->ClosePop();
        Run(1.0);
    }
}

TEST_F(CreateUserPopTest, OutsideThePopupTheOutcomeComesInPopupsOfItsOwn) {
    fake->QueueReply("AttachUniversalIdentity", FakeBackendClient::Reply::Failure(409, 40212, "in use"));
    auth().UpdateAnonymousUser("", "pw-1");
    Run(0.5);
    // With no form open to carry the error line, the same refusal arrives as a popup.
    ASSERT_TRUE(PopShown("CreatePasswordError"));
    EXPECT_EQ(ShownPop()->headLine, "Update failed");
    EXPECT_EQ(ShownPop()->content, "We couldn't secure your account.");
    screens.popups->ClosePop();
    Run(1.0);

    // The queued refusal was used up by the first call, so this one succeeds.
    auth().UpdateAnonymousUser("", "pw-1");
    // Shorter than the half second the success waits after a form has closed, so a delay on this
    // path would fail the check.
    Run(0.2);
    EXPECT_TRUE(PopShown("CreatePasswordSuccess")) << "no form to close: no delay";
}

TEST_F(CreateUserPopTest, SkipClosesThePopupAndSendsNothing) {
    OpenPopup();
    Tap(Child("Frame/Buttons/SkipButton"));
    Run(1.0);
    EXPECT_EQ(ShownPop(), nullptr);
    // Looks at the object too: the manager could report no popup while the form was still on the
    // screen.
    EXPECT_FALSE(screens.popups->createPlayerPop->activeSelf());
    EXPECT_TRUE(fake->calls().empty());
}

}  // namespace
