#include "client/lobby/GameMenuComponent.h"

#include "client/backend/DataManager.h"
#include "client/shell/OpenMatch.h"
#include "client/lobby/MainViewController.h"
#include "client/shell/PopupManager.h"
#include "client/shell/StyleManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "client/time/Utilities.h"
#include "core/MatchCodes.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

namespace {

// Reads an unset optional as empty text. The static string keeps the returned reference valid
// after the call; a set value is returned by reference too, so it lives only as long as its
// GameSmall.
const std::string& Str(const core::OptString& s) {
    static const std::string empty;
    return s ? *s : empty;
}

std::string Me() {
    return DataManager::instance && DataManager::instance->thisUser ? DataManager::instance->thisUser->userId : "";
}

std::string Bold(const std::string& head, const std::string& value) { return head + "<b>" + value + "</b>"; }

}  // namespace

bool GameMenuComponent::ShowsAsFinished(const GameSmall& game) {
    return core::ShowsAsEnded(Str(game.status));
}

std::string GameMenuComponent::FlagResource(const std::string& country) {
    return country.empty() ? "" : "Flags/" + Utilities::ToUpper(country);
}

std::string GameMenuComponent::Initial(const std::string& name) {
    return Utilities::Initial(name);
}

std::string GameMenuComponent::SubtitleText(const GameSmall& game, const std::string& me) {
    auto& T = LanguageManager::TEXT;
    const std::string& status = Str(game.status);
    const std::string pts = std::to_string(game.points);
    const std::string& opp = Str(game.oppName);
    if (status == core::Status::RanOut) return game.won ? T["time_ran_out"] : text::Fill(T["time_ran_out_lost"], text::kPoints, pts);
    if (status != core::Status::Closed && status != core::Status::RetiredLost && status != core::Status::RetiredWon) {
        if (Str(game.nextPlayer) != me) return text::Fill(T["waiting_for_move"], text::kUserName, opp);
        const std::string& last = Str(game.lastMove);
        if (last == core::LastMove::Start) return T["start_playing"];
        if (last == core::LastMove::TilesLaid) return text::Fill(T["made_a_move"], text::kUserName, opp);
        if (last == core::LastMove::Pass) return text::Fill(T["passed"], text::kUserName, opp);
        return text::Fill(T["swapped"], text::kUserName, opp);
    }
    if (status == core::Status::RetiredWon) return text::Fill(T["opponent_has_retired_this_game"], text::kOppName, opp);
    if (status == core::Status::RetiredLost) return text::Fill(T["you_retired_and_lost"], text::kPoints, pts);
    return text::Fill(T[game.won ? "you_won_points" : "you_lost_points"], text::kPoints, pts);
}

void GameMenuComponent::InitializeGame() {
    if (profilePicture) profilePicture->SetActive(false);
    if (playerName) playerName->text = Str(thisGame.oppName);
    if (challengeId) challengeId->text = Bold("ChallengeId: ", Str(thisGame.challengeId));
    if (gameStatus) gameStatus->text = Bold("Game Status: ", Str(thisGame.status));
    if (gameWon) gameWon->text = Bold("Game Won: ", thisGame.won ? "True" : "False");
    if (gamePoints) gamePoints->text = Bold("Game Points: ", std::to_string(thisGame.points));
    if (league) league->SetActive(thisGame.isleague);
    const StyleManager* style = StyleManager::instance;
    const bool finished = ShowsAsFinished(thisGame);
    if (deleteButton) deleteButton->SetActive(finished);
    if (flagObject) flagObject->SetActive(!finished);
    if (timeLeftObject) timeLeftObject->SetActive(!finished);
    // Finished outranks whose turn it is: red first, then green when this player is next,
    // otherwise yellow. Without a StyleManager the old colour stays.
    if (backgroundColor && style)
        backgroundColor->color = finished ? style->red : Str(thisGame.nextPlayer) == Me() ? style->green : style->yellow;
    if (!finished && timeLeft) timeLeft->text = Utilities::TimeInHour(thisGame.nextTurn);
    if (flag) flag->sprite = FlagResource(Str(thisGame.oppCountry));
    // Has to come after the SetActive above, which shows the flag of an unfinished game: a missing
    // country gives an empty sprite name, and the flag is hidden again.
    if (flagObject && flag && flag->sprite.empty()) flagObject->SetActive(false);
    SetSubtitle();
    // Pictures are loaded by the picture service; until one is set the placeholder with the
    // opponent's initial shows under the (hidden) picture.
    if (initial) initial->text = Initial(Str(thisGame.oppName));
}

void GameMenuComponent::SetSubtitle() {
    if (subTitle) subTitle->text = SubtitleText(thisGame, Me());
}

void GameMenuComponent::OpenGame() {
    if (MainViewController::instance) MainViewController::instance->DeActivateGameButtons();
    if (OpenMatch::choose) OpenMatch::choose(thisGame, true);
    if (ViewsManager::instance) ViewsManager::instance->OpenView("BoardView");
}

void GameMenuComponent::DeleteGame() {
    if (OpenMatch::choose) OpenMatch::choose(thisGame, false);
    auto& T = LanguageManager::TEXT;
    PopupData pop;
    pop.type = PopupTypes::BASIC;
    pop.id = "DeleteGame";
    pop.headLine = T["delete_game"];
    pop.content = T["about_delete_game"];
    pop.buttons = {T["delete_this_game"], T["delete_all_games"], T["cancel"]};
    pop.delay = 0.1f;
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
}

void GameMenuComponent::DeactivateButton() {
    if (!button) return;
    button->interactable = false;
    // The row may be destroyed within the half second, so the callback holds a checked reference
    // instead of the raw pointer or this.
    ui::ComponentRef<ui::Button> ref(button);
    ui::Invoke(nullptr, 0.5, [ref] {
        if (ui::Button* b = ref.Get()) b->interactable = true;
    });
}
