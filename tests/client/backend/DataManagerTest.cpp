// The store at start (flags, achievements), the games-list request, and the profile's wire form.

#include "client/backend/BCConfig.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/ui/Resources.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

// Sets the resource root for one test and puts the previous one back.
class ResourceRootScope {
public:
    // The root is shared by the whole process. The initializer saves the old one before the body
    // replaces it; a DataManager has to be built after this, because it loads its flags on
    // construction.
    explicit ResourceRootScope(const std::filesystem::path& root) : previous_(ui::Resources::Root()) {
        ui::Resources::SetRoot(root);
    }
    // Runs as well when an ASSERT leaves the test early, so a failed test does not change the root
    // for the next.
    ~ResourceRootScope() { ui::Resources::SetRoot(previous_); }

private:
    std::filesystem::path previous_;
};

// Reads the codes the flags are checked against: several may share a line, separated by blanks.
// Without the variable the path starts at "/client", the file does not open and the list comes
// back empty, which the caller's size check reports.
std::vector<std::string> CountryCodes() {
    std::ifstream in(std::string(std::getenv("QUIBBIX_SOURCE_DIR") ? std::getenv("QUIBBIX_SOURCE_DIR") : "") +
                     "/client/backend/flags/countries.txt");
    std::vector<std::string> codes;
    std::string line;
    while (std::getline(in, line)) {
        // True only for a "#" in the first column; after a leading blank, the line's words would
        // be taken as codes.
        if (line.rfind("#", 0) == 0) continue;
        std::istringstream words(line);
        for (std::string code; words >> code;) codes.push_back(code);
    }
    return codes;
}

// Drops the alpha byte for the failure message: 0xFFC8102E becomes 0xC8102E.
std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFF; }

// The flag set has its own shades, so a spot is checked for the colour a player would name.
enum class Hue { Red, White, Black, Yellow, Blue };

// Tests each channel against wide limits and ignores alpha. 0xFFFFCE00 has r 255, g 206, b 0: that
// is Yellow, and not Red, since green is above 110.
bool Looks(std::uint32_t argb, Hue hue) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (hue) {
        case Hue::Red: return r > 150 && g < 110 && b < 110;
        case Hue::White: return r > 200 && g > 200 && b > 200;
        case Hue::Black: return r < 90 && g < 90 && b < 90;
        case Hue::Yellow: return r > 180 && g > 150 && b < 110;
        case Hue::Blue: return b > 110 && r < 110 && b > g;
    }
    // Each of the five hues returns above, so only a value outside the enum gets here.
    return false;
}

TEST(DataManagerTest, EveryCountryHasItsFlagBetweenTwoBlankRowsAtEachEnd) {
    ResourceRootScope root(QUIBBIX_RESOURCE_DIR);
    DataManager store;
    const auto codes = CountryCodes();
    ASSERT_GE(codes.size(), 240u) << "countries.txt not found (QUIBBIX_SOURCE_DIR)";

    // Two blank rows, the flags, two blank rows: 240 codes would give 244 entries, with the flags
    // at 2 to 241.
    ASSERT_EQ(store.allFlags.size(), codes.size() + 4);
    for (std::size_t i : {std::size_t(0), std::size_t(1), store.allFlags.size() - 2, store.allFlags.size() - 1}) {
        ASSERT_TRUE(store.allFlags[i]);
        EXPECT_EQ(store.allFlags[i]->name, "EMPTY");
    }
    std::set<std::string> names;
    // Adding on the left avoids subtracting from an unsigned size, which would wrap round for a
    // short list.
    for (std::size_t i = 2; i + 2 < store.allFlags.size(); ++i) {
        ASSERT_TRUE(store.allFlags[i]) << "entry " << i << " is not a picture";
        const FlagPicture& flag = *store.allFlags[i];
        names.insert(flag.name);
        EXPECT_EQ(flag.resource, "Flags/" + flag.name);
        ASSERT_TRUE(flag.texture);
        EXPECT_EQ(flag.texture->width(), 64);
        EXPECT_EQ(flag.texture->height(), 48);
        EXPECT_TRUE(ui::Resources::Locate(flag.resource)) << flag.resource;
    }
    // Together with the size check above, and as long as the file lists no code twice, this means
    // that each country appears exactly once.
    EXPECT_EQ(names, std::set<std::string>(codes.begin(), codes.end()));
    // The blank rows are left out, because "EMPTY" in front would not sort before a code such as
    // "DE".
    EXPECT_TRUE(std::is_sorted(store.allFlags.begin() + 2, store.allFlags.end() - 2,
                               [](const auto& a, const auto& b) { return a->name < b->name; }));
}

TEST(DataManagerTest, FlagsShowTheirCountrysColours) {
    ResourceRootScope root(QUIBBIX_RESOURCE_DIR);
    DataManager store;
    // Returns a reference into the store, so the store must outlive its use. Entries that hold no
    // picture are skipped. An unknown name fails the test but still yields a texture, static
    // because a reference to it is returned.
    auto flag = [&](const std::string& name) -> const ui::Texture& {
        for (const auto& entry : store.allFlags)
            if (entry && entry->name == name) return *entry->texture;
        ADD_FAILURE() << "no flag " << name;
        static const ui::Texture none;
        return none;
    };
    struct Spot {
        const char* country;
        int x, y;
        Hue hue;
    };
    // The points fit a 64 by 48 picture with y counted from the top. The three German bands are 16
    // rows each, so rows 10, 24 and 38 fall in the first, second and third.
    const std::vector<Spot> spots = {
        {"DK", 12, 10, Hue::Red},  {"DK", 22, 24, Hue::White},                           // white cross on red
        {"JP", 32, 24, Hue::Red},  {"JP", 10, 10, Hue::White},                           // red disc on white
        {"DE", 32, 10, Hue::Black}, {"DE", 32, 24, Hue::Red}, {"DE", 32, 38, Hue::Yellow},  // three bands
        {"SE", 10, 10, Hue::Blue}, {"SE", 22, 24, Hue::Yellow},                          // yellow cross on blue
    };
    for (const auto& spot : spots) {
        const std::uint32_t pixel = flag(spot.country).GetPixel(spot.x, spot.y);
        EXPECT_TRUE(Looks(pixel, spot.hue)) << spot.country << " at " << spot.x << "," << spot.y << ": " << std::hex
                                            << Rgb(pixel);
    }
}

TEST(DataManagerTest, AFileThatIsNotAPictureBecomesAnEmptyEntry) {
    const auto dir = std::filesystem::temp_directory_path() / ("flags-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Flags");
    std::filesystem::copy_file(std::filesystem::path(QUIBBIX_RESOURCE_DIR) / "Flags" / "DK.png", dir / "Flags" / "DK.png");
    // Its name sorts between DK and SE, so the entry it leaves lies between two good ones.
    std::ofstream(dir / "Flags" / "README.txt") << "not a flag";
    std::filesystem::copy_file(std::filesystem::path(QUIBBIX_RESOURCE_DIR) / "Flags" / "SE.png", dir / "Flags" / "SE.png");
    {
        ResourceRootScope root(dir);
        DataManager store;
        // Three files and four blank rows. The text file keeps its place as an entry without a
        // picture, so SE stays at 4 and code that walks the list must check each entry.
        ASSERT_EQ(store.allFlags.size(), 7u);
        EXPECT_EQ(store.allFlags[2]->name, "DK");
        EXPECT_FALSE(store.allFlags[3]) << "README.txt";
        EXPECT_EQ(store.allFlags[4]->name, "SE");
    }
    {
        // A folder that does not exist must not make the constructor throw.
        ResourceRootScope root(dir / "missing");
        DataManager store;
        EXPECT_EQ(store.allFlags.size(), 4u) << "no flags: only the blank rows";
    }
    // Both blocks have ended, so the stores are gone and the resource root no longer points into
    // this folder.
    std::filesystem::remove_all(dir);
}

TEST(DataManagerTest, StartsWithEveryAchievementNotAwardedInItsOrderAndTheStaticNames) {
    DataManager store;
    EXPECT_EQ(DataManager::instance, &store);
    std::vector<std::string> keys;
    for (const auto& [key, state] : store.achievements) {
        keys.push_back(key);
        EXPECT_EQ(state, "NOT_AWARDED") << key;
    }
    // The order is the one in which the achievements were set up. A container sorted by key would
    // put "row10" before "row3".
    EXPECT_EQ(keys, (std::vector<std::string>{"row3", "row5", "row10", "won50", "won100", "won500", "top100week",
                                              "top100month", "top100year", "winnerweek", "winnermonth", "winneryear"}));
    EXPECT_EQ(DataManager::GET_PLAYER_GAMES, "read/getPlayerGames2023");
    EXPECT_TRUE(store.isAnonymous);
    EXPECT_FALSE(store.thisUser);
    EXPECT_FALSE(store.currInvite);
}

TEST(DataManagerTest, GamesListIsRequestedOnlyWithAProfileId) {
    engine::MainThreadQueue queue;
    auto client = std::make_unique<cloud::FakeBackendClient>(queue);
    auto* fake = client.get();
    BCConfig config(std::move(client), cloud::Settings{});
    BrainCloudInterface gateway(&config);
    DataManager store;

    // There is no user yet, and then one with an empty userId: neither may send a request. The
    // text argument does not open the way either.
    store.GetPlayerGames("MainView Start");
    store.thisUser = PlayerData{};
    store.GetPlayerGames("ReCheckForUser");
    EXPECT_TRUE(fake->CallsOf("RunScript").empty());

    store.thisUser->userId = "p-1";
    store.GetPlayerGames("MainView Start");
    const auto calls = fake->CallsOf("RunScript");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0), "read/getPlayerGames2023");
    // The text passed to GetPlayerGames is not part of the request, and the two unused ids are
    // sent as empty strings, not left out.
    EXPECT_EQ(calls[0].args.at(1), R"({"playerId":"p-1","ownerId":"","matchId":""})");
    // Delivers the waiting reply while the gateway and the store still exist.
    queue.Drain();
}

TEST(PlayerDataTest, WritesEveryFieldInOrderAndReadsItBack) {
    PlayerData user;
    // A picture that is not set is written as null, while empty strings are written as "". The
    // text is compared exactly, so a new or moved field changes this test.
    EXPECT_EQ(ToJsonText(user),
              R"({"fullProfile":false,"userId":"","userName":"","email":"","userNameLower":"","userPicture":null,)"
              R"("country":"","language":"","appVersion":0,"pushTokens":[],"newsId":0,"sysAdmin":false,"division":0})");

    user.fullProfile = true;
    user.userId = "p-1";
    user.userName = "Åse";
    user.userNameLower = "åse";
    user.userPicture = "https://pictures.example/p-1.png";
    user.country = "NO";
    user.language = "no";
    user.appVersion = 12;
    user.pushTokens = {"push-a", "push-b"};
    user.newsId = 3;
    user.sysAdmin = true;
    user.division = 2;
    EXPECT_EQ(PlayerDataFromJsonText(ToJsonText(user)), user);
}

TEST(PlayerDataTest, ReadingKeepsDefaultsForWhatIsMissingAndRefusesWrongTypesWhole) {
    // A key that is missing or null leaves the field at its default, and an unknown key is
    // ignored, even with an object in it.
    const PlayerData read = PlayerDataFromJsonText(
        R"({"userName":"Bo","unknown":{"x":1},"email":null,"userPicture":null,"appVersion":4,"pushTokens":null})");
    EXPECT_EQ(read.userName, "Bo");
    EXPECT_EQ(read.email, "");
    EXPECT_FALSE(read.userPicture);
    EXPECT_EQ(read.appVersion, 4);
    EXPECT_TRUE(read.pushTokens.empty());
    EXPECT_EQ(read.language, "");

    // Numbers in quotes, a number for a flag and one wrong element in a list are all refused. So
    // is 4294967296, which is 2 to the 32nd and does not fit in 32 bits, and anything that is not
    // an object.
    const std::vector<std::string> refused = {
        R"({"userName":"Bo","appVersion":"4"})", R"({"userName":"Bo","sysAdmin":1})",
        R"({"userName":"Bo","pushTokens":["a",2]})", R"({"userName":"Bo","division":4294967296})",
        R"({"userName":"Bo","userPicture":7})", "[]", "not json",
    };
    for (const auto& text : refused) {
        PlayerData user;
        user.userName = "kept";
        // With false as the last argument, parse returns a discarded value for "not json" and does
        // not throw, so it is FromJson that has to refuse it.
        EXPECT_THROW(FromJson(Json::parse(text, nullptr, false), user), core::RecordFormatError) << text;
        // Five of the texts hold a valid userName before the wrong field. It must not be taken
        // over, so a refused record leaves the user as it was.
        EXPECT_EQ(user.userName, "kept") << text;
        EXPECT_THROW(PlayerDataFromJsonText(text), core::RecordFormatError) << text;
    }
}

TEST(PlayerDataTest, ANameThatIsNotUtf8StillSaves) {
    PlayerData user;
    // The byte 0xFF never occurs in UTF-8, and the JSON library's default is to throw when writing
    // it. Here it comes out as the replacement character, bytes EF BF BD, and the rest of the name
    // is kept.
    user.userName = std::string("Bo\xff");
    const auto json = Json::parse(ToJsonText(user));
    EXPECT_EQ(json["userName"], "Bo\xEF\xBF\xBD");
}

}  // namespace

TEST(GameExist, LooksUpTheGamesList) {
    // Relies on every earlier test having destroyed its store; with no instance the answer is
    // false, not a crash.
    EXPECT_FALSE(DataManager::gameExist("m-1"));  // no DataManager yet
    {
        DataManager data;
        EXPECT_EQ(DataManager::instance, &data);
        EXPECT_FALSE(DataManager::gameExist("m-1"));
        EXPECT_FALSE(DataManager::gameExist(std::nullopt));
        GameSmall first;
        first.challengeId = "m-1";
        data.gamesList = {first};
        EXPECT_FALSE(DataManager::gameExist(std::nullopt));  // null is equal only to null
        // Its challengeId is left unset, which is what the lookup with nullopt finds further down.
        GameSmall unnamed;
        data.gamesList = {unnamed, first};
        EXPECT_TRUE(DataManager::gameExist("m-1"));
        EXPECT_FALSE(DataManager::gameExist("M-1"));
        EXPECT_FALSE(DataManager::gameExist("m-"));
        EXPECT_FALSE(DataManager::gameExist(""));  // "" is no null id
        EXPECT_TRUE(DataManager::gameExist(std::nullopt));  // the entry without an id
        EXPECT_TRUE(DataManager::gameExist(first.challengeId));
    }
    // The destructor clears the pointer, so later lookups do not reach a dead store.
    EXPECT_EQ(DataManager::instance, nullptr);
}
