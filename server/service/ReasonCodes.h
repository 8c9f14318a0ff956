#pragma once

// The service's own reason codes (docs/protocol.md lists them with their HTTP statuses).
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

}  // namespace server::reason
