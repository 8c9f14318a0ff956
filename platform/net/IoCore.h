#pragma once
// What the I/O thread, the sessions and the handles share (internal to this folder).

#include "platform/engine/MainThreadQueue.h"
#include "platform/net/NetBeast.h"

#include <atomic>
#include <memory>

namespace net::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

struct IoCore {
    explicit IoCore(engine::MainThreadQueue& q);

    asio::io_context io;
    ssl::context tls;
    engine::MainThreadQueue& queue;
    // Read and written on the main thread only: false once the client is gone, so that
    // results still in the queue are dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Posts `task` to the main thread; it runs only while the client lives.
    template <class Task>
    void ToMain(Task task) {
        queue.Post([alive = alive, task = std::move(task)]() mutable {
            if (*alive) task();
        });
    }
};

// Prepares a TLS stream for `host`: SNI and certificate name check. False if SNI fails.
bool PrepareTls(beast::ssl_stream<beast::tcp_stream>& stream, const std::string& host);

}  // namespace net::detail
