#pragma once
// The placeholders that stay in the loaded texts and that the code using a text fills in.

#include <string>
#include <string_view>

namespace text {

inline constexpr std::string_view kUserName = "§_USERNAME_§";  // a player's name
inline constexpr std::string_view kOppName = "§_OPPNAME_§";    // the opponent's name
inline constexpr std::string_view kPoints = "§_POINTS_§";      // a number of points
inline constexpr std::string_view kHowTo = "§_HOWTO_§";        // the text of "how_to_play"
inline constexpr std::string_view kFindMe = "§_FINDME_§";      // the text of "find_me_game"
inline constexpr std::string_view kAddress = "§_ADDRESS_§";    // a web or mail address
inline constexpr std::string_view kFile = "§_FILE_§";          // a file's path

// `text` with every occurrence of `placeholder` replaced by `value` (a value that itself holds
// the placeholder is not replaced again).
std::string Fill(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace text
