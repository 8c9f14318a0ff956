#pragma once

#include <filesystem>
#include <string>

namespace device {

// Writes `text` as the whole of the file at `path`, readable and writable by the owner only
// (0600), and flushes it to the disk. False when any step fails; the file may then be partial,
// so callers write to a temporary name and rename it over the real one.
bool WriteOwnerOnlyFile(const std::filesystem::path& path, const std::string& text);

}  // namespace device
