/*
 * Checks that the ids outlive the object that stored them, by writing through one
 * cloud::StoredIdentity and reading the same folder back with a fresh one. Load comes before Set,
 * because it names the folder the file belongs in. An id that isn't there reads as an empty
 * string, whether the file is absent, damaged or had that id cleared.
 */
#include "platform/cloud/StoredIdentity.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

class StoredIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and neighbouring tests out of the same
        // folder; the wipe below clears leftovers from an earlier run that had the same id.
        folder = std::filesystem::temp_directory_path() /
                 ("identity-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(StoredIdentityTest, SurvivesARestartAndClearsEachIdOnItsOwn) {
    {
        // The block ends this object's life before the reload, so the values read afterwards can't
        // come from its memory.
        cloud::StoredIdentity identity;
        identity.Load(folder);
        EXPECT_EQ(identity.profileId(), "");
        ASSERT_TRUE(identity.Set("install-1", "profile-1", "anonymous"));
    }
    cloud::StoredIdentity reloaded;
    reloaded.Load(folder);
    EXPECT_EQ(reloaded.anonymousId(), "install-1");
    EXPECT_EQ(reloaded.profileId(), "profile-1");
    EXPECT_EQ(reloaded.authenticationType(), "anonymous");

    ASSERT_TRUE(reloaded.ClearProfileId());
    cloud::StoredIdentity afterProfileCleared;
    afterProfileCleared.Load(folder);
    EXPECT_EQ(afterProfileCleared.anonymousId(), "install-1");
    EXPECT_EQ(afterProfileCleared.profileId(), "");

    ASSERT_TRUE(afterProfileCleared.ClearAnonymousId());
    cloud::StoredIdentity afterBothCleared;
    afterBothCleared.Load(folder);
    EXPECT_EQ(afterBothCleared.anonymousId(), "");
    // Clearing both ids leaves the authentication type in place.
    EXPECT_EQ(afterBothCleared.authenticationType(), "anonymous");
}

TEST_F(StoredIdentityTest, FileIsReadableByItsOwnerOnly) {
    cloud::StoredIdentity identity;
    identity.Load(folder);
    ASSERT_TRUE(identity.Set("install-1", "profile-1", "anonymous"));
    struct stat info {};
    ASSERT_EQ(::stat(identity.FilePath().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. What remains, 0600, is read and write for
    // the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(StoredIdentityTest, DamagedFileReadsAsNoIdentity) {
    // Empty, unparsable, valid JSON that isn't an object, and an object whose members have the
    // wrong types: Load has to accept them all without throwing.
    for (const char* content : {"", "not json", "[1,2]", R"({"anonymousId":5,"profileId":null})"}) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "identity.json") << content;
        cloud::StoredIdentity identity;
        identity.Load(folder);
        EXPECT_EQ(identity.anonymousId(), "") << content;
        EXPECT_EQ(identity.profileId(), "") << content;
    }
}

TEST_F(StoredIdentityTest, NoFolderKeepsTheIdentityInMemory) {
    cloud::StoredIdentity identity;
    identity.Load({});
    EXPECT_TRUE(identity.Set("a", "p", "email"));
    EXPECT_EQ(identity.profileId(), "p");
    EXPECT_TRUE(identity.FilePath().empty());
}

TEST(StoredIdentityIds, InstallationIdsAreLongRandomHex) {
    const std::string a = cloud::StoredIdentity::NewInstallationId();
    const std::string b = cloud::StoredIdentity::NewInstallationId();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

}  // namespace
