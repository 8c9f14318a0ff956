/*
 * Turns a tapped popup label into an action. ButtonAction compares the label with the text of each
 * key in the table from Rows(), runs the first match with the popup's record and then closes the
 * popup. Other parts of the program hook in through RegisterAction, which fills or adds rows, and
 * through the forfeit and deleteUser callbacks. Because matching goes by displayed text, two keys
 * with the same text in a language both lead to the earlier row.
 */
#include "client/shell/PopupActionManager.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/shell/TextOf.h"
#include "client/shell/ViewsManager.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/UIObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

PopupActionManager::PopupActionManager() : SingleInstance(this) {}

PopupActionManager::~PopupActionManager() = default;

namespace {

// Pairs a text key, not the displayed label, with what a tap on that label does.
struct Row {
    std::string key;
    PopupActionManager::Action action;  // empty: the label is known and does nothing here
};

void BackView() {
    if (ViewsManager::instance) ViewsManager::instance->BackView();
}

std::string OwnId() {
    return DataManager::instance && DataManager::instance->thisUser ? DataManager::instance->thisUser->userId : "";
}

// The first data entry, which the challenge and friend rows send as the other player's id.
std::string Text0(const PopupData& pop) { return pop.DataText(0); }

void Invite(const std::string& oppId) {
    BrainCloudInterface::CallCloudScript(
        "create/inviteMatch",
        CloudScriptData{{"playerId", OwnId()}, {"oppId", oppId}, {"pushMessage", std::string("You have been invited by")}});
}

void InviteAnswer(const char* script, const PopupData& pop) {
    // The accept and reject labels send something only on the "invitation" popup and while an
    // invite is current. The ids come from that invite, not from the popup's data.
    if (pop.id != "invitation" || !DataManager::instance || !DataManager::instance->currInvite) return;
    const InvitesData& invite = *DataManager::instance->currInvite;
    BrainCloudInterface::CallCloudScript(
        script, CloudScriptData{{"ownerId", invite.ownerId}, {"matchId", invite.matchId}});
}

}  // namespace

// Gives a score entry less the 50 points of a forfeit, as text. Dots are dropped as digit
// separators, so "1.250" is read as 1250 and gives "1200". The entry "---" counts as 0 and gives
// "-50".
std::string PopupActionManager::ForfeitPoints(const std::string& entry) {
    if (entry == "---") return "-50";
    std::string digits;
    for (char ch : entry)
        if (ch != '.') digits += ch;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    // The number counts only if it takes up the whole text: "12a" is taken as 0 and gives "-50",
    // not "-38".
    return std::to_string((end && *end == '\0' && !digits.empty() ? value : 0) - 50);
}

std::function<void()> PopupActionManager::forfeit;

// Does nothing until the callback is set. The "yes_forfeit" row leads here unless RegisterAction
// has replaced its action.
void PopupActionManager::Forfeit() {
    if (forfeit) forfeit();
}

namespace {

// In the order the labels are compared: the first key whose text equals the label decides.
std::vector<Row>& Rows() {
    // The rows with an empty action are the features' (RegisterAction fills them): the game's
    // deletions, forfeit, rematch and reset, the account's log-out.
    static std::vector<Row> rows{
        {"try_again", [](const PopupData&) {}},
        {"logout", {}},
        {"delete_game", {}},
        {"delete_this_game", {}},
        {"delete_all_games", {}},
        {"challenge_player", [](const PopupData& pop) { Invite(Text0(pop)); }},
        {"challenge_friend", [](const PopupData& pop) { Invite(Text0(pop)); }},
        {"yes_forfeit", [](const PopupData&) {
             if (PopupActionManager::instance) PopupActionManager::instance->Forfeit();
         }},
        {"delete_user", [](const PopupData&) {
             if (PopupActionManager::instance && PopupActionManager::instance->deleteUser)
                 PopupActionManager::instance->deleteUser();
         }},
        {"ok", [](const PopupData& pop) {
             // An ok button needs no more than the closing in ButtonAction, except on
             // "forfeit_ok", where the view goes back as well.
             if (pop.id == "forfeit_ok") BackView();
         }},
        {"accept", [](const PopupData& pop) { InviteAnswer("update/acceptInvite", pop); }},
        {"reject", [](const PopupData& pop) { InviteAnswer("update/rejectInvite", pop); }},
        {"rematch", {}},
        {"add_friend", [](const PopupData& pop) {
             BrainCloudInterface::CallCloudScript("create/addFriend", CloudScriptData{{"friendId", Text0(pop)}});
         }},
        {"remove_friend", [](const PopupData& pop) {
             // The friends list's own copy is dropped by its view when it exists.
             BrainCloudInterface::CallCloudScript("delete/removeFriend", CloudScriptData{{"friendId", Text0(pop)}});
         }},
        {"forfeit", [](const PopupData&) {
             if (!PopupManager::Required()) return;
             PopupData data;
             data.id = "forfeit";
             data.headLine = TextOf("forfeit");
             data.content = TextOf("sure_forfeit");
             data.buttons = {TextOf("cancel"), TextOf("yes_forfeit")};
             // ButtonAction closes the current popup as soon as this row returns, so the question
             // is asked to open 0.5 s later.
             data.delay = 0.5f;
             PopupManager::instance->OpenPop(data);
         }},
        {"start_league", [](const PopupData&) {
             const DataManager* dm = DataManager::instance;
             // Without a loaded user the league is sent as 0.
             const std::int32_t division = dm && dm->thisUser ? dm->thisUser->division : 0;
             BrainCloudInterface::CallCloudScript("read/getLeagueGame",
                                                  CloudScriptData{{"playerId", OwnId()}, {"league", division}});
         }},
        {"reset_game", {}},
        {"back", [](const PopupData&) { BackView(); }},
    };
    return rows;
}

}  // namespace

// A known key keeps its place in the order and only its action is replaced. A new key goes to the
// end, so an earlier row with the same text wins over it.
void PopupActionManager::RegisterAction(const std::string& key, Action action) {
    auto& rows = Rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&key](const Row& r) { return r.key == key; });
    if (row != rows.end())
        row->action = std::move(action);
    else
        rows.push_back({key, std::move(action)});
}

// The leading :: picks the free function; without it the method would call itself without end.
void PopupActionManager::Invite(const std::string& oppId) { ::Invite(oppId); }

void PopupActionManager::ButtonAction(const std::string& action, const PopupData& thisPop) {
    bool matched = false;
    for (const Row& row : Rows()) {
        // The text is looked up at each tap, so a label matches only if it was made in the
        // language that is current now.
        if (TextOf(row.key) != action) continue;
        if (row.action) row.action(thisPop);
        // A row with an empty action counts as a match too, so the log line below is kept for
        // labels that no row has.
        matched = true;
        break;
    }
    if (!matched) device::PlatformLog::Write("CLOSE POP");
    // The popup closes whether or not a row matched. The action runs before this because thisPop
    // is a reference, which may belong to the popup being closed.
    if (PopupManager::instance && PopupManager::instance->currentPop) PopupManager::instance->ClosePop();
}
