#pragma once
// A tiny blocking server on 127.0.0.1 and a free port for the tests of this folder: each
// connection is handed to the test's handler on the server's own thread, one at a time.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <functional>
#include <thread>

class LoopbackServer {
public:
    using tcp = boost::asio::ip::tcp;
    using Handler = std::function<void(tcp::socket&)>;

    explicit LoopbackServer(Handler handler)
        : handler_(std::move(handler)),
          acceptor_(io_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { Run(); });
    }

    ~LoopbackServer() {
        stopping_ = true;
        boost::system::error_code ignored;
        tcp::socket wake(io_);
        wake.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_), ignored);
        thread_.join();
    }

    unsigned short port() const { return port_; }
    std::string Base(const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }

private:
    void Run() {
        for (;;) {
            tcp::socket socket(io_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec || stopping_) return;
            try {
                handler_(socket);
            } catch (const std::exception&) {
                // The client went away mid-exchange: the next connection is what counts.
            }
        }
    }

    Handler handler_;
    boost::asio::io_context io_;
    tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 with nothing listening: bound, then released.
inline unsigned short ClosedPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}
