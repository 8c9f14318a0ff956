/*
 * Follows lines through the process-wide platform log into its file, and tries a folder that can't
 * be created. SetFolder picks the destination for later Write calls, and Flush has to run before
 * the file is read back.
 */
#include "platform/device/PlatformLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace device {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlatformLog, GoesToTheProfileFolderOnceSet) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qb-platform-log-" + std::to_string(::getpid())) / "profile";
    std::filesystem::remove_all(folder.parent_path());

    // No folder is set yet, so this line must not turn up in the file later.
    PlatformLog::Write("before the folder");
    ASSERT_TRUE(PlatformLog::SetFolder(folder));
    EXPECT_EQ(PlatformLog::FilePath(), folder / "platform.log");
    PlatformLog::Write("CLOSE POP");
    PlatformLog::Write("hello is not in translationfile!");
    PlatformLog::Flush();

    const std::string text = ReadAll(folder / "platform.log");
    EXPECT_EQ(text.find("before the folder"), std::string::npos);
    // Searching for the newline too shows that Write ends the line itself.
    EXPECT_NE(text.find("CLOSE POP\n"), std::string::npos);
    EXPECT_NE(text.find("hello is not in translationfile!\n"), std::string::npos);
    std::filesystem::remove_all(folder.parent_path());
}

TEST(PlatformLog, UnusableFolderKeepsStandardError) {
    const auto blocker = std::filesystem::temp_directory_path() /
                         ("qb-platform-log-file-" + std::to_string(::getpid()));
    // A regular file at this path makes it impossible to create a folder below it, so SetFolder
    // has to report failure and Write must still work afterwards.
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(PlatformLog::SetFolder(blocker / "sub"));
    PlatformLog::Write("still written");
    std::filesystem::remove(blocker);
}

}  // namespace
}  // namespace device
