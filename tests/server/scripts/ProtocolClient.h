#pragma once
// A small client of the service for the protocol tests: JSON calls over HTTP and the real-time
// WebSocket, both on 127.0.0.1.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace server::scripts::testing {

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0;
    Json body;
};

inline Reply PostJson(std::uint16_t port, const std::string& target, const Json& body, const std::string& session) {
    namespace http = boost::beast::http;
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::socket socket(ioc);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    http::request<http::string_body> request{http::verb::post, target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (!session.empty()) request.set(http::field::authorization, "Bearer " + session);
    request.body() = body.dump();
    request.prepare_payload();
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    boost::beast::error_code ec;
    socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    return {static_cast<int>(response.result_int()), Json::parse(response.body(), nullptr, false)};
}

// The real-time channel of one session; frames are collected on a thread of its own.
class RttSocket {
public:
    RttSocket(std::uint16_t port, const std::string& session) : ws_(ioc_) {
        namespace http = boost::beast::http;
        ws_.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), port});
        ws_.set_option(boost::beast::websocket::stream_base::decorator(
            [session](boost::beast::websocket::request_type& r) {
                r.set(http::field::authorization, "Bearer " + session);
            }));
        ws_.handshake("127.0.0.1", "/api/v1/rtt");
        Read();
        thread_ = std::thread([this] { ioc_.run(); });
    }

    ~RttSocket() {
        boost::asio::post(ioc_, [this] {
            boost::beast::error_code ec;
            ws_.next_layer().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
            ws_.next_layer().close(ec);
        });
        thread_.join();
    }

    // The first frame (in arrival order) that `match` accepts, removed from the queue; null when
    // none arrives within the time.
    Json Next(const std::function<bool(const Json&)>& match, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        Json found;
        cv_.wait_for(lock, wait, [&] {
            for (auto it = frames_.begin(); it != frames_.end(); ++it)
                if (match(*it)) {
                    found = *it;
                    frames_.erase(it);
                    return true;
                }
            return closed_;
        });
        return found;
    }

    Json NextMatchEvent(const std::string& operation) {
        return Next([&](const Json& f) { return f.value("service", "") == "asyncMatch" && f.value("operation", "") == operation; });
    }

private:
    void Read() {
        ws_.async_read(buffer_, [this](boost::beast::error_code ec, std::size_t) {
            std::lock_guard lock(mutex_);
            if (ec) {
                closed_ = true;
                cv_.notify_all();
                return;
            }
            frames_.push_back(Json::parse(boost::beast::buffers_to_string(buffer_.data()), nullptr, false));
            buffer_.consume(buffer_.size());
            cv_.notify_all();
            Read();
        });
    }

    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Json> frames_;
    bool closed_ = false;
};

}  // namespace server::scripts::testing
