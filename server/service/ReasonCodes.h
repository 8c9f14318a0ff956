#pragma once

// Every reason code of the service, in one table: the protocol's own (docs/protocol.md) and the
// game scripts' (docs/scripts.md, 45000..45999).
namespace server::reason {

inline constexpr int kMalformed = 40001;
inline constexpr int kUnknownOperation = 40002;
inline constexpr int kInvalidValue = 40003;
inline constexpr int kBadPassword = 40004;
inline constexpr int kNoSession = 40101;
inline constexpr int kWrongCredentials = 40301;
inline constexpr int kProfileMismatch = 40302;
inline constexpr int kNotOwner = 40303;
inline constexpr int kPushAppMismatch = 40304;
inline constexpr int kForbidden = 40305;
inline constexpr int kPushNotRelated = 40306;  // a push id of a player the sender has no relation with
inline constexpr int kNoSuchProfile = 40401;
inline constexpr int kNotFound = 40402;
inline constexpr int kUnknownScript = 40403;
inline constexpr int kUnknownPath = 40404;
inline constexpr int kMethodNotAllowed = 40501;
inline constexpr int kIdentityTaken = 40901;
inline constexpr int kIdentityTypeTaken = 40902;
inline constexpr int kFileExists = 40903;
inline constexpr int kConflict = 40904;
inline constexpr int kTooLarge = 41301;
inline constexpr int kUnsupportedMedia = 41501;
inline constexpr int kRateLimited = 42901;
inline constexpr int kInternal = 50001;
inline constexpr int kNotSupported = 50101;
inline constexpr int kUnavailable = 50301;

// The game scripts' refusals (the scripts name them Reason::BadArgument and so on).
namespace game {
inline constexpr int BadArgument = 45001;  // 400: a member missing, mistyped or out of range
inline constexpr int NotFound = 45002;     // 404: no such match or player
inline constexpr int NotAPlayer = 45003;   // 403: the caller does not play in the match
inline constexpr int NotYourTurn = 45004;  // 409
inline constexpr int MatchOver = 45005;    // 409
inline constexpr int OutOfDate = 45006;    // 409: the match changed since it was loaded
inline constexpr int IllegalTurn = 45007;  // 422: tiles conjured or lost, illegal board, ...
inline constexpr int NotAllowed = 45008;   // 403: not an administrator, someone else's record
inline constexpr int WrongState = 45009;   // 409: invitation already answered, match running
// A simultaneous change won: the same code as everywhere else in the protocol.
inline constexpr int Conflict = kConflict;
// Too many of something in a minute: the protocol's own code too.
inline constexpr int TooMany = kRateLimited;
}  // namespace game

}  // namespace server::reason
