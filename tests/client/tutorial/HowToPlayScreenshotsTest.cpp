// The how-to-play overlay's screenshots for docs/screenshots, in English and German: the welcome
// panel, a run (slide 2), an error marker (slide 5), the error frame (slide 8) and the joker's
// exchange (slide 9). Written only when asked:
//   QUIBBIX_SCREENSHOT_DIR=docs/screenshots build/tests/client/tutorial/tutorial_tests
//       --gtest_filter='HowToPlayScreenshotsTest.*'

#include "client/shell/AppManager.h"
#include "client/text/LanguageManager.h"
#include "client/tutorial/HowToPlayController.h"
#include "platform/ui/Button.h"
#include "tests/client/support/TestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using apptest::TestApp;

TEST(HowToPlayScreenshotsTest, WelcomeRunJokerAndErrorInEnglishAndGerman) {
    const char* dir = std::getenv("QUIBBIX_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "QUIBBIX_SCREENSHOT_DIR not set";
    const std::filesystem::path folder = dir;
    for (const char* lang : {"en", "de"}) {
        TestApp app;
        app.Frames(2);
        app.Use();
        LanguageManager::instance->ChangeLanguage(lang);
        app.Frames(2);
        app.Use();
        HowToPlayController::instance->isWelcome = true;
        AppManager::instance->ShowHowTo(0);
        app.Advance(1);
        ASSERT_TRUE(app.Screenshot(folder / (std::string("howto-welcome-") + lang + ".png")));
        ASSERT_TRUE(app.Tap("HowToPlay/Welcome/LearnButton"));
        auto next = [&] {
            ASSERT_TRUE(app.WaitUntil([] { return HowToPlayController::instance->nextBtn->interactable; }, "next", 4));
            ASSERT_TRUE(app.Tap("HowToPlay/Card/NextButton"));
            app.Advance(1.1);
        };
        next();  // slide 2: a run
        app.Advance(1.5);
        ASSERT_TRUE(app.Screenshot(folder / (std::string("howto-run-") + lang + ".png")));
        next();
        next();
        next();  // slide 5: a colour twice, with the error marker
        app.Advance(1.6);
        ASSERT_TRUE(app.Screenshot(folder / (std::string("howto-error-") + lang + ".png")));
        next();
        next();
        next();  // slide 8: a broken line, the error frame, pass and exchange
        app.Advance(1.6);
        ASSERT_TRUE(app.Screenshot(folder / (std::string("howto-frame-") + lang + ".png")));
        next();  // slide 9: the joker's exchange
        app.Advance(1.0 + 0.5 + 0.25);  // the green 11 laid, the joker halfway out
        ASSERT_TRUE(app.Screenshot(folder / (std::string("howto-joker-") + lang + ".png")));
    }
}

}  // namespace
