/*
 * Fills the player store with what it needs before a reply arrives: the flag pictures and the
 * starting state of the achievements. The constructor makes the blank flag and runs Start, which
 * copies the decoded flags from a cache that outlives the store and then builds the padded picker
 * list. Copied entries share their pixels through shared pointers. GetPlayerGames sends the
 * request for the games list, and gameExist searches that list through the static instance.
 */
#include "client/backend/DataManager.h"
#include "client/time/Utilities.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/time/QB.h"
#include "platform/device/PlatformLog.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

const std::string DataManager::GET_PLAYER_GAMES = "read/getPlayerGames2023";

namespace {

namespace fs = std::filesystem;

constexpr const char* kFlagsFolder = "Flags";
constexpr int kFlagWidth = 64;
constexpr int kFlagHeight = 48;

const char* const kAchievementKeys[] = {"row3",       "row5",        "row10",      "won50",
                                        "won100",     "won500",      "top100week", "top100month",
                                        "top100year", "winnerweek",  "winnermonth", "winneryear"};

// The file name without its extension becomes the flag's name, so "DK.png" gives the name "DK" and
// the resource "Flags/DK". A file that does not decode gives an empty entry rather than being left
// out, which keeps the flags index for index with the sorted files.
std::optional<FlagPicture> LoadFlag(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto decoded = render::ImageCodec::Decode(bytes, &error);
    if (!decoded) {
        device::PlatformLog::Write("Flag " + file.filename().string() + " is not a picture: " + error);
        return std::nullopt;
    }
    const std::string name = file.stem().string();
    return FlagPicture{name, std::string(kFlagsFolder) + "/" + name,
                       std::make_shared<const ui::Texture>(std::move(*decoded))};
}

// The flags of one folder, decoded once per run: every App of a test run shares them, and
// nothing changes their pixels. A folder whose listing changed is read again.
const std::vector<std::optional<FlagPicture>>& FlagsOf(const fs::path& folder) {
    struct Loaded {
        std::vector<std::pair<std::string, std::uintmax_t>> listing;
        std::vector<std::optional<FlagPicture>> flags;
    };
    static std::map<fs::path, Loaded> cache;

    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no defined order; sorting fixes the order of the flags and makes two
    // listings of the same folder comparable.
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, std::uintmax_t>> listing;
    // The listing pairs each name with its size. A size that cannot be read is recorded as the
    // largest uintmax_t instead of throwing.
    for (const auto& file : files) listing.emplace_back(file.filename().string(), fs::file_size(file, ec));

    Loaded& loaded = cache[folder];
    // The count is compared as well because the listing is stored before the decoding: if LoadFlag
    // throws halfway, the listing already matches but the flags are too few, and the next call
    // decodes them again.
    if (loaded.listing != listing || loaded.flags.size() != files.size()) {
        loaded.listing = std::move(listing);
        loaded.flags.clear();
        for (const auto& file : files) loaded.flags.push_back(LoadFlag(file));
    }
    if (files.empty()) device::PlatformLog::Write("No flag pictures in " + folder.string());
    return loaded.flags;
}

}  // namespace

DataManager::DataManager() : SingleInstance(this) {
    // Must come before Start, which copies this blank flag into allFlags.
    emptyTexture = FlagPicture{"EMPTY", "", std::make_shared<const ui::Texture>(kFlagWidth, kFlagHeight, 0u)};
    Start();
}

DataManager::~DataManager() = default;

void DataManager::Start() {
    allFlagObjects = FlagsOf(ui::Resources::Root() / kFlagsFolder);

    // Two blank rows at each end let the country picker scroll the first and the last flag to
    // its middle.
    allFlags.clear();
    // Room for the two blank rows at each end: 200 flags make 204 rows, and flag i sits at row i +
    // 2.
    allFlags.reserve(allFlagObjects.size() + 4);
    allFlags.push_back(emptyTexture);
    allFlags.push_back(emptyTexture);
    allFlags.insert(allFlags.end(), allFlagObjects.begin(), allFlagObjects.end());
    allFlags.push_back(emptyTexture);
    allFlags.push_back(emptyTexture);

    for (const char* key : kAchievementKeys) achievements[key] = "NOT_AWARDED";
}

void DataManager::GetPlayerGames(const std::string& from) {
    // Logged before the profile check, so a call that sends nothing still leaves its trace.
    QB::Log("GAMES", from);
    if (!thisUser || thisUser->userId.empty()) return;
    BrainCloudInterface::CallCloudScript(GET_PLAYER_GAMES,
                                         {{"playerId", thisUser->userId}, {"ownerId", std::string()}, {"matchId", std::string()}});
}

bool DataManager::gameExist(const core::OptString& challengeId) {
    return instance && Utilities::gameExist(instance->gamesList, challengeId);
}
