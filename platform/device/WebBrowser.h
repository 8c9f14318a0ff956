#pragma once
// The system browser in place of the phone's web view: pages open with `xdg-open`. Only
// http:// and https:// addresses are handed on, so an address can never name a local file or
// be read as an option of the program.

#include <string>

namespace device {

class DesktopPrograms;

class WebBrowser {
public:
    explicit WebBrowser(DesktopPrograms& programs) : programs_(programs) {}

    bool CanOpen() const;
    // False for an address that is not http(s) or when no browser could be started.
    bool Open(const std::string& url);

    static bool IsWebAddress(const std::string& url);

private:
    DesktopPrograms& programs_;
};

// The desktop's picture folder: XDG_PICTURES_DIR of ~/.config/user-dirs.dirs (or of
// $XDG_CONFIG_HOME), else ~/Pictures; "" without a home.
std::string PictureFolder();

}  // namespace device
