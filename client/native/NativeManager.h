#pragma once
// The app's thin layer over the desktop's own services: the support mail in the player's mail
// program, the invitation and a won match's picture shared through the clipboard and the
// picture folder, the rules, change log, privacy and terms pages in the system browser, the
// password-reset call over HTTP, and the download page for a new version. Every call whose
// program is missing says so in a popup instead of doing nothing.

#include "client/shell/PopupData.h"
#include "client/time/SingleInstance.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace device {
class Clipboard;
class DesktopPrograms;
}  // namespace device

class NativeManager : public ui::Component, public SingleInstance<NativeManager> {
public:
    NativeManager();
    ~NativeManager() override;

    std::string webview;       // the address of the page shown last
    bool isResetPass = false;  // the password-reset call is under way

    // Settings and desktop services, wired by the app (tests put recorders in their place).
    std::string supportAddress;
    std::string downloadPage;   // where a new version is downloaded
    std::string pictureFolder;  // where a won match's picture is saved
    device::DesktopPrograms* programs = nullptr;
    device::Clipboard* clipboard = nullptr;
    // The screen as PNG.
    std::function<std::vector<std::uint8_t>()> screenshot;
    // One HTTP GET; `done` gets the status (0 when the service could not be reached).
    std::function<void(const std::string& url, std::function<void(int status)> done)> httpGet;

    static constexpr const char* kSupportSubject = "Support from Quibbix";
    static constexpr const char* kVictoryFile = "quibbix-victory.png";

    void SendSupportMail();
    void ShareApp();
    void ShareVictory();
    void OpenWebView(const std::string& url);
    void OpenResetView(const std::string& url);
    void OpenAppStoreUpgrade();

    // The support mail's body for this player (the request line in the player's language).
    std::string SupportMailBody() const;
    // The invitation to the game in the player's language, with the download page.
    std::string ShareText() const;

private:
    void OnWebViewLoadFinish(int status);
    void Tell(const std::string& id, const std::string& headKey, const std::string& content);
    bool PutOnClipboard(const std::string& text);
    engine::Routine ShareVictoryRoutine();

    PopupData wonPop_;  // the won popup that a victory's sharing closes and opens again
};
