/*
 * Writes a text through POSIX calls and reports success only once it is synced and closed.
 */
#include "platform/device/OwnerOnlyFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace device {

bool WriteOwnerOnlyFile(const std::filesystem::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    // write may take fewer bytes than asked, so each pass continues after those already written.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // close comes first in the condition so that it runs even when the sync failed.
    return ::close(fd) == 0 && synced;
}

}  // namespace device
