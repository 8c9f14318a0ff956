/*
 * Maps a resource name to a file below one process-wide root folder and reads it whole into
 * memory. Both loaders go through Locate, which checks the name before touching the disk; a
 * refused name, no match or a file that won't open all come back as nullopt. Nothing is cached, so
 * each load searches and reads again.
 */
#include "platform/ui/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace ui {

namespace fs = std::filesystem;

namespace {
fs::path& RootPath() {
    // Built on first use, so code that runs during static initialisation can already set or read
    // it.
    static fs::path root = "resources";
    return root;
}

std::optional<std::vector<char>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

void Resources::SetRoot(fs::path root) { RootPath() = std::move(root); }

const fs::path& Resources::Root() { return RootPath(); }

bool Resources::IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The `<=` lets the loop see the empty part after a trailing slash: for "a/" the second pass
    // starts at 2, the name's size, and refuses the name.
    while (start <= name.size()) {
        const auto slash = name.find('/', start);
        const auto part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Locate(std::string_view name) {
    if (!IsValidName(name)) return std::nullopt;
    const fs::path wanted = Root() / fs::path(std::string(name));
    std::error_code ec;
    if (fs::is_regular_file(wanted, ec)) return wanted;
    const fs::path folder = wanted.parent_path();
    const std::string stem = wanted.filename().string();
    std::vector<fs::path> matches;
    // A missing or unreadable folder sets ec, which ends the loop instead of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().stem().string() == stem) matches.push_back(it->path());
    if (matches.empty()) return std::nullopt;
    // Directory order is unspecified; sorting makes the choice repeatable, so DK.json wins over
    // DK.png.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto path = Locate(name);
    if (!path) return std::nullopt;
    auto bytes = ReadFile(*path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view name) {
    auto path = Locate(name);
    if (!path) return std::nullopt;
    auto bytes = ReadFile(*path);
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace ui
