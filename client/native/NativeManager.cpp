/*
 * Turns requests from the app into calls on the clipboard, the mail program, the browser and HTTP,
 * and reports their outcome through Tell or, for a shared victory, through the won popup itself.
 * The services are plain pointers and callbacks that may be unset; an unset one takes the same
 * path as a call that failed. Sharing a victory is the one flow that spans several frames: the
 * popup's data is copied to `wonPop_`, the popup closes, and a routine takes the picture and opens
 * the popup again from that copy.
 */
#include "client/native/NativeManager.h"

#include "client/backend/DataManager.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/text/TextTemplates.h"
#include "platform/device/Clipboard.h"
#include "platform/device/DesktopPrograms.h"
#include "platform/device/MailComposer.h"
#include "platform/device/PlatformLog.h"
#include "platform/device/WebBrowser.h"

#include <filesystem>
#include <fstream>


namespace {

void Replace(std::string& value, std::string_view what, const std::string& with) {
    value = text::Fill(std::move(value), what, with);
}

constexpr std::string_view kAddress = text::kAddress;
constexpr std::string_view kFile = text::kFile;

}  // namespace

// The action looks the manager up when it runs instead of capturing `this`, because nothing here
// takes the registration back when the manager is destroyed.
NativeManager::NativeManager() : SingleInstance(this) {
    // The won popup's share button.
    PopupActionManager::RegisterAction("share", [](const PopupData&) {
        if (NativeManager::instance) NativeManager::instance->ShareVictory();
    });
}

NativeManager::~NativeManager() = default;

// Without a popup manager the message is dropped silently. `headKey` is a text key and gets
// translated here, while `content` must arrive already translated and filled in.
void NativeManager::Tell(const std::string& id, const std::string& headKey, const std::string& content) {
    if (!PopupManager::instance) return;
    PopupData pop;
    pop.type = PopupTypes::BASIC;
    pop.id = id;
    pop.headLine = TextOf(headKey);
    pop.content = content;
    pop.buttons = {TextOf("ok")};
    pop.delay = 0.3f;
    PopupManager::instance->OpenPop(pop);
}

// With no player loaded or no AppManager the labels stay and their values are empty, so the mail
// can still be composed.
std::string NativeManager::SupportMailBody() const {
    const DataManager* data = DataManager::instance;
    const AppManager* app = AppManager::instance;
    const std::string name = data && data->thisUser ? data->thisUser->userName : std::string();
    const std::string id = data && data->thisUser ? data->thisUser->userId : std::string();
    return "Username: " + name + "\nUID: " + id + "\nVersion: " + (app ? app->friendlyAppVersion : std::string()) +
           "\nOS: " + (app ? app->osType : std::string()) + "\n\n " + TextOf("support_mail_request") + " \n\n";
}

std::string NativeManager::ShareText() const {
    std::string text = TextOf("share_text");
    Replace(text, kAddress, downloadPage);
    return text;
}

void NativeManager::SendSupportMail() {
    const device::Mail mail{supportAddress, kSupportSubject, SupportMailBody()};
    // The checks run left to right: a null `programs` is never dereferenced, and Show is tried
    // only once CanSendMail agrees. Any of the three failing leads to the popup that gives the
    // player the support address to write to by hand.
    const bool started = programs && device::MailComposer(*programs).CanSendMail() &&
                         device::MailComposer(*programs).Show(mail);
    if (!started) {
        device::PlatformLog::Write("Mail composer was closed. Result code: no mail program");
        std::string content = TextOf("no_mail_program");
        Replace(content, kAddress, supportAddress);
        Tell("NoMailProgram", "support", content);
        return;
    }
    device::PlatformLog::Write("Mail composer was closed. Result code: started");
}

bool NativeManager::PutOnClipboard(const std::string& text) { return clipboard && clipboard->SetText(text); }

void NativeManager::ShareApp() {
    if (!PutOnClipboard(ShareText())) {
        Tell("ShareFailed", "share_app", TextOf("clipboard_failed"));
        return;
    }
    Tell("ShareCopied", "share_app", TextOf("share_copied"));
}

// These values are the fallback for when no popup data is available; otherwise the shown popup's
// data replaces them all. That copy has to be taken before ClosePop, since `shown` points at data
// the popup manager holds. `delay` is cleared last because the copy may have brought its own.
void NativeManager::ShareVictory() {
    // The won popup on screen is closed and, after the picture, opened again as it was.
    wonPop_ = PopupData{};
    wonPop_.type = PopupTypes::WON;
    wonPop_.id = "WonPop";
    wonPop_.headLine = TextOf("congratulation");
    wonPop_.buttons = {TextOf("rematch"), TextOf("ok")};
    if (PopupManager::instance) {
        if (const PopupData* shown = PopupManager::instance->CurrentData()) wonPop_ = *shown;
        if (PopupManager::instance->currentPop) PopupManager::instance->ClosePop();
    }
    wonPop_.delay = 0;
    StartRoutine(ShareVictoryRoutine());
}

// Expects `wonPop_` to be filled and the popup closing; the first wait keeps the popup out of the
// picture.
engine::Routine NativeManager::ShareVictoryRoutine() {
    co_await engine::Wait(0.5);  // the won popup is gone
    std::string saved;
    const std::vector<std::uint8_t> png = screenshot ? screenshot() : std::vector<std::uint8_t>{};
    if (!png.empty() && !pictureFolder.empty()) {
        // A folder that can't be created raises no exception here; it shows up as a file that
        // doesn't open.
        std::error_code error;
        std::filesystem::create_directories(pictureFolder, error);
        const std::filesystem::path file = std::filesystem::path(pictureFolder) / kVictoryFile;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.close();
        // Tested after close, so a failed open, a short write and a failed final flush all leave
        // `saved` empty and lead to the "victory_not_saved" text.
        if (out) saved = file.string();
    }
    const bool copied = PutOnClipboard(ShareText());
    std::string content;
    if (saved.empty()) {
        content = TextOf("victory_not_saved");
    } else {
        content = TextOf(copied ? "victory_saved" : "victory_saved_no_text");
        Replace(content, kFile, saved);
    }
    co_await engine::Wait(0.5);
    // Asked again here because a second has passed in the two waits and the popup manager may be
    // gone.
    if (!PopupManager::instance) co_return;
    // The won popup comes back, with where the picture is in its text.
    PopupData pop = wonPop_;
    // The note is appended to the popup's own text: "Well played" becomes "Well played", a blank
    // line, then the note, while an empty text becomes just the note with no leading blank line.
    pop.content = (pop.content.empty() ? std::string() : pop.content + "\n\n") + content;
    PopupManager::instance->OpenPop(pop);
}

void NativeManager::OpenWebView(const std::string& url) {
    webview = url;
    // `webview` is set even when no browser opens; the popup then shows the address so that the
    // player can copy it.
    const bool opened = programs && device::WebBrowser(*programs).CanOpen() && device::WebBrowser(*programs).Open(url);
    if (!opened) {
        std::string content = TextOf("no_browser");
        Replace(content, kAddress, url);
        Tell("NoBrowser", "no_browser_title", content);
    }
}

// The flag is raised before the request and lowered in OnWebViewLoadFinish. Without `httpGet` that
// method is called directly with status 0, so the flag can't stay raised.
void NativeManager::OpenResetView(const std::string& url) {
    isResetPass = true;
    webview = url;
    if (!httpGet) {
        OnWebViewLoadFinish(0);
        return;
    }
    // The answer may come after this component is destroyed, so the callback holds a ComponentRef
    // and does nothing once Get returns null.
    ui::ComponentRef<NativeManager> self(this);
    httpGet(url, [self](int status) {
        if (NativeManager* native = self.Get()) native->OnWebViewLoadFinish(status);
    });
}

void NativeManager::OnWebViewLoadFinish(int status) {
    // Load errors are ignored, as a web view's would be; the log keeps them.
    if (status < 200 || status >= 300) device::PlatformLog::Write("WEBVIEW load ended with " + std::to_string(status));
    if (isResetPass) isResetPass = false;
}

void NativeManager::OpenAppStoreUpgrade() { OpenWebView(downloadPage); }
