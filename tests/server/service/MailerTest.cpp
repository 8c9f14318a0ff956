/*
 * Checks both ways a mail can leave the Mailer: over SMTP when a host is configured, and as a file
 * in the outbox folder when none is. For SMTP, a small server on a thread of its own plays the
 * other end, records each command line and keeps the message as it was sent. The test reads those
 * records only after joining that thread. The outbox test relies on the Mailer's destructor to
 * finish the work before it looks at the folder.
 */
#include "server/service/Mailer.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <utility>
#include <boost/asio.hpp>

#include <filesystem>
#include <thread>

namespace server {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// The other end of an SMTP conversation on loopback: answers every step and records it.
class SmtpPeer {
public:
    // Port 0 lets the system pick a free one, which Port() then reports. The acceptor is already
    // listening before the thread starts, so a client may connect before Serve reaches accept.
    SmtpPeer() : acceptor_(ioc_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~SmtpPeer() { Finish(); }
    int Port() const { return acceptor_.local_endpoint().port(); }

    // Waits until the conversation is over, so what it recorded can be read without a race.
    void Finish() {
        // Runs twice when a test calls Finish itself, as the destructor calls it again; joinable()
        // makes the second call do nothing.
        if (thread_.joinable()) thread_.join();
    }

    // Command lines are kept without their line ends. The message keeps its own, along with the
    // closing dot line.
    std::vector<std::string> commands;
    std::string message;

private:
    void Serve() {
        try {
            Converse();
        } catch (const std::exception&) {
            // The client hung up early; what was recorded so far shows it.
        }
    }

    // Serves a single connection and returns on QUIT; a read that fails because the client left
    // throws out to Serve.
    void Converse() {
        tcp::socket socket(ioc_);
        acceptor_.accept(socket);
        net::streambuf buffer;
        auto say = [&](const std::string& line) { net::write(socket, net::buffer(line + "\r\n")); };
        auto readLine = [&] {
            // read_until may fetch more than one line, but n counts only up to and including the
            // line end. The rest stays in the buffer for the next read, which is why the buffer
            // outlives each call. For "DATA\r\n" n is 6 and the line gets 4 characters.
            std::size_t n = net::read_until(socket, buffer, "\r\n");
            std::string line(net::buffers_begin(buffer.data()), net::buffers_begin(buffer.data()) + n - 2);
            buffer.consume(n);
            return line;
        };
        say("220 test ready");
        for (;;) {
            std::string line = readLine();
            commands.push_back(line);
            if (line.rfind("EHLO", 0) == 0) {
                // The hyphen after the code says that another line of the same answer follows.
                say("250-test");
                say("250 AUTH PLAIN");
            } else if (line.rfind("AUTH", 0) == 0) {
                say("235 ok");
            } else if (line == "DATA") {
                say("354 go on");
                // Stops at the first line holding just a dot. A body line that starts with a dot
                // arrives with a second one, so it cannot be taken for the end; the doubled dot is
                // kept for the test to see.
                std::size_t n = net::read_until(socket, buffer, "\r\n.\r\n");
                message.assign(net::buffers_begin(buffer.data()), net::buffers_begin(buffer.data()) + n);
                buffer.consume(n);
                say("250 queued");
            } else if (line == "QUIT") {
                say("221 bye");
                return;
            } else {
                // MAIL FROM and RCPT TO end up here.
                say("250 ok");
            }
        }
    }

    net::io_context ioc_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

TEST(MailerTest, SpeaksSmtpWithAuthAndDotStuffing) {
    ASSERT_GE(sodium_init(), 0);
    SmtpPeer peer;
    ServiceConfig config;
    config.smtp.host = "127.0.0.1";
    config.smtp.port = peer.Port();
    config.smtp.user = "quibbix";
    config.smtp.password = "smtp-secret";
    config.smtp.from = "Quibbix <no-reply@example.org>";
    {
        Mailer mailer(config);
        mailer.Send({"ann@example.org", "Reset", "first line\n.starts with a dot\nlast"});
        mailer.Flush();
    }
    // Called after the Mailer is gone, since the peer's thread ends only with QUIT or a closed
    // connection.
    peer.Finish();
    // EHLO, AUTH, MAIL FROM, RCPT TO, DATA and QUIT make six. Stopping here on fewer keeps the
    // indexes below in range.
    ASSERT_GE(peer.commands.size(), 6u);
    EXPECT_EQ(peer.commands[0], "EHLO quibbix-server");
    // AUTH PLAIN carries "\0user\0password" in base64.
    std::string expected(std::string(1, '\0') + "quibbix" + std::string(1, '\0') + "smtp-secret");
    // The 20 bytes, 1 + 7 + 1 + 11, become 28 characters and a closing zero, well within the
    // buffer.
    char encoded[128];
    sodium_bin2base64(encoded, sizeof encoded, reinterpret_cast<const unsigned char*>(expected.data()), expected.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    EXPECT_EQ(peer.commands[1], std::string("AUTH PLAIN ") + encoded);
    // Only the address between the angle brackets of the configured sender belongs in this
    // command.
    EXPECT_EQ(peer.commands[2], "MAIL FROM:<no-reply@example.org>");
    EXPECT_EQ(peer.commands[3], "RCPT TO:<ann@example.org>");
    EXPECT_NE(peer.message.find("To: <ann@example.org>\r\n"), std::string::npos);
    EXPECT_NE(peer.message.find("\r\n..starts with a dot\r\n"), std::string::npos);
    // The body has no newline at its end, yet its last line must be ended before the closing dot.
    EXPECT_NE(peer.message.find("\r\nlast\r\n.\r\n"), std::string::npos);
}

TEST(MailerTest, WithoutSmtpMailGoesToTheOutbox) {
    ASSERT_GE(sodium_init(), 0);
    ServiceConfig config;
    // The process id keeps test runs at the same time out of each other's folder. No SMTP host is
    // set, which selects the outbox.
    config.dataDir = (std::filesystem::temp_directory_path() / ("quibbix-mailer-" + std::to_string(::getpid()))).string();
    {
        Mailer mailer(config);
        mailer.Send({"bob@example.org", "Hello", "body"});
    }  // the destructor sends what is queued
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(config.dataDir + "/outbox")) {
        EXPECT_EQ(entry.path().extension(), ".eml");
        ++files;
    }
    EXPECT_EQ(files, 1u);
    std::filesystem::remove_all(config.dataDir);
}

}  // namespace
}  // namespace server
