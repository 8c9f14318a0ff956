// The answer envelope is written as text around the data's own dump: the bytes must be those of
// the whole envelope dumped as one document.
#include "server/service/HttpResponse.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using Json = nlohmann::ordered_json;

TEST(HttpResponse, SuccessWritesTheBytesOfTheWholeEnvelope) {
    const Json kData[] = {
        Json::object(),
        {{"response", {{"@thisMatch", {{"b", 1}, {"a", {"x", "y"}}}}}}, {"success", true}},
        {{"text", "quote \" backslash \\ control \x01 é"}},
        {{"invalid UTF-8 is replaced", std::string("\xff\xfe")}},
        Json::array({1, 2.5, nullptr}),
    };
    for (const auto& data : kData) {
        SCOPED_TRACE(data.dump(-1, ' ', false, Json::error_handler_t::replace));
        Json whole;
        whole["status"] = 200;
        whole["data"] = data;
        const HttpResponse response = HttpResponse::Success(data);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.contentType, "application/json");
        EXPECT_EQ(response.body, whole.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

}  // namespace
}  // namespace server
