// The service's request path in-process, without sockets: each input is one request, answered
// by a running service (SQLite file, game scripts registered) exactly as the network would have
// it answered. A player is signed in once; "$SESSION" anywhere stands for that player's session.
//
// Input: "METHOD PATH" on the first line, the Authorization header's value on the second (empty:
// none), the body after that.
//
// Properties: the answer is never a 500 (a 503 only with Retry-After); a JSON answer is an
// object whose "status" is the HTTP status; nothing is written outside the service's data
// folder (uploaded names must not leave it); the body reads the same (value and kinds of
// number, or the refusal) by the service's fast reader and by nlohmann's parser alone.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "fuzz/FuzzSupport.h"
#include "server/service/GameScripts.h"
#include "server/service/HttpRequest.h"
#include "server/service/HttpResponse.h"
#include "server/service/JsonBody.h"
#include "server/service/Service.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Stage {
    std::filesystem::path folder;  // holds only "data"; anything else was written outside it
    std::unique_ptr<server::Service> service;
    std::string session;

    Stage() {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        folder = base / ("quibbix-fuzz-call-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        spdlog::set_level(spdlog::level::off);  // one log line per request would drown the fuzzer
        server::ServiceConfig config;
        config.listen = "127.0.0.1:0";
        config.dataDir = (folder / "data").string();
        config.databaseUrl = "sqlite:" + (folder / "data" / "quibbix.db").string();
        config.threads = 2;
        config.passwordHash.opsLimit = 1;
        config.passwordHash.memLimitBytes = 8192;
        config.rateLimits = {0, 0, 0, 0, 0, 0, 0, 0};  // every limit off
        config.clock = [] { return std::int64_t{1797933600000}; };  // 2026-12-22 10:00 UTC
        service = std::make_unique<server::Service>(config);
        server::RegisterGameScripts(service->Scripts());
        service->Start();
        spdlog::set_level(spdlog::level::off);
        SignIn();
    }

    ~Stage() {
        service->Stop();
        service.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    server::HttpResponse Send(const std::string& method, const std::string& path, const std::string& authorization,
                              const std::string& body) {
        server::HttpRequest request;
        request.method = method;
        request.target = path;
        request.path = path;
        if (!authorization.empty()) request.headers["authorization"] = authorization;
        request.headers["content-type"] = "application/json";
        request.body = body;
        request.clientAddress = "127.0.0.1";
        return service->Answer(std::move(request));
    }

    // A fresh player and session, also after an input signed out or deleted the last one.
    void SignIn() {
        static int count = 0;
        const Json body = {{"service", "authentication"},
                           {"operation", "AUTHENTICATE"},
                           {"data",
                            {{"authenticationType", "Anonymous"},
                             {"externalId", "fuzz-installation-" + std::to_string(++count)},
                             {"profileId", ""},
                             {"forceCreate", true}}}};
        auto answer = Json::parse(Send("POST", "/api/v1/call", "", body.dump()).body, nullptr, false);
        session = answer.is_object() && answer.contains("data") ? answer["data"].value("sessionId", "") : "";
        fuzz::Check(!session.empty(), "the fuzzing player signs in", answer.dump());
    }

    bool SessionWorks() {
        const Json body = {{"service", "identity"}, {"operation", "LIST"}, {"data", Json::object()}};
        return Send("POST", "/api/v1/call", "Bearer " + session, body.dump()).status == 200;
    }
};

// Equal values of equal kinds all the way down (== alone takes 0 and 0u, or 1 and 1.0, as one).
bool SameTree(const Json& a, const Json& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !SameTree(ia.value(), ib.value())) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameTree(a[i], b[i])) return false;
        return true;
    }
    return a.is_discarded() || a.dump() == b.dump();
}

Stage& TheStage() {
    static Stage stage;
    return stage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Stage& stage = TheStage();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t first = input.find('\n');
    if (first == std::string::npos) return 0;
    const std::size_t second = input.find('\n', first + 1);
    if (second == std::string::npos) return 0;
    const std::string requestLine = input.substr(0, first);
    const std::size_t space = requestLine.find(' ');
    if (space == std::string::npos) return 0;
    const std::string method = requestLine.substr(0, space);
    const std::string path = requestLine.substr(space + 1);
    // What the network layer refuses itself never reaches the service: a target that is not a
    // path or holds control characters or spaces, a header value with control characters.
    if (path.empty() || path.front() != '/') return 0;
    for (unsigned char c : path)
        if (c <= 0x20 || c == 0x7F) return 0;
    for (std::size_t i = first + 1; i < second; ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) return 0;
    }
    const bool usesSession = input.find("$SESSION") != std::string::npos;
    const std::string authorization = Replaced(input.substr(first + 1, second - first - 1), "$SESSION", stage.session);
    const std::string body = Replaced(input.substr(second + 1), "$SESSION", stage.session);

    fuzz::Check(SameTree(server::JsonBody::Parse(body), server::JsonBody::ParseTree(body)),
                "a body reads the same by the fast reader and by the tree reader", body.substr(0, 300));
    const server::HttpResponse answer = stage.Send(method, path, authorization, body);
    const std::string shown = requestLine + " -> " + std::to_string(answer.status) + " " + answer.body.substr(0, 300);
    if (std::getenv("QUIBBIX_FUZZ_SHOW_WORLD")) std::fprintf(stderr, "%s\n", shown.c_str());
    fuzz::Check(answer.status != 500, "no request fails inside the service (500)", shown);
    if (answer.status == 503) {
        bool retryAfter = false;
        for (const auto& [name, value] : answer.headers) retryAfter = retryAfter || name == "Retry-After";
        fuzz::Check(retryAfter, "a 503 says when to retry", shown);
    }
    if (answer.contentType == "application/json") {
        const Json parsed = Json::parse(answer.body, nullptr, false);
        fuzz::Check(parsed.is_object() && parsed.value("status", 0) == answer.status,
                    "a JSON answer carries its status", shown);
    }
    for (const auto& entry : std::filesystem::directory_iterator(stage.folder))
        fuzz::Check(entry.path().filename() == "data", "nothing is written outside the data folder",
                    shown + "\nfound " + entry.path().string());
    if (usesSession && !stage.SessionWorks()) stage.SignIn();
    return 0;
}
