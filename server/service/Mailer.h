#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "server/service/ServiceConfig.h"

namespace server {

struct Mail {
    std::string to;  // one address, already checked
    std::string subject;
    std::string textBody;
};

// Sends mail on a thread of its own, so an answer never waits for (or reveals) a mail: to the
// SMTP server when one is configured, otherwise as one .eml file per mail in <dataDir>/outbox/.
// Mail bodies hold links with tokens and are never logged.
class Mailer {
public:
    explicit Mailer(const ServiceConfig& config);
    ~Mailer();  // sends what is queued, then stops

    void Send(Mail mail);
    // Waits until every queued mail has been handled (tests, shutdown).
    void Flush();
    std::string OutboxDir() const;

private:
    void Run();
    void Deliver(const Mail& mail);
    std::string Compose(const Mail& mail) const;
    void WriteToOutbox(const Mail& mail);
    void SendSmtp(const Mail& mail);

    const ServiceConfig& config_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Mail> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace server
