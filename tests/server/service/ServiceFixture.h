#pragma once

// A real service on loopback and a real HTTP and WebSocket client for the integration tests.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <utility>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/service/Service.h"

namespace server::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0;
    std::string body;
    std::string contentType;
    Json json() const { return Json::parse(body, nullptr, false); }
};

// One request per connection, like a simple client; enough for the tests.
inline Reply Send(std::uint16_t port, http::verb method, const std::string& target, const std::string& body,
                  const std::map<std::string, std::string>& headers = {}) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, "127.0.0.1");
    for (const auto& [name, value] : headers) req.set(name, value);
    req.body() = body;
    req.prepare_payload();
    beast::error_code writeError;
    // The service may answer (413) and stop reading before a large body is sent; its answer
    // is still there to read.
    http::write(stream, req, writeError);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 << 20);
    http::read(stream, buffer, parser);
    auto res = parser.release();
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    return {static_cast<int>(res.result_int()), res.body(), std::string(res[http::field::content_type])};
}

// A WebSocket client with read time-outs.
class TestSocket {
public:
    // Throws std::runtime_error with the HTTP status when the upgrade is refused.
    TestSocket(std::uint16_t port, const std::string& target, const std::string& authorization)
        : ws_(ioc_) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        ws_.set_option(websocket::stream_base::decorator([authorization](websocket::request_type& req) {
            if (!authorization.empty()) req.set(http::field::authorization, authorization);
        }));
        websocket::response_type res;
        beast::error_code ec;
        ws_.handshake(res, "127.0.0.1", target, ec);
        if (ec) throw std::runtime_error("upgrade refused: " + std::to_string(res.result_int()));
    }

    // The next text frame, or nullopt after the time-out or when the socket closed.
    std::optional<Json> Read(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
        std::optional<Json> out;
        bool done = false;
        ws_.async_read(buffer_, [&](beast::error_code ec, std::size_t) {
            done = true;
            if (!ec) out = Json::parse(beast::buffers_to_string(buffer_.data()));
            buffer_.consume(buffer_.size());
            if (ec) closed_ = true;
        });
        ioc_.restart();
        ioc_.run_for(timeout);
        if (!done) {
            beast::get_lowest_layer(ws_).cancel();
            ioc_.restart();
            ioc_.run();
            closed_ = true;  // a cancelled read leaves the stream unusable
        }
        return out;
    }

    // Reads until a frame of this service and operation arrives.
    std::optional<Json> ReadUntil(const std::string& service, const std::string& operation,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!closed_) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            auto frame = Read(left);
            if (!frame) break;
            if ((*frame)["service"] == service && (*frame)["operation"] == operation) return frame;
        }
        return std::nullopt;
    }

    bool Closed() const { return closed_; }

private:
    net::io_context ioc_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    bool closed_ = false;
};

struct SignIn {
    std::string profileId;
    std::string session;
    bool created = false;
};

// A fresh service on SQLite in a temporary folder for each test.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quibbix-service-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        config_.listen = "127.0.0.1:0";
        config_.databaseUrl = "sqlite:" + (folder_ / "service.db").string();
        config_.dataDir = folder_.string();
        config_.threads = 4;
        config_.pushAppId = "test-push-app";
        config_.logLevel = "warn";
        config_.passwordHash.opsLimit = 1;
        config_.passwordHash.memLimitBytes = 8192;
        config_.clock = [this] { return nowMs_.load(); };
        Configure(config_);
        service_ = std::make_unique<Service>(config_);
        BeforeStart(*service_);
        port_ = service_->Start();
    }

    void TearDown() override {
        service_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Tests change settings here before the service starts.
    virtual void Configure(ServiceConfig&) {}
    // Tests register their own scripts here.
    virtual void BeforeStart(Service&) {}

    Reply Call(const std::string& service, const std::string& operation, const Json& data,
               const std::string& session = "") {
        Json body;
        body["service"] = service;
        body["operation"] = operation;
        body["data"] = data;
        return Raw(body.dump(), session);
    }

    Reply Raw(const std::string& body, const std::string& session = "") {
        std::map<std::string, std::string> headers{{"Content-Type", "application/json"}};
        if (!session.empty()) headers["Authorization"] = "Bearer " + session;
        return Send(port_, http::verb::post, "/api/v1/call", body, headers);
    }

    Reply Authenticate(const Json& data) { return Call("authentication", "AUTHENTICATE", data); }

    SignIn Anonymous(const std::string& installationId, bool forceCreate = true, const std::string& profileId = "") {
        auto reply = Authenticate({{"authenticationType", "Anonymous"},
                                   {"externalId", installationId},
                                   {"authenticationToken", ""},
                                   {"profileId", profileId},
                                   {"forceCreate", forceCreate}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        auto json = reply.json();
        if (reply.status != 200) return {};
        return {json["data"]["profileId"], json["data"]["sessionId"], json["data"]["newUser"]};
    }

    SignIn NewPlayer() { return Anonymous("install-" + std::to_string(players_++) + "-abcdefgh"); }

    Reply Attach(const SignIn& who, const std::string& type, const std::string& id, const std::string& password) {
        return Call("identity", "ATTACH",
                    {{"authenticationType", type}, {"externalId", id}, {"authenticationToken", password}},
                    who.session);
    }

    std::unique_ptr<TestSocket> Socket(const std::string& target, const std::string& authorization) {
        return std::make_unique<TestSocket>(port_, target, authorization);
    }

    std::unique_ptr<TestSocket> RealTimeSocket(const SignIn& who) {
        auto socket = Socket("/api/v1/rtt", "Bearer " + who.session);
        EXPECT_TRUE(socket->ReadUntil("rtt", "CONNECTED"));
        return socket;
    }

    std::vector<std::string> OutboxMails() {
        service_->Db();  // the service runs
        std::vector<std::string> mails;
        auto dir = folder_ / "outbox";
        if (!std::filesystem::exists(dir)) return mails;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".eml") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            mails.push_back(text.str());
        }
        return mails;
    }

    // Waits for the mailer's thread to write the outbox.
    std::vector<std::string> WaitForMails(std::size_t count) {
        for (int i = 0; i < 300; ++i) {
            auto mails = OutboxMails();
            if (mails.size() >= count) return mails;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return OutboxMails();
    }

    static inline int counter_ = 0;
    int players_ = 0;
    std::atomic<std::int64_t> nowMs_{1'764'633'600'000};
    std::filesystem::path folder_;
    ServiceConfig config_;
    std::unique_ptr<Service> service_;
    std::uint16_t port_ = 0;
};

}  // namespace server::testing
