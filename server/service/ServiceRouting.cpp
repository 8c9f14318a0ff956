// Addresses and operations: what each request runs, on which pool, and how its answer is made.
#include <spdlog/spdlog.h>

#include "server/service/JsonBody.h"
#include "server/service/Params.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ScriptError.h"
#include "server/service/ServiceImpl.h"

namespace server {

namespace {

using Json = nlohmann::ordered_json;

// compare clips at the end of text, so a text shorter than the prefix just differs: "/re" against
// "/reset" compares three characters with six and gives false. Position 0 is valid even for an
// empty text, so nothing is thrown.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Call it only where a Complete is further up the stack: that is what turns the throw into a 503
// answer, and Finish then adds the Retry-After header.
[[noreturn]] void Busy() {
    throw ScriptError(503, reason::kUnavailable, "the service is busy; try again in a moment");
}

// Whose share of the request workers a request takes: a player's (its session token, on however
// many connections it comes), or else its connection's. The token is not checked here: one that
// is not a session is refused at once, on the flow it names.
FairQueue::Flow FlowOf(const HttpRequest& request) {
    const std::string token = request.AuthorizationToken("Bearer");
    // Requests without a bearer token are told apart by connection only, so two connections from
    // one client count as two flows.
    if (token.empty()) return request.connection;
    return std::hash<std::string>{}(token) | (FairQueue::Flow{1} << 63);  // apart from connection numbers
}

}  // namespace

// Fills the table HandleCall looks operations up in. The handlers hold references to the objects
// behind accountOps and playerOps, so both must exist before this runs and must not be replaced
// while operations can still be called.
void Service::Impl::BuildOperations() {
    auto add = [this](const std::string& key, bool needsSession, Handler fn,
                      std::function<Lane(const Json&)> lane = {}) {
        // The key is cut at its first slash: "identity/LIST" gives service "identity" and name
        // "LIST", used in the log. The uncut key is what HandleCall searches for, and adding the
        // same key twice keeps the later entry.
        std::size_t slash = key.find('/');
        operations[key] = Operation{needsSession, std::move(fn), std::move(lane), key.substr(0, slash),
                                    key.substr(slash + 1)};
    };
    auto& a = *accountOps;
    auto& p = *playerOps;
    auto passwordSignIn = [](const Json& data) {
        auto type = data.find("authenticationType");
        // The type is tested before get, which would throw on a number or null. A missing or
        // non-string type therefore counts as not anonymous and goes to the password threads.
        bool anonymous = type != data.end() && type->is_string() && type->get<std::string>() == "Anonymous";
        return anonymous ? Lane::Workers : Lane::Passwords;
    };
    auto always = [](const Json&) { return Lane::Passwords; };
    add("authentication/AUTHENTICATE", false, [&a](const Call& c) { return a.Authenticate(c); }, passwordSignIn);
    add("authentication/LOGOUT", true, [&a](const Call& c) { return a.Logout(c); });
    add("authentication/RESET_EMAIL_PASSWORD", false, [this](const Call& c) {
        // Nothing Request may return is passed on: unless it throws, the client gets the same
        // empty object.
        resets->Request(Params(c.data).Text("externalId"), c.clientAddress);
        return Json::object();
    });
    add("identity/ATTACH", true, [&a](const Call& c) { return a.Attach(c); }, always);
    add("identity/DETACH", true, [&a](const Call& c) { return a.Detach(c); });
    add("identity/LIST", true, [&a](const Call& c) { return a.List(c); });
    add("account/DELETE", true, [this](const Call& c) { return DeleteAccount(c); });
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
    handlers.onRequest = [this](HttpRequest request, HttpServer::Respond respond) {
        OnRequest(std::move(request), std::move(respond));
    };
    handlers.onUpgrade = [this](HttpRequest request, std::function<void(HttpServer::Upgrade)> decide) {
        OnUpgrade(std::move(request), std::move(decide));
    };
    return handlers;
}

// On a network thread: liveness and metrics are answered at once; everything else waits for a
// worker, or is told to come back when too many wait already.
void Service::Impl::OnRequest(HttpRequest request, HttpServer::Respond respond) {
    // Shared, because the exchange outlives this call: a task in the worker queue holds it, and
    // Route may hand it on to the password pool.
    auto exchange = std::make_shared<Exchange>();
    exchange->request = std::move(request);
    exchange->respond = std::move(respond);
    // Taken from the exchange, not from the parameter, which has been moved from by now.
    const std::string& path = exchange->request.path;
    if (path == "/healthz" || path == "/metrics") {
        // Capturing by reference is enough here, since Complete runs its work before it returns.
        return Complete(exchange, [&] { return Route(exchange); });
    }
    const auto flow = FlowOf(exchange->request);
    // The outer closure copies the exchange pointer because it runs after OnRequest has returned.
    // The inner one may refer to that copy, as it is finished before the outer closure ends.
    bool queued =
        workers->TrySubmit([this, exchange] { Complete(exchange, [&] { return Route(exchange); }); }, flow);
    if (!queued) {
        // Thrown inside Complete so that the refusal is counted and answered like other errors.
        // Route has not run, so it is counted under the route "other".
        Complete(exchange, []() -> std::optional<HttpResponse> { Busy(); });
    }
}

// An exchange can pass through here twice: once on a worker, where work returns nullopt after
// queueing, and once on a password thread, which then gives the answer. Exactly one of the two may
// produce a response, since respond belongs to a single request.
void Service::Impl::Complete(const ExchangePtr& exchange,
                             const std::function<std::optional<HttpResponse>()>& work) {
    std::optional<HttpResponse> response;
    try {
        response = work();
    } catch (const ScriptError& e) {
        response = HttpResponse::Error(e.status, e.reasonCode, e.what());
    } catch (const store::ConflictError&) {
        response = HttpResponse::Error(409, reason::kConflict, "a concurrent change won; try again");
    } catch (const std::exception& e) {
        // The text of an unexpected error goes to the log only; the client is told no more than
        // "internal error".
        spdlog::error("event=request_failed route={} error=\"{}\"", exchange->route, e.what());
        response = HttpResponse::Error(500, reason::kInternal, "internal error");
    }
    if (response) Finish(*exchange, std::move(*response));
}

// The last step of an ordinary request. Upgrades don't come through here, so they set their own
// Retry-After header and count themselves.
void Service::Impl::Finish(Exchange& exchange, HttpResponse response) {
    if (response.status == 503) response.headers.emplace_back("Retry-After", "1");
    // Measured from the creation of the exchange, so time spent waiting in the worker and password
    // queues is included.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - exchange.started).count();
    metrics.CountRequest(exchange.route, response.status, seconds);
    if (exchange.route != "healthz" && exchange.route != "metrics") {
        spdlog::debug("event=request route={} method={} status={} ms={:.2f}", exchange.route,
                      exchange.request.method, response.status, seconds * 1000);
    }
    // Must stay last: the response is moved away here, and the metrics and log above still read
    // its status.
    exchange.respond(std::move(response));
}

// A request without a token ends here too: Resolve refuses anything that is not 64 characters long
// before it reads the database.
Sessions::Resolved Service::Impl::RequireSession(const HttpRequest& request) {
    auto session = sessions->Resolve(request.AuthorizationToken("Bearer"));
    if (!session) throw ScriptError(401, reason::kNoSession, "a valid session is required");
    return *session;
}

std::optional<HttpResponse> Service::Impl::Route(const ExchangePtr& exchange) {
    HttpRequest& request = exchange->request;
    // A reference, so that each branch can name its route before it checks anything. A 405 or 401
    // is then counted under that route, while unknown paths stay "other" and cannot add names to
    // the metrics.
    std::string& route = exchange->route;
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
        return HandleCall(exchange);
    }
    if (StartsWith(path, Files::kUploadPrefix)) {
        route = "upload";
        only("PUT");
        // The session is resolved while the arguments are evaluated, so a caller without one gets
        // 401 before Upload starts.
        return files->Upload(request, RequireSession(request).profileId);
    }
    if (StartsWith(path, Files::kDownloadPrefix)) {
        route = "download";
        only("GET");
        // A session is optional for downloads: a missing or stale token leaves caller empty
        // instead of giving 401, and Download is told so.
        std::optional<std::string> caller;
        if (auto session = sessions->Resolve(request.AuthorizationToken("Bearer"))) caller = session->profileId;
        return files->Download(request, caller);
    }
    if (path == "/api/v1/notifications") {
        route = "notifications";
        only("POST");
        return push->HandlePost(request, RequireSession(request).profileId);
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
        // Sets a password: hashed on the password threads.
        if (!passwords->TrySubmit([this, exchange] {
                // This second Complete is needed because the first one, on the worker, will have
                // returned by then and can no longer catch what Confirm throws.
                Complete(exchange, [&] { return resets->Confirm(exchange->request); });
            })) {
            Busy();
        }
        // Tells the worker's Complete not to answer. From here on the exchange belongs to the
        // password thread, which may already be finishing it, so nothing may touch it after the
        // queueing.
        return std::nullopt;
    }
    // Real upgrades go to OnUpgrade; a plain request to one of these two addresses ends up here.
    if (path == "/api/v1/rtt" || path == "/api/v1/push") {
        route = path == "/api/v1/rtt" ? "rtt" : "push";
        throw ScriptError(400, reason::kMalformed, "this address takes a WebSocket upgrade");
    }
    throw ScriptError(404, reason::kUnknownPath, "no such address");
}

std::optional<HttpResponse> Service::Impl::HandleCall(const ExchangePtr& exchange) {
    const HttpRequest& request = exchange->request;
    auto body = JsonBody::Parse(request.body);
    // Valid JSON that is not an object, such as [] or 5, is refused like text that does not parse.
    if (body.is_discarded() || !body.is_object()) {
        throw ScriptError(400, reason::kMalformed, "the body must be a JSON object");
    }
    Params envelope(body);
    std::string service = envelope.Text("service", 64);
    std::string operation = envelope.Text("operation", 64);
    // Kept on the exchange, which lives on when the call moves to a password thread; the parsed
    // body ends with this method. A call without "data" gets an empty object, but "data": null is
    // refused, as null is not an object.
    exchange->data = Json::object();
    if (body.contains("data")) {
        if (!body["data"].is_object()) throw ScriptError(400, reason::kMalformed, "\"data\" must be an object");
        exchange->data = std::move(body["data"]);
    }
    // The match is exact and case-sensitive: "script/RUN" is found, "script/run" is not. Workers
    // search the map without a lock, so it must not change while requests are served.
    auto it = operations.find(service + "/" + operation);
    if (it == operations.end()) {
        throw ScriptError(400, reason::kUnknownOperation, "unknown operation " + service + "/" + operation);
    }
    const Operation& op = it->second;
    Call call{exchange->data, "", "", request.clientAddress, {}};
    // Checked before the lane is chosen, so a call without a valid session takes no place in the
    // password queue. Operations that need no session run with an empty profileId and sessionHash.
    if (op.needsSession) {
        auto session = RequireSession(request);
        call.profileId = std::move(session.profileId);
        call.sessionHash = std::move(session.tokenHash);
    }
    if (op.lane && op.lane(exchange->data) == Lane::Passwords) {
        // The call moves to the heap because this stack frame is gone when the password thread
        // runs. op can be captured by reference, as it names an entry of the operations map and
        // not a local.
        auto shared = std::make_shared<Call>(std::move(call));
        bool queued = passwords->TrySubmit([this, exchange, &op, shared] {
            Complete(exchange, [&] { return RunOperation(exchange, op, *shared); });
        });
        if (!queued) Busy();
        return std::nullopt;
    }
    return RunOperation(exchange, op, call);
}

// Logs the outcome and rethrows failures unchanged, leaving it to the surrounding Complete to make
// the error answer.
HttpResponse Service::Impl::RunOperation(const ExchangePtr& exchange, const Operation& op, const Call& call) {
    auto log = [&](int status) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - exchange->started).count();
        // One line per call (the script's name on it too): the log is written under a lock.
        if (call.script.empty())
            spdlog::info("event=call service={} operation={} profile={} status={} ms={:.1f}", op.service, op.name,
                         call.profileId, status, ms);
        else
            spdlog::info("event=call service={} operation={} script={} profile={} status={} ms={:.1f}", op.service,
                         op.name, call.script, call.profileId, status, ms);
    };
    try {
        Reply result = op.fn(call);
        log(200);
        // Without a ready body the data value is wrapped by Success. A ready body is already the
        // complete answer, so wrapping it would nest one envelope in another.
        if (!result.body) return HttpResponse::Success(result.data);
        HttpResponse response;
        response.body = std::move(*result.body);
        return response;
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

// The game settles the account's matches inside the deleting transaction; the frames and
// awards that causes go out after the commit.
Json Service::Impl::DeleteAccount(const Call& call) {
    ScriptContext context(call.profileId, false, *db, *accounts, config);
    auto diskPaths = accounts->DeleteProfile(call.profileId, [&](store::Tx& tx) {
        // The context outlives a failed attempt, so without this a retried transaction would queue
        // the same frames and awards twice.
        context.DropUncommitted();  // a transaction run again queues afresh
        for (const auto& deletion : scripts.AccountDeletions()) deletion(tx, context, call.profileId);
    });
    // Leaves before any file is removed, socket closed or queued frame sent.
    if (!diskPaths) throw ScriptError(404, reason::kNotFound, "no such profile");
    // Done only after the transaction has returned: a rollback could bring rows back, but not a
    // file removed from disk.
    for (const auto& path : *diskPaths) files->RemoveDiskFile(path);
    realTime->Hub().CloseAll(call.profileId);
    SendOutgoing(context);
    spdlog::info("event=account_deleted profile={}", call.profileId);
    return Json::object();
}

Service::Impl::Reply Service::Impl::RunScript(const Call& call) {
    Params params(call.data);
    std::string name = params.Text("scriptName", 256);
    const auto* script = scripts.Find(name);
    if (script == nullptr) throw ScriptError(404, reason::kUnknownScript, "unknown script \"" + name + "\"");
    // Set even though the call is const, so that RunOperation can log the name. An unknown script
    // has thrown by now and is logged without one.
    call.script = name;
    Json scriptData = Json::object();
    const Json* args = &scriptData;  // an object given as it stands is read in place
    // contains comes first because [] on a const JSON object must not be used with a missing key.
    // A missing and a null scriptData both leave args at the empty object.
    if (call.data.contains("scriptData") && !call.data["scriptData"].is_null()) {
        const Json& given = call.data["scriptData"];
        if (given.is_object()) {
            args = &given;
        } else if (given.is_string()) {
            // Scripts also accept their data as JSON text: the string "{\"a\":1}" arrives as the
            // object {"a":1}. args already points at scriptData, so filling it is enough.
            scriptData = JsonBody::Parse(given.get<std::string>());
            if (scriptData.is_discarded() || !scriptData.is_object()) {
                throw ScriptError(400, reason::kMalformed, "\"scriptData\" must be an object");
            }
        } else {
            throw ScriptError(400, reason::kMalformed, "\"scriptData\" must be an object");
        }
    }
    // Read on the read connections, and only for a script that asks.
    ScriptContext context(
        call.profileId,
        [&] {
            // Runs later, when the context asks, and uses call by reference, so call must outlive
            // the context. A profile that is no longer found counts as not being an administrator.
            auto profile =
                db->Read([&](store::Tx& tx) { return store::AccountStore::FindProfileIn(tx, call.profileId); });
            return profile && profile->sysAdmin;
        },
        *db, *accounts, config);
    Json response;
    // The text form, where the script has one, writes the whole answer's body without a tree:
    // {"status":200,"data":{"response":...,"success":true}} as dump() would write it.
    const auto* text = scripts.FindText(name);
    std::string body;
    // A refused call still sends what its committed work queued.
    auto refused = [&] {
        // Dropping comes first: otherwise SendOutgoing would also send frames for changes that
        // were rolled back.
        context.DropUncommitted();
        SendOutgoing(context);
    };
    try {
        if (text) {
            body.reserve(2048);
            // The script appends its value between the two fixed pieces, so it must write exactly
            // one JSON value: 5 gives {"status":200,"data":{"response":5,"success":true}}. If it
            // throws halfway, the partial body is discarded with this frame.
            body += "{\"status\":200,\"data\":{\"response\":";
            (*text)(context, *args, body);
            body += ",\"success\":true}}";
        } else {
            response = (*script)(context, *args);
        }
    } catch (const RequestError&) {
        refused();
        throw;
    } catch (const nlohmann::json::exception& e) {
        refused();
        // Turned into a 400 because bad script data comes from the caller; passed on as it is,
        // Complete would answer 500.
        throw RequestError(400, reason::kMalformed, std::string("malformed script data: ") + e.what());
    } catch (const store::ConstraintError& e) {
        refused();
        // The database's own message stays in the log; the client gets a general 409.
        spdlog::warn("event=script_constraint script={} error=\"{}\"", name, e.what());
        throw RequestError(409, reason::kConflict, "the change conflicts with stored data");
    } catch (...) {
        refused();
        throw;
    }
    SendOutgoing(context);
    if (text) return Reply::Body(std::move(body));
    Json data;
    // The JSON type keeps insertion order, so "response" before "success" matches the order in the
    // text form.
    data["response"] = std::move(response);
    data["success"] = true;
    return data;
}

// Deciding needs the database (the session, the device); the socket's own work after opening
// (the stored events) runs on the workers too.
void Service::Impl::OnUpgrade(HttpRequest request, std::function<void(HttpServer::Upgrade)> decide) {
    // Held by a shared pointer because the task runs after this method returns and its closure
    // must be copyable.
    auto shared = std::make_shared<HttpRequest>(std::move(request));
    bool queued = workers->TrySubmit([this, shared, decide] {
        HttpServer::Upgrade upgrade = DecideUpgrade(*shared);
        if (upgrade.accept && upgrade.onOpen) {
            // The original callback is moved into the closure before onOpen is assigned, so the
            // wrapper calls that one and not itself.
            upgrade.onOpen = [this, open = std::move(upgrade.onOpen)](std::shared_ptr<Socket> socket) {
                // With the queue full the opening work would never run, so the socket is closed
                // instead of staying open without it.
                if (!workers->TrySubmit([open, socket] { open(socket); })) socket->Close();
            };
        }
        decide(std::move(upgrade));
    });
    if (!queued) {
        // The workers are full, so the network thread refuses by itself; decide must be called on
        // this path too, or the upgrade would stay unanswered.
        HttpServer::Upgrade refused;
        refused.refusal = HttpResponse::Error(503, reason::kUnavailable, "the service is busy; try again in a moment");
        refused.refusal.headers.emplace_back("Retry-After", "1");
        decide(std::move(refused));
    }
}

HttpServer::Upgrade Service::Impl::DecideUpgrade(const HttpRequest& request) {
    HttpServer::Upgrade refused;
    // No Complete surrounds this on the worker, so errors are turned into a refusal here;
    // otherwise decide would be skipped.
    try {
        if (request.path == "/api/v1/rtt") {
            // Resolve is used directly, not RequireSession: no catch here reads the status of a
            // ScriptError, so the 401 has to be put into the refusal by hand.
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
            // Upgrades are counted by outcome, 101 for an accepted one, with a duration of 0
            // because none is measured.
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

}  // namespace server
