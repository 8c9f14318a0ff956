#pragma once

#include <stdexcept>
#include <string>

namespace server {

// The one refusal of a request, from the service's operations and from the game scripts alike:
// it becomes the answer {"status": status, "reason_code": reasonCode, "status_message": message}.
// Reason codes come from server/service/ReasonCodes.h. A refused request must have changed
// nothing, so throw before writing, or inside the transaction that holds the writes.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, int reasonCode, const std::string& message)
        : std::runtime_error(message), status(status), reasonCode(reasonCode) {}

    int Status() const { return status; }
    int ReasonCode() const { return reasonCode; }

    int status;
    int reasonCode;
};

// The names the two callers knew it by.
using ScriptError = RequestError;

}  // namespace server
