#pragma once
// The settings supplied with the app, from one TOML file (client/app/quibbix.toml is the one
// shipped; every setting has a default that points at the local service).

#include <optional>
#include <string>

struct AppSettings {
    // [backend]
    std::string serverUrl = "http://127.0.0.1:8765";
    std::string appId = "quibbix";
    std::string appSecret;  // kept in memory only, never logged
    // [push]
    std::string pushAppId = "9f1c2a4e-7b3d-4c59-a8e2-5d6f0b1c3e47";
    std::string pushRestHost = "http://127.0.0.1:8765";
    // Development set-up: notifications are posted to the REST host as a ready body instead of
    // through the device library.
    bool pushDevelopment = false;
    // [pictures]
    std::string pictureDownloadBase = "http://127.0.0.1:8765/downloader/";
    // [links]
    std::string resetWebHook = "http://127.0.0.1:8765/reset";
    std::string supportAddress = "support@quibbix.local";
    std::string rulesPage = "http://127.0.0.1:8765/pages/rules";
    std::string changeLogPage = "http://127.0.0.1:8765/pages/changes";
    std::string privacyPage = "http://127.0.0.1:8765/pages/privacy";
    std::string termsPage = "http://127.0.0.1:8765/pages/terms";
    // [contacts] the folder of vCard files read as the address book; "" is the desktop's
    // default, $XDG_DATA_HOME/quibbix/contacts
    std::string contactsFolder;
    // [store]
    std::string appStoreId = "com.quibbix.app";
    // [version]
    int appVersion = 1;
    std::string friendlyAppVersion = "0.1.0";

    // The settings of a TOML text; settings it does not name keep their defaults. Nothing (and
    // *error set to one line) for a text that is not TOML, an unknown setting or a wrong type.
    static std::optional<AppSettings> Parse(const std::string& text, std::string* error);
    static std::optional<AppSettings> Load(const std::string& path, std::string* error);
};
