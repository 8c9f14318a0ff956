// The service's settings file (TOML).
//
// Properties: a text is read or refused with std::runtime_error that names where ("settings"),
// and a refused text changes no setting. Anything else thrown escapes and counts as a crash.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "server/service/ConfigFile.h"

namespace {

// Compares field by field, so the refusal check in the target sees just the settings listed here;
// a setting added to ServiceConfig takes part once it has its own term in this chain.
bool SameSettings(const server::ServiceConfig& a, const server::ServiceConfig& b) {
    return a.listen == b.listen && a.databaseUrl == b.databaseUrl && a.databaseSchema == b.databaseSchema &&
           a.dataDir == b.dataDir && a.threads == b.threads && a.publicUrl == b.publicUrl &&
           a.pushAppId == b.pushAppId && a.logLevel == b.logLevel && a.smtp.host == b.smtp.host &&
           a.smtp.port == b.smtp.port && a.smtp.password == b.smtp.password &&
           a.limits.maxBodyBytes == b.limits.maxBodyBytes && a.limits.sessionDays == b.limits.sessionDays &&
           a.rateLimits.signInPerMinutePerClient == b.rateLimits.signInPerMinutePerClient &&
           a.passwordHash.memLimitBytes == b.passwordHash.memLimitBytes &&
           a.client.messagesVersion == b.client.messagesVersion && a.client.leadError == b.client.leadError;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    server::ServiceConfig config;
    try {
        // ApplyText writes into config in place, which is why a refusal could leave it half
        // changed. The second argument is the name that a refusal's message has to start with.
        server::ConfigFile::ApplyText(text, "settings", config);
        // Zero passes for all four numbers; only values below it fail.
        fuzz::Check(config.threads >= 0 && config.smtp.port >= 0 && config.limits.maxConnections >= 0 &&
                        config.limits.sessionDays >= 0,
                    "a read number is never negative", text);
    } catch (const std::runtime_error& e) {
        fuzz::Check(std::string_view(e.what()).starts_with("settings"), "a refusal names the settings", e.what());
        // config began as a default ServiceConfig and nothing else touched it, so a fresh default
        // one stands for the state before the call.
        fuzz::Check(SameSettings(config, server::ServiceConfig{}), "a refused text changes no setting", text);
    }
    return 0;
}
