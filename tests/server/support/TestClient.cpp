/*
 * Blocking HTTP exchanges, raw TCP exchanges and two styles of WebSocket client, all built on
 * Boost and connected to 127.0.0.1. The HTTP and raw functions open a fresh connection per call
 * and keep nothing afterwards. TestSocket runs its event loop only inside Read, so frames are
 * taken in while a caller waits, and a time-out ends its use. RttSocket runs the loop on its own
 * thread, which queues frames under a mutex until Next picks one out. Both keep their Boost state
 * in a heap-held Impl, which hides Boost from the header.
 */
#include "tests/server/support/TestClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace server::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

tcp::endpoint Loopback(std::uint16_t port) { return {net::ip::make_address("127.0.0.1"), port}; }

http::verb VerbOf(Method method) {
    switch (method) {
        case Method::Get: return http::verb::get;
        case Method::Post: return http::verb::post;
        case Method::Put: return http::verb::put;
        case Method::Delete: return http::verb::delete_;
    }
    // Reached only by a value outside the four enumerators.
    return http::verb::get;
}

}  // namespace

Reply Send(std::uint16_t port, Method method, const std::string& target, const std::string& body,
           const std::map<std::string, std::string>& headers) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(Loopback(port));
    http::request<http::string_body> req{VerbOf(method), target, 11};
    req.set(http::field::host, "127.0.0.1");
    for (const auto& [name, value] : headers) req.set(name, value);
    req.body() = body;
    // Derives Content-Length from the body, so it has to follow the body's assignment.
    req.prepare_payload();
    beast::error_code writeError;
    // A write error is dropped on purpose: the service may answer and close before taking the
    // whole body, and that answer is still to be read. A failed read, by contrast, throws.
    http::write(stream, req, writeError);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // 16 << 20 is 16,777,216 bytes; a longer answer makes the read throw.
    parser.body_limit(16 << 20);
    http::read(stream, buffer, parser);
    auto res = parser.release();
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    Reply reply{static_cast<int>(res.result_int()), res.body(), std::string(res[http::field::content_type]), {}};
    for (const auto& field : res) {
        std::string name(field.name_string());
        // The detour through unsigned char matters because tolower is undefined for negative
        // values other than EOF.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // When a header name repeats, the last value wins.
        reply.headers[name] = std::string(field.value());
    }
    return reply;
}

Reply PostJson(std::uint16_t port, const std::string& target, const Json& body, const std::string& session) {
    std::map<std::string, std::string> headers{{"Content-Type", "application/json"}};
    if (!session.empty()) headers["Authorization"] = "Bearer " + session;
    return Send(port, Method::Post, target, body.dump(), headers);
}

std::string RawExchange(std::uint16_t port, const std::string& bytes) {
    net::io_context ioc;
    tcp::socket socket(ioc);
    socket.connect(Loopback(port));
    net::write(socket, net::buffer(bytes));
    std::string answer;
    char buffer[4096];
    beast::error_code ec;
    struct timeval timeout{1, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    for (;;) {
        std::size_t n = socket.read_some(net::buffer(buffer), ec);
        // An orderly close shows up as an end-of-file error, so it leaves the loop like other
        // errors do, and the bytes gathered so far are returned.
        if (ec) break;
        answer.append(buffer, n);
    }
    return answer;
}

// The context is declared before the stream that uses it, so it is destroyed after it.
struct TestSocket::Impl {
    net::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    beast::flat_buffer buffer;
    bool closed = false;
};

TestSocket::TestSocket(std::uint16_t port, const std::string& target, const std::string& authorization)
    : impl_(std::make_unique<Impl>()) {
    auto& ws = impl_->ws;
    beast::get_lowest_layer(ws).connect(Loopback(port));
    // The decorator edits the upgrade request, so it must be in place before the handshake.
    ws.set_option(websocket::stream_base::decorator([authorization](websocket::request_type& req) {
        if (!authorization.empty()) req.set(http::field::authorization, authorization);
    }));
    websocket::response_type res;
    beast::error_code ec;
    ws.handshake(res, "127.0.0.1", target, ec);
    if (ec) throw std::runtime_error("upgrade refused: " + std::to_string(res.result_int()));
}

TestSocket::~TestSocket() = default;

std::optional<Json> TestSocket::Read(std::chrono::milliseconds timeout) {
    auto& s = *impl_;
    std::optional<Json> out;
    bool done = false;
    // The handler writes to this call's locals, so it must have run before the function returns.
    s.ws.async_read(s.buffer, [&](beast::error_code ec, std::size_t) {
        done = true;
        // Malformed text gives a discarded Json value instead of an exception.
        if (!ec) out = Json::parse(beast::buffers_to_string(s.buffer.data()), nullptr, false);
        s.buffer.consume(s.buffer.size());
        if (ec) s.closed = true;
    });
    // A context that ran out of work in an earlier call stays stopped until restarted.
    s.ioc.restart();
    s.ioc.run_for(timeout);
    if (!done) {
        beast::get_lowest_layer(s.ws).cancel();
        s.ioc.restart();
        // Runs the cancelled read's handler now, while the locals it refers to still exist.
        s.ioc.run();
        s.closed = true;  // a cancelled read leaves the stream unusable
    }
    return out;
}

// One deadline covers the whole search, and frames that don't match are lost. With 3000 ms, a
// wrong frame arriving after 1200 ms leaves about 1800 ms for the next Read.
std::optional<Json> TestSocket::ReadUntil(const std::string& service, const std::string& operation,
                                          std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!impl_->closed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        auto frame = Read(left);
        if (!frame) break;
        if ((*frame)["service"] == service && (*frame)["operation"] == operation) return frame;
    }
    return std::nullopt;
}

bool TestSocket::Write(const std::string& text) {
    beast::error_code ec;
    impl_->ws.text(true);
    impl_->ws.write(net::buffer(text), ec);
    return !ec;
}

bool TestSocket::Closed() const { return impl_->closed; }

int TestSocket::CloseCode() const { return impl_->ws.reason().code; }
std::string TestSocket::CloseReason() const { return std::string(impl_->ws.reason().reason); }

// The mutex guards frames and closed, which both threads use. Once the thread runs, the stream and
// buffer belong to it alone.
struct RttSocket::Impl {
    net::io_context ioc;
    websocket::stream<tcp::socket> ws{ioc};
    beast::flat_buffer buffer;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::deque<Json> frames;
    bool closed = false;

    // Each completed read starts the next, so one read is pending at a time. After an error none
    // is started, the context runs out of work and the thread ends.
    void Read() {
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            std::lock_guard lock(mutex);
            if (ec) {
                closed = true;
                cv.notify_all();
                return;
            }
            frames.push_back(Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false));
            buffer.consume(buffer.size());
            cv.notify_all();
            // Starting a read never calls its handler inline, so holding the mutex here cannot
            // deadlock.
            Read();
        });
    }
};

RttSocket::RttSocket(std::uint16_t port, const std::string& session) : impl_(std::make_unique<Impl>()) {
    auto& s = *impl_;
    s.ws.next_layer().connect(Loopback(port));
    s.ws.set_option(websocket::stream_base::decorator(
        [session](websocket::request_type& r) { r.set(http::field::authorization, "Bearer " + session); }));
    s.ws.handshake("127.0.0.1", "/api/v1/rtt");
    // Must come before the thread starts: run() returns at once when nothing is pending.
    s.Read();
    s.thread = std::thread([&s] { s.ioc.run(); });
}

RttSocket::~RttSocket() {
    auto& s = *impl_;
    // Closing is posted so that the socket is touched only on its own thread. The pending read
    // then fails, which lets run() return and the join finish.
    net::post(s.ioc, [&s] {
        beast::error_code ec;
        s.ws.next_layer().shutdown(tcp::socket::shutdown_both, ec);
        s.ws.next_layer().close(ec);
    });
    s.thread.join();
}

// Searches the queue on entry and again at each wake-up, leaving frames that don't match for later
// calls. The predicate runs with the mutex held, so it must not call back into this socket.
Json RttSocket::Next(const std::function<bool(const Json&)>& match, std::chrono::milliseconds wait) {
    auto& s = *impl_;
    std::unique_lock lock(s.mutex);
    Json found;
    s.cv.wait_for(lock, wait, [&] {
        for (auto it = s.frames.begin(); it != s.frames.end(); ++it)
            if (match(*it)) {
                found = *it;
                s.frames.erase(it);
                return true;
            }
        // Checked after the search, so frames queued before the close can still be fetched;
        // afterwards the wait ends early with null.
        return s.closed;
    });
    return found;
}

Json RttSocket::NextMatchEvent(const std::string& operation) {
    return Next([&](const Json& f) {
        // A missing field reads as an empty string and so doesn't match.
        return f.value("service", "") == "asyncMatch" && f.value("operation", "") == operation;
    });
}

bool RttSocket::Closed() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->closed;
}

}  // namespace server::testing
