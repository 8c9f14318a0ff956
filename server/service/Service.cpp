#include "server/service/Service.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "server/service/AccountOperations.h"
#include "server/service/Call.h"
#include "server/service/Crypto.h"
#include "server/service/Files.h"
#include "server/service/HttpServer.h"
#include "server/service/JsonBody.h"
#include "server/service/Mailer.h"
#include "server/service/Metrics.h"
#include "server/service/Params.h"
#include "server/service/PasswordResets.h"
#include "server/service/PlayerOperations.h"
#include "server/service/PushRelay.h"
#include "server/service/RateLimiter.h"
#include "server/service/RealTime.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ScriptError.h"
#include "server/service/ServiceTables.h"
#include "server/service/Sessions.h"

namespace server {

namespace {

using Json = nlohmann::ordered_json;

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
        if (used != listen.size() - colon - 1) throw std::invalid_argument("port");
    } catch (const std::exception&) {
        throw std::runtime_error("bad port in listen address \"" + listen + "\"");
    }
    if (port < 0 || port > 65535) throw std::runtime_error("bad port in listen address \"" + listen + "\"");
    return {host, static_cast<std::uint16_t>(port)};
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

struct Service::Impl {
    explicit Impl(ServiceConfig c) : config(std::move(c)) {}

    using Handler = std::function<Json(const Call&)>;
    struct Operation {
        bool needsSession;
        Handler fn;
    };

    ServiceConfig config;
    ScriptRegistry scripts;
    Metrics metrics;
    RateLimiter limiter;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::AccountStore> accounts;
    std::unique_ptr<Sessions> sessions;
    std::unique_ptr<Mailer> mailer;
    std::unique_ptr<RealTime> realTime;
    std::unique_ptr<PushRelay> push;
    std::unique_ptr<Files> files;
    std::unique_ptr<PasswordResets> resets;
    std::unique_ptr<AccountOperations> accountOps;
    std::unique_ptr<PlayerOperations> playerOps;
    std::map<std::string, Operation> operations;
    std::unique_ptr<HttpServer> http;

    std::string host;
    std::uint16_t port = 0;
    std::atomic<bool> running{false};
    bool started = false;
    std::mutex stopMutex;
    std::condition_variable stoppedCv;
    bool stopped = false;

    std::string BaseUrl() const {
        std::string shown = host == "0.0.0.0" || host == "::" ? "127.0.0.1" : host;
        if (shown.find(':') != std::string::npos) shown = "[" + shown + "]";
        return "http://" + shown + ":" + std::to_string(port);
    }
    std::string PublicUrl() const {
        std::string url = config.publicUrl.empty() ? BaseUrl() : config.publicUrl;
        while (!url.empty() && url.back() == '/') url.pop_back();
        return url;
    }

    int EffectiveThreads() const {
        return config.threads > 0 ? config.threads
                                  : std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    }
    void OpenStorage();
    void BuildParts();
    void BuildOperations();
    HttpServer::Handlers MakeHandlers();

    HttpResponse OnRequest(HttpRequest& request);
    HttpResponse Route(HttpRequest& request, std::string& route);
    HttpResponse HandleCall(const HttpRequest& request);
    HttpServer::Upgrade OnUpgrade(const HttpRequest& request);
    Sessions::Resolved RequireSession(const HttpRequest& request);
    Json RunScript(const Call& call);
    void SendOutgoing(ScriptContext& context);
    void RunTask(const ScriptRegistry::TaskEntry& task);
    void Cleanup();
};

void Service::Impl::OpenStorage() {
    std::filesystem::create_directories(config.dataDir);
    store::DatabaseOptions options;
    options.schema = config.databaseSchema;
    options.poolSize = EffectiveThreads() + 2;
    db = store::Database::Open(config.EffectiveDatabaseUrl(), options);
    accounts = std::make_unique<store::AccountStore>(*db);
    ServiceTables::Register(*db);
    scripts.SetUpDatabase(*db);
    db->Migrate();
}

void Service::Impl::BuildParts() {
    sessions = std::make_unique<Sessions>(*accounts, config);
    mailer = std::make_unique<Mailer>(config);
    realTime = std::make_unique<RealTime>(*db, *accounts, config);
    push = std::make_unique<PushRelay>(*db, config);
    files = std::make_unique<Files>(*db, *accounts, config);
    resets = std::make_unique<PasswordResets>(*accounts, *mailer, limiter, config,
                                              [this] { return PublicUrl(); });
    AccountOperations::Hooks hooks;
    hooks.sessionEnded = [this](const std::string& hash) { realTime->Hub().CloseSession(hash); };
    hooks.profileDeleted = [this](const std::string& id) { realTime->Hub().CloseAll(id); };
    hooks.removeFile = [this](const std::string& path) { files->RemoveDiskFile(path); };
    accountOps = std::make_unique<AccountOperations>(*accounts, *sessions, limiter, metrics, config, hooks);
    playerOps = std::make_unique<PlayerOperations>(*accounts, *realTime, config);
}

void Service::Impl::BuildOperations() {
    auto add = [this](const std::string& key, bool needsSession, Handler fn) {
        operations[key] = Operation{needsSession, std::move(fn)};
    };
    auto& a = *accountOps;
    auto& p = *playerOps;
    add("authentication/AUTHENTICATE", false, [&a](const Call& c) { return a.Authenticate(c); });
    add("authentication/LOGOUT", true, [&a](const Call& c) { return a.Logout(c); });
    add("authentication/RESET_EMAIL_PASSWORD", false, [this](const Call& c) {
        resets->Request(Params(c.data).Text("externalId"), c.clientAddress);
        return Json::object();
    });
    add("identity/ATTACH", true, [&a](const Call& c) { return a.Attach(c); });
    add("identity/DETACH", true, [&a](const Call& c) { return a.Detach(c); });
    add("identity/LIST", true, [&a](const Call& c) { return a.List(c); });
    add("account/DELETE", true, [&a](const Call& c) { return a.DeleteAccount(c); });
    add("profile/SET_PICTURE_URL", true, [&p](const Call& c) { return p.SetPictureUrl(c); });
    add("achievement/AWARD", true, [&p](const Call& c) { return p.Award(c); });
    add("push/REGISTER", true, [&p](const Call& c) { return p.RegisterPush(c); });
    add("event/SEND", true, [&p](const Call& c) { return p.SendEvent(c); });
    add("event/DELETE_INCOMING", true, [&p](const Call& c) { return p.DeleteEvent(c); });
    add("event/LIST_INCOMING", true, [&p](const Call& c) { return p.ListEvents(c); });
    add("script/RUN", true, [this](const Call& c) { return RunScript(c); });
}

HttpServer::Handlers Service::Impl::MakeHandlers() {
    HttpServer::Handlers handlers;
    handlers.bodyLimit = [this](const HttpRequest& request) {
        return StartsWith(request.path, Files::kUploadPrefix) ? config.limits.maxUploadBytes
                                                              : config.limits.maxBodyBytes;
    };
    handlers.onRequest = [this](HttpRequest& request) { return OnRequest(request); };
    handlers.onUpgrade = [this](const HttpRequest& request) { return OnUpgrade(request); };
    return handlers;
}

HttpResponse Service::Impl::OnRequest(HttpRequest& request) {
    auto started = std::chrono::steady_clock::now();
    std::string route = "other";
    HttpResponse response;
    try {
        response = Route(request, route);
    } catch (const ScriptError& e) {
        response = HttpResponse::Error(e.status, e.reasonCode, e.what());
    } catch (const store::ConflictError&) {
        response = HttpResponse::Error(409, reason::kConflict, "a concurrent change won; try again");
    } catch (const std::exception& e) {
        spdlog::error("event=request_failed route={} error=\"{}\"", route, e.what());
        response = HttpResponse::Error(500, reason::kInternal, "internal error");
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    metrics.CountRequest(route, response.status, seconds);
    if (route != "healthz" && route != "metrics") {
        spdlog::debug("event=request route={} method={} status={} ms={:.2f}", route, request.method,
                      response.status, seconds * 1000);
    }
    return response;
}

Sessions::Resolved Service::Impl::RequireSession(const HttpRequest& request) {
    auto session = sessions->Resolve(request.AuthorizationToken("Bearer"));
    if (!session) throw ScriptError(401, reason::kNoSession, "a valid session is required");
    return *session;
}

HttpResponse Service::Impl::Route(HttpRequest& request, std::string& route) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    auto only = [&](const char* allowed) {
        if (method != allowed) throw ScriptError(405, reason::kMethodNotAllowed, "method not allowed");
    };
    if (path == "/healthz") {
        route = "healthz";
        only("GET");
        return HttpResponse::Text(200, "ok\n");
    }
    if (path == "/metrics") {
        route = "metrics";
        only("GET");
        auto response = HttpResponse::Text(200, metrics.Render());
        response.contentType = "text/plain; version=0.0.4; charset=utf-8";
        return response;
    }
    if (path == "/api/v1/call") {
        route = "call";
        only("POST");
        return HandleCall(request);
    }
    if (StartsWith(path, Files::kUploadPrefix)) {
        route = "upload";
        only("PUT");
        return files->Upload(request, RequireSession(request).profileId);
    }
    if (StartsWith(path, Files::kDownloadPrefix)) {
        route = "download";
        only("GET");
        std::optional<std::string> caller;
        if (auto session = sessions->Resolve(request.AuthorizationToken("Bearer"))) caller = session->profileId;
        return files->Download(request, caller);
    }
    if (path == "/api/v1/notifications") {
        route = "notifications";
        only("POST");
        RequireSession(request);
        return push->HandlePost(request);
    }
    if (path == "/reset") {
        route = "reset";
        only("GET");
        return resets->WebHook(request);
    }
    if (path == "/reset/confirm") {
        route = "reset_confirm";
        if (method == "GET") return resets->Form(request);
        only("POST");
        return resets->Confirm(request);
    }
    if (path == "/api/v1/rtt" || path == "/api/v1/push") {
        route = path == "/api/v1/rtt" ? "rtt" : "push";
        throw ScriptError(400, reason::kMalformed, "this address takes a WebSocket upgrade");
    }
    throw ScriptError(404, reason::kUnknownPath, "no such address");
}

HttpResponse Service::Impl::HandleCall(const HttpRequest& request) {
    auto started = std::chrono::steady_clock::now();
    auto body = JsonBody::Parse(request.body);
    if (body.is_discarded() || !body.is_object()) {
        throw ScriptError(400, reason::kMalformed, "the body must be a JSON object");
    }
    Params envelope(body);
    std::string service = envelope.Text("service", 64);
    std::string operation = envelope.Text("operation", 64);
    Json data = Json::object();
    if (body.contains("data") && !body["data"].is_null()) {
        if (!body["data"].is_object()) throw ScriptError(400, reason::kMalformed, "\"data\" must be an object");
        data = body["data"];
    }
    auto it = operations.find(service + "/" + operation);
    if (it == operations.end()) {
        throw ScriptError(400, reason::kUnknownOperation, "unknown operation " + service + "/" + operation);
    }
    Call call{data, "", "", request.clientAddress};
    if (it->second.needsSession) {
        auto session = RequireSession(request);
        call.profileId = session.profileId;
        call.sessionHash = session.tokenHash;
    }
    auto log = [&](int status) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        spdlog::info("event=call service={} operation={} profile={} status={} ms={:.1f}", service, operation,
                     call.profileId, status, ms);
    };
    try {
        Json result = it->second.fn(call);
        log(200);
        return HttpResponse::Success(result);
    } catch (const ScriptError& e) {
        log(e.status);
        throw;
    } catch (const store::ConflictError&) {
        log(409);
        throw;
    } catch (...) {
        log(500);
        throw;
    }
}

Json Service::Impl::RunScript(const Call& call) {
    Params params(call.data);
    std::string name = params.Text("scriptName", 256);
    const auto* script = scripts.Find(name);
    if (script == nullptr) throw ScriptError(404, reason::kUnknownScript, "unknown script \"" + name + "\"");
    Json scriptData = Json::object();
    if (call.data.contains("scriptData") && !call.data["scriptData"].is_null()) {
        const Json& given = call.data["scriptData"];
        if (given.is_object()) {
            scriptData = given;
        } else if (given.is_string()) {
            scriptData = JsonBody::Parse(given.get<std::string>());
            if (scriptData.is_discarded() || !scriptData.is_object()) {
                throw ScriptError(400, reason::kMalformed, "\"scriptData\" must be an object");
            }
        } else {
            throw ScriptError(400, reason::kMalformed, "\"scriptData\" must be an object");
        }
    }
    auto profile = accounts->FindProfile(call.profileId);
    ScriptContext context(call.profileId, profile && profile->sysAdmin, *db, *accounts, config);
    Json response;
    try {
        response = (*script)(context, scriptData);
    } catch (const ScriptError&) {
        throw;
    } catch (const nlohmann::json::exception& e) {
        throw ScriptError(400, reason::kMalformed, std::string("malformed script data: ") + e.what());
    } catch (const store::ConstraintError& e) {
        spdlog::warn("event=script_constraint script={} error=\"{}\"", name, e.what());
        throw ScriptError(409, reason::kConflict, "the change conflicts with stored data");
    }
    SendOutgoing(context);
    spdlog::info("event=script script={} profile={}", name, call.profileId);
    Json data;
    data["response"] = response;
    data["success"] = true;
    return data;
}

void Service::Impl::SendOutgoing(ScriptContext& context) {
    auto guarded = [](const char* what, auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            spdlog::error("event=outgoing_failed kind={} error=\"{}\"", what, e.what());
        }
    };
    for (const auto& event : context.MatchEvents()) {
        guarded("match_event", [&] {
            realTime->SendMatchEvent(event.toProfileId, event.operation, event.matchId, event.status, event.from);
        });
    }
    for (const auto& event : context.Events()) {
        guarded("event", [&] {
            playerOps->StoreAndDeliver(context.ProfileId(), event.toProfileId, event.eventType, event.eventData);
        });
    }
    for (const auto& pushOut : context.Pushes()) {
        guarded("push", [&] {
            Json notification;
            notification["contents"]["en"] = pushOut.message;
            notification["ios_badgeType"] = "Increase";
            notification["ios_badgeCount"] = 1;
            push->Post(pushOut.pushIds, notification);
        });
    }
    for (const auto& address : context.ResetMails()) {
        guarded("reset_mail", [&] { resets->SendMail(address); });
    }
    context.ClearOutgoing();
}

HttpServer::Upgrade Service::Impl::OnUpgrade(const HttpRequest& request) {
    HttpServer::Upgrade refused;
    try {
        if (request.path == "/api/v1/rtt") {
            auto session = sessions->Resolve(request.AuthorizationToken("Bearer"));
            if (!session) {
                refused.refusal = HttpResponse::Error(401, reason::kNoSession, "a valid session is required");
                metrics.CountRequest("rtt", 401, 0);
                return refused;
            }
            metrics.CountRequest("rtt", 101, 0);
            return realTime->Open(session->profileId, session->tokenHash);
        }
        if (request.path == "/api/v1/push") {
            auto upgrade = push->Open(request);
            metrics.CountRequest("push", upgrade.accept ? 101 : upgrade.refusal.status, 0);
            return upgrade;
        }
    } catch (const std::exception& e) {
        spdlog::error("event=upgrade_failed error=\"{}\"", e.what());
        refused.refusal = HttpResponse::Error(500, reason::kInternal, "internal error");
        return refused;
    }
    refused.refusal = HttpResponse::Error(404, reason::kUnknownPath, "no WebSocket at this address");
    return refused;
}

void Service::Impl::RunTask(const ScriptRegistry::TaskEntry& task) {
    ScriptContext context("", false, *db, *accounts, config);
    task.fn(context);
    SendOutgoing(context);
}

void Service::Impl::Cleanup() {
    std::int64_t now = config.Now();
    accounts->DeleteExpiredSessions(now);
    push->Cleanup(now);
    realTime->Cleanup(now);
}

Service::Service(ServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

Service::~Service() { Stop(); }

ScriptRegistry& Service::Scripts() { return impl_->scripts; }

void Service::Prepare() {
    if (impl_->db) return;
    Crypto::Init();
    impl_->OpenStorage();
}

std::uint16_t Service::Start() {
    if (impl_->running) throw std::runtime_error("the service runs already");
    if (impl_->started) throw std::runtime_error("a stopped service cannot be started again");
    impl_->started = true;
    auto level = spdlog::level::from_str(impl_->config.logLevel);
    spdlog::set_level(level);
    auto [host, port] = ParseListen(impl_->config.listen);
    Prepare();
    impl_->BuildParts();
    impl_->BuildOperations();
    impl_->http = std::make_unique<HttpServer>(impl_->MakeHandlers(), impl_->metrics, impl_->config.limits);
    int threads = impl_->EffectiveThreads();
    impl_->host = host;
    impl_->port = impl_->http->Start(host, port, threads);
    impl_->realTime->StartListening();
    impl_->push->StartListening();
    impl_->http->RunEvery(std::chrono::minutes(10), [this] { impl_->Cleanup(); });
    for (const auto& task : impl_->scripts.Tasks()) {
        impl_->http->RunEvery(task.interval, [this, &task] { impl_->RunTask(task); });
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
    if (!impl_->running.exchange(false)) return;
    auto& impl = *impl_;
    impl.http->StopAccepting();
    impl.realTime->Hub().CloseEverything();
    impl.push->Hub().CloseEverything();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while ((impl.metrics.OpenSockets("rtt") > 0 || impl.metrics.OpenSockets("push") > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    impl.realTime->StopListening();
    impl.push->StopListening();
    impl.http->Shutdown();
    impl.realTime->Hub().Clear();
    impl.push->Hub().Clear();
    impl.http.reset();
    impl.mailer->Flush();
    spdlog::info("event=service_stopped");
    {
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
    if (!impl_->db) throw std::logic_error("the service has not been started");
    return *impl_->db;
}

store::AccountStore& Service::Accounts() {
    if (!impl_->accounts) throw std::logic_error("the service has not been started");
    return *impl_->accounts;
}

HttpResponse Service::Answer(HttpRequest request) { return impl_->OnRequest(request); }

void Service::RunTask(const std::string& name) {
    for (const auto& task : impl_->scripts.Tasks()) {
        if (task.name == name) return impl_->RunTask(task);
    }
    throw std::out_of_range("no task named " + name);
}

void Service::SendOutgoing(ScriptContext& context) { impl_->SendOutgoing(context); }

int Service::RealTimeSocketsOf(const std::string& profileId) const {
    return impl_->realTime ? impl_->realTime->Hub().Count(profileId) : 0;
}

int Service::PushSocketsOf(const std::string& pushId) const {
    return impl_->push ? impl_->push->Hub().Count(pushId) : 0;
}

}  // namespace server
