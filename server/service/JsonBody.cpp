#include "server/service/JsonBody.h"

namespace server {

namespace {
struct TooDeep {};
}  // namespace

nlohmann::ordered_json JsonBody::Parse(const std::string& text) {
    try {
        return nlohmann::ordered_json::parse(
            text,
            [](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
                if (depth > kMaxDepth) throw TooDeep{};
                return true;
            },
            false);
    } catch (const TooDeep&) {
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    }
}

}  // namespace server
