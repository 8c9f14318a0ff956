// The listener of the HTTP server: binding, accepting, the network threads and the timers.
#include "server/service/HttpServer.h"

#include <spdlog/spdlog.h>

#include <thread>
#include <utility>

#include "server/service/HttpServerImpl.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ThreadPolicy.h"

namespace server {

// With three threads the pool holds two contexts, and successive calls give ioc, pool[0], pool[1],
// then ioc again. The plain counter works because the first call comes before the threads start
// and later ones run on ioc's thread.
net::io_context& HttpServer::Impl::NextContext() {
    const std::size_t contexts = pool.size() + 1;
    const std::size_t at = nextContext++ % contexts;
    return at == 0 ? ioc : *pool[at - 1];
}

void HttpServer::Impl::DoAccept() {
    // The new socket is bound to the chosen context from the start, while this handler still runs
    // on ioc, the acceptor's own context.
    acceptor->async_accept(NextContext().get_executor(), [this](beast::error_code ec, NetSocket socket) {
        // Returning without another DoAccept ends the chain; a socket accepted after StopAccepting
        // closes as it goes out of scope.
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

void HttpServer::Impl::OnAccepted(NetSocket socket) {
    // With maxConnections at 100, the 101st connection gets the 503. It never takes a slot, so
    // refusals do not add to the count.
    if (connections.load() >= limits.maxConnections) {
        auto res = ToBeast(HttpResponse::Error(503, reason::kUnavailable, "too many connections"), 11, false);
        beast::error_code ec;
        http::write(socket, res, ec);
        socket.shutdown(tcp::socket::shutdown_both, ec);
        return;
    }
    auto slot = std::make_shared<ConnectionSlot>(*this);
    StartHttpSession(std::move(socket), *this, std::move(slot));
}

HttpServer::HttpServer(Handlers handlers, Metrics& metrics, const LimitsConfig& limits)
    : impl_(std::make_unique<Impl>(std::move(handlers), metrics, limits)) {}

HttpServer::~HttpServer() { Shutdown(); }

std::uint16_t HttpServer::Start(const std::string& host, std::uint16_t port, int threads) {
    tcp::resolver resolver(impl_->ioc);
    beast::error_code ec;
    auto results = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service, ec);
    if (ec || results.empty()) throw std::runtime_error("cannot resolve listen address " + host);
    // The first resolved address is the one bound; others are ignored.
    tcp::endpoint endpoint = results.begin()->endpoint();

    impl_->acceptor.emplace(impl_->ioc);
    impl_->acceptor->open(endpoint.protocol(), ec);
    // Each step is skipped after a failure, so ec still holds the first error for the message
    // below.
    if (!ec) impl_->acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor->bind(endpoint, ec);
    if (!ec) impl_->acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 ec.message());
    }
    // Port 0 lets the system choose, so the real port is read back.
    std::uint16_t bound = impl_->acceptor->local_endpoint().port();

    // Must precede DoAccept, whose handler gives up while this is false.
    impl_->accepting = true;
    // The guards keep run() from returning while a context has nothing to do, as a pool context
    // has before its first connection.
    impl_->work.emplace(impl_->ioc.get_executor());
    // Starts at 1 because ioc serves the first thread: 4 threads make three pool contexts, and 0
    // or less still leaves one thread on ioc.
    for (int i = 1; i < std::max(1, threads); ++i) {
        impl_->pool.push_back(std::make_unique<net::io_context>());
        impl_->poolWork.push_back(net::make_work_guard(*impl_->pool.back()));
    }
    impl_->DoAccept();
    for (int i = 0; i < std::max(1, threads); ++i) {
        net::io_context& context = i == 0 ? impl_->ioc : *impl_->pool[i - 1];
        impl_->threads.emplace_back([this, &context, i] {
            NameThisThread("qb-network-" + std::to_string(i));
            ScheduleThisThreadAsBatch("network");
            // An exception from a handler leaves run(), so the loop enters it again and the
            // thread's other connections go on. A normal return means the context was stopped.
            for (;;) {
                try {
                    context.run();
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
        // The next wait begins after fn returns, so calls do not overlap: a 1000 ms interval with
        // a 200 ms fn gives calls about 1200 ms apart.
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
    // Posted so that the timer is handled on ioc's thread. The first call of fn comes after one
    // full interval.
    net::post(impl_->ioc, [tick] { (*tick)(); });
}

void HttpServer::StopAccepting() {
    // The exchange lets one caller do the closing; repeated calls, such as the one from Shutdown,
    // do nothing.
    if (!impl_->accepting.exchange(false)) return;
    // The acceptor must not be used from two threads at once, so it is closed on the thread that
    // accepts.
    net::post(impl_->ioc, [this] {
        beast::error_code ec;
        if (impl_->acceptor) impl_->acceptor->close(ec);
        if (impl_->acceptRetry) impl_->acceptRetry->cancel();
    });
}

// Polls every 2 ms. Connections already open can still bring new requests while this waits, and
// those count too.
bool HttpServer::WaitForAnswers(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (impl_->answering.load() > 0) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Stopping a context drops handlers still queued, so call WaitForAnswers first if answers must go
// out. Must not run on a network thread, which would then join itself. The ticks and timers are
// cleared after the joins, when no thread can still be running one.
void HttpServer::Shutdown() {
    StopAccepting();
    {
        std::lock_guard lock(impl_->timersMutex);
        for (auto& timer : impl_->timers) {
            net::post(impl_->ioc, [timer] { timer->cancel(); });
        }
    }
    impl_->work.reset();
    impl_->poolWork.clear();
    impl_->ioc.stop();
    for (auto& context : impl_->pool) context->stop();
    for (auto& thread : impl_->threads) {
        if (thread.joinable()) thread.join();
    }
    impl_->threads.clear();
    std::lock_guard lock(impl_->timersMutex);
    impl_->ticks.clear();
    impl_->timers.clear();
}

}  // namespace server
