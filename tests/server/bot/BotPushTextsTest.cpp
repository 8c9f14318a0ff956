#include "server/bot/BotPushTexts.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace server::bot {
namespace {

// The pushes after a computer player's turn say what the app's own push after a human's turn
// says: the language files' texts, with the player's name.
TEST(BotPushTexts, AreTheLanguageFilesTextsWithTheName) {
    const char* source = std::getenv("QUIBBIX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const char* keys[] = {"made_a_move", "passed", "swapped", "opponent_retired_a_game"};
    for (const char* language : {"en", "da", "nl", "se", "no", "de"}) {
        std::ifstream file(std::string(source) + "/client/text/lang/" + language + ".json");
        ASSERT_TRUE(file) << language;
        std::stringstream text;
        text << file.rdbuf();
        const auto table = nlohmann::json::parse(text.str());
        for (int move = 1; move <= 4; ++move) {
            std::string expected = table.at(keys[move - 1]).get<std::string>();
            expected.replace(expected.find("§_USERNAME_§"), std::string("§_USERNAME_§").size(), "Bot Hard");
            EXPECT_EQ(PushTextAfterTurn(language, std::to_string(move), "Bot Hard"), expected) << language << " " << move;
        }
    }
    EXPECT_EQ(PushTextAfterTurn("xx", "2", "Bo"), "Bo passed");
    EXPECT_EQ(PushTextAfterTurn("en", "0", "Bo"), "");
}

}  // namespace
}  // namespace server::bot
