/*
 * Runs HTTP exchanges on a private I/O thread and hands the results back through the main-thread
 * queue. Send checks the request, builds an HttpSession over a plain or a TLS stream and posts its
 * Start to that thread. From there each completion handler starts the next step, holding a
 * shared_ptr that keeps the session alive, until Finish posts the one response. Once Start is
 * posted, session state is touched only on the I/O thread, so it needs no lock.
 */
#include "platform/net/Client.h"

#include "platform/net/IoCore.h"
#include "platform/net/Url.h"
#include "platform/net/WebSocketSession.h"

#include <algorithm>
#include <cctype>
#include <openssl/ssl.h>
#include <thread>

namespace net {

namespace detail {

IoCore::IoCore(engine::MainThreadQueue& q) : tls(ssl::context::tls_client), queue(q) {
    tls.set_default_verify_paths();
    // Makes a handshake fail when the certificate chain does not lead to a trusted authority; the
    // host name is checked per stream in PrepareTls.
    tls.set_verify_mode(ssl::verify_peer);
}

// Has to run before the handshake, because the server name is sent in its first message and the
// callback is consulted during it.
bool PrepareTls(beast::ssl_stream<beast::tcp_stream>& stream, const std::string& host) {
    if (!SSL_set_tlsext_host_name(stream.native_handle(), host.c_str())) return false;
    stream.set_verify_callback(ssl::host_name_verification(host));
    return true;
}

}  // namespace detail

namespace {

using namespace detail;
namespace http = boost::beast::http;

// 32 MiB, or 33,554,432 bytes; a longer body makes the read fail, and the caller gets a "read: "
// error.
constexpr std::uint64_t kMaxResponseBody = 32u * 1024u * 1024u;

// Accepts the characters HTTP allows in a token: "X-Id" passes, "X Id" and an empty text do not.
// The unsigned char parameter keeps bytes from 0x80 up from reaching isalnum as negative values.
bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '#' ||
               c == '$' || c == '%' || c == '&' || c == '\'' || c == '*' || c == '+' ||
               c == '^' || c == '`' || c == '|' || c == '~';
    });
}

// A header value may not break out of its line.
bool IsHeaderValue(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Returns the reason for a refusal, or an empty string when the request may be sent.
std::string CheckRequest(const HttpRequest& request) {
    if (!IsToken(request.method)) return "bad method";
    for (const auto& [name, value] : request.headers) {
        if (!IsToken(name) || !IsHeaderValue(value)) return "bad header";
    }
    return {};
}

// One request on its own connection: resolve, connect, (TLS), write, read. A deadline timer
// covers the whole exchange and closes the socket when it fires.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(IoCore& core, Url url, HttpRequest request, Client::ResponseCallback done)
        : core_(core),
          url_(std::move(url)),
          timeout_(request.timeout),
          done_(std::move(done)),
          resolver_(core.io),
          stream_(MakeStream(core)),
          deadline_(core.io) {
        request_.method_string(request.method);
        request_.target(url_.target);
        request_.version(11);
        request_.set(http::field::host, url_.HostHeader());
        request_.set(http::field::user_agent, "quibbix-net");
        // set replaces a field of the same name, so a caller's Host or User-Agent wins over the
        // ones above, and of two equal names the last is sent.
        for (auto& [name, value] : request.headers) request_.set(name, value);
        request_.keep_alive(false);
        request_.body() = std::move(request.body);
        // Comes after the body is in place, because Content-Length is derived from it. An empty
        // POST or PUT still gets a length of 0, while an empty GET skips this.
        if (!request_.body().empty() || request.method == "POST" || request.method == "PUT")
            request_.prepare_payload();
        parser_.body_limit(kMaxResponseBody);
    }

    void Start() {
        // The session must already be owned by a shared_ptr, so Start cannot be called from the
        // constructor.
        auto self = this->shared_from_this();
        deadline_.expires_after(timeout_);
        deadline_.async_wait([self](beast::error_code ec) {
            // Cancelling the timer completes this wait with an error, so only a real expiry goes
            // on to OnTimeout.
            if (!ec) self->OnTimeout();
        });
        resolver_.async_resolve(url_.host, url_.port,
                                [self](beast::error_code ec, tcp::resolver::results_type results) {
                                    self->OnResolve(ec, std::move(results));
                                });
    }

private:
    static Stream MakeStream(IoCore& core) {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            return Stream(core.io);
        } else {
            return Stream(core.io, core.tls);
        }
    }

    void OnTimeout() {
        if (finished_) return;
        resolver_.cancel();
        // A connect, read or write cut off here still completes with an error; its Fail finds
        // finished_ set and does nothing.
        beast::get_lowest_layer(stream_).close();
        HttpResponse response;
        response.error = "timed out";
        response.timedOut = true;
        Finish(std::move(response));
    }

    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return Fail("resolve: " + ec.message());
        auto self = this->shared_from_this();
        beast::get_lowest_layer(stream_).async_connect(
            results, [self](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
    }

    void OnConnect(beast::error_code ec) {
        if (ec) return Fail("connect: " + ec.message());
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Write();
        } else {
            if (!PrepareTls(stream_, url_.host)) return Fail("tls: server name");
            auto self = this->shared_from_this();
            stream_.async_handshake(ssl::stream_base::client, [self](beast::error_code ec) {
                if (ec) return self->Fail("tls: " + ec.message());
                self->Write();
            });
        }
    }

    void Write() {
        auto self = this->shared_from_this();
        http::async_write(stream_, request_, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail("write: " + ec.message());
            self->Read();
        });
    }

    void Read() {
        auto self = this->shared_from_this();
        http::async_read(stream_, buffer_, parser_, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail("read: " + ec.message());
            self->OnRead();
        });
    }

    void OnRead() {
        auto message = parser_.release();
        HttpResponse response;
        // Any status counts as an answer: a 404 arrives here and leaves error empty.
        response.status = static_cast<int>(message.result_int());
        for (const auto& field : message)
            response.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        response.body = std::move(message.body());
        // The answer is complete by now, so a failing shutdown, for instance because the peer has
        // already closed, does not matter.
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        Finish(std::move(response));
    }

    void Fail(std::string reason) {
        if (finished_) return;  // the time-out already answered
        HttpResponse response;
        response.error = std::move(reason);
        Finish(std::move(response));
    }

    // The single exit of a session. finished_ guards the moved-out done_, so the callback is
    // posted at most once even when a time-out and a completion are both pending. done is called
    // without a test and must not be empty.
    void Finish(HttpResponse response) {
        if (finished_) return;
        finished_ = true;
        deadline_.cancel();
        core_.ToMain([done = std::move(done_), response = std::move(response)] { done(response); });
    }

    IoCore& core_;
    Url url_;
    std::chrono::milliseconds timeout_;
    Client::ResponseCallback done_;
    tcp::resolver resolver_;
    Stream stream_;
    asio::steady_timer deadline_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response_parser<http::string_body> parser_;
    bool finished_ = false;
};

}  // namespace

struct Client::Impl {
    explicit Impl(engine::MainThreadQueue& queue) : core(queue), work(asio::make_work_guard(core.io)) {
        // The work guard keeps run() from returning while no request is pending. The thread starts
        // last, when core and work are already built.
        thread = std::thread([this] { core.io.run(); });
    }
    ~Impl() {
        *core.alive = false;
        work.reset();
        // stop() makes run() return without waiting for open exchanges. The join has to come
        // before core is destroyed, since the thread uses it.
        core.io.stop();
        thread.join();
    }

    IoCore core;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
};

Client::Client(engine::MainThreadQueue& queue) : impl_(std::make_unique<Impl>(queue)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Client::~Client() = default;

bool Client::TrustCertificateAuthority(const std::string& pem) {
    beast::error_code ec;
    // Changes the context that handshakes on the I/O thread share, without a lock, hence the rule
    // to call this before the first request.
    impl_->core.tls.add_certificate_authority(asio::buffer(pem), ec);
    return !ec;
}

void Client::Send(HttpRequest request, ResponseCallback done) {
    auto& core = impl_->core;
    auto url = Url::Parse(request.url);
    std::string refusal;
    if (!url || (url->scheme != "http" && url->scheme != "https")) refusal = "bad address";
    if (refusal.empty()) refusal = CheckRequest(request);
    if (!refusal.empty()) {
        HttpResponse response;
        response.error = refusal;
        // Refusals take the same way through the queue as answers, so callers handle both alike.
        core.ToMain([done = std::move(done), response = std::move(response)] { done(response); });
        return;
    }
    if (url->Secure()) {
        auto session = std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
            core, std::move(*url), std::move(request), std::move(done));
        asio::post(core.io, [session] { session->Start(); });
    } else {
        auto session = std::make_shared<HttpSession<beast::tcp_stream>>(
            core, std::move(*url), std::move(request), std::move(done));
        asio::post(core.io, [session] { session->Start(); });
    }
}

std::unique_ptr<WebSocket> Client::Connect(WebSocketRequest request, WebSocketHandlers handlers) {
    return std::make_unique<WebSocket>(
        StartWebSocket(impl_->core, std::move(request), std::move(handlers)));
}

}  // namespace net
