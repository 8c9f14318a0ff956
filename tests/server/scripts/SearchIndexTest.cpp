// Search through the name index answers what a plain scan of the lower-case names answers.
#include "ScriptHarness.h"

namespace server::scripts::testing {
namespace {

// Creates players with awkward names, asks the search script for them as one player, and compares
// the ids with those Scanned picks by a substring test in C++. Whole id lists are compared, so
// both sides must agree on order as well as content. The renaming comes before the queries and the
// deletion before the last one, because each must already show in the answers.
class SearchIndex : public ScriptTest {
public:
    // The plain scan the index replaces: every lower-case name holding the text, in name order.
    std::vector<std::string> Scanned(const std::string& lowerText, const std::string& except) {
        std::vector<std::string> ids;
        // Row order is part of the answer: lower-case names, ties broken by player_id, the asking
        // player left out, and at most 50 ids through the size check in the loop.
        for (const auto& row : db_->Exec("SELECT player_id, name_lower FROM qb_players WHERE player_id <> $1"
                                         " ORDER BY name_lower, player_id",
                                         {except}))
            if (row["name_lower"].AsText().find(lowerText) != std::string::npos && ids.size() < 50)
                ids.push_back(row["player_id"].AsText());
        return ids;
    }

    std::vector<std::string> Searched(const std::string& who, const std::string& q) {
        std::vector<std::string> ids;
        const Json answer = Call(who, "read/searchPlayers", {{"q", q}});
        for (const auto& match : answer["data"]["matches"])
            ids.push_back(match["profileId"]);
        return ids;
    }
};

TEST_P(SearchIndex, AnswersEqualAPlainScan) {
    const std::vector<std::string> names = {
        "Anna",     "Annabel",   "hannah",   "JOANNA",   "Åse Berg", "åsa",     "Ærø",      "100%sure",
        "100 sure", "a_b_c",     "axbxc",    "back\\sl", "star*man", "q?mark",  "[brack]",  "brack",
        "Zoë Ann",  "Ann Ann A", "annann",   "x",        "Ünïcødé",  "ünïcødé"};
    std::vector<std::string> ids;
    for (const auto& name : names) ids.push_back(NewPlayer(name));
    const std::string me = ids.front();
    // After a renaming the index must answer the new name only.
    Json renamed = Call(ids[19], "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"];
    // ids[19] is the player created as "x"; under the new name both "ann" and "nannaxx" must find
    // it.
    renamed["userName"] = "Nannaxx";
    Call(ids[19], "update/updateUserData", {{"json", renamed.dump()}});

    // The second text is what the scan looks for, already trimmed and lowered by hand: "  anna  "
    // is compared with "anna".
    const std::vector<std::pair<std::string, std::string>> queries = {
        {"ann", "ann"},   {"ANN", "ann"},   {"nna", "nna"},     {"åse", "åse"},   {"ÅSE", "åse"},
        {"ærø", "ærø"},   {"0%s", "0%s"},   {"%su", "%su"},     {"a_b", "a_b"},   {"_b_", "_b_"},
        {"k\\s", "k\\s"}, {"r*m", "r*m"},   {"*ma", "*ma"},     {"q?m", "q?m"},   {"[br", "[br"},
        {"ck]", "ck]"},   {"ann ann", "ann ann"}, {"n a", "n a"}, {"ünï", "ünï"}, {"nobody", "nobody"},
        {"nannaxx", "nannaxx"}, {"  anna  ", "anna"}};
    for (const auto& [q, lower] : queries) {
        SCOPED_TRACE(q);
        EXPECT_EQ(Searched(me, q), Scanned(lower, me));
    }
    // Two empty lists would be equal too, so one query has to be seen finding something.
    EXPECT_FALSE(Searched(me, "ann").empty());

    // A deleted player is found no more.
    ASSERT_TRUE(accounts_->DeleteProfile(ids[1]));
    EXPECT_EQ(Searched(me, "ann"), Scanned("ann", me));
}

QUIBBIX_SCRIPT_ENGINES(SearchIndex);

}  // namespace
}  // namespace server::scripts::testing
