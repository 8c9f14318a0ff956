/*
 * Hands web addresses to xdg-open and finds the desktop's picture folder. Open starts the program
 * only after IsWebAddress accepts the text; PictureFolder is independent of the class and reads
 * only the environment and one settings file.
 */
#include "platform/device/WebBrowser.h"

#include "platform/device/DesktopPrograms.h"

#include <cstdlib>
#include <fstream>

namespace device {

bool WebBrowser::IsWebAddress(const std::string& url) {
    // rfind with position 0 is a prefix test, and it is case-sensitive.
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 127) return false;
    return true;
}

bool WebBrowser::CanOpen() const { return programs_.Has("xdg-open"); }

bool WebBrowser::Open(const std::string& url) {
    return IsWebAddress(url) && programs_.Start("xdg-open", {url});
}

std::string PictureFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config = configHome && *configHome ? configHome : std::string(home) + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    // A missing file ends this loop at once and leads to the default; an entry that is not an
    // absolute path is passed over.
    while (std::getline(dirs, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With HOME=/home/u, "$HOME/Photos" becomes "/home/u/Photos".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
    }
    return std::string(home) + "/Pictures";
}

}  // namespace device
