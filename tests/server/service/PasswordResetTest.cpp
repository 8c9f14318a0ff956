/*
 * Follows a password reset from the request to the new sign-in, by the API call and by the web
 * address. Every test starts with one player who has both a name and an email identity under the
 * same old password. The reset token exists for the test only in the mail, so it is taken from the
 * outbox and then posted to the confirmation form. Sign-ins afterwards show which password holds,
 * and moving the fixture's clock makes a link expire without waiting.
 */
#include <regex>

#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

class PasswordResetTest : public ServiceTest {
protected:
    void SetUp() override {
        // The base setup has to come first, as NewPlayer already talks to the running service.
        ServiceTest::SetUp();
        player_ = NewPlayer();
        ASSERT_EQ(Attach(player_, "Universal", "Ann", "old-secret").status, 200);
        ASSERT_EQ(Attach(player_, "Email", "ann@example.org", "old-secret").status, 200);
    }

    static std::string TokenIn(const std::string& mail) {
        std::smatch match;
        // The token must be exactly 64 lowercase hex digits. Without a match the expectation fails
        // and an empty token is returned, so the test goes on to report what follows.
        EXPECT_TRUE(std::regex_search(mail, match, std::regex("/reset/confirm\\?token=([0-9a-f]{64})")));
        return match.size() > 1 ? match[1].str() : "";
    }

    // The values are put into the form body unencoded, so they must not contain characters such as
    // & or %.
    Reply Confirm(const std::string& token, const std::string& password, const std::string& repeated) {
        return Send(port_, Method::Post, "/reset/confirm",
                    "token=" + token + "&password=" + password + "&password2=" + repeated,
                    {{"Content-Type", "application/x-www-form-urlencoded"}});
    }

    int SignInStatus(const char* type, const char* id, const char* password) {
        return Authenticate({{"authenticationType", type}, {"externalId", id}, {"authenticationToken", password}}).status;
    }

    SignIn player_;
};

TEST_F(PasswordResetTest, TheMailsLinkSetsANewPasswordOnce) {
    // The capital letter is deliberate: the address was attached in lower case and must be found
    // all the same.
    auto reply = Call("authentication", "RESET_EMAIL_PASSWORD", {{"externalId", "Ann@example.org"}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    auto mails = WaitForMails(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: <ann@example.org>"), std::string::npos);
    std::string token = TokenIn(mails[0]);

    auto form = Send(port_, Method::Get, "/reset/confirm?token=" + token, "");
    EXPECT_EQ(form.status, 200);
    EXPECT_NE(form.body.find("<form"), std::string::npos);

    // Differing passwords are refused without spending the token.
    EXPECT_EQ(Confirm(token, "new-secret", "other-secret").status, 400);
    // The same token as in the refused attempt still works here, and this success spends it, so
    // the third attempt fails although its passwords agree.
    EXPECT_EQ(Confirm(token, "new-secret", "new-secret").status, 200);
    EXPECT_EQ(Confirm(token, "third-secret", "third-secret").status, 400);

    EXPECT_EQ(SignInStatus("Email", "ann@example.org", "new-secret"), 200);
    // The reset was asked for by email, but the new password holds for the player's name as well.
    EXPECT_EQ(SignInStatus("Universal", "Ann", "new-secret"), 200);
    EXPECT_EQ(SignInStatus("Email", "ann@example.org", "old-secret"), 403);
    EXPECT_EQ(SignInStatus("Email", "ann@example.org", "third-secret"), 403);
}

TEST_F(PasswordResetTest, TheWebHookSendsTheSameMailAndNeverTellsWhetherTheAddressExists) {
    auto known = Send(port_, Method::Get, "/reset?email=ann%40example.org", "");
    auto unknown = Send(port_, Method::Get, "/reset?email=nobody%40example.org", "");
    EXPECT_EQ(known.status, 200);
    EXPECT_EQ(known.status, unknown.status);
    // The same status and the same page, so the answer does not reveal which address has an
    // account.
    EXPECT_EQ(known.body, unknown.body);
    auto viaCall = Call("authentication", "RESET_EMAIL_PASSWORD", {{"externalId", "nobody@example.org"}});
    EXPECT_EQ(viaCall.status, 200);
    EXPECT_EQ(viaCall.json()["data"], Json::object());

    service_->Accounts();  // the mailer writes on its own thread
    auto mails = WaitForMails(1);
    // Three requests were made but only one names a known address. The pause gives a wrongly sent
    // second mail time to appear, and the outbox is then read afresh.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mails = OutboxMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("ann@example.org"), std::string::npos);
}

TEST_F(PasswordResetTest, AnExpiredLinkChangesNothing) {
    ASSERT_EQ(Call("authentication", "RESET_EMAIL_PASSWORD", {{"externalId", "ann@example.org"}}).status, 200);
    auto mails = WaitForMails(1);
    ASSERT_EQ(mails.size(), 1u);
    // 1441 minutes are one day and one minute.
    nowMs_ += 1441LL * 60 * 1000;
    EXPECT_EQ(Confirm(TokenIn(mails[0]), "new-secret", "new-secret").status, 400);
    // A well-formed token that was not taken from any mail gets the same answer as an expired one.
    EXPECT_EQ(Confirm(std::string(64, 'f'), "new-secret", "new-secret").status, 400);
    EXPECT_EQ(SignInStatus("Email", "ann@example.org", "old-secret"), 200);
}

class PasswordResetLimitTest : public PasswordResetTest {
    // Two mails an hour, so the third request is the first to be refused.
    void Configure(ServiceConfig& config) override { config.rateLimits.resetPerHourPerAddress = 2; }
};

TEST_F(PasswordResetLimitTest, ResetMailsAreLimitedPerAddress) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Call("authentication", "RESET_EMAIL_PASSWORD", {{"externalId", "ann@example.org"}}).status, 200);
    }
    auto limited = Call("authentication", "RESET_EMAIL_PASSWORD", {{"externalId", "ann@example.org"}});
    EXPECT_EQ(limited.status, 429);
    // The web address draws on the same count as the call, so it cannot be used to get round the
    // limit.
    EXPECT_EQ(Send(port_, Method::Get, "/reset?email=ann%40example.org", "").status, 429);
    EXPECT_EQ(WaitForMails(2).size(), 2u);
}

}  // namespace
}  // namespace server::testing
