#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/JsonDepth.h"

namespace server {

// Request bodies as JSON. Nesting is limited (core's kMaxJsonDepth, checked by a flat scan before
// either reader runs) so that no request can make the service recurse deeply when it later
// checks, copies or writes the value out (scripts, stored events).
class JsonBody {
public:
    static constexpr int kMaxDepth = core::kMaxJsonDepth;
    // A discarded value (is_discarded()) when the text is not JSON or nests too deeply. Read
    // with simdjson where the text is plainly good, and by nlohmann's parser otherwise: the
    // value, and every refusal, are ParseTree's.
    static nlohmann::ordered_json Parse(const std::string& text);
    // The same through nlohmann's parser alone (the reference Parse is checked against).
    static nlohmann::ordered_json ParseTree(const std::string& text);
};

}  // namespace server
