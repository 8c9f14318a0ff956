// quibbix: the game client, in a window or headless.
//   quibbix [--server URL] [--profile NAME] [--settings FILE]
//   quibbix --headless --screenshot splash.png

#include "client/app/App.h"
#include "client/app/AppFlags.h"
#include "client/app/main/TestControl.h"
#include "platform/cloud/NetBackendClient.h"
#include "platform/device/PlatformLog.h"
#include "platform/device/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Resources.h"
#include "platform/window/Host.h"
#include "platform/window/SdlClipboard.h"
#include "platform/device/DesktopPrograms.h"
#include "client/game/BoardViewController.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Virtual time a headless run gives start-up before it writes the screen.
constexpr double kHeadlessSettleSeconds = 2.0;

std::optional<AppSettings> LoadSettings(const AppFlags& flags, std::string* error) {
    if (!flags.settingsFile.empty()) return AppSettings::Load(flags.settingsFile, error);
    if (std::filesystem::exists(QUIBBIX_SETTINGS_FILE)) return AppSettings::Load(QUIBBIX_SETTINGS_FILE, error);
    return AppSettings{};
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto flags = AppFlags::Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!flags) {
        std::fprintf(stderr, "quibbix: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (flags->help) {
        std::printf("%s\n", AppFlags::Usage());
        return 0;
    }
    auto settings = LoadSettings(*flags, &error);
    if (!settings) {
        std::fprintf(stderr, "quibbix: %s\n", error.c_str());
        return 2;
    }
    if (flags->version) {
        std::printf("quibbix %s (%d)\n", settings->friendlyAppVersion.c_str(), settings->appVersion);
        return 0;
    }
    if (!flags->server.empty()) settings->serverUrl = flags->server;

    AppConfig config;
    config.settings = *settings;
    config.profileFolder = flags->ProfileFolder();
    // The language files and other named resources: $QUIBBIX_RESOURCES, else the "resources"
    // folder of the build tree (or beside an installed program).
    const char* resources = std::getenv("QUIBBIX_RESOURCES");
    if (resources && *resources) {
        config.resourceRoot = resources;
    } else if (!ui::Resources::UseRootNearExecutable()) {
        std::fprintf(stderr, "quibbix: no resources folder found near the program; set QUIBBIX_RESOURCES\n");
        return 2;
    }
    // A push that arrives while the app runs goes to the desktop's notification daemon (the
    // in-window banner when none answers).
    config.desktopNotifications = !flags->headless;
    // The window program reaches the desktop's mail program, browser and clipboard; a headless
    // run keeps recorders.
    device::SystemPrograms desktopPrograms;
    window::SdlClipboard clipboard;
    if (!flags->headless) {
        config.programs = &desktopPrograms;
        config.clipboard = &clipboard;
    }
    std::error_code ignored;
    std::filesystem::create_directories(config.profileFolder, ignored);
    device::PlatformLog::SetFolder(config.profileFolder);

    engine::Engine engine(flags->headless ? engine::Engine::Clock::Virtual : engine::Engine::Clock::Real);
    auto backend = std::make_unique<cloud::NetBackendClient>(engine);
    auto preferences = std::make_unique<device::Preferences>(config.profileFolder);
    App app(engine, std::move(backend), std::move(preferences), config);

    window::HostOptions options;
    options.headless = flags->headless;
    options.headlessSeconds = kHeadlessSettleSeconds;
    options.screenshotPath = flags->screenshot;
    // The open match names the window ("Quibbix — you vs NAME"); otherwise the app's name. Asked
    // every frame, also while the app is being built or ends: no game view then is normal.
    options.title = [] { return BoardViewController::instance ? BoardViewController::instance->WindowTitle() : ""; };
    window::Host host(engine, app.scene(), options);
    app.raiseWindow = [&host] { host.RaiseWindow(); };
    // The real-window smoke run's remote control: only when the environment asks for it, and
    // only on a Unix socket in the profile folder.
    std::unique_ptr<TestControl> control;
    if (TestControl::Requested()) {
        control = std::make_unique<TestControl>(app, engine, host, config.profileFolder);
        if (!control->Start(&error)) {
            std::fprintf(stderr, "quibbix: %s\n", error.c_str());
            return 2;
        }
    }
    const int status = host.Run();
    control.reset();
    if (status == 0 && !flags->screenshot.empty()) std::printf("quibbix: wrote %s\n", flags->screenshot.c_str());
    return status;
}
