#pragma once
// Named resources: data files under one folder looked up by a name without extension, such
// as "Lang/en" (-> Lang/en.json) or "Flags/DK" (-> Flags/DK.png). A name is a relative path
// of plain parts; names that could leave the folder ("..", absolute, backslashes, empty parts)
// are refused and read as missing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Resources {
public:
    // Default: "resources" relative to the working directory.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // The folder named "resources" beside `executable` or beside the nearest folder above it
    // (the build tree keeps it at its top, an installed app next to the program); nothing
    // when there is none.
    static std::optional<std::filesystem::path> FindRootNear(const std::filesystem::path& executable);
    // Makes FindRootNear(the running program) the root; false, root unchanged, when none.
    static bool UseRootNearExecutable();

    static bool IsValidName(std::string_view name);
    // The file for a name: the exact file if the name carries an extension, otherwise the
    // first file (by name order) whose stem is the last part of the name.
    static std::optional<std::filesystem::path> Locate(std::string_view name);
    static std::optional<std::string> LoadText(std::string_view name);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name);
};

}  // namespace ui
