// The desktop's mail composer, browser and picture folder over recorded programs, and the
// lookup of real programs on PATH.

#include "platform/device/DesktopPrograms.h"
#include "platform/device/MailComposer.h"
#include "platform/device/WebBrowser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using device::Mail;
using device::MailComposer;
using device::RecordingPrograms;
using device::WebBrowser;

TEST(DesktopServicesTest, AMailGoesToXdgEmailAsArgumentsOrElseToAnEncodedMailtoAddress) {
    const Mail mail{"support@quibbix.local", "Hej & velkommen?", "Linje 1\nSÅ=2 #3\n"};
    // The recorder only notes what would be started. By default it offers xdg-email, which is
    // preferred when present.
    RecordingPrograms both;
    ASSERT_TRUE(MailComposer(both).Show(mail));
    ASSERT_EQ(both.started.size(), 1u);
    EXPECT_EQ(both.started[0].program, "xdg-email");
    // Each value is an argument of its own, so "&", "?" and line breaks need no encoding here. The
    // recipient comes last, after the options.
    EXPECT_EQ(both.started[0].arguments, (std::vector<std::string>{"--utf8", "--subject", mail.subject, "--body",
                                                                   mail.body, mail.to}));
    RecordingPrograms openOnly({"xdg-open"});
    ASSERT_TRUE(MailComposer(openOnly).Show(mail));
    ASSERT_EQ(openOnly.started.size(), 1u);
    EXPECT_EQ(openOnly.started[0].program, "xdg-open");
    // In an address "&", "?", "=" and "#" would end or split a field, so they are percent-encoded.
    // Å becomes its two UTF-8 bytes, and a line feed becomes %0D%0A.
    EXPECT_EQ(openOnly.started[0].arguments,
              std::vector<std::string>{"mailto:support@quibbix.local?subject=Hej%20%26%20velkommen%3F&body="
                                       "Linje%201%0D%0AS%C3%85%3D2%20%233%0D%0A"});
    // The empty set is spelled out because a recorder made without arguments does offer programs.
    RecordingPrograms none(std::set<std::string>{});
    EXPECT_FALSE(MailComposer(none).CanSendMail());
    EXPECT_FALSE(MailComposer(none).Show(mail));
}

TEST(DesktopServicesTest, AnAddressThatCouldBeReadAsAnOptionOrASecondHeaderIsRefused) {
    // A leading dash could pass for an option, "?" and "&" would add fields to a mailto address,
    // and a line break could begin a new header. Empty addresses and ones with a space are refused
    // as well.
    for (const char* to : {"", "-x@y", "a@b?cc=c@d", "a@b&body=x", "a@b\nBcc: c@d", "a b@c"}) {
        RecordingPrograms programs;
        EXPECT_FALSE(MailComposer(programs).Show({to, "s", "b"})) << to;
        EXPECT_TRUE(programs.started.empty()) << to;
    }
}

TEST(DesktopServicesTest, TheBrowserTakesOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    // Only http and https pass, and even then a space in the address refuses it.
    const Case cases[] = {{"http://127.0.0.1:8765/pages/rules/?lang=da", true},
                          {"https://quibbix.example/pages/terms", true},
                          {"file:///etc/passwd", false},
                          {"--help", false},
                          {"javascript:alert(1)", false},
                          {"http://a b", false},
                          {"", false}};
    for (const Case& c : cases) {
        RecordingPrograms programs;
        EXPECT_EQ(WebBrowser(programs).Open(c.url), c.opens) << c.url;
        EXPECT_EQ(programs.started.size(), c.opens ? 1u : 0u) << c.url;
    }
    RecordingPrograms none(std::set<std::string>{});
    EXPECT_FALSE(WebBrowser(none).CanOpen());
    // The address is acceptable, so the refusal comes from having no program to open it.
    EXPECT_FALSE(WebBrowser(none).Open("http://127.0.0.1/"));
}

TEST(DesktopServicesTest, ThePictureFolderIsTheDesktopsOwnOrPicturesInTheHome) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("qb-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "config");
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards
    // `oldConfig` is only tested for null.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // No user-dirs.dirs exists yet, so the fallback under HOME applies.
    EXPECT_EQ(device::PictureFolder(), (root / "Pictures").string());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next lookup. "$HOME" in it must be expanded.
    std::ofstream(root / "config" / "user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Billeder\"\n";
    EXPECT_EQ(device::PictureFolder(), (root / "Billeder").string());
    // The checks above are EXPECTs, so a failed one still reaches this restoring of the
    // environment.
    setenv("HOME", oldHome.c_str(), 1);
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(root);
}

TEST(DesktopServicesTest, RealProgramsAreFoundOnPathByTheirNameOnly) {
    device::SystemPrograms programs;
    EXPECT_TRUE(programs.Has("sh"));
    // A path is refused even where such a file exists; only bare names are looked up.
    EXPECT_FALSE(programs.Has("/bin/sh"));
    EXPECT_FALSE(programs.Has("no-such-program-of-quibbix"));
    EXPECT_FALSE(programs.Start("no-such-program-of-quibbix", {}));
    // `true` ignores its arguments, so a real start has no effect.
    EXPECT_TRUE(programs.Start("true", {"--ignored"}));
}

}  // namespace
