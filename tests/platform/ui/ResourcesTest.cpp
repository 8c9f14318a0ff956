/*
 * Tests how resource names are turned into files under a static root folder, and how that root is
 * found from the program's path. The fixture builds a small tree in the temp directory, points the
 * root at it, and puts the earlier root back afterwards so later tests are not affected.
 */
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ResourceFolder : public ::testing::Test {
protected:
    fs::path dir;
    fs::path previous;
    void SetUp() override {
        // The test name in the path keeps the folders of the fixture's tests apart.
        dir = fs::temp_directory_path() / ("qb_res_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "Lang");
        fs::create_directories(dir / "Flags");
        Write("Lang/en.json", "{\"hello\":\"Hello\"}");
        // The length is passed because the data holds a zero byte, where a plain C string would
        // end.
        Write("Flags/DK.png", std::string("\x89PNG\0\1", 6));
        Write("secret.txt", "outside");
        previous = ui::Resources::Root();
        // A root that itself contains ".." has to work, although names with ".." are refused.
        ui::Resources::SetRoot(dir / "Lang" / "..");
    }
    void TearDown() override {
        ui::Resources::SetRoot(previous);
        fs::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& content) {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before a test reads it.
        std::ofstream(dir / rel, std::ios::binary) << content;
    }
};

TEST_F(ResourceFolder, NamesWithoutExtensionFindTheirFile) {
    EXPECT_EQ(ui::Resources::LoadText("Lang/en"), "{\"hello\":\"Hello\"}");
    auto bytes = ui::Resources::LoadBytes("Flags/DK");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 6u);
    EXPECT_EQ((*bytes)[0], 0x89);
    EXPECT_EQ((*bytes)[5], 1);
    EXPECT_TRUE(ui::Resources::LoadText("Lang/en.json"));
}

TEST_F(ResourceFolder, MissingAndUnsafeNamesReadAsMissing) {
    // "Lang/../secret", "Lang//en" and "./Lang/en" would lead to existing files, so they must be
    // refused for their form.
    for (const char* name : {"Lang/xx", "Flags", "", "/etc/passwd", "../secret", "Lang/../secret", "Lang//en",
                             "Lang\\en", "./Lang/en"}) {
        EXPECT_FALSE(ui::Resources::LoadText(name)) << name;
    }
    EXPECT_TRUE(ui::Resources::LoadText("secret")) << "plain names inside the folder are fine";
}

}  // namespace

namespace {

TEST(ResourceRoot, IsTheNearestResourcesFolderAboveTheProgram) {
    const fs::path top = fs::temp_directory_path() / ("qb_root_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A leftover app/resources folder would make the first search below stop too early.
    fs::remove_all(top);
    fs::create_directories(top / "build" / "client" / "app");
    fs::create_directories(top / "build" / "resources" / "Lang");
    EXPECT_EQ(ui::Resources::FindRootNear(top / "build" / "client" / "app" / "quibbix"), top / "build" / "resources");
    fs::create_directories(top / "build" / "client" / "app" / "resources");
    EXPECT_EQ(ui::Resources::FindRootNear(top / "build" / "client" / "app" / "quibbix"),
              top / "build" / "client" / "app" / "resources")
        << "a folder beside the program comes first";
    EXPECT_FALSE(ui::Resources::FindRootNear(fs::path("/") / "quibbix-nowhere" / "bin" / "quibbix"));
    fs::remove_all(top);
}

}  // namespace
