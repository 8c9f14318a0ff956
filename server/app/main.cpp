// quibbix-server: serve, migrate, admin.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>

#include "server/service/ConfigFile.h"
#include "server/service/GameScripts.h"
#include "server/service/Service.h"

namespace {

// Each command calls this right after constructing its service, ahead of Start or Prepare.
void RegisterScripts(server::ScriptRegistry& registry) { server::RegisterGameScripts(registry); }

// Blocks SIGINT and SIGTERM in every thread (the pool inherits the mask), so that only
// WaitForStopSignal receives them.
sigset_t BlockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

int Serve(server::ServiceConfig config) {
    // Must come before the service is constructed: a thread takes its signal mask from the thread
    // that creates it, so one created earlier could still receive SIGTERM and end the process by
    // the default action.
    sigset_t stopSignals = BlockStopSignals();
    server::Service service(std::move(config));
    RegisterScripts(service.Scripts());
    service.Start();
    std::cout << "quibbix-server listening on " << service.BaseUrl() << std::endl;
    int signal = 0;
    // A stop signal that arrived during Start is still pending because it is blocked, so this
    // returns at once instead of losing it.
    sigwait(&stopSignals, &signal);
    spdlog::info("event=stop_signal signal={}", signal);
    // SIGTERM drains first: /healthz fails while everything is still served, so a balancer
    // takes the process out before it stops accepting. A second signal (or SIGINT) cuts the
    // grace short.
    const int drainSeconds = service.Config().drainSeconds;
    if (signal == SIGTERM && drainSeconds > 0) {
        service.Drain();
        const timespec grace{drainSeconds, 0};
        // Gives the signal number, or -1 when the grace runs out; Stop follows either way. With
        // drainSeconds 30, a SIGINT after 5 seconds skips the other 25.
        if (sigtimedwait(&stopSignals, nullptr, &grace) > 0) spdlog::info("event=stop_signal_again");
    }
    service.Stop();
    return 0;
}

int Migrate(server::ServiceConfig config) {
    server::Service service(std::move(config));
    RegisterScripts(service.Scripts());
    // If this throws, the message below is skipped and main's handler turns the exception into
    // exit code 1.
    service.Prepare();
    std::cout << "database migrated" << std::endl;
    return 0;
}

// Turns the argument into a profile id, then sets the administrator flag on it. Returns 1 when
// either step fails.
int GrantSysAdmin(server::ServiceConfig config, const std::string& userName, bool byProfileId) {
    server::Service service(std::move(config));
    RegisterScripts(service.Scripts());
    service.Prepare();
    std::string profileId;
    if (byProfileId) {
        profileId = userName;
    } else if (auto identity = service.Accounts().FindIdentity("Universal", userName)) {
        profileId = identity->profileId;
    }
    // An unknown user name leaves profileId empty, and the short circuit then skips SetSysAdmin.
    // An id given directly was not looked up, so here SetSysAdmin's result decides.
    if (profileId.empty() || !service.Accounts().SetSysAdmin(profileId, true)) {
        std::cerr << "no player " << (byProfileId ? "with profile id " : "with user name ") << userName
                  << std::endl;
        return 1;
    }
    std::cout << "player " << profileId << " is now a system administrator" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quibbix backend service"};
    app.require_subcommand(1);

    std::string configPath, listen, database, data, logLevel;
    int threads = 0;
    // The commands share these variables; an option not given leaves its string empty, which below
    // means "keep the configured value".
    auto addCommon = [&](CLI::App* command) {
        command->add_option("--config", configPath, "TOML settings file");
        command->add_option("--db", database, "sqlite:PATH or postgresql://... (default: sqlite in the data folder)");
        command->add_option("--data", data, "data folder: files, mail outbox, default database");
        command->add_option("--log-level", logLevel, "trace, debug, info, warn, error");
    };

    CLI::App* serve = app.add_subcommand("serve", "run the service until SIGTERM or SIGINT");
    addCommon(serve);
    serve->add_option("--listen", listen, "host:port to listen on (default 127.0.0.1:8765)");
    // The check refuses 0, so threads == 0 can only mean that the option was not given.
    serve->add_option("--threads", threads, "request workers (default: one per core)")->check(CLI::PositiveNumber);

    CLI::App* migrate = app.add_subcommand("migrate", "create or update the database schema, then exit");
    addCommon(migrate);

    CLI::App* admin = app.add_subcommand("admin", "administration");
    admin->require_subcommand(1);
    CLI::App* grant = admin->add_subcommand("grant-sysadmin", "make a player a system administrator");
    addCommon(grant);
    std::string userName;
    bool byProfileId = false;
    grant->add_option("user", userName, "the player's user name (log-in name)")->required();
    grant->add_flag("--profile-id", byProfileId, "the argument is a profile id, not a user name");

    // Returns from main on a parse error or after printing help, so nothing below runs with
    // half-read arguments.
    CLI11_PARSE(app, argc, argv);

    try {
        server::ServiceConfig config;
        // Later sources win: settings file, then environment, then command line. A listen address
        // in the file is thus replaced by --listen.
        if (!configPath.empty()) server::ConfigFile::Apply(configPath, config);
        server::ConfigFile::ApplyEnvironment(config);
        if (!listen.empty()) config.listen = listen;
        if (!database.empty()) config.databaseUrl = database;
        if (!data.empty()) config.dataDir = data;
        if (!logLevel.empty()) config.logLevel = logLevel;
        if (threads > 0) config.threads = threads;
        spdlog::set_level(spdlog::level::from_str(config.logLevel));

        // A subcommand converts to true when it was parsed.
        if (*serve) return Serve(std::move(config));
        if (*migrate) return Migrate(std::move(config));
        if (*grant) return GrantSysAdmin(std::move(config), userName, byProfileId);
    } catch (const std::exception& e) {
        std::cerr << "quibbix-server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
