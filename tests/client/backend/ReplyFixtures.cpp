/*
 * Keeps recorded service replies as one JSON file per name in a folder fixed at build time, and
 * reduces JSON to a shape that can be compared across runs. Record and ReplyText are a pair: the
 * line break one appends is stripped by the other, so a reply comes back as it was received.
 */
#include "ReplyFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fixtures {

std::filesystem::path Folder() { return QUIBBIX_FIXTURE_DIR; }

std::string ReplyText(const std::string& name) {
    std::ifstream in(Folder() / (name + ".json"), std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << name;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

nlohmann::ordered_json Reply(const std::string& name) { return nlohmann::ordered_json::parse(ReplyText(name)); }

bool Recording() {
    const char* flag = std::getenv("QUIBBIX_RECORD_FIXTURES");
    return flag && std::string(flag) == "1";
}

void Record(const std::string& name, const std::string& replyText) {
    std::ofstream out(Folder() / (name + ".json"), std::ios::binary | std::ios::trunc);
    out << replyText << "\n";
    EXPECT_TRUE(out) << "cannot write fixture " << name;
}

// Recurses through members and lists: {"a":[1,2],"b":"x"} becomes {"a":["number"],"b":"string"}.
nlohmann::ordered_json Shape(const nlohmann::ordered_json& json) {
    if (json.is_object()) {
        nlohmann::ordered_json shape = nlohmann::ordered_json::object();
        for (const auto& [key, value] : json.items()) shape[key] = Shape(value);
        return shape;
    }
    if (json.is_array()) {
        nlohmann::ordered_json shape = nlohmann::ordered_json::array();
        // An empty list stays empty, so it differs from a list that has an element.
        if (!json.empty()) shape.push_back(Shape(json.front()));
        return shape;
    }
    return json.is_number() ? "number" : json.type_name();
}

}  // namespace fixtures
