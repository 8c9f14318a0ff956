#pragma once

#include <string>
#include <string_view>

#include "server/service/ServiceConfig.h"

namespace server {

// The service's TOML settings file and the environment variables for secrets.
//
//   listen = "127.0.0.1:8765"      database = "sqlite:/var/lib/quibbix/quibbix.db"
//   data = "/var/lib/quibbix"      threads = 4      public_url = "https://quibbix.example"
//   log_level = "info"
//   [push]        app_id = "..."
//   [smtp]        host, port, user, password, from
//   [limits]      max_body_bytes, max_upload_bytes, max_frame_bytes, max_connections,
//                 session_days, max_pending_pushes, pending_push_days, reset_link_minutes
//   [rate_limits] sign_in_per_minute_per_account, sign_in_per_minute_per_client,
//                 reset_per_hour_per_address, reset_per_hour_per_client,
//                 pushes_per_minute_per_sender, chat_per_minute_per_sender,
//                 events_per_minute_per_sender
//   [password_hash] ops_limit, mem_limit_bytes
//   [client]      messages_version, android_version, lead_error
class ConfigFile {
public:
    // Applies the file's settings onto config. Throws std::runtime_error naming the file and the
    // problem (unreadable, not TOML, a setting of the wrong type, an unknown setting).
    static void Apply(const std::string& path, ServiceConfig& config);
    // The same for settings given as text; `sourceName` names them in messages.
    static void ApplyText(std::string_view text, const std::string& sourceName, ServiceConfig& config);
    // QUIBBIX_DATABASE_URL, QUIBBIX_PUSH_APP_ID, QUIBBIX_SMTP_PASSWORD, when set.
    static void ApplyEnvironment(ServiceConfig& config);
};

}  // namespace server
