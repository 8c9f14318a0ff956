// The sessions of the HTTP server: one per connection, then a WebSocket session after an
// upgrade. All their work happens on the connection's strand.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <deque>
#include <utility>

#include "server/service/HttpServerImpl.h"
#include "server/service/ReasonCodes.h"
#include "server/service/UrlCodec.h"

namespace server {

namespace {

// Works through unsigned char because std::tolower is undefined for negative values, which a plain
// char holding a byte above 127 can have.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Flattens a parsed request for the handlers. The body is left out on purpose: OnHeader and
// HandleUpgrade call this with the header alone, and OnBody moves the body in afterwards.
HttpRequest ToRequest(const http::request<http::string_body>& req, const std::string& client,
                      std::uint64_t connection) {
    HttpRequest out;
    out.method = std::string(req.method_string());
    out.target = std::string(req.target());
    std::size_t question = out.target.find('?');
    // For "/a?b=1" the question mark is at 2, so path is "/a" and "b=1" is parsed as the query.
    // Without a question mark, npos makes substr take the whole target.
    out.path = out.target.substr(0, question);
    if (question != std::string::npos) {
        // A query that does not parse leaves out.query as it was constructed; the raw text can
        // still be read from target.
        if (auto query = UrlCodec::ParseForm(std::string_view(out.target).substr(question + 1))) {
            out.query = std::move(*query);
        }
    }
    for (const auto& field : req) {
        // Names are stored in lower case, so whoever looks a header up has to ask for it in lower
        // case.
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
    // Comes after the defaults because set() replaces a field of the same name: a handler can
    // override Cache-Control, for instance, and of two equal names the last one wins.
    for (const auto& [name, value] : response.headers) res.set(name, value);
    res.body() = response.body;
    // Either side can end the connection: the client through its request, the handler through
    // closeConnection.
    res.keep_alive(keepAlive && !response.closeConnection);
    // Works out Content-Length from the body, so it has to follow the body's assignment.
    res.prepare_payload();
    return res;
}

namespace {

// A WebSocket after its upgrade. Each pending operation holds a shared_ptr to the session, which
// keeps it alive. SendText and Close only post to the socket's executor, so they may be called
// from other threads; queue_, closing_ and finished_ are touched on that executor alone.
class WsSession : public Socket, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket&& socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot,
              HttpServer::Upgrade upgrade)
        : ws_(std::move(socket)), server_(server), slot_(std::move(slot)), up_(std::move(upgrade)) {}

    void Accept(http::request<http::string_body> req) {
        req_ = std::move(req);
        // The websocket stream runs its own timeouts, set on the next line; a deadline left on the
        // TCP stream beneath would cut off a healthy long-lived socket.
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

    // Messages queued before the call still go out: with a write under way only closing_ is set,
    // and OnWrite starts the close once the queue is empty.
    void Close() override {
        net::post(ws_.get_executor(), [self = shared_from_this()] {
            if (self->closing_ || self->finished_) return;
            self->closing_ = true;
            if (self->queue_.empty()) self->DoClose();
        });
    }

private:
    static constexpr std::size_t kMaxQueued = 4096;

    // open_ is set before anything can fail, so Finish reports a close just for sockets that were
    // reported open. The first read starts after onOpen returns, so onText cannot come before
    // onOpen.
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
        // Binary messages are read and dropped without ending the session.
        if (up_.onText && ws_.got_text()) {
            up_.onText(shared_from_this(), beast::buffers_to_string(buffer_.data()));
        }
        // async_read appends to the buffer, so without this the next message would arrive with the
        // previous one in front of it.
        buffer_.consume(buffer_.size());
        DoRead();
    }

    void Queue(const std::shared_ptr<const std::string>& message) {
        if (closing_ || finished_) return;
        // The count includes the message being written. With 4096 held, the next one is not queued
        // and the connection is dropped instead.
        if (queue_.size() >= kMaxQueued) {
            // A reader this far behind is gone or hostile; dropping it keeps memory bounded.
            spdlog::warn("event=socket_dropped kind={} reason=slow_reader", up_.kind);
            closing_ = true;
            beast::error_code ec;
            beast::get_lowest_layer(ws_).socket().close(ec);  // ends the pending read and write
            return;
        }
        queue_.push_back(message);
        // Beast allows one write at a time. A size of 1 means nothing was being written, so this
        // message starts the chain; at 2 or more, OnWrite gets to it in turn.
        if (queue_.size() == 1) DoWrite();
    }

    void DoWrite() {
        ws_.text(true);
        // The buffer only points into the front string, so that entry must stay in the queue until
        // OnWrite pops it.
        ws_.async_write(net::buffer(*queue_.front()),
                        beast::bind_front_handler(&WsSession::OnWrite, shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t) {
        if (ec) {
            queue_.clear();
            return Finish();
        }
        // Counts messages handed to the socket; it does not show that the peer has read them.
        server_.metrics.CountDelivered(up_.kind);
        queue_.pop_front();
        if (!queue_.empty()) return DoWrite();
        if (closing_) DoClose();
    }

    void DoClose() {
        // The handler does nothing but keep the session alive. The read still pending ends with an
        // error once the close is through, and that leads to Finish.
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) {});
    }

    void Finish() {
        // A broken connection can fail both the pending read and the pending write, and each of
        // them comes here; the flag lets metrics and onClose see one close.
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
    // Held for its lifetime alone: the connection counts as open until the last session holding
    // the slot is gone.
    std::shared_ptr<ConnectionSlot> slot_;
    HttpServer::Upgrade up_;
    http::request<http::string_body> req_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    bool open_ = false;
    bool closing_ = false;
    bool finished_ = false;
    std::atomic<bool> ended_{false};  // finished_, readable from other threads
};

// One HTTP connection, handled as a loop: DoRead takes a header, OnHeader picks the body limit,
// OnBody hands the request to the handler, and Send writes the answer and returns to DoRead. The
// session lives through the shared_ptr in whichever handler is pending, so a path that starts no
// further operation lets it go and closes the socket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket&& socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot)
        : stream_(std::move(socket)), server_(server), slot_(std::move(slot)) {
        beast::error_code ec;
        // Fails if the peer has already gone; client_ then stays empty and the reads that follow
        // report the error.
        auto endpoint = stream_.socket().remote_endpoint(ec);
        if (!ec) client_ = endpoint.address().to_string();
    }

    static inline std::atomic<std::uint64_t> connections_{0};
    // Numbers start at 1 and are unique within the process; requests on one connection share the
    // number. The counter is atomic because sessions may be created on several threads.
    const std::uint64_t connection_ = ++connections_;

    void Run() {
        net::dispatch(stream_.get_executor(),
                      beast::bind_front_handler(&HttpSession::DoRead, shared_from_this()));
    }

private:
    std::size_t MostAnyRouteTakes() const {
        return std::max(server_.limits.maxBodyBytes, server_.limits.maxUploadBytes);
    }

    void DoRead() {
        // A parser serves one message, so each request gets a new one. buffer_ is kept, since it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        // Beast checks a declared Content-Length while it parses the header, before the route is
        // known, so the widest limit has to stand here. OnHeader narrows it.
        parser_->body_limit(MostAnyRouteTakes());
        // One deadline for the wait, the header and the body together: ReadBody does not renew it.
        stream_.expires_after(std::chrono::seconds(30));
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&HttpSession::OnHeader, shared_from_this()));
    }

    void OnHeader(beast::error_code ec, std::size_t) {
        // The peer left or went silent, so there is nobody to answer. Errors in what it sent get a
        // 413 or 400 below.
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
        HttpRequest head = ToRequest(req, client_, connection_);
        std::size_t limit =
            server_.handlers.bodyLimit ? server_.handlers.bodyLimit(head) : server_.limits.maxBodyBytes;
        // Refuses by the declared length before any body is read. A chunked body declares none, so
        // the limit set on the parser below stops it during the read.
        if (auto length = parser_->content_length(); length && *length > limit) {
            return SendAndClose(HttpResponse::Error(413, reason::kTooLarge, "request body too large"));
        }
        parser_->body_limit(limit);
        // A request without a body is complete after its header and goes straight on.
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
        HttpRequest request = ToRequest(req, client_, connection_);
        // Moved, not copied, as uploads can be large.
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
        HttpRequest head = ToRequest(parser_->get(), client_, connection_);
        if (!server_.handlers.onUpgrade) return FinishUpgrade({});
        server_.handlers.onUpgrade(std::move(head), [self = shared_from_this()](HttpServer::Upgrade upgrade) {
            net::post(self->stream_.get_executor(), [self, upgrade = std::move(upgrade)]() mutable {
                self->FinishUpgrade(std::move(upgrade));
            });
        });
    }

    void FinishUpgrade(HttpServer::Upgrade upgrade) {
        if (!upgrade.accept) {
            // A refusal with an empty body is replaced whole, status included, so a handler that
            // wants its own status has to supply a body as well.
            if (upgrade.refusal.body.empty()) {
                upgrade.refusal = HttpResponse::Error(404, reason::kUnknownPath, "no WebSocket here");
            }
            return SendAndClose(upgrade.refusal);
        }
        stream_.expires_never();
        // The slot is shared with the new session, so the connection stays counted without a gap
        // while this session ends.
        auto ws = std::make_shared<WsSession>(stream_.release_socket(), server_, slot_, std::move(upgrade));
        ws->Accept(parser_->release());
    }

    void SendAndClose(HttpResponse response) {
        response.closeConnection = true;
        // 11 is Beast's notation for HTTP/1.1.
        Send(response, 11, false);
    }

    void Send(const HttpResponse& response, unsigned version, bool keepAlive) {
        auto res = std::make_shared<http::response<http::string_body>>(
            ToBeast(response, version, keepAlive));
        bool close = !res->keep_alive();
        // A fresh deadline, because reading and handling the request may have used up the earlier
        // one.
        stream_.expires_after(std::chrono::seconds(30));
        // The message is written from res, so the handler captures it to keep it alive until the
        // write is done.
        http::async_write(stream_, *res,
                          [self = shared_from_this(), res, close](beast::error_code ec, std::size_t) {
                              if (ec) return self->Shutdown();
                              if (close) return self->DrainThenClose();
                              self->DoRead();
                          });
    }

    void Shutdown() {
        beast::error_code ec;
        // Ends only the sending half: the peer sees the end of the answer while its own data can
        // still be read.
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
        // Stops after more than 16 MiB (16u << 20 is 16777216 bytes), after two seconds without
        // data, or on an error. Starting no new read releases the session and closes the socket.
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

void StartHttpSession(tcp::socket socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot) {
    std::make_shared<HttpSession>(std::move(socket), server, std::move(slot))->Run();
}

}  // namespace server
