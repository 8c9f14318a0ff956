#pragma once
// The players' stored profile records (the client's PlayerData, one per player, with an entity
// id and version) and the columns derived from them for search, leaderboards and matches.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace server::store {
class Tx;
}

namespace server::scripts {

struct PlayerRecord {
    std::string playerId;
    std::string entityId;
    std::int64_t version = 0;
    nlohmann::ordered_json data;  // the PlayerData object

    std::string Name() const;
    std::string Picture() const;
    std::string Country() const;
    std::string Language() const;
    std::vector<std::string> PushTokens() const;
    bool SysAdmin() const;
    int Division() const;
    // Played by the service itself; set only by the service.
    bool ComputerPlayer() const;
};

// What a leaderboard row shows of a player: the record's name, picture and country, as the
// columns written beside it hold them (no need to read the whole record).
struct PlayerListing {
    std::string name;
    std::string picture;
    std::string country;
};

// What a match shows of a player: read from the stored record, the same as PlayerRecord's
// accessors give.
struct PlayerSeat {
    std::string name;
    std::string country;
    std::string language;
    std::string picture;
    std::vector<std::string> pushIds;
};

struct PlayerTally {
    std::int64_t played = 0;
    std::int64_t wins = 0;
    std::int64_t streak = 0;
};

class PlayerDirectory {
public:
    // The PlayerData with every member of the record in its order, taking what `given` has of
    // the right type.
    static nlohmann::ordered_json NormalisedPlayerData(const nlohmann::ordered_json& given);

    static std::optional<PlayerRecord> Find(store::Tx& tx, const std::string& playerId);
    // The player's seat in a match from the stored record (parsed once per stored text).
    static std::optional<PlayerSeat> FindSeat(store::Tx& tx, const std::string& playerId);
    // The same as it is kept (shared, not to be changed); null without a record.
    static std::shared_ptr<const PlayerSeat> PeekSeat(store::Tx& tx, const std::string& playerId);
    static std::optional<PlayerRecord> FindByEntity(store::Tx& tx, const std::string& entityId);
    static std::optional<PlayerListing> FindListing(store::Tx& tx, const std::string& playerId);
    // The player's record; a player who has an account but never stored one (the creation call
    // was lost) gets one made from the account's name and language. Empty without an account.
    static std::optional<PlayerRecord> FindOrCreate(store::Tx& tx, const std::string& playerId);
    // Creates or replaces the player's record (version + 1 on replace).
    static PlayerRecord Put(store::Tx& tx, const std::string& playerId, const nlohmann::ordered_json& playerData,
                            const std::string& newEntityId);
    // Why a profile record cannot be stored ("" when it can): a name longer than 64 bytes, more
    // than 20 push ids or an over-long text.
    static std::string ProblemWith(const nlohmann::ordered_json& playerData);
    // A player replacing their own record: the id is the caller's, and the administrator flag,
    // league division and computer-player mark stay as stored (false, 0, false for a new record).
    static PlayerRecord PutOwn(store::Tx& tx, const std::string& playerId, const nlohmann::ordered_json& given,
                               const std::string& newEntityId);
    // Players whose lower-cased name contains `lowerText`, by name, at most `limit`.
    static std::vector<PlayerRecord> Search(store::Tx& tx, const std::string& lowerText, const std::string& except,
                                            int limit);

    static PlayerTally Tally(store::Tx& tx, const std::string& playerId);
    static void SetTally(store::Tx& tx, const std::string& playerId, const PlayerTally& tally);
};

// Unicode lower case of a UTF-8 text.
std::string LowerCase(const std::string& text);

}  // namespace server::scripts
