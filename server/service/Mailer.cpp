/*
 * Delivers mail on one background thread, so callers of Send never wait for a mail server. Send
 * queues a message, Run takes messages in order, and Deliver writes each to the outbox directory
 * when no SMTP host is configured, or else sends it over a new SMTP connection. Both ways use the
 * text built by Compose. mutex_ guards the queue and the busy_ and stopping_ flags; wake_ tells
 * the worker of new work, and idle_ tells Flush that all is done. A failed delivery is logged and
 * not tried again.
 */
#include "server/service/Mailer.h"

#include <sodium.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <utility>
#include <boost/asio.hpp>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "server/service/Crypto.h"

namespace server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// "Name <a@b>" has its brackets at 5 and 9, giving the 3 characters "a@b". Text without a proper
// pair is taken as a bare address.
std::string AddressPart(const std::string& from) {
    auto open = from.find('<');
    auto close = from.find('>');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        return from.substr(open + 1, close - open - 1);
    }
    return from;
}

std::string DateHeader() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return buffer;
}

std::string Base64(const std::string& data) {
    // The length macro counts a terminating zero: 3 bytes need 4 characters plus 1. The resize
    // below cuts it off again.
    std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()),
                      data.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

class SmtpConnection {
public:
    SmtpConnection(const std::string& host, int port) : socket_(ioc_) {
        tcp::resolver resolver(ioc_);
        net::connect(socket_, resolver.resolve(host, std::to_string(port)));
        timeval timeout{10, 0};
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    }

    // Reads one (possibly multi-line) reply and checks its code's first digit.
    void Expect(char firstDigit, const char* step) {
        for (;;) {
            std::size_t n = net::read_until(socket_, buffer_, "\r\n");
            std::string line(net::buffers_begin(buffer_.data()), net::buffers_begin(buffer_.data()) + n);
            buffer_.consume(n);
            if (line.size() < 4) throw std::runtime_error(std::string("bad SMTP reply to ") + step);
            // A dash after the code marks a line with more to follow, so "250-SIZE" is skipped and
            // "250 OK" decides.
            if (line[3] == '-') continue;
            if (line[0] != firstDigit) {
                throw std::runtime_error(std::string("SMTP refused ") + step + ": " + line.substr(0, 3));
            }
            return;
        }
    }

    void Line(const std::string& text) { net::write(socket_, net::buffer(text + "\r\n")); }

private:
    net::io_context ioc_;
    tcp::socket socket_;
    net::streambuf buffer_;
};

}  // namespace

// The thread may enter Run before this constructor returns, so the members Run uses must be
// declared ahead of worker_.
Mailer::Mailer(const ServiceConfig& config) : config_(config), worker_([this] { Run(); }) {}

Mailer::~Mailer() {
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Run leaves only with an empty queue, so this waits until the mail still queued has been
    // tried.
    worker_.join();
}

std::string Mailer::OutboxDir() const { return config_.dataDir + "/outbox"; }

void Mailer::Send(Mail mail) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(mail));
    }
    wake_.notify_one();
}

void Mailer::Flush() {
    std::unique_lock lock(mutex_);
    // busy_ covers the message already taken from the queue but still being delivered. Returning
    // means every message was tried, not that each arrived.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void Mailer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping with nothing left
        Mail mail = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Delivery can be slow; without the lock held, Send can go on queueing meanwhile.
        lock.unlock();
        Deliver(mail);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

void Mailer::Deliver(const Mail& mail) {
    try {
        if (config_.smtp.host.empty()) {
            WriteToOutbox(mail);
        } else {
            SendSmtp(mail);
        }
        spdlog::info("event=mail_sent transport={}", config_.smtp.host.empty() ? "outbox" : "smtp");
    } catch (const std::exception& e) {
        // An exception leaving the worker thread would end the process, so it stops here and the
        // next message gets its turn.
        spdlog::error("event=mail_failed error=\"{}\"", e.what());
    }
}

std::string Mailer::Compose(const Mail& mail) const {
    std::string body;
    // Dot-stuffing and CRLF line ends, as SMTP wants them; .eml files use the same form.
    std::size_t start = 0;
    // The test is <= so that empty text still yields one line. "a\n.b" becomes "a", CRLF, "..b",
    // CRLF; the receiver strips the added dot.
    while (start <= mail.textBody.size()) {
        std::size_t end = mail.textBody.find('\n', start);
        std::string line = mail.textBody.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '.') line.insert(line.begin(), '.');
        body += line + "\r\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string domain = AddressPart(config_.smtp.from);
    // Takes what follows the @ for the Message-ID, or the whole address if there is none.
    domain = domain.substr(domain.find('@') == std::string::npos ? 0 : domain.find('@') + 1);
    return "From: " + config_.smtp.from + "\r\n" + "To: <" + mail.to + ">\r\n" +
           "Subject: " + mail.subject + "\r\n" + "Date: " + DateHeader() + "\r\n" +
           "Message-ID: <" + Crypto::RandomHex(16) + "@" + domain + ">\r\n" +
           "MIME-Version: 1.0\r\n" + "Content-Type: text/plain; charset=utf-8\r\n" +
           "Content-Transfer-Encoding: 8bit\r\n\r\n" + body;
}

void Mailer::WriteToOutbox(const Mail& mail) {
    namespace fs = std::filesystem;
    fs::create_directories(OutboxDir());
    std::string name = std::to_string(config_.Now()) + "-" + Crypto::RandomHex(6) + ".eml";
    // Written under a hidden temporary name and renamed once closed, so a reader looking for .eml
    // files never meets a half-written one.
    fs::path temp = fs::path(OutboxDir()) / ("." + name + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary);
        out << Compose(mail);
        if (!out) throw std::runtime_error("cannot write to the outbox");
    }
    fs::rename(temp, fs::path(OutboxDir()) / name);
}

void Mailer::SendSmtp(const Mail& mail) {
    SmtpConnection smtp(config_.smtp.host, config_.smtp.port);
    // The server speaks first, and each command waits for its reply. An unexpected code throws,
    // which drops the connection and leaves the logging to Deliver.
    smtp.Expect('2', "greeting");
    smtp.Line("EHLO quibbix-server");
    smtp.Expect('2', "EHLO");
    if (!config_.smtp.user.empty()) {
        // PLAIN takes an empty identity, the user and the password, split by zero bytes. They are
        // built with std::string(1, '\0') because a "\0" literal would append nothing.
        smtp.Line("AUTH PLAIN " + Base64(std::string(1, '\0') + config_.smtp.user + std::string(1, '\0') +
                                         config_.smtp.password));
        smtp.Expect('2', "AUTH");
    }
    smtp.Line("MAIL FROM:<" + AddressPart(config_.smtp.from) + ">");
    smtp.Expect('2', "MAIL FROM");
    smtp.Line("RCPT TO:<" + mail.to + ">");
    smtp.Expect('2', "RCPT TO");
    smtp.Line("DATA");
    // The 3 means the server is ready for the text; the message is accepted only with the 2 that
    // follows it.
    smtp.Expect('3', "DATA");
    // Compose ends with CRLF and Line adds another, so the dot stands alone on its line and ends
    // the message.
    smtp.Line(Compose(mail) + ".");
    smtp.Expect('2', "message");
    smtp.Line("QUIT");
}

}  // namespace server
