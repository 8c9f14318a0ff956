/*
 * Drives the lobby: it sorts the player's games into the shown order, fills the header and badges,
 * and decides on achievement icons, popups and awards. Start requests the games; the initial data
 * and the games list both arrive in OnInitialDataResponse, which updates everything and ends in
 * the list rebuild. OnEnable subscribes to those responses and OnDisable unsubscribes, while match
 * frames and rank points stay subscribed from constructor to destructor. Data comes from the
 * shared DataManager, and widgets are plain pointers set by the view's builder, which may be null.
 */
#include "client/lobby/MainViewController.h"

#include "client/backend/AchievementTable.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/RankPointsHandler.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/backend/InitialDataHandler.h"
#include "client/backend/PlayerData.h"
#include "client/backend/RandomGameHandler.h"
#include "client/lobby/GameMenuComponent.h"
#include "client/shell/AppManager.h"
#include "client/shell/ViewsManager.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/shell/StyleManager.h"
#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "core/MatchCodes.h"
#include "platform/device/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <any>
#include <cstdlib>

// Installs the hooks through which other parts of the app refresh the lobby. They capture nothing
// and go through instance, so a call while no lobby exists does nothing. The popup and language
// hooks are only set if their managers already exist at this point.
MainViewController::MainViewController() : SingleInstance(this) {
    RandomGameHandler::refreshListDelay = [](float delay) {
        if (instance) instance->RefreshListDelay(delay);
    };
    if (PopupActionManager::instance) {
        PopupActionManager::instance->refreshGamesList = [] {
            if (instance) instance->RefreshList();
        };
        PopupActionManager::instance->refreshRankPoints = [] {
            if (instance) instance->SetRankPoints();
        };
    }
    // Set only when it is still empty, so a hook installed earlier stays in place.
    if (LanguageManager::instance && !LanguageManager::instance->refreshMainView)
        LanguageManager::instance->refreshMainView = [] {
            if (instance) instance->RefreshList();
        };
    // A real-time match frame while the lobby shows: its lists are refreshed (through the
    // gateway's refreshList, which the app points at RefreshList).
    matchFrameToken_ = BrainCloudInterface::onMatchFrame.Subscribe([](const std::string&, const RTTMatchStatus*) {
        // Frames that arrive while another view is active are ignored; OnEnable rebuilds the list
        // when the lobby is shown again.
        const ViewsManager* views = ViewsManager::instance;
        if (!views || !views->activeView || views->activeView->name() != "MainView") return;
        BrainCloudInterface* bc = BrainCloudInterface::instance;
        if (bc && bc->refreshList) bc->refreshList();
    });
    // The service's figures after a match of the player's ended.
    rankPointsToken_ = RankPointsHandler::onRankPoints.Subscribe([] {
        if (instance) instance->SetRankPoints();
    });
}
// Releases only the constructor's two subscriptions; the response tokens are given back in
// OnDisable.
MainViewController::~MainViewController() {
    BrainCloudInterface::onMatchFrame.Unsubscribe(matchFrameToken_);
    RankPointsHandler::onRankPoints.Unsubscribe(rankPointsToken_);
}

namespace {

// Reads a missing string as "". The empty string is static so that the returned reference stays
// valid; for a present value the reference lives only as long as the argument.
const std::string& Str(const core::OptString& s) {
    static const std::string empty;
    return s ? *s : empty;
}

}  // namespace

// Drops the dots that group thousands and reads the rest as a whole number: "1.234" gives 1234 and
// "-1.234" gives -1234. Empty text, "---" and text with other characters left over, such as "12a",
// give 0.
long long MainViewController::ParsePoints(std::string_view entry) {
    std::string digits;
    for (char c : entry)
        if (c != '.') digits += c;
    if (digits.empty()) return 0;
    char* end = nullptr;
    long long value = std::strtoll(digits.c_str(), &end, 10);
    return (end && *end == '\0') ? value : 0;
}

// Normalises a figure to dots between groups of three, whether or not it came with dots. The
// placeholder "---" is returned as it is and does not count as negative. The negative pointer may
// be null.
std::string MainViewController::FormatRankPoint(std::string_view entry, bool* negative) {
    if (negative) *negative = false;
    if (entry == "---") return std::string(entry);
    long long value = ParsePoints(entry);
    if (negative) *negative = value < 0;
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the number of digits left is a multiple of three: for 1234567 that
        // is before index 1 and index 4, giving 1.234.567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void MainViewController::SetRankPoints() {
    if (!DataManager::Required()) return;
    const auto& rank = DataManager::instance->rankPoints;
    // Values and labels are matched by index, so nothing is written unless both lists have the
    // same length.
    if (rank.size() != points.size() || rank.empty()) return;
    for (std::size_t i = 0; i < rank.size(); ++i) {
        if (!points[i]) continue;
        bool negative = false;
        points[i]->text = FormatRankPoint(rank[i], &negative);
        // Without a style manager the text is still updated and only the colour stays. The
        // placeholder is black, a negative figure red, and zero or more green.
        if (!StyleManager::Required()) continue;
        if (rank[i] == "---")
            points[i]->color = StyleManager::instance->blackText;
        else
            points[i]->color = negative ? StyleManager::instance->red : StyleManager::instance->green;
    }
}

// Rebuilds the three groups and the shown order from gamesList. The checks run in a fixed order
// and the first match decides: a finished status, deletion by the other player, the player's own
// time run out, the player's turn, and everything else as the opponent's turn.
void MainViewController::OnDataSourceLoadMoreFinished() {
    orderedGames.clear();
    myTurn.clear();
    theirTurn.clear();
    finnished.clear();
    if (!DataManager::Required()) return;
    const std::string me = DataManager::instance->thisUser ? DataManager::instance->thisUser->userId : "";
    for (const GameSmall& game : DataManager::instance->gamesList) {
        const std::string& status = Str(game.status);
        const std::string& deletedBy = Str(game.deletedBy);
        const bool mine = Str(game.nextPlayer) == me;
        // Comes before the turn checks, so a game already over is neither listed as the player's
        // turn nor reported as run out.
        if (core::IsFinished(status)) {
            finnished.push_back(game);
        } else if (!deletedBy.empty() && deletedBy != me && status != core::Status::Open) {
            finnished.push_back(game);
        } else if (mine && Utilities::CheckTimeRunOut(game.nextTurn)) {
            // Missing points read as "" and parse to 0, so such a game goes on to be listed as
            // finished and reported below.
            if (ParsePoints(Str(game.oppPoints)) != 0) continue;  // left out of the list
            finnished.push_back(game);
            QB::Log("BOGUS", "Points: " + Str(game.oppPoints));
            // Reports the match as complete to the service. The call is made on each rebuild that
            // still finds the game in this state.
            BrainCloudInterface::CallCloudScript(
                "update/completeMatch",
                CloudScriptData{{"ownerId", Str(game.ownerId)}, {"matchId", Str(game.challengeId)}, {"playerId", me}});
        } else if (mine) {
            myTurn.push_back(game);
        } else {
            theirTurn.push_back(game);
        }
    }
    // The times are compared as text, so the order is only right for a format whose text order is
    // its time order. The player's own turns start with the earliest nextTurn, the other two
    // groups with the latest. Equal times keep the order of gamesList.
    auto ascending = [](const GameSmall& a, const GameSmall& b) { return Str(a.nextTurn) < Str(b.nextTurn); };
    auto descending = [](const GameSmall& a, const GameSmall& b) { return Str(a.nextTurn) > Str(b.nextTurn); };
    std::stable_sort(myTurn.begin(), myTurn.end(), ascending);
    std::stable_sort(theirTurn.begin(), theirTurn.end(), descending);
    std::stable_sort(finnished.begin(), finnished.end(), descending);
    orderedGames = myTurn;
    orderedGames.insert(orderedGames.end(), theirTurn.begin(), theirTurn.end());
    orderedGames.insert(orderedGames.end(), finnished.begin(), finnished.end());
    // With three games the panel still shows, with four it is hidden. Games left out above do not
    // count.
    if (startNewPanel) startNewPanel->SetActive(orderedGames.size() < 4);
    // The last step, because the callback reads orderedGames to create the rows.
    if (redrawList) redrawList();
}

// Asks an anonymous player to create an account on every third call: the stored counter goes from
// 0 to 1 and from 1 to 2 without a popup, and the call that finds 2 opens it and starts again at
// 0. Both the data manager's flag and the stored "isAnonymous" value must say so. Returns true
// when the prompt was due.
bool MainViewController::AnonymousPrompt() {
    auto* prefs = device::Preferences::current;
    if (!prefs || !DataManager::instance || !DataManager::instance->isAnonymous) return false;
    if (prefs->GetInt("isAnonymous") != 1) return false;
    const int count = prefs->GetInt("anonymous");
    if (count < 2) {
        prefs->SetInt("anonymous", count + 1);
        return false;
    }
    PopupData pop;
    pop.type = PopupTypes::CREATEPLAYER;
    pop.id = "CreateConnect";
    pop.delay = 1.0f;
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
    prefs->SetInt("anonymous", 0);
    return true;
}

void MainViewController::OnGamesData() {
    SetRankPoints();
    // Counts the raw gamesList with a limit of five, unlike the start-new panel, which counts the
    // sorted list with a limit of four.
    if (startNewIcon && DataManager::instance) startNewIcon->SetActive(DataManager::instance->gamesList.size() < 5);
    OnDataSourceLoadMoreFinished();
}

// Only sends the request and shows the loaders; OnInitialDataResponse hides them.
void MainViewController::Start() {
    if (DataManager::instance) DataManager::instance->GetPlayerGames("MainView Start");
    if (gameLoaderObject) gameLoaderObject->SetActive(true);
    if (gameLoaderMiniObject) gameLoaderMiniObject->SetActive(true);
}

void MainViewController::OnEnable() {
    if (ViewsManager::instance) {
        const auto history = ViewsManager::instance->HistoryNames();
        // Remembered for CheckAchievements, which opens popups for service-granted achievements
        // only if the player has been on the board.
        if (std::find(history.begin(), history.end(), "BoardView") != history.end()) fromBoardView = true;
    }
    if (BrainCloudInterface::instance) BrainCloudInterface::instance->enableRTT();
    // Points into the data manager's optional user, or is null when there is none; each use below
    // checks it.
    const PlayerData* user =
        DataManager::instance && DataManager::instance->thisUser ? &*DataManager::instance->thisUser : nullptr;
    if (user && userName) userName->text = user->userName;
    if (user && userInitial) userInitial->text = GameMenuComponent::Initial(user->userName);
    // The picture object is hidden, which leaves the initial as the placeholder.
    if (profilePicture) profilePicture->SetActive(false);
    if (user && userFlag) {
        userFlag->sprite = GameMenuComponent::FlagResource(user->country);
        // No country gives an empty sprite name, and the flag is then hidden.
        userFlag->object()->SetActive(!userFlag->sprite.empty());
    }
    if (user && leagueNumber) leagueNumber->text = std::to_string(user->division);
    if (user && leagueBadge && StyleManager::instance) {
        const auto& colours = StyleManager::instance->leagueColor;
        // Divisions count from 1 and the colours from index 0, so division 3 takes index 2.
        // Division 0 hides the badge, and a division beyond the colour list leaves the number's
        // colour as it was.
        leagueBadge->SetActive(user->division > 0);
        if (user->division > 0 && leagueNumber && static_cast<std::size_t>(user->division) <= colours.size())
            leagueNumber->color = colours[static_cast<std::size_t>(user->division) - 1];
    }
    // A token of 0 means not subscribed. The check keeps a repeated enable from subscribing twice,
    // which would handle each response twice.
    if (!initialToken_)
        initialToken_ = InitialDataHandler::onInitialDataResponse.Subscribe(
            [this](std::string_view, const ResponseData& r) { OnInitialDataResponse(r); });
    if (!gamesToken_)
        gamesToken_ = GetPlayerGamesHandler::onGetPlayerGamesaResponse.Subscribe(
            [this](std::string_view, const ResponseData& r) { OnInitialDataResponse(r); });
    // The first time, the list is left to the response to Start's request. Later shows rebuild it
    // at once from the data already held.
    if (isInitialized) OnDataSourceLoadMoreFinished();
    isInitialized = true;
    AnonymousPrompt();
    SetRankPoints();
}

// The handlers capture this, so they must not outlive the shown view. Setting the tokens to 0 lets
// the next OnEnable subscribe again.
void MainViewController::OnDisable() {
    InitialDataHandler::onInitialDataResponse.Unsubscribe(initialToken_);
    GetPlayerGamesHandler::onGetPlayerGamesaResponse.Unsubscribe(gamesToken_);
    initialToken_ = gamesToken_ = 0;
}

void MainViewController::RefreshInvites() {
    if (!DataManager::Required()) return;
    const auto count = DataManager::instance->invitesList.size();
    // The badge disappears at zero, while the count's text is written in either case.
    if (invitesBadge) invitesBadge->SetActive(count > 0);
    if (invitesCount) invitesCount->text = std::to_string(count);
}

// Serves both the initial data and the games list response. The leaderboard check has to come
// before CheckAchievements, which dims all icons and then restores them from the awards held,
// including those just made.
void MainViewController::OnInitialDataResponse(const ResponseData& response) {
    DataManager* data = DataManager::instance;
    if (!data) return;
    PlayerData* user = data->thisUser ? &*data->thisUser : nullptr;
    if (messagesBadge && AppManager::instance && user)
        messagesBadge->SetActive(AppManager::instance->messagesVersion > user->newsId);
    // The third entry marks initial data. The pointer form of any_cast gives null for another
    // type, so a missing or different entry counts as not initial instead of throwing.
    const bool* initial = response.dataArray.size() > 2 ? std::any_cast<bool>(&response.dataArray[2]) : nullptr;
    if (initial && *initial) CheckLeaderboardAchievements();
    RefreshInvites();
    if (user && AppManager::instance && user->appVersion < AppManager::instance->appVersion) {
        // Set before the user is turned into JSON, so that the upload carries the new version. The
        // stored value then also stops the next response from sending it again.
        user->appVersion = AppManager::instance->appVersion;
        BrainCloudInterface::CallCloudScript("update/updateUserData", CloudScriptData{{"json", ToJsonText(*user)}});
    }
    SetRankPoints();
    CheckAchievements();
    if (gameLoaderObject) gameLoaderObject->SetActive(false);
    if (gameLoaderMiniObject) gameLoaderMiniObject->SetActive(false);
    OnGamesData();
}

void MainViewController::RefreshListDelay(float delay) {
    // The view's object can be destroyed during the delay; the reference then tests false and the
    // refresh is dropped.
    ui::ObjectRef ref(object());
    ui::Invoke(nullptr, delay, [ref] {
        if (ref && instance) instance->RefreshList();
    });
}

// Blocks taps on all rows for 0.3 seconds. A list redraw in that time destroys these buttons, so
// the callback holds component references and skips those that are gone.
void MainViewController::DeActivateGameButtons() {
    std::vector<ui::ComponentRef<ui::Button>> refs;
    for (ui::Button* b : itemButtons) {
        if (!b) continue;
        b->interactable = false;
        refs.emplace_back(b);
    }
    ui::Invoke(nullptr, 0.3, [refs] {
        for (const auto& r : refs)
            if (ui::Button* b = r.Get()) b->interactable = true;
    });
}

// --- Achievements ---------------------------------------------------------------------------

namespace {

constexpr const char* kAwarded = "AWARDED";

bool Awarded(const DataManager& data, std::string_view name) {
    const auto it = data.achievements.find(std::string(name));
    return it != data.achievements.end() && it->second == kAwarded;
}

// The group's tiers below `tier` are all awarded locally and `tier` and above are not: the
// player has just reached this tier.
bool JustReached(const DataManager& data, AchievementGroup group, int tier) {
    for (int t = 1; t <= 3; ++t) {
        const bool awarded = Awarded(data, AchievementTable::Name(group, t));
        if (t < tier ? !awarded : awarded) return false;
    }
    return true;
}

}  // namespace

// The enum and field names do not run in parallel: Won uses playedIcon and Top100 uses rowIcon. An
// unknown group gives null, which PaintIcon accepts.
ui::Image* MainViewController::IconOf(int group) const {
    switch (static_cast<AchievementGroup>(group)) {
    case AchievementGroup::Consecutive: return consecutiveIcon;
    case AchievementGroup::Won: return playedIcon;
    case AchievementGroup::Top100: return rowIcon;
    case AchievementGroup::Winner: return winsIcon;
    }
    return nullptr;
}

void MainViewController::PaintIcon(int group, int tier) {
    // Both values are used as array indexes below. The tier is recorded even if there is no icon
    // or style to paint with.
    if (group < 0 || group > 3 || tier < 0 || tier > 3) return;
    iconTier[group] = tier;
    ui::Image* icon = IconOf(group);
    if (!icon || !StyleManager::instance) return;
    const StyleManager& style = *StyleManager::instance;
    // Dimmed (tier 0): the raised grey with a grey sign; then the tier's colour with an ink sign.
    const ui::Color fills[] = {StyleManager::Hex(0xEFECE5), style.red, style.white, style.yellow};
    // Tier 1 is red, tier 2 white and tier 3 yellow; tier 0 is the dimmed grey.
    icon->color = fills[tier];
    if (ui::UIObject* glyph = icon->object()->FindChild("Glyph"))
        if (auto* label = glyph->GetComponent<ui::Label>())
            label->color = tier == 0 ? StyleManager::Hex(0x6A7181) : style.blackText;
}

// Does nothing for a name the table does not know. The popup's id is that of the group, so the
// award's own name travels in dataArray.
void MainViewController::OpenAchievementPop(const std::string& name) {
    const AchievementInfo* info = AchievementTable::Find(name);
    if (!info || !PopupManager::instance) return;
    const AchievementGroupInfo& group = AchievementTable::Group(info->group);
    auto& T = LanguageManager::TEXT;
    PopupData pop;
    pop.type = PopupTypes::ACHIEVEMENT;
    pop.id = std::string(group.id);
    pop.headLine = T[std::string(group.headlineKey)];
    pop.content = T[std::string(info->contentKey)];
    pop.buttons = {T["ok"]};
    pop.delay = 1.0f;
    pop.dataArray = {PopupValue(name)};
    PopupManager::instance->OpenPop(pop);
}

// Gives an award decided on the client. The local entry makes later checks see the tier as held,
// so the popup and the service call are not repeated. An unknown name stops before any of this.
void MainViewController::Award(const std::string& name) {
    const AchievementInfo* info = AchievementTable::Find(name);
    if (!info || !DataManager::instance) return;
    OpenAchievementPop(name);
    DataManager::instance->achievements[name] = kAwarded;
    PaintIcon(static_cast<int>(info->group), info->tier);
    BrainCloudInterface::CallCloudScript("create/awardAchivement", CloudScriptData{{"achievement", name}});
}

void MainViewController::CheckAchievements() {
    DataManager* data = DataManager::instance;
    if (!data) return;
    // The highest tier seen so far in each group. Entries can come in any order: after a tier 2, a
    // tier 1 of the same group is skipped and the icon stays at 2.
    int level[4] = {0, 0, 0, 0};
    for (int group = 0; group < 4; ++group) PaintIcon(group, 0);
    for (const AchivementData& received : data->recievedAchievements) {
        if (received.status != kAwarded) continue;
        const AchievementInfo* info = AchievementTable::Find(received.id);
        if (!info) continue;
        const int group = static_cast<int>(info->group);
        // Bronze needs level 0, silver a level below 2, gold a level of 2 or below.
        if (info->tier <= level[group]) continue;
        level[group] = info->tier;
        PaintIcon(group, info->tier);
        // The other groups are only painted here; their popups and local entries come from
        // CheckLeaderboardAchievements.
        if (!AchievementTable::Group(info->group).grantedByService) continue;
        // Has to stand before the entry is stored on the next line: JustReached requires this tier
        // to be still unawarded, so the other way round the popup would never open.
        if (fromBoardView && JustReached(*data, info->group, info->tier)) OpenAchievementPop(received.id);
        data->achievements[received.id] = kAwarded;
    }
    // A leaderboard award of this run is not in the received list yet: the icon keeps the
    // highest tier that the player holds.
    for (int group = 0; group < 4; ++group) {
        // Goes down from the top tier and stops at the first one held. With level 1, tier 3 not
        // held and tier 2 held, it paints 2.
        for (int tier = 3; tier > level[group]; --tier) {
            if (!Awarded(*data, AchievementTable::Name(static_cast<AchievementGroup>(group), tier))) continue;
            PaintIcon(group, tier);
            break;
        }
    }
}

// Awards places in the last week, month and year boards. Place 1 counts for the Winner group,
// places 2 to 100 for Top100, and other values give nothing.
void MainViewController::CheckLeaderboardAchievements() {
    DataManager* data = DataManager::instance;
    if (!data) return;
    // What the service already lists as awarded is awarded: without this the same popup and
    // award call would come back after every start while the place stands.
    for (const AchivementData& received : data->recievedAchievements) {
        const AchievementInfo* info = AchievementTable::Find(received.id);
        if (received.status == kAwarded && info && !AchievementTable::Group(info->group).grantedByService)
            data->achievements[received.id] = kAwarded;
    }
    // allLastBoards: 0 day (never awarded), 1 week, 2 month, 3 year.
    for (std::size_t period = 1; period <= 3 && period < data->allLastBoards.size(); ++period) {
        const int place = data->allLastBoards[period].placement;
        if (place < 1 || place > 100) continue;
        const AchievementGroup group = place == 1 ? AchievementGroup::Winner : AchievementGroup::Top100;
        // The period's index doubles as the tier, so a longer period gives a higher tier.
        const int tier = static_cast<int>(period);
        bool open = true;  // this tier and every longer period's are not awarded
        // A month place of 5 means Top100 tier 2, given only if neither tier 2 nor tier 3 is held;
        // tier 1 plays no part. As the loop starts with the week, a player placed in all three
        // boards can still receive all three tiers in one run.
        for (int t = tier; t <= 3; ++t) open = open && !Awarded(*data, AchievementTable::Name(group, t));
        if (open) Award(std::string(AchievementTable::Name(group, tier)));
    }
}
