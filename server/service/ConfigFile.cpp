/*
 * Turns TOML settings into ServiceConfig values. Apply and ApplyText differ only in where the text
 * comes from; both hand the parsed root to ApplyTable, which reads each section through a Reader
 * of its own. A setting that is absent keeps the value the config already had, so a file needs to
 * name only what it changes. Problems surface as std::runtime_error starting with the source's
 * name. ApplyEnvironment overwrites what is there, so it has to run after the file for its values
 * to win.
 */
#include "server/service/ConfigFile.h"

#include <toml++/toml.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>

namespace server {

namespace {

// Reads one TOML table and remembers each key asked for, present or not. RejectUnknown compares
// the table with that memory, so it must come after the last read; a key read later would be
// refused as unknown. The table is held by reference and must outlive the Reader.
class Reader {
public:
    Reader(const toml::table& table, std::string prefix) : table_(table), prefix_(std::move(prefix)) {}

    // An absent key leaves `out` alone, while an empty text is a value like any other and replaces
    // it.
    void Text(const char* key, std::string& out) {
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return;
        if (!node->is_string()) Fail(key, "a text");
        out = node->as_string()->get();
    }

    template <class T>
    void Number(const char* key, T& out) {
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return;
        if (!node->is_integer() || node->as_integer()->get() < 0) Fail(key, "a whole number of 0 or more");
        const std::int64_t value = node->as_integer()->get();
        // Negative values are gone by now, so both sides can be compared as unsigned whatever the
        // width of T. With a 16-bit unsigned T, 70000 is refused with "at most 65535" instead of
        // wrapping to 4464 in the cast below.
        if (static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            Fail(key, ("at most " + std::to_string(std::numeric_limits<T>::max())).c_str());
        }
        out = static_cast<T>(value);
    }

    // Only a TOML boolean passes: 1 or the text "true" stops the start.
    void Flag(const char* key, bool& out) {
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return;
        if (!node->is_boolean()) Fail(key, "true or false");
        out = node->as_boolean()->get();
    }

    // nullptr means the key is absent, which callers can tell from an empty list. The elements are
    // not checked here.
    const toml::array* Array(const char* key) {
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return nullptr;
        if (!node->is_array()) Fail(key, "a list");
        return node->as_array();
    }

    // A setting for which 0 means nothing sensible (a session of no days, a pool of no threads).
    template <class T>
    void Positive(const char* key, T& out) {
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return;
        if (!node->is_integer() || node->as_integer()->get() < 1) Fail(key, "a whole number of 1 or more");
        out = static_cast<T>(node->as_integer()->get());
    }

    // Marks only the section's name as seen in this table. The keys inside need a Reader of their
    // own, with its own RejectUnknown.
    const toml::table* Table(const char* key) {
        seen_.insert(key);
        const toml::node* node = table_.get(key);
        if (node == nullptr) return nullptr;
        if (!node->is_table()) Fail(key, "a table");
        return node->as_table();
    }

    // Catches misspelt keys, which would otherwise leave the old value in place silently: "prot"
    // under [smtp] is reported as "smtp.prot".
    void RejectUnknown() const {
        for (const auto& [key, value] : table_) {
            if (seen_.count(std::string(key.str())) == 0) {
                throw std::runtime_error("unknown setting \"" + prefix_ + std::string(key.str()) + "\"");
            }
        }
    }

private:
    // Must not return: the getters dereference the node as the expected type right after their
    // check.
    [[noreturn]] void Fail(const char* key, const char* what) const {
        throw std::runtime_error("setting \"" + prefix_ + key + "\" must be " + what);
    }

    const toml::table& table_;
    std::string prefix_;
    std::set<std::string> seen_;
};

// All or nothing: the settings are read into a copy that replaces `config` only when every one
// of them is good.
void ApplyTable(const toml::table& root, const std::string& path, ServiceConfig& target) {
    ServiceConfig config = target;
    try {
        Reader top(root, "");
        top.Text("listen", config.listen);
        top.Text("database", config.databaseUrl);
        top.Text("database_schema", config.databaseSchema);
        top.Text("data", config.dataDir);
        // Unlike the two thread counts below, 0 is accepted here.
        top.Number("threads", config.threads);
        top.Positive("network_threads", config.networkThreads);
        top.Positive("password_threads", config.passwordThreads);
        // Older settings files name the background threads for costly clients, which are gone:
        // the value is still read (a wrong type still stops the start) and has no effect.
        int costlyThreads = 0;
        top.Number("costly_threads", costlyThreads);
        top.Positive("queue_limit", config.queueLimit);
        top.Positive("password_queue_limit", config.passwordQueueLimit);
        top.Text("public_url", config.publicUrl);
        top.Text("log_level", config.logLevel);
        // Without the section its whole block is skipped and the config's values stay. The same
        // goes for the sections that follow.
        if (const auto* table = top.Table("push")) {
            Reader push(*table, "push.");
            push.Text("app_id", config.pushAppId);
            push.RejectUnknown();
        }
        if (const auto* table = top.Table("smtp")) {
            Reader smtp(*table, "smtp.");
            smtp.Text("host", config.smtp.host);
            smtp.Number("port", config.smtp.port);
            smtp.Text("user", config.smtp.user);
            smtp.Text("password", config.smtp.password);
            smtp.Text("from", config.smtp.from);
            smtp.RejectUnknown();
        }
        if (const auto* table = top.Table("limits")) {
            Reader limits(*table, "limits.");
            limits.Number("max_body_bytes", config.limits.maxBodyBytes);
            limits.Number("max_upload_bytes", config.limits.maxUploadBytes);
            limits.Number("max_frame_bytes", config.limits.maxFrameBytes);
            limits.Number("max_connections", config.limits.maxConnections);
            limits.Positive("session_days", config.limits.sessionDays);
            limits.Number("max_pending_pushes", config.limits.maxPendingPushes);
            limits.Number("pending_push_days", config.limits.pendingPushDays);
            limits.Number("reset_link_minutes", config.limits.resetLinkMinutes);
            limits.RejectUnknown();
        }
        if (const auto* table = top.Table("rate_limits")) {
            Reader rates(*table, "rate_limits.");
            rates.Number("sign_in_per_minute_per_account", config.rateLimits.signInPerMinutePerAccount);
            rates.Number("sign_in_per_minute_per_client", config.rateLimits.signInPerMinutePerClient);
            rates.Number("password_per_minute_per_client", config.rateLimits.passwordPerMinutePerClient);
            rates.Number("reset_per_hour_per_address", config.rateLimits.resetPerHourPerAddress);
            rates.Number("reset_per_hour_per_client", config.rateLimits.resetPerHourPerClient);
            rates.Number("pushes_per_minute_per_sender", config.rateLimits.pushesPerMinutePerSender);
            rates.Number("chat_per_minute_per_sender", config.rateLimits.chatPerMinutePerSender);
            rates.Number("events_per_minute_per_sender", config.rateLimits.eventsPerMinutePerSender);
            rates.RejectUnknown();
        }
        if (const auto* table = top.Table("password_hash")) {
            Reader cost(*table, "password_hash.");
            cost.Number("ops_limit", config.passwordHash.opsLimit);
            cost.Number("mem_limit_bytes", config.passwordHash.memLimitBytes);
            cost.RejectUnknown();
        }
        if (const auto* table = top.Table("client")) {
            Reader client(*table, "client.");
            client.Number("messages_version", config.client.messagesVersion);
            client.Number("android_version", config.client.androidVersion);
            client.Text("lead_error", config.client.leadError);
            client.RejectUnknown();
        }
        if (const auto* table = top.Table("bots")) {
            Reader bots(*table, "bots.");
            bots.Flag("enabled", config.bots.enabled);
            bots.Number("min_delay_seconds", config.bots.minDelaySeconds);
            bots.Number("max_delay_seconds", config.bots.maxDelaySeconds);
            bots.Number("random_wait_seconds", config.bots.randomWaitSeconds);
            if (const auto* players = bots.Array("players")) {
                // A given list replaces the earlier players rather than adding to them, so an
                // empty list leaves none. Without the key they stay.
                config.bots.players.clear();
                for (const auto& entry : *players) {
                    // A TOML array may mix types, so each entry is checked before it is read as a
                    // table.
                    if (!entry.is_table()) throw std::runtime_error("setting \"bots.players\" must be a list of tables");
                    Reader player(*entry.as_table(), "bots.players.");
                    // A new object for each entry: a member left out takes its default, not the
                    // previous player's value.
                    BotPlayerConfig bot;
                    player.Text("name", bot.name);
                    player.Text("level", bot.level);
                    player.RejectUnknown();
                    if (bot.name.empty()) throw std::runtime_error("setting \"bots.players.name\" must not be empty");
                    // The comparison is case-sensitive, so "easy" is refused.
                    if (bot.level != "Easy" && bot.level != "Hard")
                        throw std::runtime_error("setting \"bots.players.level\" must be \"Easy\" or \"Hard\"");
                    config.bots.players.push_back(bot);
                }
            }
            bots.RejectUnknown();
            // Checked after both reads because either value may come from the config instead of
            // the file: with a maximum of 60 already set, a file giving only a minimum of 90 is
            // refused. Equal values pass.
            if (config.bots.minDelaySeconds > config.bots.maxDelaySeconds)
                throw std::runtime_error("setting \"bots.min_delay_seconds\" must not exceed \"bots.max_delay_seconds\"");
        }
        // The keys here are task names, not a fixed set, so there is no Reader and no unknown key:
        // each name is accepted. Entries merge into taskSeconds by name, leaving the tasks not
        // mentioned as they were.
        if (const auto* table = top.Table("tasks")) {
            for (const auto& [key, value] : *table) {
                const std::string name(key.str());
                if (!value.is_integer() || value.as_integer()->get() < 1 ||
                    value.as_integer()->get() > std::numeric_limits<int>::max())
                    throw std::runtime_error("setting \"tasks." + name + "\" must be a whole number of seconds, 1 or more");
                config.taskSeconds[name] = static_cast<int>(value.as_integer()->get());
            }
        }
        // Has to wait until each section above was asked for, or a valid section would count as
        // unknown.
        top.RejectUnknown();
    } catch (const std::runtime_error& e) {
        // Readers know the setting but not its source, so the source is put in front here, once
        // for all sections.
        throw std::runtime_error(path + ": " + e.what());
    }
    // Reached only when nothing above threw; until here the caller's config is unchanged.
    target = std::move(config);
}

}  // namespace

void ConfigFile::Apply(const std::string& path, ServiceConfig& config) {
    toml::table root;
    // A file that cannot be opened also arrives as a parse_error, so both cases get the same form
    // of message.
    try {
        root = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        throw std::runtime_error(path + ": " + std::string(e.description()));
    }
    ApplyTable(root, path, config);
}

// Nothing is opened under `sourceName`; it only labels the error messages.
void ConfigFile::ApplyText(std::string_view text, const std::string& sourceName, ServiceConfig& config) {
    toml::table root;
    try {
        root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        throw std::runtime_error(sourceName + ": " + std::string(e.description()));
    }
    ApplyTable(root, sourceName, config);
}

// A variable that is set but empty counts as unset, so it cannot blank out a value from the file.
// The values are taken as they are, without any check.
void ConfigFile::ApplyEnvironment(ServiceConfig& config) {
    if (const char* url = std::getenv("QUIBBIX_DATABASE_URL"); url && *url) config.databaseUrl = url;
    if (const char* appId = std::getenv("QUIBBIX_PUSH_APP_ID"); appId && *appId) config.pushAppId = appId;
    if (const char* password = std::getenv("QUIBBIX_SMTP_PASSWORD"); password && *password) {
        config.smtp.password = password;
    }
}

}  // namespace server
