#pragma once
// The composition root: creates every single instance of the app in a fixed order, wires them,
// and destroys them in reverse (each `instance` clears itself, see SingleInstance), so a test
// can build a fresh App per case (and drive two Apps in one process, see Use()).
//
// Creation order (destruction runs it backwards):
//   1. the app's statics are put in place (fresh), the UI scene on the given engine
//   2. the stored preferences (device::Preferences::current)
//   3. StyleManager
//   4. BCConfig (the backend client, initialised with the settings), BrainCloudInterface
//   5. DataManager, LanguageManager, PopupActionManager, AdminManager
//   6. the UI canvas ("Canvas", with "SafeArea", the popups' and the spinner's layers) and the
//      manager object ("Managers", inactive while it is built): AppManager, PopupManager,
//      GameManager, BoardManager, Validator; BoardCheckController beside them
//      and PushManager (with the push library, notify::PushClient)
//   7. the screens (client/scene): the splash, the main loading indicator, then the views under
//      the ViewsManager, the menus under the MenusManager, the popup objects and the
//      (inactive) BCAuthenticator that the language manager switches on; the keyboard's keys;
//      the game view ("BoardView" with its BoardViewController, among the inactive views); the
//      push banner above everything
//   7b. the how-to-play overlay (client/tutorial) above the views, below the popups, and
//      NativeManager (client/native) on the desktop's programs and clipboard
//   8. Init, last; then "Managers" is switched on. Start-up runs in the first frame: AppManager
//      sets the layout up, Init starts the language tables, and the sign-in starts 0.2 s after
//      the first table has loaded.

#include "client/app/AppSettings.h"
#include "client/time/AppStatics.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace cloud {
class BackendClient;
}
namespace device {
class Clipboard;
class DesktopPrograms;
class Preferences;
}  // namespace device
namespace net {
class Client;
}
namespace engine {
class Engine;
}
namespace notify {
class PushClient;
}
namespace render {
class SceneRenderer;
}
namespace ui {
class Scene;
class UIObject;
}  // namespace ui

class AdminManager;
class LobbyNotices;
class MenusManager;
class ResetPasswordView;
class WelcomeViewController;
class AppManager;
class KeyboardNavigation;
class PopupActionManager;
class BCConfig;
class BoardCheckController;
class BrainCloudInterface;
class DataManager;
class Init;
class LanguageManager;
class PopupManager;
class PushManager;
class StyleManager;
class ViewsManager;

struct AppConfig {
    AppSettings settings;
    std::filesystem::path profileFolder;  // the device folder; "" keeps everything in memory
    std::filesystem::path resourceRoot;   // named resources ("Lang/en"); "" keeps the process's root
    // Notifications that arrive while the app runs go to the desktop's notification daemon
    // when one answers (the window program); otherwise, and always in tests, to the in-window
    // banner.
    bool desktopNotifications = false;
    // The desktop's programs (mail, browser) and clipboard; null: the app keeps recorders of its
    // own (tests and headless runs never start a program).
    device::DesktopPrograms* programs = nullptr;
    device::Clipboard* clipboard = nullptr;
    // The how-to overlay 3 s after a new player's sign-up.
    bool welcomeHowTo = true;
};

class App {
public:
    // The engine (real or virtual clock) must outlive the app; the backend client must post to
    // its main-thread queue.
    App(engine::Engine& engine, std::unique_ptr<cloud::BackendClient> backend,
        std::unique_ptr<device::Preferences> preferences, AppConfig config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Makes this app the one that the single instances, the handlers' listeners, the current
    // engine and the current scene refer to. Only needed with two apps in one process; every
    // harness call does it.
    void Use();

    engine::Engine& engine() const { return engine_; }
    ui::Scene& scene() const { return *scene_; }
    cloud::BackendClient& backend() const;
    device::Preferences& preferences() const { return *preferences_; }
    const AppConfig& config() const { return config_; }

    // The screen as PNG, drawn now (pixels per layout unit).
    std::vector<std::uint8_t> Screenshot(double scale = 1.0);
    bool SaveScreenshot(const std::string& path, double scale = 1.0, std::string* error = nullptr);

    // Brings the app's window to the front (set by the window program).
    std::function<void()> raiseWindow;
    notify::PushClient& push() const { return *push_; }
    device::DesktopPrograms& programs() const { return *programs_; }
    device::Clipboard& clipboard() const { return *clipboard_; }

    // The top objects of the tree the screens are built into.
    ui::UIObject* canvas = nullptr;      // full screen, the reference layout
    ui::UIObject* safeArea = nullptr;    // inside the device's safe area: the views
    ui::UIObject* popupLayer = nullptr;  // above the views
    ui::UIObject* managers = nullptr;
    ui::UIObject* authenticator = nullptr;  // the sign-in's object, switched on after the first texts

private:
    void BuildCanvas();
    void BuildNative(WelcomeViewController* welcome, ResetPasswordView* reset, MenusManager* menus);

    engine::Engine& engine_;
    AppConfig config_;
    AppStatics::Saved statics_;
    std::unique_ptr<ui::Scene> scene_;
    std::unique_ptr<device::Preferences> preferences_;
    std::unique_ptr<StyleManager> style_;
    std::unique_ptr<BCConfig> bcConfig_;
    std::unique_ptr<BrainCloudInterface> brainCloud_;
    std::unique_ptr<DataManager> dataManager_;
    std::unique_ptr<LanguageManager> languageManager_;
    std::unique_ptr<PopupActionManager> popupActions_;
    std::unique_ptr<AdminManager> adminManager_;
    std::unique_ptr<LobbyNotices> lobbyNotices_;
    std::unique_ptr<KeyboardNavigation> keyboard_;
    std::unique_ptr<BoardCheckController> boardCheck_;
    std::unique_ptr<render::SceneRenderer> renderer_;
    std::unique_ptr<notify::PushClient> push_;
    std::unique_ptr<device::DesktopPrograms> ownPrograms_;
    std::unique_ptr<device::Clipboard> ownClipboard_;
    device::DesktopPrograms* programs_ = nullptr;
    device::Clipboard* clipboard_ = nullptr;
    std::unique_ptr<net::Client> http_;  // the password-reset call, made when first needed
};
