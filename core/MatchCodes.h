#pragma once
// The code values of the match records' `lastMove` and `status` fields.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Codes of the records' `lastMove` field.
namespace LastMove {
inline constexpr const char* Start = "0";
inline constexpr const char* TilesLaid = "1";
inline constexpr const char* Pass = "2";
inline constexpr const char* Exchange = "3";
inline constexpr const char* Forfeit = "4";
}  // namespace LastMove

// Values of the records' `status` field.
namespace Status {
inline constexpr const char* Open = "open";
inline constexpr const char* Closed = "closed";
inline constexpr const char* Forfeited = "forfeited";
inline constexpr const char* RetiredLost = "retiredLost";
inline constexpr const char* RetiredWon = "retiredWon";
inline constexpr const char* RanOut = "ranOut";
}  // namespace Status

// The statuses a game view and a games-list entry show as ended (the app's `gameStates`), in
// this order: the finished ones but "forfeited", which the player's own forfeit writes and which
// still shows as a running game until the service closes the match.
inline constexpr std::array<const char*, 4> kEndedStatuses = {Status::Closed, Status::RetiredWon, Status::RetiredLost,
                                                              Status::RanOut};
bool ShowsAsEnded(std::string_view status);

// Values of a match's `gameState` field: the invitation's state as the service keeps it.
namespace GameState {
inline constexpr const char* Invite = "invite";
inline constexpr const char* Accepted = "accepted";
}  // namespace GameState

// True for "closed", "forfeited", "retiredLost", "retiredWon" and "ranOut".
bool IsFinished(std::string_view status);
bool IsFinished(const std::string& status);
bool IsFinished(const char* status);
// A null status is no finished one.
bool IsFinished(const std::optional<std::string>& status);

}  // namespace core
