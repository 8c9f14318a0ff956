// Every game script's argument reading, in-process: the script is called directly, as the
// service's script hook calls it, on a copy of a small stored world (three players, ann and ben
// in a running match, cat a system administrator) in a SQLite file.
//
// Input: the script name on the first line, the caller on the second (ann, ben or cat), the
// "scriptData" object as JSON text after that; "$MATCH" anywhere stands for the running match's
// id. Up to eight such calls, separated by a line "%%", run one after the other.
//
// Properties: a call answers or is refused with a client error (4xx), never anything the
// service would answer 500 for; a refused call changes nothing stored; an answer can be written
// out as JSON.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "core/Clock.h"
#include "fuzz/FuzzSupport.h"
#include "server/scripts/ScriptEnv.h"
#include "server/service/JsonBody.h"
#include "server/service/ScriptContext.h"
#include "server/service/ScriptRegistry.h"
#include "server/service/ServiceConfig.h"
#include "server/store/Store.h"

namespace {

using namespace server;
using scripts::Json;

const core::FixedClock& TheClock() {
    static const core::FixedClock clock(core::UtcTime(std::chrono::sys_days(std::chrono::year{2026} / 12 / 22) +
                                                      std::chrono::hours(10)));
    return clock;
}

// Every row of every table, as one text.
std::string Snapshot(store::Database& db) {
    std::string out;
    auto tables = db.Exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {});
    for (const auto& table : tables) {
        const std::string name = table["name"].AsText();
        out += "[" + name + "]\n";
        // Table names come from the schema itself, never from the input.
        for (const auto& row : db.Exec("SELECT * FROM \"" + name + "\" ORDER BY 1", {})) {
            for (std::size_t i = 0; i < row.size(); ++i) out += (row[i].IsNull() ? "NULL" : row[i].AsText()) + "|";
            out += "\n";
        }
    }
    return out;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct World {
    std::filesystem::path folder;
    std::filesystem::path templateFile;
    std::filesystem::path runFile;
    std::string matchId;
    std::string snapshot;
    server::ServiceConfig config = [] {
        server::ServiceConfig c;
        c.client = {7, 12, "true"};
        c.clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(TheClock().UtcNow().time_since_epoch()).count();
        };
        return c;
    }();

    struct Open {
        std::unique_ptr<store::Database> db;
        std::unique_ptr<store::AccountStore> accounts;
        std::unique_ptr<ScriptRegistry> registry;
    };

    // A fresh registry with a fresh seeded runtime for every copy, so the deals are the same.
    Open OpenFile(const std::filesystem::path& file) const {
        Open open;
        open.db = store::Database::Open("sqlite:" + file.string());
        open.accounts = std::make_unique<store::AccountStore>(*open.db);
        open.registry = std::make_unique<ScriptRegistry>();
        scripts::RegisterGameScripts(*open.registry, std::make_shared<scripts::GameRuntime>(42));
        open.registry->SetUpDatabase(*open.db);
        open.db->Migrate();
        return open;
    }

    std::set<std::string> names;

    Json Run(Open& open, const std::string& who, const std::string& script, const Json& args, bool admin = false) {
        const ScriptRegistry::Script* fn = open.registry->Find(script);
        ScriptContext context(who, admin, *open.db, *open.accounts, config);
        Json answer = (*fn)(context, args);
        if (matchId.empty() && !context.MatchEvents().empty()) matchId = context.MatchEvents().front().matchId;
        return answer;
    }

    World() {
        folder = std::filesystem::temp_directory_path() / ("quibbix-fuzz-scripts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        templateFile = folder / "world.db";
        runFile = folder / "run.db";
        {
            Open open = OpenFile(templateFile);
            for (const auto& name : open.registry->Names()) names.insert(name);
            for (const char* name : {"ann", "ben", "cat"}) {
                store::Profile profile;
                profile.id = name;
                profile.userName = std::string(name) + "-name";
                profile.sysAdmin = std::string(name) == "cat";
                open.accounts->CreateProfile(profile);
                Json data = {{"userId", name}, {"userName", profile.userName}, {"country", "dk"},
                             {"language", "da"}, {"pushTokens", {std::string("push-") + name}}};
                Run(open, name, "create/createPlayerData", {{"jsondata", data.dump()}});
            }
            Run(open, "ann", "create/inviteMatch", {{"playerId", "ann"}, {"oppId", "ben"}, {"pushMessage", "hi"}});
            Run(open, "ben", "update/acceptInvite", {{"ownerId", "ann"}, {"matchId", matchId}});
            Run(open, "ann", "messages/createMessage", {{"friendId", "ben"}, {"message", "hello"}});
            // Seeds for the turn scripts start from the players' own records.
            if (std::getenv("QUIBBIX_FUZZ_SHOW_WORLD")) {
                for (const char* who : {"ann", "ben"}) {
                    Json game = Run(open, who, "read/getGameData", {{"playerId", who}, {"ownerId", "ann"}, {"matchId", matchId}});
                    std::fprintf(stderr, "%s: %s\n", who, Replaced(game["@thisMatch"].dump(), matchId, "$MATCH").c_str());
                }
            }
        }
        std::filesystem::copy_file(templateFile, runFile, std::filesystem::copy_options::overwrite_existing);
        Open open = OpenFile(runFile);
        snapshot = Snapshot(*open.db);
    }

    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

World& TheWorld() {
    static World world;
    return world;
}


struct ParsedCall {
    std::string script;
    std::string caller;
    Json args;
};

// One call of the input; nothing when it is not one the service's hook would hand on.
std::optional<ParsedCall> ReadCall(const World& world, const std::string& text) {
    const std::size_t first = text.find('\n');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t second = text.find('\n', first + 1);
    if (second == std::string::npos) return std::nullopt;
    ParsedCall call;
    call.script = text.substr(0, first);
    if (world.names.count(call.script) == 0) return std::nullopt;
    // The caller is whoever the session belongs to: one of the world's players, never outside text.
    call.caller = text.substr(first + 1, second - first - 1);
    if (call.caller != "ann" && call.caller != "ben" && call.caller != "cat") return std::nullopt;
    // Read as the service reads a body (nesting limited), so the harness's own copies stay shallow.
    call.args = server::JsonBody::Parse(Replaced(text.substr(second + 1), "$MATCH", world.matchId));
    if (call.args.is_discarded() || !call.args.is_object()) return std::nullopt;  // the hook refuses these itself
    return call;
}

// Runs one call; true when it was refused.
bool RunCall(World& world, World::Open& open, const ParsedCall& call) {
    const bool show = std::getenv("QUIBBIX_FUZZ_SHOW_WORLD") != nullptr;
    try {
        const Json response = world.Run(open, call.caller, call.script, call.args, call.caller == "cat");
        const std::string text = response.dump();
        if (show) std::fprintf(stderr, "answer: %.300s\n", text.c_str());
        return false;
    } catch (const scripts::ScriptFailure& failure) {
        if (show) std::fprintf(stderr, "refused: %d %s\n", failure.ReasonCode(), failure.what());
        fuzz::Check(failure.Status() >= 400 && failure.Status() < 500, "a refusal is a client error",
                    call.script + ": " + failure.what());
    } catch (const nlohmann::json::exception&) {
        // the hook answers 400 for these
    } catch (const store::ConflictError&) {
        // 409
    } catch (const store::ConstraintError&) {
        // 409
    } catch (const std::exception& e) {
        fuzz::Fail("a call never fails inside the service (500)", call.script + ": " + e.what());
    }
    return true;
}

}  // namespace

// Several calls in one input, one after the other on the same copy of the world, are separated
// by a line "%%".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<ParsedCall> calls;
    for (std::size_t start = 0; start <= input.size() && calls.size() < 8;) {
        std::size_t end = input.find("\n%%\n", start);
        if (end == std::string::npos) end = input.size();
        if (auto call = ReadCall(world, input.substr(start, end - start))) calls.push_back(std::move(*call));
        start = end + 4;
    }
    if (calls.empty()) return 0;

    std::filesystem::copy_file(world.templateFile, world.runFile, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(world.runFile.string() + "-wal");
    std::filesystem::remove(world.runFile.string() + "-shm");
    World::Open open = world.OpenFile(world.runFile);
    std::string before = world.snapshot;
    for (const ParsedCall& call : calls) {
        if (before.empty()) before = Snapshot(*open.db);
        if (RunCall(world, open, call)) {
            fuzz::Check(Snapshot(*open.db) == before, "a refused call changes nothing stored", call.script);
        } else {
            before.clear();
        }
    }
    return 0;
}
