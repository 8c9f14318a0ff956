#pragma once

#include <stdexcept>
#include <string>

namespace server {

// Thrown by a script (or by the service's own operations) to refuse a request: it becomes the
// answer {"status": status, "reason_code": reasonCode, "status_message": message}.
// A refused request must have changed nothing, so throw before writing, or inside the
// transaction that holds the writes.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int status, int reasonCode, const std::string& message)
        : std::runtime_error(message), status(status), reasonCode(reasonCode) {}

    int status;
    int reasonCode;
};

}  // namespace server
