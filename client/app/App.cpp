/*
 * Builds one complete running client and takes it down again. The constructor creates the plain
 * single instances, then the canvas and the inactive managers, then the screens, and connects them
 * with callbacks before it switches the managers on. Many of those callbacks look up a single
 * instance when they run, so they do nothing, or use a default, while it is absent. Use makes this
 * app's statics, engine and scene the current ones, and Screenshot and the destructor call it
 * before touching anything. Destruction starts with the scene's components and ends with the
 * statics.
 */
#include "client/app/App.h"
#include "client/app/SocialWiring.h"
#include "client/social/SocialScreens.h"

#include "client/account/BCAuthenticator.h"
#include "client/achievements/AchievementsView.h"
#include "client/achievements/AchievementsViewController.h"
#include "client/account/ResetPasswordView.h"
#include "client/account/WelcomeViewController.h"
#include "client/admin/AdminManager.h"
#include "client/lobby/LobbyNotices.h"
#include "client/tutorial/HowToPlayController.h"
#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/backend/RandomGameHandler.h"
#include "client/game/BoardCheckController.h"
#include "client/leaderboards/LeaderboardListController.h"
#include "client/leaderboards/LeaderboardView.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/GameManager.h"
#include "client/shell/MainDimmerComponent.h"
#include "client/game/PassSwapMenuController.h"
#include "client/game/Validator.h"
#include "client/push/PushBanner.h"
#include "client/push/PushManager.h"
#include "client/game/BoardView.h"
#include "client/scene/MainSpinnerView.h"
#include "client/app/Screens.h"
#include "client/scene/SplashView.h"
#include "client/shell/AppManager.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/Init.h"
#include "client/shell/KeyboardNavigation.h"
#include "client/shell/MainSpinnerComponent.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/SafeAreaFitter.h"
#include "client/shell/StyleManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "platform/cloud/BackendClient.h"
#include "platform/device/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/notify/PushClient.h"
#include "client/lobby/MainViewController.h"
#include "client/native/NativeManager.h"
#include "client/tutorial/HowToPlayView.h"
#include "platform/device/Clipboard.h"
#include "platform/device/DesktopPrograms.h"
#include "platform/device/WebBrowser.h"
#include "platform/net/Client.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

namespace {

// Anchors at the parent's opposite corners with a zero size difference make the object exactly as
// large as its parent, and it follows when the parent's size changes.
ui::UIObject* Stretched(std::string name, ui::UIObject* parent) {
    ui::UIObject* object = ui::UIObject::Create(std::move(name), parent);
    object->rect.anchorMin = {0, 0};
    object->rect.anchorMax = {1, 1};
    object->rect.sizeDelta = {0, 0};
    object->rect.anchoredPosition = {0, 0};
    return object;
}

cloud::Settings BackendSettings(const AppConfig& config) {
    cloud::Settings settings;
    settings.serverUrl = config.settings.serverUrl;
    settings.appId = config.settings.appId;
    settings.appSecret = config.settings.appSecret;
    settings.appVersion = std::to_string(config.settings.appVersion);
    settings.profileFolder = config.profileFolder;
    return settings;
}

}  // namespace

// The engine is kept by reference and must outlive the app. config is moved into config_ before
// the body runs, so the body reads config_ only.
App::App(engine::Engine& engine, std::unique_ptr<cloud::BackendClient> backend,
         std::unique_ptr<device::Preferences> preferences, AppConfig config)
    : engine_(engine), config_(std::move(config)) {
    // Every single instance and handler table registers itself for the two-app swap; the
    // platform knows nothing of AppStatics, so its one static that the app sets is tracked here.
    AppStatics::Track(device::Preferences::current);
    AppStatics::Enter(statics_);
    engine_.MakeCurrent();
    if (!config_.resourceRoot.empty()) ui::Resources::SetRoot(config_.resourceRoot);
    scene_ = std::make_unique<ui::Scene>(engine_);

    // A null argument gets a default Preferences object. It is made current before the objects
    // below are created, so they already find it.
    preferences_ = preferences ? std::move(preferences) : std::make_unique<device::Preferences>();
    device::Preferences::current = preferences_.get();
    style_ = std::make_unique<StyleManager>();
    // The backend client moves into BCConfig here and is reached through bcConfig_->_bc from now
    // on. BrainCloudInterface gets a plain pointer to the BCConfig, which is why the destructor
    // resets brainCloud_ before bcConfig_.
    bcConfig_ = std::make_unique<BCConfig>(std::move(backend), BackendSettings(config_));
    brainCloud_ = std::make_unique<BrainCloudInterface>(bcConfig_.get());
    dataManager_ = std::make_unique<DataManager>();
    languageManager_ = std::make_unique<LanguageManager>();
    popupActions_ = std::make_unique<PopupActionManager>();
    adminManager_ = std::make_unique<AdminManager>();
    lobbyNotices_ = std::make_unique<LobbyNotices>();

    BuildCanvas();
    managers = ui::UIObject::Create("Managers");
    // The managers stay inactive while they are given settings, references and callbacks. The
    // constructor's last statement switches them on; done earlier, components could become active
    // half wired.
    managers->SetActive(false);
    auto* appManager = managers->AddComponent<AppManager>();
    appManager->appVersion = config_.settings.appVersion;
    appManager->welcomeHowTo = config_.welcomeHowTo;
    appManager->friendlyAppVersion = config_.settings.friendlyAppVersion;
    appManager->appStoreId = config_.settings.appStoreId;
    appManager->canvasScalers = {canvas};
    appManager->languageCode = [] { return LanguageManager::instance ? LanguageManager::instance->currLang : ""; };
    // Until a view is active, or while there is no ViewsManager, the splash screen's name is
    // reported.
    appManager->activeViewName = [] {
        const ViewsManager* views = ViewsManager::instance;
        return views && views->activeView ? views->activeView->name() : std::string("SplashView");
    };
    // Screenshots land in the device folder, as a phone keeps them in the app's storage.
    appManager->screenshotWriter = [this](const std::string& name) {
        return SaveScreenshot((config_.profileFolder / name).string());
    };
    auto* popups = managers->AddComponent<PopupManager>();
    managers->AddChild("GameManager")->AddComponent<GameManager>();
    ui::UIObject* board = managers->AddChild("BoardManager");
    board->AddComponent<BoardManager>();
    board->AddComponent<Validator>();
    boardCheck_ = std::make_unique<BoardCheckController>();
    notify::PushOptions pushOptions;
    pushOptions.serviceUrl = config_.settings.serverUrl;
    pushOptions.profileFolder = config_.profileFolder;
    pushOptions.desktopNotifications = config_.desktopNotifications;
    push_ = std::make_unique<notify::PushClient>(engine_, pushOptions);
    // The relay takes posts only from a signed-in sender: the backend client's session.
    push_->senderAuthorization = [this] { return bcConfig_ && bcConfig_->_bc ? bcConfig_->_bc->SessionAuthorization() : ""; };
    // The member raiseWindow is read when a notification needs it, not copied here, so the app's
    // owner may set it after construction.
    push_->raiseWindow = [this] {
        if (raiseWindow) raiseWindow();
    };
    auto* pushManager = managers->AddChild("PushManager")->AddComponent<PushManager>();
    pushManager->appId = config_.settings.pushAppId;
    pushManager->restHost = config_.settings.pushRestHost;
    pushManager->developmentEnvironment = config_.settings.pushDevelopment;
    pushManager->pushClient = push_.get();

    scene::ScreenHosts hosts;
    hosts.views = safeArea;
    hosts.popups = popupLayer;
    hosts.popupManager = popups;
    // The splash view and the main spinner are built before BuildScreens because it receives both
    // through hosts. The spinner is also given to AppManager, so the two share one object.
    hosts.splash = scene::BuildSplashView(canvas, config_.settings.friendlyAppVersion);
    appManager->mainSpinner = scene::BuildMainSpinner(canvas);
    hosts.spinner = appManager->mainSpinner;
    const scene::Screens screens = scene::BuildScreens(hosts);
    // Real-time events refresh the main view's lists.
    brainCloud_->refreshInvites = [] {
        if (MainViewController::instance) MainViewController::instance->RefreshInvites();
    };
    brainCloud_->refreshList = [] {
        if (MainViewController::instance) MainViewController::instance->RefreshList();
    };
    // Has to run before WireSocial below, which is handed programs_, a pointer that BuildNative
    // sets.
    BuildNative(screens.welcome, screens.resetPassword, screens.menus);
    screens.welcome->privacyAddress = config_.settings.privacyPage;
    screens.welcome->termsAddress = config_.settings.termsPage;
    screens.resetPassword->SetWebhookUrl(config_.settings.resetWebHook);
    screens.menus->rulesAddress = config_.settings.rulesPage;
    authenticator = screens.authenticator->object();
    languageManager_->bcAuthenticator = authenticator;  // switched on after the first texts
    keyboard_ = std::make_unique<KeyboardNavigation>();
    scene::BuildBoardView(screens.views->inactiveViewsGrid, canvas);
    leaderboards::BuildLeaderboardView(screens.views->inactiveViewsGrid);
    achievements::BuildAchievementsView(screens.views->inactiveViewsGrid);
    // Read only after BuildBoardView has run, so that the controller can exist; without one the
    // boardView stays null.
    screens.views->boardView = BoardViewController::instance ? BoardViewController::instance->object() : nullptr;
    app_wiring::WireSocial(screens.menus, safeArea, config_.settings.contactsFolder, programs_);
    app_wiring::WireChat();
    PushBanner* banner = PushBanner::Build(canvas);
    push_->showInWindow = [banner](
                              const notify::Notification& notification, std::function<void()> onClick) {
        banner->Show("Quibbix", notification.body, std::move(onClick));
    };

    // Init gets a plain pointer; languageManager_ keeps the ownership and is reset only after the
    // scene that holds Init.
    managers->AddComponent<Init>()->languageManager = languageManager_.get();
    Utilities::ReadScreenSize();
    managers->SetActive(true);
}

// Creates NativeManager and connects the welcome, reset and menu screens to it. Needs managers and
// canvas to exist. The programs and the clipboard are borrowed when config_ supplies them, and
// their owner must then keep them alive; otherwise the app makes and owns a RecordingPrograms and
// a MemoryClipboard.
void App::BuildNative(WelcomeViewController* welcome, ResetPasswordView* reset, MenusManager* menus) {
    if (config_.programs) {
        programs_ = config_.programs;
    } else {
        ownPrograms_ = std::make_unique<device::RecordingPrograms>();
        programs_ = ownPrograms_.get();
    }
    if (config_.clipboard) {
        clipboard_ = config_.clipboard;
    } else {
        ownClipboard_ = std::make_unique<device::MemoryClipboard>();
        clipboard_ = ownClipboard_.get();
    }
    auto* native = managers->AddChild("NativeManager")->AddComponent<NativeManager>();
    native->supportAddress = config_.settings.supportAddress;
    native->downloadPage = config_.settings.downloadPage;
    // A headless run keeps its pictures in the device folder, as it keeps its screenshots.
    native->pictureFolder = config_.programs ? device::PictureFolder() : std::string();
    // Covers both a run without configured programs and a PictureFolder() that came back empty:
    // the pictures then go to "Pictures" under the profile folder.
    if (native->pictureFolder.empty()) native->pictureFolder = (config_.profileFolder / "Pictures").string();
    native->programs = programs_;
    native->clipboard = clipboard_;
    native->screenshot = [this] { return Screenshot(); };
    native->httpGet = [this](const std::string& url, std::function<void(int)> done) {
        // The HTTP client is made at the first request and kept for later ones, so a run that
        // sends none creates none.
        if (!http_) http_ = std::make_unique<net::Client>(engine_.Queue());
        net::HttpRequest request;
        request.url = url;
        http_->Send(std::move(request), [done = std::move(done)](const net::HttpResponse& response) {
            // The caller gets a single number: a 404 answer without an error text arrives as 404,
            // while a request that failed with an error text arrives as 0, whatever its status
            // field says.
            done(response.error.empty() ? response.status : 0);
        });
    };
    auto openPage = [](const std::string& url) {
        if (NativeManager::instance) NativeManager::instance->OpenWebView(url);
    };
    welcome->openWebView = openPage;
    menus->openWebPage = openPage;
    reset->openResetView = [](const std::string& url) {
        if (NativeManager::instance) NativeManager::instance->OpenResetView(url);
    };
    menus->howToPlain = [] {
        if (HowToPlayController::instance) HowToPlayController::instance->isWelcome = false;
    };
    // Copied into the command below by value, because the command stays in the menus after this
    // local variable is gone.
    const std::string changeLog = config_.settings.changeLogPage;
    menus->commands["ShareApp"] = [] {
        if (NativeManager::instance) NativeManager::instance->ShareApp();
    };
    menus->commands["SupportMail"] = [] {
        if (NativeManager::instance) NativeManager::instance->SendSupportMail();
    };
    menus->commands["ChangeLog"] = [changeLog] {
        if (NativeManager::instance) NativeManager::instance->OpenWebView(changeLog);
    };
    // The overlay lies over the views and menus; the popups (own drawing order) stay above it.
    HowToPlayController* howTo = tutorial::BuildHowToPlay(canvas);
    if (AppManager::instance) AppManager::instance->howToObject = howTo->object();
}

void App::BuildCanvas() {
    canvas = Stretched("Canvas", nullptr);
    // Replaces the stretched anchors that Stretched set: the root canvas has no parent to fill, so
    // it gets the fixed reference size from its bottom-left corner. The safe area and the popup
    // layer below keep the stretch and fill it.
    canvas->rect.anchorMin = canvas->rect.anchorMax = {0, 0};
    canvas->rect.pivot = {0, 0};
    canvas->rect.sizeDelta = {ui::Scene::kReferenceWidth, ui::Scene::kReferenceHeight};
    safeArea = Stretched("SafeArea", canvas);
    safeArea->AddComponent<SafeAreaFitter>();
    popupLayer = Stretched("Popups", canvas);
    popupLayer->AddComponent<ui::Canvas>()->sortingOrder = 10;
}

App::~App() {
    // Another App may be the current one. Everything destroyed below must find this app's own
    // statics, engine and scene, not those of the other.
    Use();
    // The scene holds the components (AppManager ... Validator); it goes first, then the plain
    // single instances in reverse order of creation.
    keyboard_.reset();
    scene_.reset();
    push_.reset();
    http_.reset();
    boardCheck_.reset();
    lobbyNotices_.reset();
    adminManager_.reset();
    popupActions_.reset();
    languageManager_.reset();
    dataManager_.reset();
    brainCloud_.reset();
    bcConfig_.reset();
    style_.reset();
    renderer_.reset();
    // Cleared only if it still points at this app's preferences, and before they are freed, so
    // that no dangling pointer stays behind and a different object set meanwhile is left alone.
    if (device::Preferences::current == preferences_.get()) device::Preferences::current = nullptr;
    preferences_.reset();
    AppStatics::Leave(statics_);
}

// Call this before working on an app when two of them share the process; the statics, the engine
// and the scene have to change together.
void App::Use() {
    AppStatics::Enter(statics_);
    engine_.MakeCurrent();
    if (scene_) scene_->MakeCurrent();
}

// The reference stays valid only as long as this App, whose BCConfig holds the client.
cloud::BackendClient& App::backend() const { return *bcConfig_->_bc; }

// The text hooks are installed before the first renderer is created, and the renderer is then kept
// for later pictures. NativeManager's screenshot callback comes through here too, at the default
// scale.
std::vector<std::uint8_t> App::Screenshot(double scale) {
    Use();
    if (!renderer_) {
        render::SceneRenderer::InstallTextHooks();
        renderer_ = std::make_unique<render::SceneRenderer>();
    }
    return renderer_->Screenshot(*scene_, scale);
}

// Returns false with "nothing drawn" when the picture is empty; a failed write gets its text from
// WriteFile. error may be null when the caller needs no reason.
bool App::SaveScreenshot(const std::string& path, double scale, std::string* error) {
    const auto png = Screenshot(scale);
    if (png.empty()) {
        if (error) *error = "nothing drawn";
        return false;
    }
    const auto folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // A failure to create the folder is not reported here, since the write that follows then fails
    // and reports it. A bare name such as "shot.png" has an empty parent path and needs no folder.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    return render::ImageCodec::WriteFile(png, path, error);
}
