// Load generator for the service: many clients sign in anonymously and hold real-time sockets;
// then plain requests and events between them. Reports sign-ins per second, requests per second
// and the delivery latency of events (median and p99), from sending to arrival on the socket.
// Last, /healthz latency alone and during a storm of password sign-ins for unknown names (S
// clients, each sending the next as soon as the last is answered, at the real hashing cost).
//
//   bench_server_load [--clients N] [--workers W] [--requests R] [--events E] [--threads T]
//                     [--storm S] [--db URL]
//
// The service runs in this process on loopback (SQLite in a temporary folder unless --db names
// another database), with the sign-in rate limits switched off.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "server/service/Service.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// With the defaults the run makes 32 × 300 = 9600 requests and sends 32 × 100 = 3200 events.
// `threads` and `db` go to the service configuration unchanged, so 0 and the empty string get
// their meaning there.
struct Options {
    int clients = 1000;
    int workers = 32;
    int requests = 300;  // per worker
    int events = 100;    // per worker
    int threads = 0;
    int storm = 32;
    std::string db;
};

// Steady clock, so a stamp only compares with others from the same machine run. Latencies work
// because sender, service and receiving socket share this process.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One keep-alive HTTP connection, used by one worker thread.
class HttpClient {
public:
    // `ioc_` is declared before `stream_` and must stay so: the stream is built on it and has to
    // be destroyed first.
    explicit HttpClient(std::uint16_t port) : port_(port), stream_(ioc_) { Connect(); }

    // Milliseconds until the answer of GET path arrived.
    double TimedGet(const std::string& path) {
        auto started = Clock::now();
        http::request<http::empty_body> req{http::verb::get, path, 11};
        req.set(http::field::host, "127.0.0.1");
        req.keep_alive(true);
        http::write(stream_, req);
        http::response<http::string_body> res;
        http::read(stream_, buffer_, res);
        if (!res.keep_alive()) Connect();
        return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    }

    // Returns the parsed body whatever the HTTP status, so callers that care about a refusal must
    // look into the JSON. Only Boost system errors lead to the second attempt; a body that is not
    // JSON throws straight through to the caller.
    Json Call(const std::string& service, const std::string& operation, const Json& data,
              const std::string& session = "") {
        Json body = {{"service", service}, {"operation", operation}, {"data", data}};
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                http::request<http::string_body> req{http::verb::post, "/api/v1/call", 11};
                req.set(http::field::host, "127.0.0.1");
                req.set(http::field::content_type, "application/json");
                if (!session.empty()) req.set(http::field::authorization, "Bearer " + session);
                req.keep_alive(true);
                req.body() = body.dump();
                // Sets the Content-Length from the body, so it has to follow the assignment of
                // `body()`.
                req.prepare_payload();
                http::write(stream_, req);
                http::response<http::string_body> res;
                http::read(stream_, buffer_, res);
                // The server is closing this connection; reconnecting now gives the next call an
                // open one.
                if (!res.keep_alive()) Connect();
                return Json::parse(res.body());
            } catch (const boost::system::system_error&) {
                // A kept connection can turn out dead only when it is used. The first failure
                // replaces it and the loop sends again; if connecting fails too, that exception
                // leaves Call.
                Connect();
            }
        }
        throw std::runtime_error("request failed twice");
    }

private:
    // Also serves the constructor, when no socket is open yet, hence the ignored close error. The
    // buffer is emptied because bytes left from the old connection would be read as the start of
    // the next answer.
    void Connect() {
        beast::error_code ec;
        stream_.socket().close(ec);
        buffer_.clear();
        stream_.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    }

    std::uint16_t port_;
    net::io_context ioc_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
};

// Written by the socket threads and read by main. `mutex` guards `ms`; `received` is atomic so
// that main can poll it without the lock. It rises after the push, so a count of n means at least
// n samples are stored.
struct Latencies {
    std::mutex mutex;
    std::vector<double> ms;
    std::atomic<int> received{0};
};

// A player's real-time socket, read asynchronously; records the latency of every event.
class RealTimeClient : public std::enable_shared_from_this<RealTimeClient> {
public:
    // Several threads run the io_context; the strand keeps the handlers of one socket from running
    // at the same time.
    RealTimeClient(net::io_context& ioc, Latencies& latencies) : ws_(net::make_strand(ioc)), latencies_(latencies) {}

    // Connects and shakes hands synchronously on the caller's thread, then hands over to
    // asynchronous reads. The object must already be owned by a shared_ptr, because Read calls
    // shared_from_this. The decorator has to be set before the handshake, whose upgrade request
    // carries the session.
    void Open(std::uint16_t port, const std::string& session, std::atomic<int>& connected) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        ws_.set_option(websocket::stream_base::decorator(
            [session](websocket::request_type& req) { req.set(http::field::authorization, "Bearer " + session); }));
        ws_.handshake("127.0.0.1", "/api/v1/rtt");
        // Set before the first read, since its handler may run at once on another thread and use
        // the pointer.
        connected_ = &connected;
        Read();
    }

private:
    void Read() {
        // Each pending read holds `self`, so the client lives on even after main drops its
        // pointer. The handler starts the next read as its last step, which keeps one read
        // outstanding at a time; an error ends the chain and releases the object.
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            // Parsing without exceptions turns malformed text into a value that is not an object,
            // which both branches skip.
            auto frame = Json::parse(beast::buffers_to_string(self->buffer_.data()), nullptr, false);
            // async_read appends to the buffer; without this the next parse would see two frames
            // run together.
            self->buffer_.consume(self->buffer_.size());
            if (frame.is_object() && frame["operation"] == "CONNECTED") {
                ++*self->connected_;
            } else if (frame.is_object() && frame["service"] == "event") {
                // Nanoseconds to milliseconds: a difference of 2,500,000 gives 2.5.
                double ms = (NowNs() - frame["data"]["eventData"]["sentNs"].get<std::int64_t>()) / 1e6;
                std::lock_guard lock(self->latencies_.mutex);
                self->latencies_.ms.push_back(ms);
                ++self->latencies_.received;
            }
            self->Read();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    Latencies& latencies_;
    // Points at a counter in main, which must outlive the threads that run the handlers.
    std::atomic<int>* connected_ = nullptr;
};

// Gives every thread its number from 0 to workers - 1 and returns the seconds from before the
// first start to the last join. Each thread gets a copy of `fn`, but state captured by reference
// is shared. An exception escaping `fn` terminates the process.
template <class Fn>
double RunWorkers(int workers, Fn fn) {
    auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) threads.emplace_back(fn, w);
    for (auto& thread : threads) thread.join();
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// Takes the values by copy because it sorts them. The index is rounded to the nearest rank: for
// 200 samples, p 0.99 gives 0.99 × 199 + 0.5 = 197.51, so index 197, and p 1.0 gives 199, the
// maximum. No samples give 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

// Reads name and value in pairs. An unknown name or a value that std::stoi cannot read throws, and
// main does not catch it, so the run ends before anything starts.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        std::string value = argv[i + 1];
        if (name == "--clients") options.clients = std::stoi(value);
        else if (name == "--workers") options.workers = std::stoi(value);
        else if (name == "--requests") options.requests = std::stoi(value);
        else if (name == "--events") options.events = std::stoi(value);
        else if (name == "--threads") options.threads = std::stoi(value);
        else if (name == "--storm") options.storm = std::stoi(value);
        else if (name == "--db") options.db = value;
        else throw std::runtime_error("unknown option " + name);
    }
    return options;
}

// Raises the soft limit to the hard one, which needs no privileges. Both ends of every connection
// live in this process, so 1000 held sockets alone take 2000 descriptors.
void RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    RaiseFileLimit();
    // The process id keeps simultaneous runs apart, here and in the external ids of the players.
    auto folder = std::filesystem::temp_directory_path() / ("quibbix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    server::ServiceConfig config;
    // Port 0 lets the system choose a free port; Start returns the chosen one.
    config.listen = "127.0.0.1:0";
    config.dataDir = folder.string();
    config.databaseUrl = options.db;
    config.threads = options.threads;
    config.logLevel = "warn";
    config.rateLimits.signInPerMinutePerAccount = 0;
    config.rateLimits.signInPerMinutePerClient = 0;
    config.rateLimits.passwordPerMinutePerClient = 0;
    config.rateLimits.resetPerHourPerAddress = 0;
    config.rateLimits.resetPerHourPerClient = 0;
    config.rateLimits.pushesPerMinutePerSender = 0;
    config.rateLimits.chatPerMinutePerSender = 0;
    config.rateLimits.eventsPerMinutePerSender = 0;
    // The defaults give 2 × 1000 + 32 + 100 = 2132. The held sockets, the workers' HTTP
    // connections and later the storm's clients all have to fit.
    config.limits.maxConnections = options.clients * 2 + options.workers + 100;
    server::Service service(config);
    std::uint16_t port = service.Start();
    std::cout << "service on " << service.BaseUrl() << ", " << options.clients << " clients, " << options.workers
              << " request workers\n";

    // Sized before the threads start, so each worker writes into its own slots without a lock and
    // nothing is reallocated.
    std::vector<std::pair<std::string, std::string>> players(options.clients);  // profile id, session
    int workers = std::min(options.workers, options.clients);
    double signInSeconds = RunWorkers(workers, [&](int w) {
        HttpClient client(port);
        // Strides share out the clients: with 32 workers, worker 1 takes 1, 33, 65 and so on, and
        // no index is taken twice.
        for (int i = w; i < options.clients; i += workers) {
            auto json = client.Call("authentication", "AUTHENTICATE",
                                    {{"authenticationType", "Anonymous"},
                                     {"externalId", "bench-" + std::to_string(::getpid()) + "-" + std::to_string(i)},
                                     {"profileId", ""},
                                     {"forceCreate", true}});
            // If either id is missing, the conversion to a string throws in the worker and ends
            // the program, so later phases see only complete players.
            players[i] = {json["data"]["profileId"], json["data"]["sessionId"]};
        }
    });

    net::io_context socketIoc;
    // Without the guard, run() would return at once for lack of work and the threads would be gone
    // before the first read.
    auto work = net::make_work_guard(socketIoc);
    std::vector<std::thread> socketThreads;
    for (int i = 0; i < 4; ++i) socketThreads.emplace_back([&] { socketIoc.run(); });
    Latencies latencies;
    std::atomic<int> connected{0};
    std::vector<std::shared_ptr<RealTimeClient>> sockets;
    auto openStarted = Clock::now();
    for (const auto& player : players) {
        sockets.push_back(std::make_shared<RealTimeClient>(socketIoc, latencies));
        sockets.back()->Open(port, player.second, connected);
    }
    // Counts CONNECTED frames, not handshakes. The 60 seconds include the opening loop; after them
    // the run goes on with the sockets it has.
    while (connected < options.clients && Clock::now() - openStarted < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double openSeconds = std::chrono::duration<double>(Clock::now() - openStarted).count();

    double requestSeconds = RunWorkers(options.workers, [&](int w) {
        HttpClient client(port);
        for (int i = 0; i < options.requests; ++i) {
            // The factor spreads the starting points: with 1000 players worker 1 begins at 919 and
            // worker 2 at 838. There must be at least one player, here and in the event phase,
            // since the count is a divisor.
            const auto& player = players[(w * 7919 + i) % players.size()];
            client.Call("identity", "LIST", Json::object(), player.second);
        }
    });

    int expected = options.workers * options.events;
    double eventSeconds = RunWorkers(options.workers, [&](int w) {
        HttpClient client(port);
        // Seeding with the worker number repeats the same choice of players on every run with the
        // same options.
        std::mt19937 random(static_cast<unsigned>(w));
        for (int i = 0; i < options.events; ++i) {
            const auto& from = players[random() % players.size()];
            const auto& to = players[random() % players.size()];
            client.Call("event", "SEND",
                        {{"toProfileId", to.first}, {"eventType", "bench"}, {"eventData", {{"sentNs", NowNs()}}}},
                        from.second);
        }
    });
    auto waitStarted = Clock::now();
    while (latencies.received < expected && Clock::now() - waitStarted < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::vector<double> ms;
    {
        // The sockets are still reading, so the samples are copied under the lock.
        std::lock_guard lock(latencies.mutex);
        ms = latencies.ms;
    }
    std::printf("sign-ins:        %d in %.2f s = %.0f per second\n", options.clients, signInSeconds,
                options.clients / signInSeconds);
    std::printf("sockets opened:  %d of %d in %.2f s (held during the rest)\n", connected.load(), options.clients,
                openSeconds);
    std::printf("requests:        %d in %.2f s = %.0f per second (%d workers, identity/LIST)\n",
                options.workers * options.requests, requestSeconds, options.workers * options.requests / requestSeconds,
                options.workers);
    std::printf("events sent:     %d in %.2f s = %.0f per second\n", expected, eventSeconds, expected / eventSeconds);
    std::printf("events received: %d; delivery latency median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                latencies.received.load(), Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0));

    auto healthz = [&](int samples) {
        HttpClient client(port);
        std::vector<double> out;
        for (int i = 0; i < samples; ++i) {
            out.push_back(client.TimedGet("/healthz"));
            // The pause keeps the probe from being a load of its own; 200 samples take at least
            // 0.4 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return out;
    };
    auto quiet = healthz(200);
    std::atomic<bool> storming{true};
    std::atomic<int> stormAnswers{0}, stormBusy{0};
    std::vector<std::thread> storm;
    for (int w = 0; w < options.storm; ++w) {
        // `w` is copied because the loop variable changes; everything captured by reference
        // outlives the threads, which are joined below.
        storm.emplace_back([&, w] {
            HttpClient client(port);
            // The flag is checked between calls, so each client still waits for its last answer
            // before it ends.
            for (int i = 0; storming; ++i) {
                auto json = client.Call("authentication", "AUTHENTICATE",
                                        {{"authenticationType", "Universal"},
                                         {"externalId", "storm-" + std::to_string(w) + "-" + std::to_string(i)},
                                         {"authenticationToken", "not-the-password"}});
                ++stormAnswers;
                if (json.value("status", 0) == 503) ++stormBusy;
            }
        });
    }
    // Gives the storm time to build up before the first sample.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto stormed = healthz(200);
    storming = false;
    for (auto& thread : storm) thread.join();
    std::printf("healthz alone:   median %.2f ms, p99 %.2f ms\n", Percentile(quiet, 0.5), Percentile(quiet, 0.99));
    std::printf("healthz storm:   median %.2f ms, p99 %.2f ms (%d clients signing in with passwords; %d answers, "
                "%d of them 503)\n",
                Percentile(stormed, 0.5), Percentile(stormed, 0.99), options.storm, stormAnswers.load(),
                stormBusy.load());

    // Drops main's references only; pending reads keep their clients alive. The service stops
    // before the folder that holds its data is removed, and the socket threads are joined before
    // the objects they use go out of scope.
    sockets.clear();
    service.Stop();
    work.reset();
    socketIoc.stop();
    for (auto& thread : socketThreads) thread.join();
    std::filesystem::remove_all(folder);
    // Success requires exactly the expected number of events, so a script can tell a lossy run by
    // the exit code.
    return latencies.received.load() == expected ? 0 : 1;
}
