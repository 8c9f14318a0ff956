#pragma once
// Inside the HTTP server: the state its listener and its sessions share. Only HttpServer.cpp
// (the listener) and HttpSessions.cpp (HTTP and WebSocket sessions) include this; it brings
// Boost.Beast along, which no other file of the service needs.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/service/HttpServer.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
// A connection's socket names its context's executor directly: each context has one thread, so
// neither a strand nor the type-erased executor is needed on the HTTP path.
using NetExecutor = net::io_context::executor_type;
using NetSocket = tcp::socket::rebind_executor<NetExecutor>::other;

struct HttpServer::Impl {
    Impl(Handlers h, Metrics& m, const LimitsConfig& l)
        : handlers(std::move(h)), metrics(m), limits(l) {}

    Handlers handlers;
    Metrics& metrics;
    const LimitsConfig& limits;
    std::atomic<int> connections{0};
    std::atomic<int> answering{0};  // requests handed to onRequest whose answer is not written yet
    std::atomic<bool> accepting{false};
    std::mutex timersMutex;
    // Every network thread runs a context of its own (one lock and one epoll each, instead of
    // all threads meeting on one); accepted connections are dealt round the contexts. `pool`
    // holds the other threads' contexts and is declared first, so it outlives `ioc`: an accept
    // still pending on `ioc` when it goes holds a socket that belongs to a pool context.
    std::vector<std::unique_ptr<net::io_context>> pool;
    // The listener's and the timers' context, run by the first network thread.
    net::io_context ioc;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> poolWork;
    std::size_t nextContext = 0;  // only the accepting handler reads and moves it
    // After ioc and pool: I/O objects must go before the context they belong to.
    std::vector<std::shared_ptr<net::steady_timer>> timers;
    std::vector<std::shared_ptr<std::function<void()>>> ticks;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptRetry;
    std::vector<std::thread> threads;

    net::io_context& NextContext();
    void DoAccept();
    void OnAccepted(NetSocket socket);
};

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

// The answer as Beast writes it.
http::response<http::string_body> ToBeast(const HttpResponse& response, unsigned version, bool keepAlive);
// Serves HTTP on an accepted connection (and upgrades it to a WebSocket when asked).
void StartHttpSession(NetSocket socket, HttpServer::Impl& server, std::shared_ptr<ConnectionSlot> slot);

}  // namespace server
