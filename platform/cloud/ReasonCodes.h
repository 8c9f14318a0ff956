#pragma once
// Codes of failures that this client reports without an answer from the service. Failures the
// service answers carry the service's own status and reason code.

namespace cloud {

constexpr int kClientErrorStatus = 900;        // no answer: network failure or time-out
constexpr int kReasonNetworkError = 90001;     // no connection, or the connection broke
constexpr int kReasonTimeout = 90002;          // no answer within the time-out
constexpr int kReasonBadAnswer = 90003;        // an answer that is not the service's JSON
constexpr int kReasonNotInitialized = 90004;   // the client was never initialised
constexpr int kReasonChannelClosed = 90005;    // the real-time channel was closed before it opened

// Refusals of bad input made before sending, with the service's own codes.
constexpr int kBadRequestStatus = 400;
constexpr int kReasonMalformed = 40001;        // e.g. a script argument text that is not a JSON object
constexpr int kNotFoundStatus = 404;
constexpr int kReasonNoStoredIdentity = 40401; // reconnect without a stored installation id

}  // namespace cloud
