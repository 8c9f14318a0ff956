#pragma once
// One item of the games list: the opponent, a one-line status, the time left; opens or deletes
// its game.

#include "core/GameSmall.h"
#include "platform/ui/Component.h"

#include <string>

namespace ui {
class Button;
class Image;
class Label;
class UIObject;
}  // namespace ui

class GameMenuComponent : public ui::Component {
public:
    GameSmall thisGame;
    ui::UIObject* deleteButton = nullptr;
    ui::UIObject* flagObject = nullptr;
    ui::Image* flag = nullptr;
    ui::UIObject* timeLeftObject = nullptr;
    ui::Label* timeLeft = nullptr;
    ui::UIObject* league = nullptr;
    ui::UIObject* profilePicture = nullptr;
    ui::Image* backgroundColor = nullptr;
    ui::Label* playerName = nullptr;
    ui::Label* subTitle = nullptr;
    ui::Label* challengeId = nullptr;
    ui::Label* gameStatus = nullptr;
    ui::Label* gameWon = nullptr;
    ui::Label* gamePoints = nullptr;
    ui::Button* button = nullptr;  // the item's own button (opens the game)
    ui::Label* initial = nullptr;  // the picture placeholder's letter, shown while no picture is

    void InitializeGame();
    void SetSubtitle();
    void OpenGame();
    void DeleteGame();
    // Disables the item's button and enables it again 0.5 s later.
    void DeactivateButton();

    // The status line of a game for the player `me`, from the player's text table.
    static std::string SubtitleText(const GameSmall& game, const std::string& me);
    // "closed", "retiredLost", "retiredWon" and "ranOut" show red with the delete button.
    static bool ShowsAsFinished(const GameSmall& game);
    // The flag picture of a country code ("dk" -> "Flags/DK"); "" for no country.
    static std::string FlagResource(const std::string& country);
    // The first letter of a name, upper-cased, for a picture placeholder ("åse" -> "Å").
    static std::string Initial(const std::string& name);
};

