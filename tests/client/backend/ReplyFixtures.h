#pragma once
// Replies of the real service, recorded into tests/client/backend/fixtures/ by
// RecordedRepliesTest (QUIBBIX_RECORD_FIXTURES=1) and replayed through the fake client.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace fixtures {

std::filesystem::path Folder();
// The whole reply text as the client received it; fails the test when the file is missing.
std::string ReplyText(const std::string& name);
nlohmann::ordered_json Reply(const std::string& name);
void Record(const std::string& name, const std::string& replyText);
bool Recording();

// The reply's member names and value kinds, values left out: lists by their first element,
// so a recorded reply and a fresh one of the same scenario compare equal.
nlohmann::ordered_json Shape(const nlohmann::ordered_json& json);

}  // namespace fixtures
