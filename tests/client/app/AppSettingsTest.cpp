// The settings file and the command line of quibbix.

#include "client/app/AppFlags.h"
#include "client/app/AppSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Feeds text, files and argument lists to the two parsers behind the program's start, AppSettings
// and AppFlags, without starting an app. A parse that works gives a result that tests as true; a
// refused one tests as false and leaves its reason in the error string passed in, which is why the
// success checks print that string. The flag cases end with the folder a profile name leads to,
// which depends on the environment of the process.
TEST(AppSettingsTest, DefaultsPointAtTheLocalServiceAndTheShippedFileAgrees) {
    const AppSettings defaults;
    EXPECT_EQ(defaults.serverUrl, "http://127.0.0.1:8765");
    // The shipped file is found through the environment, so the test stops here when the variable
    // is unset instead of building a path from a null pointer.
    const char* source = std::getenv("QUIBBIX_SOURCE_DIR");
    ASSERT_TRUE(source);
    std::string error;
    const auto shipped = AppSettings::Load((std::filesystem::path(source) / "client/app/quibbix.toml").string(), &error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->serverUrl, defaults.serverUrl);
    EXPECT_EQ(shipped->pushAppId, defaults.pushAppId);
    EXPECT_EQ(shipped->pictureDownloadBase, defaults.pictureDownloadBase);
    EXPECT_EQ(shipped->appStoreId, defaults.appStoreId);
    EXPECT_EQ(shipped->appVersion, defaults.appVersion);
    EXPECT_EQ(shipped->friendlyAppVersion, defaults.friendlyAppVersion);
}

TEST(AppSettingsTest, AFileSetsWhatItNamesAndRefusesWhatItShouldNot) {
    std::string error;
    const auto set = AppSettings::Parse("[backend]\nserver = \"http://10.0.0.2:9000\"\n[version]\napp = 7\n", &error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->serverUrl, "http://10.0.0.2:9000");
    EXPECT_EQ(set->appVersion, 7);
    // The text has no support address, so the value must still be the built-in default: a file
    // overrides settings one by one and need not be complete.
    EXPECT_EQ(set->supportAddress, AppSettings{}.supportAddress);

    struct Case {
        const char* text;
        const char* says;
    } refused[] = {
        {"[backend\nserver = 1", "not TOML"},
        {"[backend]\nsevrer = \"x\"", "unknown setting backend.sevrer"},
        {"[nonsense]\na = 1", "unknown setting [nonsense]"},
        {"[version]\napp = \"7\"", "version.app has the wrong type"},
        {"[backend]\nserver = 8765", "backend.server has the wrong type"},
    };
    // The string is cleared before each case, so a message left by the previous one cannot satisfy
    // the search. The single-line check covers the syntax error too.
    for (const auto& c : refused) {
        error.clear();
        EXPECT_FALSE(AppSettings::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    EXPECT_FALSE(AppSettings::Load("/nonexistent/quibbix.toml", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(AppFlagsTest, FlagsAndTheirErrors) {
    std::string error;
    const auto flags = AppFlags::Parse({"--server", "http://127.0.0.1:9999", "--profile", "ann", "--headless",
                                        "--screenshot", "out.png", "--settings", "my.toml"},
                                       &error);
    ASSERT_TRUE(flags) << error;
    EXPECT_EQ(flags->server, "http://127.0.0.1:9999");
    EXPECT_EQ(flags->profile, "ann");
    EXPECT_TRUE(flags->headless);
    EXPECT_EQ(flags->screenshot, "out.png");
    EXPECT_EQ(flags->settingsFile, "my.toml");

    // The refused lists cover an unknown flag, a flag whose value is missing, a server address
    // with another scheme than http, and profile names that would lead out of the profile folder.
    // In "--settings --headless" the second word is a flag and must not be swallowed as the file
    // name.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--server"},
        {"--server", "ftp://host"},
        {"--profile", "../../etc"},
        {"--profile", "a/b"},
        {"--profile", ".."},
        {"--settings", "--headless"},
        {"--screenshot"},
    };
    for (const auto& args : bad) {
        error.clear();
        EXPECT_FALSE(AppFlags::Parse(args, &error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// XDG_DATA_HOME wins when set; without it the folder falls back to .local/share under HOME. The
// same flags object gives both answers, so the environment is read at the call and not when the
// flags are made.
TEST(AppFlagsTest, TheProfileFolderLiesUnderXdgDataHome) {
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    AppFlags flags;
    flags.profile = "bob";
    EXPECT_EQ(flags.ProfileFolder(), "/tmp/xdg-test/quibbix/bob");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(flags.ProfileFolder(), "/home/someone/.local/share/quibbix/bob");
}

}  // namespace
