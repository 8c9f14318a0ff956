// The check of the shipped language files and of the keys the client's code looks up.
#include "client/text/LanguageFile.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kLanguages{"en", "da", "nl", "se", "no", "de"};

// The environment variable lets a run point at another checkout. Unset or empty, it gives way to
// the path compiled in.
fs::path SourceTree() {
    if (const char* dir = std::getenv("QUIBBIX_SOURCE_DIR"); dir && *dir) return dir;
    return QUIBBIX_SOURCE_TREE;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A missing or unparsable file has an entry in errors only. One with duplicate keys has entries in
// both maps, so its texts still go through the other tests.
struct LanguageFiles {
    std::map<std::string, text::TextMap> texts;  // by code
    std::map<std::string, std::string> errors;   // by code: parse errors and duplicate keys
};

// The files are read once, on the first call, and every test shares the result. Tests that loop
// over texts pass over a language that failed to load, which is why those that need English first
// assert that it is there.
const LanguageFiles& Files() {
    static const LanguageFiles files = [] {
        LanguageFiles f;
        for (const auto& code : kLanguages) {
            const fs::path path = SourceTree() / "client/text/lang" / (code + ".json");
            if (!fs::exists(path)) {
                f.errors[code] = path.string() + " is missing";
                continue;
            }
            // The markup tokens are replaced in the raw file content, before the JSON is parsed,
            // so what the tests see as placeholders is what that step left over.
            auto parsed = text::ParseLanguageFile(text::ApplyMarkupTokens(ReadFile(path)));
            if (!parsed) {
                f.errors[code] = path.string() + ": " + parsed.error.message;
                continue;
            }
            // Duplicates are appended, not assigned, so the failure message lists all of them for
            // the language.
            for (const auto& key : parsed.file->duplicateKeys) f.errors[code] += "duplicate key " + key + "; ";
            f.texts[code] = std::move(parsed.file->texts);
        }
        return f;
    }();
    return files;
}

// Returns the distinct placeholders in sorted order, so two texts compare equal whatever the word
// order or the number of repeats. "§_POINTS_§ ... §_USERNAME_§ ... §_POINTS_§" gives
// {"§_POINTS_§", "§_USERNAME_§"}. Lower-case letters or digits between the marks do not match.
std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder("§_[A-Z]+_§");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) found.push_back(it->str());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Counts without overlap by resuming behind each hit. The part must not be empty: the search would
// then find the same position again and never end.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(LanguageFiles, EveryLanguageParsesWithoutDuplicates) {
    for (const auto& code : kLanguages) {
        // The message's errors.at(code) is evaluated only when the expectation fails, that is when
        // the entry exists, so it does not throw for a good file.
        EXPECT_EQ(Files().errors.count(code), 0u) << code << ": " << Files().errors.at(code);
        EXPECT_TRUE(Files().texts.count(code)) << code;
    }
    // The reverse direction: a file whose name without extension is not in kLanguages would
    // otherwise be left unchecked by all tests here, since they start from that list.
    for (const auto& entry : fs::directory_iterator(SourceTree() / "client/text/lang")) {
        const std::string code = entry.path().stem().string();
        EXPECT_NE(std::find(kLanguages.begin(), kLanguages.end(), code), kLanguages.end())
            << entry.path() << " is not one of the supported languages";
    }
}

// Checks both directions, so a key added to or removed from one file fails until the others
// follow. Tests that look only at English rely on this one to carry their result to the other
// languages.
TEST(LanguageFiles, HoldExactlyTheEnglishKeys) {
    ASSERT_TRUE(Files().texts.count("en"));
    const auto& english = Files().texts.at("en");
    for (const auto& [code, texts] : Files().texts) {
        for (const auto& [key, _] : english) EXPECT_TRUE(texts.count(key)) << code << " lacks " << key;
        for (const auto& [key, _] : texts) EXPECT_TRUE(english.count(key)) << code << " has " << key << ", English has not";
    }
}

TEST(LanguageFiles, KeepThePlaceholdersAndMarkupOfEveryText) {
    ASSERT_TRUE(Files().texts.count("en"));
    const auto& english = Files().texts.at("en");
    // The placeholders that may remain after the markup tokens are replaced. A new one has to be
    // added here as well as to the texts.
    const std::set<std::string> known{"§_USERNAME_§", "§_OPPNAME_§", "§_POINTS_§", "§_HOWTO_§", "§_FINDME_§",
                                     "§_ADDRESS_§", "§_FILE_§"};
    for (const auto& [code, texts] : Files().texts) {
        for (const auto& [key, value] : texts) {
            EXPECT_FALSE(value.empty()) << code << " " << key << " is empty";
            for (const auto& p : Placeholders(value)) {
                // A markup token written without its blank is left unreplaced and would show.
                EXPECT_TRUE(known.count(p)) << code << " " << key << ": " << p << " stays in the text as it is";
            }
            // A key that English lacks is skipped here, because HoldExactlyTheEnglishKeys already
            // reports it.
            if (auto en = english.find(key); en != english.end()) {
                EXPECT_EQ(Placeholders(value), Placeholders(en->second)) << code << " " << key;
            }
            // Only the numbers of opening and closing tags are compared, which is enough to catch
            // a tag left open or a closing tag lost in translation.
            EXPECT_EQ(Count(value, "<b>"), Count(value, "</b>")) << code << " " << key;
            EXPECT_EQ(Count(value, "<i>"), Count(value, "</i>")) << code << " " << key;
        }
    }
}

// The keys the app's flows look up directly, including the push texts sent in the opponent's
// language; a direct lookup relies on every file holding them.
TEST(LanguageFiles, HoldEveryKeyTheFlowsLookUp) {
    const std::vector<std::string> keys{
        "about_delete_game", "accept", "add_friend", "back", "cancel", "challenge_friend", "challenge_player",
        "congratulation", "connection_error", "connection_error_sub", "consecutive_wins", "day",
        "delete_all_games", "delete_game", "delete_this_game", "delete_user", "delete_user_info", "email_error",
        "email_update_error", "find_me_game", "forfeit", "game_error", "game_error_sub", "games_won", "how_to_1",
        "how_to_3", "how_to_5", "how_to_6", "how_to_7", "how_to_8", "how_to_10", "how_to_11", "how_to_12",
        "how_to_play", "inventory_full", "inventory_limit_reached", "invitation_sent", "invitation_sent_text",
        "invited_you_game", "invites", "joker_rule", "joker_rule_text", "league_matchup", "leagues_explained",
        "loading", "login_error", "login_error_text", "logout", "logout_sure", "lost_forfeit_short",
        "lost_regular", "made_a_move", "month", "new_intro", "new_password_error", "no_more_swaps",
        "not_allowed_delete_game", "now_your_turn", "ok", "opponent_has_retired_this_game",
        "opponent_retired_a_game", "opponent_retired_game", "passed", "play", "please_type_password",
        "please_type_username", "profile_error", "profile_update_error", "profile_update_success",
        "profile_updated", "random_game", "random_game_created", "random_game_joined", "registration_error",
        "reject", "rematch", "remove_friend", "reset_game", "reset_password", "reset_password_error",
        "reset_password_success", "start_league", "start_playing", "sure_forfeit", "swap", "swapped",
        "t100_bronze", "t100_gold", "t100_silver", "time_ran_out", "time_ran_out_lost", "too_bad", "top_100",
        "top_bronze", "top_gold", "top_silver", "try_again", "update", "waiting", "waiting_for_move", "week",
        "winner", "wins_bronze", "wins_gold", "wins_silver", "won_bronze", "won_gold", "won_regular",
        "won_silver", "wrote_a_message", "year", "yes_forfeit", "you_lost_points", "you_retired_and_lost",
        "you_won_points"};
    ASSERT_TRUE(Files().texts.count("en"));
    for (const auto& key : keys) EXPECT_TRUE(Files().texts.at("en").count(key)) << key;
    // The texts whose placeholder the callers fill.
    const std::map<std::string, std::string> filled{
        {"invited_you_game", "§_USERNAME_§"}, {"made_a_move", "§_USERNAME_§"}, {"passed", "§_USERNAME_§"},
        {"swapped", "§_USERNAME_§"}, {"opponent_retired_a_game", "§_USERNAME_§"},
        {"opponent_retired_game", "§_USERNAME_§"}, {"waiting_for_move", "§_USERNAME_§"},
        {"wrote_a_message", "§_USERNAME_§"}, {"won_regular", "§_POINTS_§"}, {"lost_regular", "§_POINTS_§"},
        {"lost_forfeit_short", "§_POINTS_§"}, {"you_won_points", "§_POINTS_§"}, {"you_lost_points", "§_POINTS_§"},
        {"you_retired_and_lost", "§_POINTS_§"}, {"time_ran_out_lost", "§_POINTS_§"},
        {"opponent_has_retired_this_game", "§_OPPNAME_§"}, {"new_intro", "§_HOWTO_§"}};
    // Only English is looked at. KeepThePlaceholdersAndMarkupOfEveryText ties the other languages
    // to the same placeholders.
    for (const auto& [key, placeholder] : filled) {
        EXPECT_NE(Files().texts.at("en").at(key).find(placeholder), std::string::npos) << key << " " << placeholder;
    }
    // new_intro carries two placeholders, while the map above has room for one per key, so the
    // second is checked separately.
    EXPECT_NE(Files().texts.at("en").at("new_intro").find("§_FINDME_§"), std::string::npos);
}

// A popup button runs the first action whose key's text equals its label, so two actions sharing
// a text in one language would make one button run the other's action ("cancel" that goes back).
TEST(LanguageFiles, PopupButtonLabelsAreToldApart) {
    // Each inner list is one action with the keys that may label its button. Keys in the same list
    // may share a text, keys in different lists may not.
    const std::vector<std::vector<std::string>> actions{
        {"try_again"}, {"logout"}, {"delete_game", "delete_this_game"}, {"delete_all_games"},
        {"challenge_player", "challenge_friend"}, {"yes_forfeit"}, {"delete_user"}, {"ok"}, {"accept"},
        {"reject"}, {"rematch"}, {"add_friend"}, {"remove_friend"}, {"forfeit"}, {"start_league"},
        {"reset_game"}, {"back"}, {"cancel"}, {"play"}, {"share"}};
    for (const auto& [code, texts] : Files().texts) {
        std::map<std::string, std::size_t> actionOfLabel;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            for (const auto& key : actions[i]) {
                auto it = texts.find(key);
                // A key the file does not hold cannot label a button, so it is passed over here
                // rather than reported.
                if (it == texts.end()) continue;
                // emplace keeps the first action seen for a label. If one language had the same
                // text for "back" (index 16) and "cancel" (index 17), the second emplace would
                // return fresh == false with seen->second == 16, and the check fails.
                // "delete_game" and "delete_this_game" are both index 2, so equal texts pass.
                auto [seen, fresh] = actionOfLabel.emplace(it->second, i);
                EXPECT_TRUE(fresh || seen->second == i)
                    << code << ": \"" << it->second << "\" labels both " << actions[seen->second].front() << " and " << key;
            }
        }
    }
}

// --- keys looked up in the client's code ---

struct KeyUse {
    std::string key;
    std::string where;  // file:line
};

// The lookup forms of the client: TEXT["k"], TEXT.at("k") (also OPPTEXT, find, contains and
// count), TextOf("k"), a translated label's `snippet = "k"` and TranslateText::AddTo(label, "k").
std::vector<KeyUse> FindKeyUses(const std::string& source, const std::string& file) {
    // The word boundary keeps names that merely end in TEXT, such as CONTEXT["x"], from matching.
    // All forms need a string literal, so a key put together at run time is not found by this
    // scan.
    static const std::regex lookup(R"re(\b(?:OPP)?TEXT\s*(?:\[|\.(?:at|find|contains|count)\s*\()\s*"([^"\\]*)")re");
    static const std::regex snippet(R"re(\bsnippet\s*=\s*"([^"\\]*)")re");
    static const std::regex textOf(R"re(\bTextOf\s*\(\s*"([^"\\]*)")re");
    // Anchored at the start, so it accepts a literal only as the very next argument and not one
    // further along in the text.
    static const std::regex literalArgument(R"re(^\s*"([^"\\]*)")re");
    std::vector<KeyUse> uses;
    // Lines count from 1: the newlines before the offset plus one, so an offset in the first line
    // gives 1.
    auto lineOf = [&](std::size_t at) {
        return file + ":" + std::to_string(1 + std::count(source.begin(), source.begin() + static_cast<long>(at), '\n'));
    };
    for (const std::regex* form : {&lookup, &snippet, &textOf}) {
        for (std::sregex_iterator it(source.begin(), source.end(), *form), end; it != end; ++it) {
            // Group 1 is the key without its quotes. position() is the start of the whole match,
            // so a lookup spread over lines is reported where it begins.
            uses.push_back({(*it)[1].str(), lineOf(static_cast<std::size_t>(it->position()))});
        }
    }
    // AddTo's key is its second argument: skip the first one, however nested.
    const std::string call = "TranslateText::AddTo";
    for (auto at = source.find(call); at != std::string::npos; at = source.find(call, at + call.size())) {
        auto open = source.find_first_not_of(" \t\n", at + call.size());
        if (open == std::string::npos || source[open] != '(') continue;
        // Depth 0 means directly inside AddTo's own parentheses. In
        // AddTo(view->FindChild("Header/Title"), "key_e", true) the inner parenthesis raises it to
        // 1 and its partner lowers it to 0, so the comma after that is the one that ends the first
        // argument.
        int depth = 0;
        std::size_t i = open + 1;
        for (; i < source.size(); ++i) {
            const char c = source[i];
            if (c == '"') {
                // Jumps to the closing quote, so commas and brackets inside a string do not count.
                // Without a closing quote i becomes npos, and the size test after the loop drops
                // the call.
                i = source.find('"', i + 1);
                if (i == std::string::npos) break;
            } else if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if (c == ')' || c == ']' || c == '}') {
                // A closing bracket at depth 0 is the end of the call itself: there was no second
                // argument, and the scan stops on a character that is not a comma.
                if (depth-- == 0) break;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        if (i >= source.size() || source[i] != ',') continue;
        std::smatch m;
        // The match results point into this string, so it has to be a named variable that outlives
        // their use. The literal must end within these 200 characters to be found.
        const std::string rest = source.substr(i + 1, 200);
        if (std::regex_search(rest, m, literalArgument)) uses.push_back({m[1].str(), lineOf(at)});
    }
    return uses;
}

// Guards the scanner itself: if a form stopped matching, the test of the real sources would pass
// with fewer keys looked at. The sample includes blanks inside the parentheses, a nested first
// argument, a key on the next line and a name that must not match.
TEST(KeyUses, TheScanKnowsEveryLookupForm) {
    const std::string sample = R"(
        auto a = LanguageManager::TEXT["key_a"];
        auto b = LanguageManager::OPPTEXT.at( "key_b" );
        if (LanguageManager::TEXT.contains("key_c")) {}
        translate->snippet = "key_d";
        popup.headLine = TextOf( "key_g" );
        TranslateText::AddTo(view->FindChild("Header/Title"), "key_e", true);
        TranslateText::AddTo(label,
                             "key_f");
        auto notAKey = CONTEXT["x"];
    )";
    std::vector<std::string> keys;
    for (const auto& use : FindKeyUses(sample, "sample")) keys.push_back(use.key);
    // The scanner returns its finds form by form, with the AddTo calls last, not in source order;
    // sorting makes the comparison independent of that.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"key_a", "key_b", "key_c", "key_d", "key_e", "key_f", "key_g"}));
}

TEST(KeyUses, EveryKeyTheClientLooksUpIsInTheFiles) {
    ASSERT_TRUE(Files().texts.count("en"));
    const auto& english = Files().texts.at("en");
    const fs::path client = SourceTree() / "client";
    ASSERT_TRUE(fs::is_directory(client)) << client;
    std::size_t scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(client)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++scanned;
        const std::string file = fs::relative(entry.path(), SourceTree()).string();
        for (const auto& use : FindKeyUses(ReadFile(entry.path()), file)) {
            EXPECT_TRUE(english.count(use.key)) << use.where << " looks up \"" << use.key << "\", which no language file holds";
        }
    }
    // Without this, a folder with no matching sources would let the test pass having checked
    // nothing.
    EXPECT_GT(scanned, 0u);
}

// The build tree's resource folder holds the files, so the app and the tests load them by name.
TEST(KeyUses, TheBuiltResourcesLoadThroughTheLanguageManager) {
    // The resource root is static state shared with other tests in the process, so the old value
    // is kept here and set again after the loop.
    const auto previous = ui::Resources::Root();
    ASSERT_TRUE(ui::Resources::UseRootNearExecutable());
    for (const auto& code : kLanguages) {
        auto table = LanguageManager::LoadTable("Lang/" + code);
        ASSERT_TRUE(table) << code << " under " << ui::Resources::Root();
        ASSERT_TRUE(Files().texts.count(code));
        // Compares the whole table with the parsed source file, so a stale copy in the build tree
        // fails even when it loads without trouble.
        EXPECT_EQ(table->texts(), Files().texts.at(code)) << code << ": the built copy differs from the source";
    }
    ui::Resources::SetRoot(previous);
}

}  // namespace
