/*
 * Finds the resources folder by climbing from the running program's location, read from Linux's
 * /proc, and makes it the root.
 */
#include "platform/ui/Resources.h"

namespace ui {

namespace fs = std::filesystem;

std::optional<fs::path> Resources::FindRootNear(const fs::path& executable) {
    std::error_code ec;
    // Made absolute first so that a relative path still has parents to climb.
    fs::path folder = fs::absolute(executable, ec).parent_path();
    if (ec) return std::nullopt;
    for (;;) {
        const fs::path candidate = folder / "resources";
        if (fs::is_directory(candidate, ec)) return candidate;
        // The filesystem root is its own parent; without this test the climb would never end.
        if (!folder.has_parent_path() || folder.parent_path() == folder) return std::nullopt;
        folder = folder.parent_path();
    }
}

bool Resources::UseRootNearExecutable() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return false;
    auto root = FindRootNear(self);
    if (!root) return false;
    SetRoot(*root);
    return true;
}

}  // namespace ui
