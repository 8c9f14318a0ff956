// The sessions of the HTTP server: one per connection, then a WebSocket session after an
// upgrade. Each connection belongs to one network thread's context, and all its work runs there.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <deque>
#include <utility>

#include "server/service/HttpServerImpl.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ResponseHead.h"
#include "server/service/UrlCodec.h"

namespace server {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string_view text) {
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Leaves the body empty: this runs as soon as the headers are in, and OnBody adds the body later.
HttpRequest ToRequest(const http::request<http::string_body>& req, const std::string& client,
                      std::uint64_t connection) {
    HttpRequest out;
    out.method = std::string(req.method_string());
    out.target = std::string(req.target());
    std::size_t question = out.target.find('?');
    // "/a?b=1" gives the path "/a"; without a question mark, npos makes substr take the whole
    // target.
    out.path = out.target.substr(0, question);
    if (question != std::string::npos) {
        // A query that does not parse leaves the map empty, and the request still goes on to its
        // handler.
        if (auto query = UrlCodec::ParseForm(std::string_view(out.target).substr(question + 1))) {
            out.query = std::move(*query);
        }
    }
    for (const auto& field : req) {
        // emplace keeps the first of several headers with the same name and drops later ones.
        out.headers.emplace(Lower(field.name_string()), std::string(field.value()));
    }
    out.clientAddress = client;
    out.connection = connection;
    return out;
}

}  // namespace

http::response<http::string_body> ToBeast(const HttpResponse& response, unsigned version,
                                          bool keepAlive) {
    http::response<http::string_body> res{static_cast<http::status>(response.status), version};
    res.set(http::field::server, "quibbix-server");
    res.set(http::field::content_type, response.contentType);
    res.set(http::field::cache_control, "no-store");
    res.set("X-Content-Type-Options", "nosniff");
    // Set after the defaults, so a handler's own header replaces one of the same name, such as
    // Cache-Control.
    for (const auto& [name, value] : response.headers) res.set(name, value);
    res.body() = response.body;
    res.keep_alive(keepAlive && !response.closeConnection);
    // Comes last because it derives Content-Length from the finished body.
    res.prepare_payload();
    return res;
}

namespace {

// One WebSocket after its upgrade. SendText and Close may come from any thread: they post to the
// stream's executor, so the queue and the plain flags are touched by one thread alone. Pending
// operations hold a shared pointer, which keeps the session alive without an owner elsewhere.
class WsSession : public Socket, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket&& socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot,
              HttpServer::Upgrade upgrade)
        : ws_(std::move(socket)), server_(server), slot_(std::move(slot)), up_(std::move(upgrade)) {}

    void Accept(http::request<http::string_body> req) {
        req_ = std::move(req);
        // The WebSocket layer brings its own timeouts, set on the next line; a deadline on the TCP
        // stream below would interfere with them.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
            res.set(http::field::server, "quibbix-server");
        }));
        // A longer message fails the read, and OnRead then finishes the session.
        ws_.read_message_max(server_.limits.maxFrameBytes);
        ws_.async_accept(req_, beast::bind_front_handler(&WsSession::OnAccept, shared_from_this()));
    }

    void SendText(std::string text) override {
        auto message = std::make_shared<const std::string>(std::move(text));
        net::post(ws_.get_executor(),
                  [self = shared_from_this(), message] { self->Queue(message); });
    }

    bool Ended() const override { return ended_; }

    // Text already queued still goes out: with three messages waiting, this sets the flag, and
    // OnWrite starts the close after the third. Text sent later is dropped by Queue.
    void Close(CloseReason reason) override {
        net::post(ws_.get_executor(), [self = shared_from_this(), reason] {
            if (self->closing_ || self->finished_) return;
            self->closing_ = true;
            self->closeReason_ = reason;
            if (self->queue_.empty()) self->DoClose();
        });
    }

private:
    static constexpr std::size_t kMaxQueued = 4096;

    void OnAccept(beast::error_code ec) {
        // open_ stays false after a failed handshake and onOpen was not called, so no onClose is
        // owed.
        if (ec) return;
        open_ = true;
        server_.metrics.SocketOpened(up_.kind);
        // Called before the first read, so the handler learns of the socket before any text from
        // it.
        if (up_.onOpen) up_.onOpen(shared_from_this());
        DoRead();
    }

    void DoRead() {
        // A read stays pending even when nobody wants the text, because Beast handles pings and
        // close frames while reading.
        ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec) return Finish();
        // Binary messages are read and dropped.
        if (up_.onText && ws_.got_text()) {
            up_.onText(shared_from_this(), beast::buffers_to_string(buffer_.data()));
        }
        // The next read appends to this buffer, so without emptying it the next message would
        // begin with this one.
        buffer_.consume(buffer_.size());
        DoRead();
    }

    // The front of the queue is the message being written. A size of 1 after the push therefore
    // means no write is running and one must start; with more, OnWrite takes the next. Beast
    // allows one write at a time.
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
        // The buffer points into the queued string, so the message must stay in the queue until
        // OnWrite removes it.
        ws_.async_write(net::buffer(*queue_.front()),
                        beast::bind_front_handler(&WsSession::OnWrite, shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t) {
        if (ec) {
            // The remaining messages cannot be delivered once a write has failed.
            queue_.clear();
            return Finish();
        }
        server_.metrics.CountDelivered(up_.kind);
        queue_.pop_front();
        if (!queue_.empty()) return DoWrite();
        if (closing_) DoClose();
    }

    void DoClose() {
        websocket::close_reason why(websocket::close_code::normal);
        if (closeReason_ == CloseReason::GoingAway) why = websocket::close_reason(websocket::close_code::going_away, "going away");
        // The empty handler just keeps the session alive during the close; Finish is reached
        // through OnRead or OnWrite.
        ws_.async_close(why, [self = shared_from_this()](beast::error_code) {});
    }

    // A broken connection can fail both the pending read and the pending write, so finished_ makes
    // onClose and the metric run once. open_ pairs them with the calls in OnAccept.
    void Finish() {
        if (finished_) return;
        finished_ = true;
        ended_ = true;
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
    CloseReason closeReason_ = CloseReason::Normal;
    bool finished_ = false;
    std::atomic<bool> ended_{false};  // finished_, readable from other threads
};

// Serves HTTP on one connection. Its context is run by one network thread, so its work is
// serial without a strand. A request is parsed into its `HttpRequest` once; its answer's head
// is built into one buffer and written with the body in one gather write. One timer per
// connection enforces the deadlines lazily: a read or write only moves `deadline_`, and the
// timer, when it fires, closes the socket if the deadline passed or waits for the new one.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(NetSocket&& socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), server_(server), slot_(std::move(slot)) {
        beast::error_code ec;
        auto endpoint = socket_.remote_endpoint(ec);
        // The peer may be gone already; the address then stays empty.
        if (!ec) client_ = endpoint.address().to_string();
    }

    static inline std::atomic<std::uint64_t> connections_{0};
    // Counts from 1, which leaves 0 free to mean no connection in HttpRequest.
    const std::uint64_t connection_ = ++connections_;

    void Run() {
        // The session is created on the listener's thread, so this moves the first read to the
        // thread of the socket's own context. It cannot be done in the constructor, where
        // shared_from_this() does not work yet.
        net::dispatch(socket_.get_executor(), beast::bind_front_handler(&HttpSession::DoRead, shared_from_this()));
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kIoTimeout{30};
    static constexpr std::chrono::seconds kDrainTimeout{2};

    // The route is unknown until the headers are read, so the parser starts with the larger limit
    // and OnHeader sets the real one.
    std::size_t MostAnyRouteTakes() const {
        return std::max(server_.limits.maxBodyBytes, server_.limits.maxUploadBytes);
    }

    void ExpireAfter(Clock::duration timeout) {
        deadline_ = Clock::now() + timeout;
        // Armed for second 30, a deadline moved to 35 leaves the timer alone; it fires at 30 and
        // OnTimer arms it for 35. A deadline moved to 12 is earlier than the timer would fire, so
        // it is armed again at once.
        if (!timerArmed_ || deadline_ < armedFor_) ArmTimer();
    }
    // While a worker has the request nothing is read or written, and nothing times out.
    void NoDeadline() { deadline_ = Clock::time_point::max(); }

    void ArmTimer() {
        timerArmed_ = true;
        armedFor_ = deadline_;
        timer_.expires_at(deadline_);  // a wait still pending ends with operation_aborted
        // The weak pointer keeps a waiting timer from holding a finished session, and its
        // connection slot, until the deadline.
        timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock()) self->OnTimer(ec);
        });
    }

    void OnTimer(beast::error_code ec) {
        if (ec == net::error::operation_aborted) return;  // armed again, or the session ended
        timerArmed_ = false;
        // With no deadline the timer stays unarmed until the next ExpireAfter. ended_ covers a
        // wait that had already expired when an upgrade cancelled the timer: socket_ has been
        // moved away by then.
        if (ec || ended_ || deadline_ == Clock::time_point::max()) return;
        if (Clock::now() < deadline_) return ArmTimer();
        // Ends the pending read or write with operation_aborted.
        socket_.close(ec);
    }

    void DoRead() {
        // A parser serves one message, so each request gets a new one. buffer_ is kept, as it may
        // already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        parser_->body_limit(MostAnyRouteTakes());
        ExpireAfter(kIoTimeout);
        http::async_read_header(socket_, buffer_, *parser_,
                                beast::bind_front_handler(&HttpSession::OnHeader, shared_from_this()));
    }

    void OnHeader(beast::error_code ec, std::size_t) {
        // The client left or the deadline closed the socket, so there is nobody to answer.
        if (ec == http::error::end_of_stream || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset || ec == net::error::eof) {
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
        head_ = ToRequest(req, client_, connection_);
        // The handler sees path, query and headers here, but no body yet.
        std::size_t limit =
            server_.handlers.bodyLimit ? server_.handlers.bodyLimit(head_) : server_.limits.maxBodyBytes;
        // A declared length above the limit is refused before the body is read. A chunked body
        // declares none, so the parser's limit stops it later and OnBody answers 413.
        if (auto length = parser_->content_length(); length && *length > limit) {
            return SendAndClose(HttpResponse::Error(413, reason::kTooLarge, "request body too large"));
        }
        parser_->body_limit(limit);
        // A request without a body is already complete, so nothing more is read.
        if (parser_->is_done()) return OnBody({}, 0);
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            // Clients such as curl wait for this before sending a large body.
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
            return http::async_write(socket_, *interim,
                                     [self = shared_from_this(), interim](beast::error_code ec, std::size_t) {
                                         if (ec) return self->Shutdown();
                                         self->ReadBody();
                                     });
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(socket_, buffer_, *parser_, beast::bind_front_handler(&HttpSession::OnBody, shared_from_this()));
    }

    void OnBody(beast::error_code ec, std::size_t) {
        if (ec == http::error::body_limit) {
            return SendAndClose(HttpResponse::Error(413, reason::kTooLarge, "request body too large"));
        }
        if (ec == net::error::operation_aborted || ec == http::error::end_of_stream || ec == net::error::eof) {
            return Shutdown();
        }
        if (ec) {
            return SendAndClose(HttpResponse::Error(400, reason::kMalformed, "malformed HTTP request"));
        }
        auto& req = parser_->get();
        head_.body = std::move(req.body());
        // Kept for Send, which runs after the worker has answered.
        version_ = req.version();
        keepAlive_ = req.keep_alive();
        NoDeadline();
        // Set together with the server's count so that Answered takes this request off it once,
        // whether the answer is written or the session goes away first.
        answering_ = true;
        ++server_.answering;
        // Nothing is read from this connection until the answer is written, so answers keep
        // the order of their requests.
        server_.handlers.onRequest(std::move(head_), [self = shared_from_this()](HttpResponse response) mutable {
            // The order in which arguments are evaluated is not fixed, so self could be moved from
            // before its socket was used. The reference is taken first; the moved pointer keeps
            // the session alive. Since self is given away, the callback works for one call.
            auto& session = *self;
            // Brings the answer from a worker's thread back to the thread that owns the socket.
            net::post(session.socket_.get_executor(), [self = std::move(self), response = std::move(response)]() mutable {
                self->Send(std::move(response), self->version_, self->keepAlive_);
            });
        });
    }

    void HandleUpgrade() {
        HttpRequest head = ToRequest(parser_->get(), client_, connection_);
        // An empty Upgrade is a refusal without a body, which FinishUpgrade turns into the 404.
        if (!server_.handlers.onUpgrade) return FinishUpgrade({});
        NoDeadline();
        server_.handlers.onUpgrade(std::move(head), [self = shared_from_this()](HttpServer::Upgrade upgrade) mutable {
            auto& session = *self;
            net::post(session.socket_.get_executor(), [self = std::move(self), upgrade = std::move(upgrade)]() mutable {
                self->FinishUpgrade(std::move(upgrade));
            });
        });
    }

    void FinishUpgrade(HttpServer::Upgrade upgrade) {
        if (!upgrade.accept) {
            if (upgrade.refusal.body.empty()) {
                upgrade.refusal = HttpResponse::Error(404, reason::kUnknownPath, "no WebSocket here");
            }
            return SendAndClose(std::move(upgrade.refusal));
        }
        ended_ = true;  // the WebSocket session keeps its own time from here
        timer_.cancel();
        // The slot is shared with the new session, so the connection stays counted after this one
        // is gone. The socket is converted to the general executor type that the WebSocket stream
        // uses.
        auto ws = std::make_shared<WsSession>(tcp::socket(std::move(socket_)), server_, slot_, std::move(upgrade));
        ws->Accept(parser_->release());
    }

    // For requests that were not read to the end: the rest of the body would be taken for the next
    // request, so the connection cannot be reused. The version is fixed at 11 (HTTP/1.1) because
    // the parsed one may not be available.
    void SendAndClose(HttpResponse response) {
        response.closeConnection = true;
        Send(std::move(response), 11, false);
    }

    void Send(HttpResponse response, unsigned version, bool keepAlive) {
        close_ = !keepAlive || response.closeConnection;
        ExpireAfter(kIoTimeout);
        if (auto head = ResponseHead(response, version, keepAlive)) {
            // Head and body move into members because the gather write refers to them until it
            // completes.
            outHead_ = std::move(*head);
            outBody_ = std::move(response.body);
            std::array<net::const_buffer, 2> buffers{net::buffer(outHead_), net::buffer(outBody_)};
            return net::async_write(socket_, buffers, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->OnWritten(ec);
            });
        }
        // Without a head from ResponseHead, Beast builds and writes the whole message.
        auto res = std::make_shared<http::response<http::string_body>>(ToBeast(response, version, keepAlive));
        close_ = !res->keep_alive();
        http::async_write(socket_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
            self->OnWritten(ec);
        });
    }

    void OnWritten(beast::error_code ec) {
        // Comes before the error check, so a failed write also ends the wait in WaitForAnswers.
        Answered();
        if (ec) return Shutdown();
        if (close_) return DrainThenClose();
        DoRead();
    }

    void Shutdown() {
        beast::error_code ec;
        // Closes the sending side alone. The socket itself closes when the last handler holding
        // the session is gone.
        socket_.shutdown(tcp::socket::shutdown_send, ec);
    }

    // After refusing a request whose body is still arriving, read and drop the rest for a
    // moment: closing with unread data would reset the connection and lose the answer.
    void DrainThenClose() {
        Shutdown();
        drained_ = 0;
        DrainSome();
    }

    void DrainSome() {
        // Stops once more than 16 MiB (16,777,216 bytes) have been dropped. With no new read
        // pending, nothing holds the session and it closes.
        if (drained_ > 16u << 20) return;
        // The two seconds start again with each read, so a client that keeps sending is held by
        // the byte limit instead.
        ExpireAfter(kDrainTimeout);
        socket_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return;
            self->drained_ += n;
            self->DrainSome();
        });
    }

    // Called after the write and from the destructor; the flag keeps one request from being
    // subtracted twice.
    void Answered() {
        if (!answering_) return;
        answering_ = false;
        --server_.answering;
    }

public:
    // Covers a handler that drops its callback without answering: the session goes with it, and
    // the count still returns to its earlier value.
    ~HttpSession() { Answered(); }

private:
    NetSocket socket_;
    bool answering_ = false;
    net::basic_waitable_timer<Clock, net::wait_traits<Clock>, NetExecutor> timer_;
    Clock::time_point deadline_ = Clock::time_point::max();
    Clock::time_point armedFor_;
    bool timerArmed_ = false;
    bool ended_ = false;
    HttpServer::Impl& server_;
    std::shared_ptr<ConnectionSlot> slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest head_;
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool close_ = false;
    std::string outHead_;
    std::string outBody_;
    std::string client_;
    std::array<char, 16384> scratch_{};
    std::size_t drained_ = 0;
};

}  // namespace

void StartHttpSession(NetSocket socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot) {
    // The local pointer ends with this statement; from Run on, the pending operation or the
    // handler's callback keeps the session alive.
    std::make_shared<HttpSession>(std::move(socket), server, std::move(slot))->Run();
}

}  // namespace server
