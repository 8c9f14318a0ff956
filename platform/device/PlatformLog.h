#pragma once
// The platform's diagnostic log: every line goes to standard error and, once the profile
// folder is known, to "platform.log" in it. Safe to call from any thread.

#include <filesystem>
#include <string_view>

namespace device {

class PlatformLog {
public:
    // Starts appending to `folder`/platform.log (the folder is created if missing). Returns
    // false, and keeps the destinations it had, when the file cannot be opened.
    static bool SetFolder(const std::filesystem::path& folder);
    static void Write(std::string_view line);
    // Writes pending lines to the file.
    static void Flush();
    static std::filesystem::path FilePath();  // empty until a folder is set
};

}  // namespace device
