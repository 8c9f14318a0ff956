#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace server {

// Request bodies as JSON. Nesting is limited so that no request can make the service recurse
// deeply when it later writes the value out (scripts, stored events).
class JsonBody {
public:
    static constexpr int kMaxDepth = 64;
    // A discarded value (is_discarded()) when the text is not JSON or nests too deeply.
    static nlohmann::ordered_json Parse(const std::string& text);
};

}  // namespace server
