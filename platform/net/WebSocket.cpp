/*
 * Connects a WebSocket handle used on the main thread with a session that lives on the I/O thread.
 * StartWebSocket fills a WebSocketShared that both sides hold and launches the session, which
 * opens the connection step by step and then loops in Read. The handle's Send and Close post to
 * the I/O thread; events come back through ToMain. The shared done and open flags belong to the
 * main thread, while the session's opened_ and finished_ belong to the I/O thread, so neither pair
 * needs a lock.
 */
#include "platform/net/WebSocket.h"

#include "platform/net/Url.h"
#include "platform/net/WebSocketSession.h"

#include <deque>

namespace net {

namespace detail {

namespace {

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;

constexpr std::size_t kMaxMessage = 16u * 1024u * 1024u;

// Delivers the last callback of a connection and drops the handlers, so that nothing the
// caller captured outlives the connection's end or is destroyed off the main thread.
void DeliverEnd(const std::shared_ptr<WebSocketShared>& shared, bool wasOpen, const std::string& reason) {
    // The handle may have been closed while this was queued; then no callback is due.
    if (shared->done) return;
    shared->done = true;
    shared->open = false;
    // Moved to a local so that the running callback survives if it destroys the handle. done is
    // already set, so a Close made from the callback returns at once.
    auto handlers = std::move(shared->handlers);
    shared->handlers = {};
    if (wasOpen) {
        if (handlers.onClosed) handlers.onClosed(reason);
    } else {
        if (handlers.onFailed) handlers.onFailed(reason);
    }
}

// One connection: resolve, connect, (TLS), upgrade, then a read loop and a write queue.
// A deadline timer covers opening; once open, the stream pings an idle peer and gives up
// when it stays silent.
template <class Next>
class WebSocketSession : public WebSocketSessionBase,
                         public std::enable_shared_from_this<WebSocketSession<Next>> {
public:
    WebSocketSession(IoCore& core, std::shared_ptr<WebSocketShared> shared, Url url,
                     WebSocketRequest request)
        : core_(core),
          shared_(std::move(shared)),
          url_(std::move(url)),
          request_(std::move(request)),
          resolver_(core.io),
          ws_(MakeStream(core)),
          deadline_(core.io) {}

    void Start() {
        auto self = this->shared_from_this();
        deadline_.expires_after(request_.timeout);
        deadline_.async_wait([self](beast::error_code ec) {
            // A timer that expired just before OnOpen cancelled it still arrives without an error,
            // hence the opened_ test.
            if (!ec && !self->opened_) self->Fail("timed out");
        });
        resolver_.async_resolve(url_.host, url_.port,
                                [self](beast::error_code ec, tcp::resolver::results_type results) {
                                    if (ec) return self->Fail("resolve: " + ec.message());
                                    self->Connect(results);
                                });
    }

    void Write(std::string text) override {
        if (!opened_ || finished_) return;
        outbox_.push_back(std::move(text));
        // The stream allows one write at a time. Text A makes the size 1 and is written; B,
        // arriving meanwhile, makes it 2 and waits; when A completes it is popped and WriteNext
        // sends B.
        if (outbox_.size() == 1) WriteNext();
    }

    void Close() override {
        if (finished_) return;
        // Set first, so that operations cut off below find it in Fail and no end is reported for a
        // close the caller asked for.
        finished_ = true;
        deadline_.cancel();
        resolver_.cancel();
        if (opened_) {
            auto self = this->shared_from_this();
            // The handler does nothing, but its self keeps the session alive until the closing
            // handshake is over.
            ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
        } else {
            beast::get_lowest_layer(ws_).close();
        }
    }

private:
    static websocket::stream<Next> MakeStream(IoCore& core) {
        if constexpr (std::is_same_v<Next, beast::tcp_stream>) {
            return websocket::stream<Next>(core.io);
        } else {
            return websocket::stream<Next>(core.io, core.tls);
        }
    }

    void Connect(const tcp::resolver::results_type& results) {
        auto self = this->shared_from_this();
        beast::get_lowest_layer(ws_).async_connect(
            results, [self](beast::error_code ec, const tcp::endpoint&) {
                if (ec) return self->Fail("connect: " + ec.message());
                self->SecureThenUpgrade();
            });
    }

    void SecureThenUpgrade() {
        if constexpr (std::is_same_v<Next, beast::tcp_stream>) {
            Upgrade();
        } else {
            // The TLS handshake has to finish before the upgrade request, which travels inside the
            // encrypted stream.
            if (!PrepareTls(ws_.next_layer(), url_.host)) return Fail("tls: server name");
            auto self = this->shared_from_this();
            ws_.next_layer().async_handshake(ssl::stream_base::client, [self](beast::error_code ec) {
                if (ec) return self->Fail("tls: " + ec.message());
                self->Upgrade();
            });
        }
    }

    void Upgrade() {
        // Close may have come during an earlier step. Starting no further operation lets the
        // session go.
        if (finished_) return;
        auto headers = request_.headers;
        // The stream keeps the decorator and calls it while building the upgrade request, so it
        // owns a copy of the headers. A caller's User-Agent replaces the default.
        ws_.set_option(websocket::stream_base::decorator([headers](websocket::request_type& req) {
            req.set(http::field::user_agent, "quibbix-net");
            for (const auto& [name, value] : headers) req.set(name, value);
        }));
        // A message over 16 MiB (16,777,216 bytes) fails the read and so ends the connection.
        ws_.read_message_max(kMaxMessage);
        auto self = this->shared_from_this();
        ws_.async_handshake(url_.HostHeader(), url_.target, [self](beast::error_code ec) {
            if (ec) return self->Fail("handshake: " + ec.message());
            self->OnOpen();
        });
    }

    void OnOpen() {
        if (finished_) return;
        opened_ = true;
        deadline_.cancel();
        websocket::stream_base::timeout timeouts{};
        // Opening is over, so from here on this limit bounds the closing handshake.
        timeouts.handshake_timeout = request_.timeout;
        // With pings on, the stream pings after 60 s of silence and ends the connection at 120 s.
        timeouts.idle_timeout = std::chrono::seconds(120);
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.text(true);
        // Posted before Read starts, so onOpen is queued ahead of the first message.
        core_.ToMain([shared = shared_] {
            if (shared->done) return;
            shared->open = true;
            // A copy: the callback may close the handle, which drops the handlers.
            auto onOpen = shared->handlers.onOpen;
            if (onOpen) onOpen();
        });
        Read();
    }

    void Read() {
        auto self = this->shared_from_this();
        ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
            if (ec) {
                // This code means that the closing handshake was completed; other errors are
                // reported with their own text.
                const bool byPeer = ec == websocket::error::closed;
                return self->Fail(byPeer ? "closed by peer" : "read: " + ec.message());
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            // async_read appends to the buffer, so without this the next text would begin with the
            // current one.
            self->buffer_.consume(self->buffer_.size());
            self->core_.ToMain([shared = self->shared_, text = std::move(text)] {
                if (shared->done) return;
                auto onMessage = shared->handlers.onMessage;
                if (onMessage) onMessage(text);
            });
            self->Read();
        });
    }

    void WriteNext() {
        auto self = this->shared_from_this();
        // The buffer only points at the text, so front() stays in the deque until its write
        // completes. push_back on a deque does not move existing elements.
        ws_.async_write(asio::buffer(outbox_.front()), [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail("write: " + ec.message());
            self->outbox_.pop_front();
            if (!self->outbox_.empty() && !self->finished_) self->WriteNext();
        });
    }

    // Ends the session from whichever step failed; later failures find finished_ set, so the first
    // reason wins. opened_ is copied into the task, where it decides between onClosed and
    // onFailed.
    void Fail(const std::string& reason) {
        if (finished_) return;
        finished_ = true;
        deadline_.cancel();
        resolver_.cancel();
        beast::get_lowest_layer(ws_).close();
        core_.ToMain([shared = shared_, wasOpen = opened_, reason] { DeliverEnd(shared, wasOpen, reason); });
    }

    IoCore& core_;
    std::shared_ptr<WebSocketShared> shared_;
    Url url_;
    WebSocketRequest request_;
    tcp::resolver resolver_;
    websocket::stream<Next> ws_;
    asio::steady_timer deadline_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    bool opened_ = false;
    bool finished_ = false;
};

template <class Next>
void Launch(IoCore& core, const std::shared_ptr<WebSocketShared>& shared, Url url,
            WebSocketRequest request) {
    auto session =
        std::make_shared<WebSocketSession<Next>>(core, shared, std::move(url), std::move(request));
    // Only a weak reference (users have to lock it): the self held by pending handlers keeps the
    // session alive, not the handle.
    shared->session = session;
    asio::post(core.io, [session] { session->Start(); });
}

}  // namespace

std::shared_ptr<WebSocketShared> StartWebSocket(IoCore& core, WebSocketRequest request,
                                                WebSocketHandlers handlers) {
    auto shared = std::make_shared<WebSocketShared>();
    shared->core = &core;
    shared->alive = core.alive;
    shared->handlers = std::move(handlers);

    auto url = Url::Parse(request.url);
    if (!url || (url->scheme != "ws" && url->scheme != "wss")) {
        // The caller still gets a handle, and the failure follows through the queue. session stays
        // empty, so work posted by the handle finds nothing to lock and does nothing.
        core.ToMain([shared] { DeliverEnd(shared, false, "bad address"); });
        return shared;
    }
    if (url->Secure()) {
        Launch<beast::ssl_stream<beast::tcp_stream>>(core, shared, std::move(*url), std::move(request));
    } else {
        Launch<beast::tcp_stream>(core, shared, std::move(*url), std::move(request));
    }
    return shared;
}

}  // namespace detail

WebSocket::WebSocket(std::shared_ptr<detail::WebSocketShared> shared) : shared_(std::move(shared)) {}

// Closing here keeps callbacks from starting after the handle is gone.
WebSocket::~WebSocket() { Close(); }

void WebSocket::Send(std::string text) {
    // alive is tested before core is used, because core points into the client. Texts sent before
    // the opening has reached the main thread, or after the end, are dropped without notice.
    if (!shared_->open || shared_->done || !*shared_->alive) return;
    boost::asio::post(shared_->core->io, [weak = shared_->session, text = std::move(text)]() mutable {
        if (auto session = weak.lock()) session->Write(std::move(text));
    });
}

void WebSocket::Close() {
    if (shared_->done) return;
    // Tasks already queued for this connection test done, so from here on no callback starts,
    // onClosed included.
    shared_->done = true;
    shared_->open = false;
    shared_->handlers = {};
    if (!*shared_->alive) return;
    boost::asio::post(shared_->core->io, [weak = shared_->session] {
        if (auto session = weak.lock()) session->Close();
    });
}

bool WebSocket::IsOpen() const { return shared_->open; }

}  // namespace net
