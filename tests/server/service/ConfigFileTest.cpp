/*
 * Feeds settings text through the config reader and checks what lands in a ServiceConfig. Most
 * tests write the text to a temporary file and apply it to a default-constructed config, so a
 * field the text leaves out shows its default. Accepted files are checked field by field, refused
 * ones by the exception's message. The environment is applied as a separate step after the file.
 */
#include "server/service/ConfigFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace server {
namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. A second call in one test overwrites the same file; the process id keeps
    // parallel runs apart.
    std::string Write(const std::string& text) {
        path_ = std::filesystem::temp_directory_path() / ("quibbix-config-" + std::to_string(::getpid()) + ".toml");
        std::ofstream(path_) << text;
        return path_.string();
    }
    // A test that never called Write leaves path_ empty; removing a path that does not exist is no
    // error.
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

TEST_F(ConfigFileTest, ReadsEverySection) {
    ServiceConfig config;
    ConfigFile::Apply(Write(R"(
listen = "0.0.0.0:9000"
database = "postgresql://quibbix@db/quibbix"
data = "/var/lib/quibbix"
threads = 6
[push]
app_id = "1234-push"
[smtp]
host = "mail.example.org"
port = 587
password = "from-file"
[limits]
max_upload_bytes = 1000
[rate_limits]
sign_in_per_minute_per_client = 0
pushes_per_minute_per_sender = 5
chat_per_minute_per_sender = 0
[tasks]
"game/settleOverdueMatches" = 5
)"),
                      config);
    EXPECT_EQ(config.listen, "0.0.0.0:9000");
    EXPECT_EQ(config.databaseUrl, "postgresql://quibbix@db/quibbix");
    EXPECT_EQ(config.dataDir, "/var/lib/quibbix");
    EXPECT_EQ(config.threads, 6);
    EXPECT_EQ(config.pushAppId, "1234-push");
    EXPECT_EQ(config.smtp.host, "mail.example.org");
    EXPECT_EQ(config.smtp.port, 587);
    EXPECT_EQ(config.limits.maxUploadBytes, 1000u);
    EXPECT_EQ(config.limits.maxBodyBytes, 1u << 20);  // untouched settings keep their defaults
    EXPECT_EQ(config.rateLimits.signInPerMinutePerClient, 0);
    EXPECT_EQ(config.rateLimits.pushesPerMinutePerSender, 5);
    EXPECT_EQ(config.rateLimits.chatPerMinutePerSender, 0);
    EXPECT_EQ(config.rateLimits.eventsPerMinutePerSender, 60) << "a limit not set keeps its default";
    EXPECT_EQ(config.taskSeconds, (std::map<std::string, int>{{"game/settleOverdueMatches", 5}}));

    ::setenv("QUIBBIX_SMTP_PASSWORD", "from-environment", 1);
    // The file has already set this password to "from-file", so the later step must win over it.
    ConfigFile::ApplyEnvironment(config);
    ::unsetenv("QUIBBIX_SMTP_PASSWORD");
    EXPECT_EQ(config.smtp.password, "from-environment");
}

TEST_F(ConfigFileTest, MistakesNameTheSetting) {
    struct Case {
        const char* text;
        // Text the error must contain. A syntax error belongs to no setting, so that case looks
        // for part of the file's name.
        const char* mentions;
    } cases[] = {
        {"listen = 8765", "listen"},
        {"lisen = \"x\"", "lisen"},
        {"[smtp]\nprot = 25", "smtp.prot"},
        {"[limits]\nmax_body_bytes = -1", "limits.max_body_bytes"},
        {"[client]\nandroid_version = \"2\"", "client.android_version"},
        {"[client]\nlead_error = true", "client.lead_error"},
        {"listen = ", "quibbix-config"},
        {"threads = 4294967297", "threads"},  // would wrap round to 1
        {"[smtp]\nport = 9999999999", "smtp.port"},
        {"[tasks]\n\"bot/play\" = 0", "tasks.bot/play"},
        {"[tasks]\n\"bot/play\" = \"1\"", "tasks.bot/play"},
    };
    for (const auto& c : cases) {
        ServiceConfig config;
        try {
            ConfigFile::Apply(Write(c.text), config);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    ServiceConfig config;
    EXPECT_THROW(ConfigFile::Apply("/nonexistent/quibbix.toml", config), std::runtime_error);
}

// Two valid settings come before the misspelt one: a reader that assigned as it went would leave
// threads at 3.
TEST_F(ConfigFileTest, ARefusedFileChangesNoSetting) {
    ServiceConfig config;
    EXPECT_THROW(ConfigFile::ApplyText("listen = \"0.0.0.0:1\"\nthreads = 3\n[smtp]\nprot = 25\n", "given", config),
                 std::runtime_error);
    EXPECT_EQ(config.listen, ServiceConfig{}.listen);
    EXPECT_EQ(config.threads, ServiceConfig{}.threads);
}

}  // namespace
}  // namespace server
