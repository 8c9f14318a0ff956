/*
 * Runs the backend from start to shutdown. Start checks the settings, opens storage, builds the
 * parts, warms the caches, creates the worker pools and only then binds the listener and sets the
 * timers; Stop takes this down in an order that lets queued requests finish. Periodic work travels
 * from a network timer to the request workers, where a task gets its own ScriptContext, may spread
 * its parts over idle workers, and has its outbox sent at the end. The running, started and
 * stopped flags decide which calls take effect.
 */
#include "server/service/Service.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "server/service/Crypto.h"
#include "server/service/ServiceImpl.h"
#include "server/service/ServiceTables.h"

namespace server {

namespace {

// Splits at the last colon, so an IPv6 host keeps its own: "[::1]:8765" gives host "::1" and port
// 8765. A missing colon, an empty host and an empty port are refused; port 0 passes and means any
// free port.
std::pair<std::string, std::uint16_t> ParseListen(const std::string& listen) {
    std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size()) {
        throw std::runtime_error("listen address must be host:port, not \"" + listen + "\"");
    }
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    int port = 0;
    try {
        std::size_t used = 0;
        port = std::stoi(listen.substr(colon + 1), &used);
        // stoi stops at the first character that is no digit, so "80x" would pass as 80; comparing
        // the characters used (2) with those present (3) refuses it.
        if (used != listen.size() - colon - 1) throw std::invalid_argument("port");
    } catch (const std::exception&) {
        throw std::runtime_error("bad port in listen address \"" + listen + "\"");
    }
    if (port < 0 || port > 65535) throw std::runtime_error("bad port in listen address \"" + listen + "\"");
    return {host, static_cast<std::uint16_t>(port)};
}

}  // namespace

std::string Service::Impl::BaseUrl() const {
    // A wildcard address is for binding, not for connecting, so the loopback address is shown.
    // This comes before the colon test below, which puts other IPv6 hosts in brackets.
    std::string shown = host == "0.0.0.0" || host == "::" ? "127.0.0.1" : host;
    if (shown.find(':') != std::string::npos) shown = "[" + shown + "]";
    return "http://" + shown + ":" + std::to_string(port);
}

std::string Service::Impl::PublicUrl() const {
    std::string url = config.publicUrl.empty() ? BaseUrl() : config.publicUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

int Service::Impl::EffectiveThreads() const {
    // hardware_concurrency may return 0 when the count is unknown; the lower bound of 2 covers
    // that and single-core machines.
    return config.threads > 0 ? config.threads : std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

void Service::Impl::OpenStorage() {
    std::filesystem::create_directories(config.dataDir);
    store::DatabaseOptions options;
    options.schema = config.databaseSchema;
    // Grows with both thread pools: 8 request workers and 2 password threads give 8 + 2 + 2 = 12.
    options.poolSize = EffectiveThreads() + std::max(1, config.passwordThreads) + 2;
    db = store::Database::Open(config.EffectiveDatabaseUrl(), options);
    accounts = std::make_unique<store::AccountStore>(*db);
    ServiceTables::Register(*db);
    // The scripts' migrations must be registered before Migrate runs, or their tables would be
    // missing when the first script asks for them.
    scripts.SetUpDatabase(*db);
    db->Migrate();
}

void Service::Impl::BuildParts() {
    sessions = std::make_unique<Sessions>(*accounts, config);
    mailer = std::make_unique<Mailer>(config);
    realTime = std::make_unique<RealTime>(*db, *accounts, config);
    push = std::make_unique<PushRelay>(*db, config, limiter, scripts);
    files = std::make_unique<Files>(*db, *accounts, config);
    // Passed as a function because the fallback URL contains the bound port, which is not known
    // until the listener has started.
    resets = std::make_unique<PasswordResets>(*accounts, *mailer, limiter, config,
                                              [this] { return PublicUrl(); });
    AccountOperations::Hooks hooks;
    hooks.sessionEnded = [this](const std::string& hash) { realTime->Hub().CloseSession(hash); };
    accountOps = std::make_unique<AccountOperations>(*accounts, *sessions, limiter, metrics, config, hooks);
    playerOps = std::make_unique<PlayerOperations>(*accounts, *realTime, limiter, config);
    playerOps->SetReservedAchievements(scripts.ReservedAchievements());
}

void Service::Impl::RunTask(const ScriptRegistry::TaskEntry& task) {
    ScriptContext context("", false, *db, *accounts, config);
    context.SetSpreader([this](ScriptContext& own, int count, const ScriptContext::Part& part) { Spread(own, count, part); });
    try {
        task.fn(context);
    } catch (...) {
        context.DropUncommitted();  // what committed work queued still goes out
        // Sent only after the uncommitted part is dropped, so players hear nothing of work that
        // was rolled back. The exception then goes on to the caller.
        SendOutgoing(context);
        throw;
    }
    SendOutgoing(context);
}

// The calling thread and up to one helper per other request worker take the parts in turn. A
// helper that starts after every part was taken finds nothing to do; the caller waits only for
// the helpers that took a part, so a part never outlives the call.
void Service::Impl::Spread(ScriptContext& own, int count, const ScriptContext::Part& part) {
    struct Shared {
        std::atomic<int> next{0};
        std::mutex mutex;
        std::condition_variable idle;
        int busy = 0;
    };
    // Shared ownership, because a helper may still be waiting in the queue when this call returns.
    // By then next has reached count, so the late helper never touches part, which is held only by
    // reference.
    auto shared = std::make_shared<Shared>();
    // Nothing leaves a taker: the caller must not return while a helper may still run a part.
    auto takeParts = [shared, count, &part](ScriptContext& context) {
        // The atomic increment gives each index to exactly one thread. A failed part is logged and
        // the loop goes on with the next.
        for (int i; (i = shared->next++) < count;) {
            try {
                part(context, i);
            } catch (const std::exception& e) {
                spdlog::error("event=task_part_failed error=\"{}\"", e.what());
            } catch (...) {
                spdlog::error("event=task_part_failed");
            }
        }
    };
    // With 8 threads, 5 parts get min(4, 7) = 4 helpers and 20 parts get 7. Without a pool, or
    // with one part or none, no helper is queued.
    const int helpers = workers ? std::min(count - 1, EffectiveThreads() - 1) : 0;
    for (int h = 0; h < helpers; ++h) {
        const bool queued = workers->TrySubmit([this, shared, takeParts] {
            {
                std::lock_guard lock(shared->mutex);
                // Raised before the helper takes an index. Once the caller has run out of parts
                // and sees busy at 0, no part can still be running.
                ++shared->busy;
            }
            ScriptContext context("", false, *db, *accounts, config);
            takeParts(context);
            SendOutgoing(context);
            std::lock_guard lock(shared->mutex);
            if (--shared->busy == 0) shared->idle.notify_all();
        });
        // A full queue is no failure: the calling thread works through whatever the helpers do not
        // take, so the parts get done even if no helper ever starts.
        if (!queued) break;
    }
    takeParts(own);
    std::unique_lock lock(shared->mutex);
    shared->idle.wait(lock, [&] { return shared->busy == 0; });
}

// Before the service listens, so /healthz answers only once the first calls find warm caches.
void Service::Impl::WarmUp() {
    const auto started = std::chrono::steady_clock::now();
    for (const auto& warmUp : scripts.WarmUps()) {
        ScriptContext context("", false, *db, *accounts, config);
        // An exception here leaves Start before the listener is bound. What a warm-up queues on
        // this context is not sent.
        warmUp(context);
    }
    if (!scripts.WarmUps().empty())
        spdlog::info("event=warmed_up ms={:.0f}",
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

void Service::Impl::Cleanup() {
    std::int64_t now = config.Now();
    accounts->DeleteExpiredSessions(now);
    // A socket lives no longer than the session it was opened with.
    for (const auto& hash : realTime->Hub().SessionHashes()) {
        // Asks the store about each hash instead of using a list of expired sessions, so sockets
        // of sessions that ended in another way are closed too.
        if (!accounts->FindSession(hash, now)) realTime->Hub().CloseSession(hash);
    }
    push->Cleanup(now);
    realTime->Cleanup(now);
}

Service::Service(ServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

Service::~Service() { Stop(); }

ScriptRegistry& Service::Scripts() { return impl_->scripts; }

void Service::Prepare() {
    // Lets Start follow an earlier Prepare without opening the database a second time.
    if (impl_->db) return;
    Crypto::Init();
    impl_->OpenStorage();
}

std::uint16_t Service::Start() {
    if (impl_->running) throw std::runtime_error("the service runs already");
    if (impl_->started) throw std::runtime_error("a stopped service cannot be started again");
    // Set before anything can fail, so a Start that throws cannot be retried on this object; a new
    // Service is needed.
    impl_->started = true;
    auto level = spdlog::level::from_str(impl_->config.logLevel);
    spdlog::set_level(level);
    auto [host, port] = ParseListen(impl_->config.listen);
    for (const auto& [name, seconds] : impl_->config.taskSeconds) {
        const auto& tasks = impl_->scripts.Tasks();
        // Checked before storage is opened. Without it a misspelt name would be ignored and the
        // task would quietly keep its registered interval.
        if (std::none_of(tasks.begin(), tasks.end(), [&](const auto& task) { return task.name == name; }))
            throw std::runtime_error("setting \"tasks." + name + "\": there is no such task");
    }
    Prepare();
    impl_->BuildParts();
    impl_->BuildOperations();
    impl_->WarmUp();
    int threads = impl_->EffectiveThreads();
    // The pools exist before the listener is bound, since requests can arrive from that moment on.
    // A queue limit of 0 becomes 1.
    impl_->workers = std::make_unique<WorkerPool>("workers", threads, std::max<std::size_t>(1, impl_->config.queueLimit));
    impl_->passwords = std::make_unique<WorkerPool>("passwords", std::max(1, impl_->config.passwordThreads),
                                                    std::max<std::size_t>(1, impl_->config.passwordQueueLimit));
    impl_->http = std::make_unique<HttpServer>(impl_->MakeHandlers(), impl_->metrics, impl_->config.limits);
    impl_->host = host;
    // Keeps the port actually bound, which differs from the configured one when that is 0.
    impl_->port = impl_->http->Start(host, port, std::max(1, impl_->config.networkThreads));
    impl_->realTime->StartListening();
    impl_->push->StartListening();
    // Periodic work runs on the workers; a run still going when the next is due skips that one.
    auto every = [this](std::chrono::milliseconds interval, std::function<void()> fn) {
        // One flag per timer, shared by the timer callback and the queued job, so different tasks
        // do not hold each other up.
        auto busy = std::make_shared<std::atomic<bool>>(false);
        impl_->http->RunEvery(interval, [this, busy, fn = std::move(fn)] {
            if (busy->exchange(true)) return;
            if (!impl_->workers->TrySubmit([busy, fn] {
                    // Clears the flag even when fn throws; otherwise every later run of this task
                    // would be skipped. If the pool refuses the job, the flag is cleared below and
                    // the work waits for the next interval.
                    struct Done {
                        std::atomic<bool>& flag;
                        ~Done() { flag = false; }
                    } done{*busy};
                    fn();
                })) {
                *busy = false;
            }
        });
    };
    every(std::chrono::minutes(10), [this] { impl_->Cleanup(); });
    for (const auto& task : impl_->scripts.Tasks()) {
        auto custom = impl_->config.taskSeconds.find(task.name);
        std::chrono::milliseconds interval =
            custom == impl_->config.taskSeconds.end() ? task.interval : std::chrono::seconds(custom->second);
        // Holds a reference into the registry's vector, so no task may be registered after this
        // point: growth could move the entries.
        every(interval, [this, &task] { impl_->RunTask(task); });
    }
    {
        std::lock_guard lock(impl_->stopMutex);
        impl_->stopped = false;
    }
    impl_->running = true;
    spdlog::info("event=service_started address={} engine={} threads={} scripts={}", impl_->BaseUrl(),
                 impl_->db->GetEngine() == store::Engine::Postgres ? "postgresql" : "sqlite", threads,
                 impl_->scripts.Names().size());
    return impl_->port;
}

void Service::Stop() {
    // The exchange lets one caller do the shutdown. A second one returns at once, perhaps before
    // the first has finished; Wait is the call that blocks until the end.
    if (!impl_->running.exchange(false)) return;
    auto& impl = *impl_;
    impl.http->StopAccepting();
    impl.realTime->Hub().CloseEverything();
    impl.push->Hub().CloseEverything();
    // Gives the sockets up to about a second to close, so that an unresponsive peer cannot hold up
    // the shutdown.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while ((impl.metrics.OpenSockets("rtt") > 0 || impl.metrics.OpenSockets("push") > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    impl.realTime->StopListening();
    impl.push->StopListening();
    // Requests already queued still get their answers; the network threads write them.
    impl.workers->Stop();
    impl.passwords->Stop();
    impl.http->Shutdown();
    impl.realTime->Hub().Clear();
    impl.push->Hub().Clear();
    impl.http.reset();
    // Comes after both pools have stopped, when their requests can add no more mail.
    impl.mailer->Flush();
    spdlog::info("event=service_stopped");
    {
        // Changed under the mutex so that a thread in Wait cannot miss the notification between
        // testing the flag and going to sleep.
        std::lock_guard lock(impl.stopMutex);
        impl.stopped = true;
    }
    impl.stoppedCv.notify_all();
}

void Service::Wait() {
    std::unique_lock lock(impl_->stopMutex);
    impl_->stoppedCv.wait(lock, [this] { return impl_->stopped; });
}

bool Service::Running() const { return impl_->running; }
std::uint16_t Service::Port() const { return impl_->port; }
std::string Service::BaseUrl() const { return impl_->BaseUrl(); }
const ServiceConfig& Service::Config() const { return impl_->config; }

store::Database& Service::Db() {
    // Prepare is enough to get past this check, and Stop leaves the database open, so it can still
    // be read afterwards.
    if (!impl_->db) throw std::logic_error("the service has not been started");
    return *impl_->db;
}

store::AccountStore& Service::Accounts() {
    if (!impl_->accounts) throw std::logic_error("the service has not been started");
    return *impl_->accounts;
}

HttpResponse Service::Answer(HttpRequest request) {
    std::promise<HttpResponse> answered;
    std::future<HttpResponse> answer = answered.get_future();
    // The callback refers to a local promise, which works because get() blocks here until it is
    // fulfilled. The handler must answer exactly once: a second set_value throws, and no answer
    // would block forever.
    impl_->OnRequest(std::move(request), [&answered](HttpResponse response) { answered.set_value(std::move(response)); });
    return answer.get();
}

void Service::RunTask(const std::string& name) {
    for (const auto& task : impl_->scripts.Tasks()) {
        // Bypasses the timer's busy flag, so this run can overlap a periodic run of the same task.
        if (task.name == name) return impl_->RunTask(task);
    }
    throw std::out_of_range("no task named " + name);
}

void Service::SendOutgoing(ScriptContext& context) { impl_->SendOutgoing(context); }

void Service::RunCleanup() { impl_->Cleanup(); }

// The pool does not exist until Start creates it; until then the count is 0, as with the socket
// counts below.
std::size_t Service::QueuedRequests() const { return impl_->workers ? impl_->workers->Queued() : 0; }

int Service::RealTimeSocketsOf(const std::string& profileId) const {
    return impl_->realTime ? impl_->realTime->Hub().Count(profileId) : 0;
}

int Service::PushSocketsOf(const std::string& pushId) const {
    return impl_->push ? impl_->push->Hub().Count(pushId) : 0;
}

}  // namespace server
