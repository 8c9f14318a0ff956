#pragma once
// The command line of `quibbix`.

#include <optional>
#include <string>
#include <vector>

struct AppFlags {
    std::string server;        // --server URL: overrides the settings' backend address
    std::string profile = "default";  // --profile NAME: $XDG_DATA_HOME/quibbix/NAME/
    std::string settingsFile;  // --settings FILE
    bool headless = false;     // --headless: no window, virtual clock
    // --screenshot FILE: headless, after start-up settles, write the screen and exit; in a
    // window, write it when the window closes.
    std::string screenshot;
    bool version = false;      // --version
    bool help = false;         // --help

    // Nothing (and *error set to one line) for an unknown flag, a missing or bad value.
    static std::optional<AppFlags> Parse(const std::vector<std::string>& args, std::string* error);
    static const char* Usage();
    // $XDG_DATA_HOME/quibbix/<profile> (XDG_DATA_HOME defaults to ~/.local/share).
    std::string ProfileFolder() const;
};
