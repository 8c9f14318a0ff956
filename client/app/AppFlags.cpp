/*
 * Turns the arguments of `quibbix` into an AppFlags and works out the device folder from it.
 * Parse() goes through the list once and stops at the first bad argument with one line of error
 * text; a flag given twice keeps its last value. ProfileFolder() appends the profile name as it
 * stands, so it relies on Parse() having refused names with a slash.
 */
#include "client/app/AppFlags.h"

#include <cstdlib>
#include <filesystem>

namespace {

// A profile name is one plain folder name: it must not climb out of the quibbix folder.
bool IsPlainName(const std::string& name) {
    // "." and ".." need a test of their own, since the loop below lets dots through for names such
    // as "v1.2".
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool IsServerUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        if (url.rfind(prefix, 0) == 0 && url.size() > prefix.size()) {
            return url.find_first_of(" \t\r\n", prefix.size()) == std::string::npos;
        }
    }
    return false;
}

}  // namespace

const char* AppFlags::Usage() {
    return "usage: quibbix [--server URL] [--profile NAME] [--settings FILE] [--headless] "
           "[--screenshot FILE] [--version] [--help]";
}

std::optional<AppFlags> AppFlags::Parse(const std::vector<std::string>& args, std::string* error) {
    AppFlags flags;
    auto fail = [error](std::string message) -> std::optional<AppFlags> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            // In `--profile --headless` the second flag is not taken as the name; the value counts
            // as missing. On success `i` moves on, so the loop does not read the value as a flag.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        if (arg == "--server") {
            if (!value(flags.server)) return fail("--server needs a URL");
            if (!IsServerUrl(flags.server)) return fail("--server needs an http:// or https:// address, not " + flags.server);
        } else if (arg == "--profile") {
            if (!value(flags.profile)) return fail("--profile needs a name");
            if (!IsPlainName(flags.profile))
                return fail("--profile takes a plain name of letters, digits, '-', '_' and '.', not " + flags.profile);
        } else if (arg == "--settings") {
            if (!value(flags.settingsFile)) return fail("--settings needs a file");
        } else if (arg == "--screenshot") {
            if (!value(flags.screenshot)) return fail("--screenshot needs a file");
        } else if (arg == "--headless") {
            flags.headless = true;
        } else if (arg == "--version") {
            flags.version = true;
        } else if (arg == "--help" || arg == "-h") {
            flags.help = true;
        } else {
            return fail("unknown flag " + arg);
        }
    }
    return flags;
}

std::string AppFlags::ProfileFolder() const {
    std::filesystem::path base;
    // A variable that is set but empty counts as unset. With only HOME=/home/me the default
    // profile gives /home/me/.local/share/quibbix/default.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return (base / "quibbix" / profile).string();
}
