/*
 * Turns a one-character move code into a sentence in the player's language and puts the opponent's
 * name in it. The function picks a language row from a fixed table, then the column for the code,
 * and replaces the placeholder in a copy, so the table itself stays constant.
 */
#include "server/bot/BotPushTexts.h"

#include <array>
#include <string_view>

namespace server::bot {
namespace {

// Has to match the placeholder in the table byte for byte; a text where it is not found goes out
// without a name.
constexpr std::string_view kName = "§_USERNAME_§";

struct Texts {
    std::string_view language;
    std::array<std::string_view, 4> byMove;  // "1", "2", "3", "4"
};

// The keys "made_a_move", "passed", "swapped" and "opponent_retired_a_game" of the app's six
// language files.
constexpr std::array<Texts, 6> kTexts = {{
    {"en",
     {"§_USERNAME_§ made a move", "§_USERNAME_§ passed", "§_USERNAME_§ swapped tiles",
      "§_USERNAME_§ has forfeited the game. You win!"}},
    {"da",
     {"§_USERNAME_§ har lavet et træk", "§_USERNAME_§ meldte pas", "§_USERNAME_§ byttede brikker",
      "§_USERNAME_§ har givet op. Du vinder spillet!"}},
    {"nl",
     {"§_USERNAME_§ heeft een zet gedaan", "§_USERNAME_§ heeft gepast", "§_USERNAME_§ heeft stenen geruild",
      "§_USERNAME_§ heeft het spel opgegeven. Jij wint!"}},
    {"se",
     {"§_USERNAME_§ har gjort ett drag", "§_USERNAME_§ passade", "§_USERNAME_§ bytte brickor",
      "§_USERNAME_§ har gett upp spelet. Du vinner!"}},
    {"no",
     {"§_USERNAME_§ har gjort et trekk", "§_USERNAME_§ sto over", "§_USERNAME_§ byttet brikker",
      "§_USERNAME_§ har gitt opp spillet. Du vinner!"}},
    {"de",
     {"§_USERNAME_§ hat einen Zug gemacht", "§_USERNAME_§ hat gepasst", "§_USERNAME_§ hat Steine getauscht",
      "§_USERNAME_§ hat das Spiel aufgegeben. Du gewinnst!"}},
}};

}  // namespace

std::string PushTextAfterTurn(const std::string& language, const std::string& lastMove, const std::string& playerName) {
    // Guards the array index below: "3" becomes index 2, the swap text, while "5", "12" or an
    // empty code stops here.
    if (lastMove.size() != 1 || lastMove[0] < '1' || lastMove[0] > '4') return "";
    // The first row is the fallback, so English has to stay at the top of the table.
    const Texts* table = &kTexts[0];
    for (const auto& texts : kTexts)
        if (texts.language == language) table = &texts;
    std::string text(table->byMove[lastMove[0] - '1']);
    if (auto at = text.find(kName); at != std::string::npos) text.replace(at, kName.size(), playerName);
    return text;
}

}  // namespace server::bot
