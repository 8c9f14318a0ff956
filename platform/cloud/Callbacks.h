#pragma once

#include <functional>
#include <string>

namespace cloud {

// Success: the whole answer text, e.g. {"status":200,"data":{...}}.
using SuccessCallback = std::function<void(const std::string& json)>;
// Failure: the HTTP status, the service's reason code and its message (see ReasonCodes.h for
// the codes this client makes itself).
using FailureCallback = std::function<void(int status, int reasonCode, const std::string& message)>;
// A real-time frame, the raw JSON text.
using EventCallback = std::function<void(const std::string& json)>;

}  // namespace cloud
