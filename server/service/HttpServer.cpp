#include "server/service/HttpServer.h"

#include <utility>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/service/ReasonCodes.h"
#include "server/service/UrlCodec.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct HttpServer::Impl {
    Impl(Handlers h, Metrics& m, const LimitsConfig& l)
        : handlers(std::move(h)), metrics(m), limits(l) {}

    Handlers handlers;
    Metrics& metrics;
    const LimitsConfig& limits;
    std::atomic<int> connections{0};
    std::atomic<bool> accepting{false};
    std::mutex timersMutex;
    net::io_context ioc;
    // After ioc: I/O objects must go before the context they belong to.
    std::vector<std::shared_ptr<net::steady_timer>> timers;
    std::vector<std::shared_ptr<std::function<void()>>> ticks;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptRetry;
    std::vector<std::thread> threads;

    void DoAccept();
    void OnAccepted(tcp::socket socket);
};

namespace {

// Counts one open TCP connection for as long as some session holds it.
class ConnectionSlot {
public:
    explicit ConnectionSlot(HttpServer::Impl& server) : server_(server) {
        ++server_.connections;
        server_.metrics.ConnectionOpened();
    }
    ~ConnectionSlot() {
        --server_.connections;
        server_.metrics.ConnectionClosed();
    }

private:
    HttpServer::Impl& server_;
};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

HttpRequest ToRequest(const http::request<http::string_body>& req, const std::string& client) {
    HttpRequest out;
    out.method = std::string(req.method_string());
    out.target = std::string(req.target());
    std::size_t question = out.target.find('?');
    out.path = out.target.substr(0, question);
    if (question != std::string::npos) {
        if (auto query = UrlCodec::ParseForm(std::string_view(out.target).substr(question + 1))) {
            out.query = std::move(*query);
        }
    }
    for (const auto& field : req) {
        out.headers.emplace(Lower(field.name_string()), std::string(field.value()));
    }
    out.clientAddress = client;
    return out;
}

http::response<http::string_body> ToBeast(const HttpResponse& response, unsigned version,
                                          bool keepAlive) {
    http::response<http::string_body> res{static_cast<http::status>(response.status), version};
    res.set(http::field::server, "quibbix-server");
    res.set(http::field::content_type, response.contentType);
    res.set(http::field::cache_control, "no-store");
    res.set("X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : response.headers) res.set(name, value);
    res.body() = response.body;
    res.keep_alive(keepAlive && !response.closeConnection);
    res.prepare_payload();
    return res;
}

class WsSession : public Socket, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket&& socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot,
              HttpServer::Upgrade upgrade)
        : ws_(std::move(socket)), server_(server), slot_(std::move(slot)), up_(std::move(upgrade)) {}

    void Accept(http::request<http::string_body> req) {
        req_ = std::move(req);
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
            res.set(http::field::server, "quibbix-server");
        }));
        ws_.read_message_max(server_.limits.maxFrameBytes);
        ws_.async_accept(req_, beast::bind_front_handler(&WsSession::OnAccept, shared_from_this()));
    }

    void SendText(std::string text) override {
        auto message = std::make_shared<const std::string>(std::move(text));
        net::post(ws_.get_executor(),
                  [self = shared_from_this(), message] { self->Queue(message); });
    }

    void Close() override {
        net::post(ws_.get_executor(), [self = shared_from_this()] {
            if (self->closing_ || self->finished_) return;
            self->closing_ = true;
            if (self->queue_.empty()) self->DoClose();
        });
    }

private:
    static constexpr std::size_t kMaxQueued = 4096;

    void OnAccept(beast::error_code ec) {
        if (ec) return;
        open_ = true;
        server_.metrics.SocketOpened(up_.kind);
        if (up_.onOpen) up_.onOpen(shared_from_this());
        DoRead();
    }

    void DoRead() {
        ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec) return Finish();
        if (up_.onText && ws_.got_text()) {
            up_.onText(shared_from_this(), beast::buffers_to_string(buffer_.data()));
        }
        buffer_.consume(buffer_.size());
        DoRead();
    }

    void Queue(const std::shared_ptr<const std::string>& message) {
        if (closing_ || finished_) return;
        if (queue_.size() >= kMaxQueued) {
            // A reader this far behind is gone or hostile; dropping it keeps memory bounded.
            spdlog::warn("event=socket_dropped kind={} reason=slow_reader", up_.kind);
            closing_ = true;
            beast::error_code ec;
            beast::get_lowest_layer(ws_).socket().close(ec);  // ends the pending read and write
            return;
        }
        queue_.push_back(message);
        if (queue_.size() == 1) DoWrite();
    }

    void DoWrite() {
        ws_.text(true);
        ws_.async_write(net::buffer(*queue_.front()),
                        beast::bind_front_handler(&WsSession::OnWrite, shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t) {
        if (ec) {
            queue_.clear();
            return Finish();
        }
        server_.metrics.CountDelivered(up_.kind);
        queue_.pop_front();
        if (!queue_.empty()) return DoWrite();
        if (closing_) DoClose();
    }

    void DoClose() {
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) {});
    }

    void Finish() {
        if (finished_) return;
        finished_ = true;
        if (open_) {
            server_.metrics.SocketClosed(up_.kind);
            if (up_.onClose) up_.onClose(this);
        }
    }

    websocket::stream<beast::tcp_stream> ws_;
    HttpServer::Impl& server_;
    std::shared_ptr<ConnectionSlot> slot_;
    HttpServer::Upgrade up_;
    http::request<http::string_body> req_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    bool open_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket&& socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot)
        : stream_(std::move(socket)), server_(server), slot_(std::move(slot)) {
        beast::error_code ec;
        auto endpoint = stream_.socket().remote_endpoint(ec);
        if (!ec) client_ = endpoint.address().to_string();
    }

    void Run() {
        net::dispatch(stream_.get_executor(),
                      beast::bind_front_handler(&HttpSession::DoRead, shared_from_this()));
    }

private:
    std::size_t MostAnyRouteTakes() const {
        return std::max(server_.limits.maxBodyBytes, server_.limits.maxUploadBytes);
    }

    void DoRead() {
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        parser_->body_limit(MostAnyRouteTakes());
        stream_.expires_after(std::chrono::seconds(30));
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&HttpSession::OnHeader, shared_from_this()));
    }

    void OnHeader(beast::error_code ec, std::size_t) {
        if (ec == http::error::end_of_stream || ec == net::error::operation_aborted ||
            ec == beast::error::timeout || ec == net::error::connection_reset || ec == net::error::eof) {
            return Shutdown();
        }
        if (ec == http::error::body_limit) {
            return SendAndClose(HttpResponse::Error(413, reason::kTooLarge, "request body too large"));
        }
        if (ec) {
            return SendAndClose(HttpResponse::Error(400, reason::kMalformed, "malformed HTTP request"));
        }
        auto& req = parser_->get();
        if (websocket::is_upgrade(req)) return HandleUpgrade();
        HttpRequest head = ToRequest(req, client_);
        std::size_t limit =
            server_.handlers.bodyLimit ? server_.handlers.bodyLimit(head) : server_.limits.maxBodyBytes;
        if (auto length = parser_->content_length(); length && *length > limit) {
            return SendAndClose(HttpResponse::Error(413, reason::kTooLarge, "request body too large"));
        }
        parser_->body_limit(limit);
        if (parser_->is_done()) return OnBody({}, 0);
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            // Clients such as curl wait for this before sending a large body.
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
            return http::async_write(stream_, *interim,
                                     [self = shared_from_this(), interim](beast::error_code ec, std::size_t) {
                                         if (ec) return self->Shutdown();
                                         self->ReadBody();
                                     });
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpSession::OnBody, shared_from_this()));
    }

    void OnBody(beast::error_code ec, std::size_t) {
        if (ec == http::error::body_limit) {
            return SendAndClose(HttpResponse::Error(413, reason::kTooLarge, "request body too large"));
        }
        if (ec == beast::error::timeout || ec == net::error::operation_aborted ||
            ec == http::error::end_of_stream || ec == net::error::eof) {
            return Shutdown();
        }
        if (ec) {
            return SendAndClose(HttpResponse::Error(400, reason::kMalformed, "malformed HTTP request"));
        }
        auto req = parser_->release();
        HttpRequest request = ToRequest(req, client_);
        request.body = std::move(req.body());
        unsigned version = req.version();
        bool keepAlive = req.keep_alive();
        // Nothing is read from this connection until the answer is written, so answers keep
        // the order of their requests.
        server_.handlers.onRequest(std::move(request), [self = shared_from_this(), version, keepAlive](HttpResponse response) {
            net::post(self->stream_.get_executor(), [self, response = std::move(response), version, keepAlive] {
                self->Send(response, version, keepAlive);
            });
        });
    }

    void HandleUpgrade() {
        HttpRequest head = ToRequest(parser_->get(), client_);
        if (!server_.handlers.onUpgrade) return FinishUpgrade({});
        server_.handlers.onUpgrade(std::move(head), [self = shared_from_this()](HttpServer::Upgrade upgrade) {
            net::post(self->stream_.get_executor(), [self, upgrade = std::move(upgrade)]() mutable {
                self->FinishUpgrade(std::move(upgrade));
            });
        });
    }

    void FinishUpgrade(HttpServer::Upgrade upgrade) {
        if (!upgrade.accept) {
            if (upgrade.refusal.body.empty()) {
                upgrade.refusal = HttpResponse::Error(404, reason::kUnknownPath, "no WebSocket here");
            }
            return SendAndClose(upgrade.refusal);
        }
        stream_.expires_never();
        auto ws = std::make_shared<WsSession>(stream_.release_socket(), server_, slot_, std::move(upgrade));
        ws->Accept(parser_->release());
    }

    void SendAndClose(HttpResponse response) {
        response.closeConnection = true;
        Send(response, 11, false);
    }

    void Send(const HttpResponse& response, unsigned version, bool keepAlive) {
        auto res = std::make_shared<http::response<http::string_body>>(
            ToBeast(response, version, keepAlive));
        bool close = !res->keep_alive();
        stream_.expires_after(std::chrono::seconds(30));
        http::async_write(stream_, *res,
                          [self = shared_from_this(), res, close](beast::error_code ec, std::size_t) {
                              if (ec) return self->Shutdown();
                              if (close) return self->DrainThenClose();
                              self->DoRead();
                          });
    }

    void Shutdown() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    // After refusing a request whose body is still arriving, read and drop the rest for a
    // moment: closing with unread data would reset the connection and lose the answer.
    void DrainThenClose() {
        Shutdown();
        drained_ = 0;
        DrainSome();
    }

    void DrainSome() {
        if (drained_ > 16u << 20) return;
        stream_.expires_after(std::chrono::seconds(2));
        stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return;
            self->drained_ += n;
            self->DrainSome();
        });
    }

    beast::tcp_stream stream_;
    HttpServer::Impl& server_;
    std::shared_ptr<ConnectionSlot> slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string client_;
    std::array<char, 16384> scratch_{};
    std::size_t drained_ = 0;
};

}  // namespace

void HttpServer::Impl::DoAccept() {
    acceptor->async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (!accepting || ec == net::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors and the like: wait a moment instead of spinning.
            spdlog::warn("event=accept_failed error=\"{}\"", ec.message());
            acceptRetry.emplace(ioc, std::chrono::milliseconds(50));
            acceptRetry->async_wait([this](beast::error_code waitError) {
                if (!waitError && accepting) DoAccept();
            });
            return;
        }
        OnAccepted(std::move(socket));
        DoAccept();
    });
}

void HttpServer::Impl::OnAccepted(tcp::socket socket) {
    if (connections.load() >= limits.maxConnections) {
        auto res = ToBeast(HttpResponse::Error(503, reason::kUnavailable, "too many connections"), 11, false);
        beast::error_code ec;
        http::write(socket, res, ec);
        socket.shutdown(tcp::socket::shutdown_both, ec);
        return;
    }
    auto slot = std::make_shared<ConnectionSlot>(*this);
    std::make_shared<HttpSession>(std::move(socket), *this, std::move(slot))->Run();
}

HttpServer::HttpServer(Handlers handlers, Metrics& metrics, const LimitsConfig& limits)
    : impl_(std::make_unique<Impl>(std::move(handlers), metrics, limits)) {}

HttpServer::~HttpServer() { Shutdown(); }

std::uint16_t HttpServer::Start(const std::string& host, std::uint16_t port, int threads) {
    tcp::resolver resolver(impl_->ioc);
    beast::error_code ec;
    auto results = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service, ec);
    if (ec || results.empty()) throw std::runtime_error("cannot resolve listen address " + host);
    tcp::endpoint endpoint = results.begin()->endpoint();

    impl_->acceptor.emplace(impl_->ioc);
    impl_->acceptor->open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor->bind(endpoint, ec);
    if (!ec) impl_->acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 ec.message());
    }
    std::uint16_t bound = impl_->acceptor->local_endpoint().port();

    impl_->accepting = true;
    impl_->work.emplace(impl_->ioc.get_executor());
    impl_->DoAccept();
    for (int i = 0; i < std::max(1, threads); ++i) {
        impl_->threads.emplace_back([this] {
            for (;;) {
                try {
                    impl_->ioc.run();
                    return;
                } catch (const std::exception& e) {
                    spdlog::error("event=handler_exception error=\"{}\"", e.what());
                }
            }
        });
    }
    return bound;
}

void HttpServer::RunEvery(std::chrono::milliseconds interval, std::function<void()> fn) {
    auto timer = std::make_shared<net::steady_timer>(impl_->ioc);
    {
        std::lock_guard lock(impl_->timersMutex);
        impl_->timers.push_back(timer);
    }
    auto tick = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakTick = tick;
    *tick = [timer, interval, fn = std::move(fn), weakTick]() {
        timer->expires_after(interval);
        timer->async_wait([timer, fn, weakTick](beast::error_code ec) {
            if (ec) return;
            try {
                fn();
            } catch (const std::exception& e) {
                spdlog::error("event=periodic_failed error=\"{}\"", e.what());
            }
            if (auto next = weakTick.lock()) (*next)();
        });
    };
    // The timer's list keeps the loop alive; the loop holds only a weak reference to itself.
    {
        std::lock_guard lock(impl_->timersMutex);
        impl_->ticks.push_back(tick);
    }
    net::post(impl_->ioc, [tick] { (*tick)(); });
}

void HttpServer::StopAccepting() {
    if (!impl_->accepting.exchange(false)) return;
    net::post(impl_->ioc, [this] {
        beast::error_code ec;
        if (impl_->acceptor) impl_->acceptor->close(ec);
        if (impl_->acceptRetry) impl_->acceptRetry->cancel();
    });
}

void HttpServer::Shutdown() {
    StopAccepting();
    {
        std::lock_guard lock(impl_->timersMutex);
        for (auto& timer : impl_->timers) {
            net::post(impl_->ioc, [timer] { timer->cancel(); });
        }
    }
    impl_->work.reset();
    impl_->ioc.stop();
    for (auto& thread : impl_->threads) {
        if (thread.joinable()) thread.join();
    }
    impl_->threads.clear();
    std::lock_guard lock(impl_->timersMutex);
    impl_->ticks.clear();
    impl_->timers.clear();
}

}  // namespace server
