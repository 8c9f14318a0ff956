// The sign-in screens and a popup in every language: every text fits its box (long German and
// Dutch words wrap inside it, nothing runs out of a button or field). With
// QUIBBIX_SCREENSHOT_DIR set, each screen is also written there as PNG (docs/screenshots/).

#include "../support/ShellFixture.h"

#include "client/account/CreateUserPopComponent.h"
#include "client/account/LoginView.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/text/LanguageFile.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTable.h"
#include "client/shell/ViewsManager.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Walks the app through the sign-in views and several popups once per language, and measures the
// labels at each stop. The language's table is installed before the first view opens, and each
// stop then runs the clock so that opening animations are over before anything is measured. The
// checks return lists of descriptions that are compared with an empty list, so a failure prints
// each offending label or part. The stops share one running shell, so a popup is closed and given
// time to go before the next one opens.
const char* const kLanguages[] = {"en", "da", "nl", "se", "no", "de"};

// Without the variable the path is relative to the working directory, which then has to be the
// root of the source tree for the language files to be found.
std::filesystem::path SourceDir() {
    const char* dir = std::getenv("QUIBBIX_SOURCE_DIR");
    return dir ? dir : ".";
}

// The language file, read as the app reads it.
TextTable LoadTable(const std::string& code) {
    std::ifstream in(SourceDir() / "client/text/lang" / (code + ".json"));
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = text::ParseLanguageFile(text::ApplyMarkupTokens(text.str()));
    // A file that does not parse gives an empty table, just like a file that cannot be opened, and
    // the test skips on an empty table.
    return parsed ? TextTable(std::move(parsed.file->texts)) : TextTable();
}

// ShellFixture already brings the gtest Test base, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class ScreensTest : public ShellFixture, public ::testing::WithParamInterface<const char*> {
protected:
    ScreensTest() { Run(0.1); }

    void Show(const std::string& view) {
        screens.views->OpenView(view);
        Run(1.0);
    }

    // Every label under `top` whose text needs more room than its box has.
    std::vector<std::string> Overflows(ui::UIObject* top) {
        std::vector<std::string> out;
        for (ui::Label* label : top->GetComponentsInChildren<ui::Label>()) {
            if (label->text.empty()) continue;
            const ui::Vec2 box = label->object()->Size();
            // A wrapping label is measured at the width of its box, so text that is too long shows
            // up as extra height. Other labels pass 0 and show it as extra width.
            const ui::Vec2 need = label->Measure(label->wrap ? box.x : 0);
            // One unit of slack absorbs rounding: in a box 200 wide, a need of 201 passes and
            // 201.5 is reported.
            if (need.x > box.x + 1 || need.y > box.y + 1) {
                out.push_back(label->object()->name() + " \"" + label->text + "\" needs " + std::to_string(need.x) + "x" +
                              std::to_string(need.y) + " in " + std::to_string(box.x) + "x" + std::to_string(box.y));
            }
        }
        return out;
    }

    // The frame lies on the screen, and its shown parts inside it, one below the other.
    std::vector<std::string> LayoutFaults(ui::UIObject* frame) {
        std::vector<std::string> out;
        const ui::Rect screen = scene.root()->WorldRect();
        const ui::Rect box = frame->WorldRect();
        // The frame gets no slack against the screen, while its parts below may stick out of the
        // frame by one unit. Parts are checked vertically only.
        if (box.min.y < screen.min.y || box.max.y > screen.max.y || box.min.x < screen.min.x || box.max.x > screen.max.x) {
            out.push_back("the frame (" + std::to_string(box.Height()) + " high) leaves the screen");
        }
        std::vector<ui::UIObject*> parts;
        for (ui::UIObject* part : frame->Children()) {
            // Hidden parts, such as an error line not yet shown, take no part in the layout check.
            if (!part->activeSelf()) continue;
            const ui::Rect r = part->WorldRect();
            if (r.min.y < box.min.y - 1 || r.max.y > box.max.y + 1) out.push_back(part->name() + " leaves the frame");
            // Each part is compared only with the shown parts before it, so a pair is reported
            // once.
            for (ui::UIObject* other : parts) {
                const ui::Rect o = other->WorldRect();
                // Two spans overlap when each starts before the other ends, less one unit of
                // slack. A part from 100 to 150 and another from 149 to 200 pass, since 149 is not
                // below 149; with the other starting at 148 they are reported. Only heights are
                // compared, so parts placed side by side would count as overlapping.
                if (r.min.y < o.max.y - 1 && o.min.y < r.max.y - 1) out.push_back(part->name() + " overlaps " + other->name());
            }
            parts.push_back(part);
        }
        return out;
    }

    // The directory must already exist, since opening the stream creates the file but no folders.
    // Without the variable nothing is rendered at all.
    void Capture(const std::string& name) {
        const char* dir = std::getenv("QUIBBIX_SCREENSHOT_DIR");
        if (!dir) return;
        const auto png = renderer.Screenshot(scene, 1.0);
        std::ofstream(std::filesystem::path(dir) / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // As a member it is built before the constructor body, so the measurer is in place for the
    // first Run.
    render::SceneRenderer renderer;  // installs the real text measurer
};

TEST_P(ScreensTest, EveryTextFitsItsBox) {
    const std::string lang = GetParam();
    auto table = LoadTable(lang);
    if (table.empty()) GTEST_SKIP() << "no language file for " << lang;
    LanguageManager::TEXT = table;
    language.currLang = lang;
    screens.views->OpenInitialView(false);
    Run(1.0);
    EXPECT_EQ(Overflows(screens.views->activeView), std::vector<std::string>{}) << "WelcomeView";
    Capture("welcome-" + lang);

    Show("SignupView");
    EXPECT_EQ(Overflows(screens.views->activeView), std::vector<std::string>{}) << "SignupView";
    Capture("signup-" + lang);

    Show("LoginView");
    screens.login->username->SetText("ann@example.com");
    screens.login->password->SetText("secret");
    Run(0.1);
    EXPECT_EQ(Overflows(screens.views->activeView), std::vector<std::string>{}) << "LoginView";
    Capture("login-" + lang);

    // The log-in error over the log-in view, as a player meets it.
    PopupData error;
    error.id = "CreateUserError";
    error.headLine = TextOf("login_error");
    error.content = TextOf("login_error_text");
    error.buttons = {TextOf("ok")};
    screens.popups->OpenPop(error);
    Run(1.0);
    EXPECT_EQ(Overflows(screens.popups->currentPop), std::vector<std::string>{}) << "log-in error";
    Capture("popup-" + lang);
    screens.popups->ClosePop();
    Run(1.0);

    Show("ResetPasswordView");
    EXPECT_EQ(Overflows(screens.views->activeView), std::vector<std::string>{}) << "ResetPasswordView";
    Capture("reset-" + lang);

    screens.menus->OpenLanguageMenu();
    Run(1.5);
    // Stops here if another popup is current, because the overflow check would then pass or fail
    // on the wrong one.
    ASSERT_EQ(screens.popups->currentPop, screens.popups->languagePop);
    EXPECT_EQ(Overflows(screens.popups->currentPop), std::vector<std::string>{}) << "languages";
    Capture("popup-language-" + lang);
    screens.popups->ClosePop();
    Run(1.0);

    PopupData three;
    three.id = "DeleteGame";
    three.headLine = TextOf("delete_game");
    three.content = TextOf("about_delete_game");
    three.buttons = {TextOf("delete_this_game"), TextOf("delete_all_games"), TextOf("cancel")};
    screens.popups->OpenPop(three);
    Run(2.0);
    EXPECT_EQ(Overflows(screens.popups->currentPop), std::vector<std::string>{}) << "three buttons";
    Capture("popup-three-" + lang);
    screens.popups->ClosePop();
    Run(1.0);

    // The invitation to secure the account over the lobby, first as it opens and then with the
    // longest error.
    Show("MainView");
    PlayerData user;
    user.userName = "Annemarie Sørensen";
    data.thisUser = user;
    PopupData create;
    create.type = PopupTypes::CREATEPLAYER;
    create.id = "CreateConnect";
    screens.popups->OpenPop(create);
    Run(1.0);
    // The popup's type, not its id, should have selected this popup; the frame and form looked up
    // below belong to it.
    ASSERT_EQ(screens.popups->currentPop, screens.popups->createPlayerPop);
    ui::UIObject* frame = screens.popups->currentPop->FindChild("Frame");
    EXPECT_EQ(Overflows(frame), std::vector<std::string>{}) << "create profile";
    EXPECT_EQ(LayoutFaults(frame), std::vector<std::string>{}) << "create profile";
    Capture("create-profile-" + lang);
    auto* form = screens.popups->currentPop->GetComponent<CreateUserPopComponent>();
    std::string longest;
    for (const char* key : {"please_type_username", "please_type_password", "new_password_error", "email_update_error",
                            "profile_error"}) {
        // Length is counted in bytes, so a letter such as ø counts as two in UTF-8. On a tie the
        // earlier key stays.
        if (TextOf(key).size() > longest.size()) longest = TextOf(key);
    }
    form->email->SetText("ann@example.com");
    form->pass1->SetText("secret");
    form->pass2->SetText("secret");
    form->ShowError(longest);
    // The form gets time to make room for the error before its labels and parts are measured
    // again.
    Run(0.1);
    EXPECT_EQ(Overflows(frame), std::vector<std::string>{}) << "create profile with an error";
    EXPECT_EQ(LayoutFaults(frame), std::vector<std::string>{}) << "create profile with an error";
    Capture("create-profile-error-" + lang);
}

// gtest names the instances by index, so a failure in EveryTextFitsItsBox/5 is the German one and
// /0 the English.
INSTANTIATE_TEST_SUITE_P(Languages, ScreensTest, ::testing::ValuesIn(kLanguages));

}  // namespace
