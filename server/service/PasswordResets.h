#pragma once

#include <functional>
#include <string>

#include "server/service/HttpRequest.h"
#include "server/service/HttpResponse.h"
#include "server/service/Mailer.h"
#include "server/service/RateLimiter.h"
#include "server/service/ServiceConfig.h"
#include "server/store/AccountStore.h"

namespace server {

// Password-reset mails and the small web pages behind their links. Whether an address exists
// never shows in an answer or in its timing (the mail is sent on the mailer's thread).
class PasswordResets {
public:
    PasswordResets(store::AccountStore& accounts, Mailer& mailer, RateLimiter& limiter,
                   const ServiceConfig& config, std::function<std::string()> publicUrl);

    // Rate-limited request from a client; ScriptError 400 for a malformed address, 429 when
    // limited. Sends the mail when the address is an attached e-mail identity.
    void Request(const std::string& address, const std::string& clientAddress);
    // The same mail without the client limits (scripts of a system administrator).
    void SendMail(const std::string& address);

    HttpResponse WebHook(const HttpRequest& request);      // GET /reset?email=
    HttpResponse Form(const HttpRequest& request);         // GET /reset/confirm?token=
    HttpResponse Confirm(const HttpRequest& request);      // POST /reset/confirm

private:
    static HttpResponse Page(int status, const std::string& title, const std::string& body);

    store::AccountStore& accounts_;
    Mailer& mailer_;
    RateLimiter& limiter_;
    const ServiceConfig& config_;
    std::function<std::string()> publicUrl_;
};

}  // namespace server
