/*
 * Opens a mail draft by trying a list of commands until one succeeds. Compose turns the draft into
 * a mailto address, wraps it in the commands, and passes them to the replaceable launcher or, when
 * none is set, to RealLauncher, which runs them in turn on its own thread. The launcher is shared
 * by all callers and guarded by a mutex.
 */
#include "platform/device/DesktopMail.h"

#include "platform/device/PlatformLog.h"

#include <cstdio>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace device {
namespace {

std::mutex launcherMutex;
// Hold launcherMutex while using the returned reference.
DesktopMail::Launcher& CurrentLauncher() {
    static DesktopMail::Launcher launcher;
    return launcher;
}

// Works byte by byte, so a UTF-8 é (C3 A9) becomes %C3%A9. Encoding & as %26 keeps text in the
// subject from starting a new mailto field.
std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '@';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Blocks until the program ends. 127 stands for a failed start or wait, 128 for an end without an
// exit code, such as a signal.
int Run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 127;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return 127;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void RealLauncher(const std::vector<std::vector<std::string>>& commands) {
    // The commands are captured by copy because the detached thread can outlive this call.
    std::thread([commands] {
        for (const auto& command : commands) {
            const int code = Run(command);
            if (code == 0) return;
            PlatformLog::Write("MAIL " + command.front() + " failed with exit code " + std::to_string(code));
        }
        PlatformLog::Write("MAIL no mail program could be opened");
    }).detach();
}

}  // namespace

std::string DesktopMail::MailtoAddress(const MailDraft& draft) {
    return "mailto:" + PercentEncode(draft.to) + "?subject=" + PercentEncode(draft.subject) +
           "&body=" + PercentEncode(draft.body);
}

std::vector<std::vector<std::string>> DesktopMail::Commands(const MailDraft& draft) {
    // Both get the mail as one "mailto:" address, so no part of it can be read as an option.
    const std::string address = MailtoAddress(draft);
    return {{"xdg-email", "--utf8", address}, {"xdg-open", address}};
}

bool DesktopMail::Compose(const MailDraft& draft) {
    if (draft.to.empty()) return false;
    Launcher launcher;
    {
        // Only the copy is made under the lock, so a launcher may itself call SetLauncher without
        // deadlock.
        std::lock_guard lock(launcherMutex);
        launcher = CurrentLauncher();
    }
    const auto commands = Commands(draft);
    if (launcher) launcher(commands);
    else RealLauncher(commands);
    // True means the commands were handed over, not that a mail program opened.
    return true;
}

DesktopMail::Launcher DesktopMail::SetLauncher(Launcher launcher) {
    std::lock_guard lock(launcherMutex);
    Launcher old = std::move(CurrentLauncher());
    CurrentLauncher() = std::move(launcher);
    return old;
}

}  // namespace device
