/*
 * Runs the password reset from the request for a mail to the new password. WebHook calls Request,
 * which applies the rate limits and hands over to SendMail; that stores a hashed token and queues
 * a mail with the plain one in a link. The link opens Form, which carries the token in a hidden
 * field to Confirm. Confirm checks the passwords, spends the token and sets the new hash on the
 * profile's identities.
 */
#include "server/service/PasswordResets.h"

#include <spdlog/spdlog.h>

#include "server/service/Crypto.h"
#include "server/service/EmailAddress.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ScriptError.h"
#include "server/service/UrlCodec.h"

namespace server {

namespace {
constexpr std::int64_t kHourMs = 3600LL * 1000;
// Counted in bytes. The same bounds stand in Params::Password, in the minlength of Form and in the
// message of Confirm, so they must change together.
constexpr std::size_t kMinPassword = 6;
constexpr std::size_t kMaxPassword = 256;
}  // namespace

PasswordResets::PasswordResets(store::AccountStore& accounts, Mailer& mailer, RateLimiter& limiter,
                               const ServiceConfig& config, std::function<std::string()> publicUrl)
    : accounts_(accounts),
      mailer_(mailer),
      limiter_(limiter),
      config_(config),
      publicUrl_(std::move(publicUrl)) {}

// Throws for a malformed address or a reached limit, but returns normally when no account has the
// address, so the caller cannot tell the difference.
void PasswordResets::Request(const std::string& address, const std::string& clientAddress) {
    auto normalized = EmailAddress::Normalize(address);
    if (!normalized) throw ScriptError(400, reason::kInvalidValue, "not an e-mail address");
    std::int64_t now = config_.Now();
    // The client's limit is asked first, and if it refuses, the address limit is not asked. The
    // normalized address is the key, so spellings that normalize alike share one limit.
    bool allowed =
        limiter_.Allow("reset-client:" + clientAddress, config_.rateLimits.resetPerHourPerClient, kHourMs, now) &&
        limiter_.Allow("reset-address:" + *normalized, config_.rateLimits.resetPerHourPerAddress, kHourMs, now);
    if (!allowed) throw ScriptError(429, reason::kRateLimited, "too many reset requests; try again later");
    SendMail(*normalized);
}

void PasswordResets::SendMail(const std::string& address) {
    // Normalized again because scripts' reset mails come here directly, without Request. A bad or
    // unknown address ends silently.
    auto normalized = EmailAddress::Normalize(address);
    if (!normalized) return;
    auto identity = accounts_.FindIdentity("Email", *normalized);
    if (!identity) return;
    // The plain token goes only into the mail; the store gets its hash, and Confirm hashes the
    // token it receives to find the entry.
    std::string token = Crypto::RandomHex(32);
    std::int64_t now = config_.Now();
    store::PasswordReset reset;
    reset.tokenHash = Crypto::Sha256Hex(token);
    reset.profileId = identity->profileId;
    reset.identityType = "Email";
    reset.externalId = *normalized;
    reset.createdAt = now;
    // The minutes are widened to 64 bits before multiplying; 120 minutes give 7,200,000 ms.
    reset.expiresAt = now + static_cast<std::int64_t>(config_.limits.resetLinkMinutes) * 60 * 1000;
    // Stored before the mail is queued, so the link is known by the time it can be opened.
    accounts_.CreatePasswordReset(reset);
    std::string link = publicUrl_() + "/reset/confirm?token=" + token;
    Mail mail;
    mail.to = *normalized;
    mail.subject = "Reset your Quibbix password";
    mail.textBody = "Hello,\n\nsomeone asked to reset the password of the Quibbix account of this address.\n"
                    "To choose a new password, open this link within " +
                    std::to_string(config_.limits.resetLinkMinutes / 60) + " hours:\n\n" + link +
                    "\n\nThe link works once. If you did not ask for this, ignore this mail; your "
                    "password stays as it is.\n";
    mailer_.Send(std::move(mail));
}

// The title is escaped here, but the body is inserted as HTML, so a caller must escape any request
// value it puts there, as Form does with the token.
HttpResponse PasswordResets::Page(int status, const std::string& title, const std::string& body) {
    return HttpResponse::Html(
        status,
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width\"><title>" + UrlCodec::EscapeHtml(title) +
            "</title><style>body{font-family:sans-serif;max-width:28em;margin:2em auto;padding:0 1em}"
            "input{display:block;margin:.5em 0 1em;width:100%}</style></head><body><h1>" +
            UrlCodec::EscapeHtml(title) + "</h1>" + body + "</body></html>");
}

HttpResponse PasswordResets::WebHook(const HttpRequest& request) {
    const char* sent = "<p>If this address belongs to a Quibbix account, a mail with a link to choose "
                       "a new password is on its way.</p>";
    try {
        Request(request.Query("email"), request.clientAddress);
    } catch (const ScriptError& e) {
        // Only the rate limit has a page of its own; any other ScriptError is shown as a bad
        // address.
        if (e.status == 429) return Page(429, "Please wait", "<p>Too many requests. Try again later.</p>");
        return Page(400, "Password reset", "<p>Please give a valid e-mail address.</p>");
    }
    // The same page for known and unknown addresses.
    return Page(200, "Password reset", sent);
}

// Opening the form neither checks nor spends the token, so it can be reloaded; a stale link is
// noticed only in Confirm.
HttpResponse PasswordResets::Form(const HttpRequest& request) {
    std::string token = request.Query("token");
    return Page(200, "Choose a new password",
                "<form method=\"post\" action=\"/reset/confirm\">"
                "<input type=\"hidden\" name=\"token\" value=\"" + UrlCodec::EscapeHtml(token) + "\">"
                "<label>New password<input type=\"password\" name=\"password\" minlength=\"6\" required></label>"
                "<label>Repeat it<input type=\"password\" name=\"password2\" minlength=\"6\" required></label>"
                "<button type=\"submit\">Set password</button></form>");
}

HttpResponse PasswordResets::Confirm(const HttpRequest& request) {
    auto form = UrlCodec::ParseForm(request.body);
    if (!form) return Page(400, "Password reset", "<p>The form could not be read.</p>");
    std::string token = (*form)["token"];
    std::string password = (*form)["password"];
    std::string repeated = (*form)["password2"];
    // Compared here as well, since the form's own attributes check only that both fields are
    // filled and long enough.
    if (password != repeated) {
        return Page(400, "Password reset", "<p>The two passwords differ. Go back and try again.</p>");
    }
    if (password.size() < kMinPassword || password.size() > kMaxPassword) {
        return Page(400, "Password reset",
                    "<p>The password must be 6 to 256 characters long. Go back and try again.</p>");
    }
    // Hash first: the token is spent only when everything else is ready.
    if (config_.passwordHash.beforeEach) config_.passwordHash.beforeEach();
    std::string hash = Crypto::HashPassword(password, config_.passwordHash);
    // A token of another length than 64 cannot come from SendMail and is refused without asking
    // the store.
    auto reset = token.size() == 64 ? accounts_.ConsumePasswordReset(Crypto::Sha256Hex(token), config_.Now())
                                    : std::nullopt;
    if (!reset) {
        return Page(400, "Password reset", "<p>This link is not valid any more. Ask for a new mail.</p>");
    }
    // The reset names a profile, not just one address: its Email and Universal identities all get
    // the same hash, so they keep one common password. Identities of other types are left alone.
    for (const auto& identity : accounts_.IdentitiesOf(reset->profileId)) {
        if (identity.type == "Email" || identity.type == "Universal") {
            accounts_.SetPasswordHash(identity.type, identity.externalId, hash);
        }
    }
    // The log names the profile, but neither token nor password.
    spdlog::info("event=password_reset profile={}", reset->profileId);
    return Page(200, "Password changed", "<p>Your new password is set. You can sign in with it now.</p>");
}

}  // namespace server
