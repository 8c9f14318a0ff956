/*
 * Turns a TOML text or file into an AppSettings, refusing whatever it doesn't recognise. A table
 * maps section and key to a reader that checks the node's type and writes one member. Parse starts
 * from the defaults, walks the document against that table and stops at the first mismatch, so a
 * caller gets a complete set of settings or nothing. Load reads a file, hands its text to Parse
 * and puts the path in front of the message.
 */
#include "client/app/AppSettings.h"

#include <toml++/toml.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

// One setting's reader. It returns false for a node of the wrong type and leaves the settings
// untouched.
struct Field {
    std::function<bool(const toml::node&, AppSettings&)> read;
};

// The member pointer is captured, so one function serves every text setting. A bare number such as
// 5 is refused, not turned into "5".
template <class T>
Field Text(T AppSettings::*member) {
    return {[member](const toml::node& node, AppSettings& s) {
        const auto value = node.value<std::string>();
        if (!value || !node.is_string()) return false;
        s.*member = *value;
        return true;
    }};
}

// A float is refused even when it is whole: 1 passes, 1.0 does not.
Field Whole(int AppSettings::*member) {
    return {[member](const toml::node& node, AppSettings& s) {
        if (!node.is_integer()) return false;
        s.*member = static_cast<int>(*node.value<std::int64_t>());
        return true;
    }};
}

Field Flag(bool AppSettings::*member) {
    return {[member](const toml::node& node, AppSettings& s) {
        if (!node.is_boolean()) return false;
        s.*member = *node.value<bool>();
        return true;
    }};
}

// Built on the first call and shared afterwards. A new setting needs an entry here as well as its
// member, or Parse rejects it as unknown. Keys are looked up within their section, so app_id under
// backend and app_id under push fill different members.
const std::map<std::string, std::map<std::string, Field>>& Schema() {
    static const std::map<std::string, std::map<std::string, Field>> schema{
        {"backend",
         {{"server", Text(&AppSettings::serverUrl)},
          {"app_id", Text(&AppSettings::appId)},
          {"app_secret", Text(&AppSettings::appSecret)}}},
        {"push",
         {{"app_id", Text(&AppSettings::pushAppId)},
          {"rest_host", Text(&AppSettings::pushRestHost)},
          {"development", Flag(&AppSettings::pushDevelopment)}}},
        {"pictures", {{"download_base", Text(&AppSettings::pictureDownloadBase)}}},
        {"links",
         {{"reset_web_hook", Text(&AppSettings::resetWebHook)},
          {"support_address", Text(&AppSettings::supportAddress)},
          {"rules", Text(&AppSettings::rulesPage)},
          {"change_log", Text(&AppSettings::changeLogPage)},
          {"privacy", Text(&AppSettings::privacyPage)},
          {"terms", Text(&AppSettings::termsPage)}}},
        {"contacts", {{"folder", Text(&AppSettings::contactsFolder)}}},
        {"store", {{"id", Text(&AppSettings::appStoreId)}}},
        {"version", {{"app", Whole(&AppSettings::appVersion)}, {"friendly", Text(&AppSettings::friendlyAppVersion)}}},
    };
    return schema;
}

}  // namespace

std::optional<AppSettings> AppSettings::Parse(const std::string& text, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<AppSettings> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    toml::table table;
    try {
        table = toml::parse(text);
    } catch (const toml::parse_error& e) {
        const auto& where = e.source().begin;
        return fail("not TOML at line " + std::to_string(where.line) + ": " + std::string(e.description()));
    }
    AppSettings settings;
    // A key written outside a section fails here too: a top-level server = "x" gives "unknown
    // setting [server]".
    for (const auto& [sectionKey, sectionNode] : table) {
        const std::string section(sectionKey.str());
        const auto known = Schema().find(section);
        if (known == Schema().end() || !sectionNode.is_table()) return fail("unknown setting [" + section + "]");
        for (const auto& [key, node] : *sectionNode.as_table()) {
            const std::string name(key.str());
            const auto field = known->second.find(name);
            if (field == known->second.end()) return fail("unknown setting " + section + "." + name);
            // For example, app = "2" under [version] is a string, so the text is "setting
            // version.app has the wrong type".
            if (!field->second.read(node, settings)) return fail("setting " + section + "." + name + " has the wrong type");
        }
    }
    return settings;
}

std::optional<AppSettings> AppSettings::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the settings file " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parse gets a local string, so the path can be added even though the caller's error may be
    // null.
    std::string why;
    auto settings = Parse(text.str(), &why);
    if (!settings && error) *error = path + ": " + why;
    return settings;
}
