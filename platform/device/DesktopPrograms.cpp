/*
 * Finds a program on PATH and starts it without waiting for its exit. Start asks Has first, builds
 * the argument array, spawns the program and leaves a detached thread to collect its exit status,
 * so that no zombie process stays behind.
 */
#include "platform/device/DesktopPrograms.h"

#include "platform/device/PlatformLog.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace device {

bool SystemPrograms::Has(const std::string& program) const {
    // A name with a slash would make posix_spawnp skip the PATH search.
    if (program.empty() || program.find('/') != std::string::npos) return false;
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        struct stat info {};
        // The regular-file test is needed because X_OK also succeeds on folders that can be
        // searched.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

bool SystemPrograms::Start(const std::string& program, const std::vector<std::string>& arguments) {
    if (!Has(program)) return false;
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once owned is full, since growing it could move the strings.
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (failed != 0) {
        PlatformLog::Write("DESKTOP cannot start " + program + ": " + std::strerror(failed));
        return false;
    }
    // The helper programs hand over to the desktop and end soon; reap them off the main thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace device
