// The stored preferences: what a fresh install reads, values surviving a restart, 32-bit range,
// and damaged files that read as empty without losing the old file.

#include "platform/device/Preferences.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// Gives a test a folder path named after the process and the test. The folder itself isn't
// created, so a test starts as a fresh install unless it calls WriteFile.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("quibbix-prefs-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a Preferences object opens the file.
        std::ofstream(folder / "preferences.json") << text;
    }

    std::filesystem::path folder;
};

TEST_F(PreferencesTest, AFreshInstallReadsZeroForEveryKey) {
    device::Preferences prefs(folder);
    for (const char* key : {"anonymous", "isAnonymous", "showSysLog", "colorScheme", "leaderror"}) {
        // Zero could also be a stored value, so HasKey is what tells a missing key from a stored
        // 0.
        EXPECT_EQ(prefs.GetInt(key), 0) << key;
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    }
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "preferences.json"));
}

TEST_F(PreferencesTest, ValuesSurviveARestartIncludingTheEndsOfTheRange) {
    {
        // This object is gone before the second one loads, so the values below have to come from
        // the file.
        device::Preferences prefs(folder);
        EXPECT_TRUE(prefs.SetInt("colorScheme", 1));
        EXPECT_TRUE(prefs.SetInt("anonymous", std::numeric_limits<std::int32_t>::max()));
        EXPECT_TRUE(prefs.SetInt("leaderror", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(prefs.SetInt("showSysLog", 1));
        EXPECT_TRUE(prefs.DeleteKey("showSysLog"));
    }
    device::Preferences again(folder);
    EXPECT_EQ(again.GetInt("colorScheme"), 1);
    EXPECT_EQ(again.GetInt("anonymous"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(again.GetInt("leaderror"), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(again.HasKey("showSysLog"));
    // No temporary file may remain beside the real one once the saves are done.
    EXPECT_FALSE(std::filesystem::exists(folder / "preferences.json.tmp"));
}

TEST_F(PreferencesTest, ADamagedFileReadsAsEmptyAndIsKeptAside) {
    const char* damaged[] = {
        "{\"colorScheme\": 1, \"anon",                 // cut off mid-write
        "[1, 2, 3]",                                   // not an object
        "{\"colorScheme\": \"dark\"}",                 // not a number
        "{\"colorScheme\": 1.5}",                      // not a whole number
        "{\"colorScheme\": 4294967296}",               // beyond 32 bits
        "\x01\x02\xff garbage",
    };
    for (const char* text : damaged) {
        WriteFile(text);
        device::Preferences prefs(folder);
        EXPECT_EQ(prefs.GetInt("colorScheme"), 0) << text;
        // GetInt alone wouldn't catch a bad conversion: 4294967296 is 2 to the power 32, which cut
        // down to 32 bits gives 0, the same as a missing key. An empty values() rules that out.
        EXPECT_TRUE(prefs.values().empty()) << text;
        EXPECT_TRUE(std::filesystem::exists(folder / "preferences.json.damaged")) << text;
        // The next change writes a sound file again.
        EXPECT_TRUE(prefs.SetInt("colorScheme", 1));
        EXPECT_EQ(device::Preferences(folder).GetInt("colorScheme"), 1) << text;
        // Removing the folder keeps this round's .damaged file from satisfying the check in the
        // next round.
        std::filesystem::remove_all(folder);
    }
}

TEST_F(PreferencesTest, WithoutAFolderNothingTouchesTheDisk) {
    // Constructed without a folder, so a change succeeds in memory and the empty FilePath shows
    // that there is no file behind it.
    device::Preferences prefs;
    EXPECT_TRUE(prefs.SetInt("colorScheme", 1));
    EXPECT_EQ(prefs.GetInt("colorScheme"), 1);
    EXPECT_TRUE(prefs.FilePath().empty());
}

TEST_F(PreferencesTest, AnUnwritableFolderFailsButKeepsTheValueForThisRun) {
    std::filesystem::create_directories(folder.parent_path());
    // A regular file now sits at the folder's own path, so the folder can't be created. SetInt
    // returns false for the failed save but still changes the value that GetInt returns.
    std::ofstream(folder) << "a file where the folder should be";
    device::Preferences prefs(folder);
    EXPECT_FALSE(prefs.SetInt("colorScheme", 1));
    EXPECT_EQ(prefs.GetInt("colorScheme"), 1);
    std::filesystem::remove(folder);
}

}  // namespace
