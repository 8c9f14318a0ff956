// The head the network threads write must be what Beast's serializer would have written.
#include <gtest/gtest.h>

#include <sstream>

#include "server/service/HttpServerImpl.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ResponseHead.h"

namespace server::testing {
namespace {

// The reference to compare with. Streaming a Beast message writes its body as well as its head, so
// the result is the whole response.
std::string AsBeastWritesIt(const HttpResponse& response, unsigned version, bool keepAlive) {
    std::ostringstream out;
    out << ToBeast(response, version, keepAlive);
    return out.str();
}

// Replaces the whole header list and does not add to it. The response is taken by value, so the
// argument can be a temporary built in the table.
HttpResponse With(HttpResponse response, std::vector<std::pair<std::string, std::string>> headers) {
    response.headers = std::move(headers);
    return response;
}

TEST(ResponseHead, IsByteForByteWhatBeastWrites) {
    HttpResponse closing = HttpResponse::Error(400, reason::kMalformed, "malformed HTTP request");
    // The response can demand closing by itself: its case passes keepAlive as true, and the
    // connection must be closed all the same.
    closing.closeConnection = true;
    // 299 has no standard reason phrase, so this covers the status line written for an unknown
    // code.
    HttpResponse unknownStatus = HttpResponse::Text(299, "odd");
    HttpResponse empty = HttpResponse::Text(200, "");
    empty.contentType = "";
    // Versions follow Beast's numbering: 11 is HTTP/1.1 and 10 is HTTP/1.0.
    struct Case {
        const char* name;
        HttpResponse response;
        unsigned version;
        bool keepAlive;
        bool fastPath;  // false: Beast may shape this head differently, so it goes through Beast
    } cases[] = {
        {"json, kept open", HttpResponse::Success({{"a", 1}}), 11, true, true},
        {"json, client closes", HttpResponse::Success({{"a", 1}}), 11, false, true},
        {"answer closes", closing, 11, true, true},
        {"HTTP/1.0 kept open", HttpResponse::Text(200, "ok\n"), 10, true, true},
        {"HTTP/1.0 closed", HttpResponse::Text(200, "ok\n"), 10, false, true},
        {"busy", With(HttpResponse::Error(503, reason::kUnavailable, "busy"), {{"Retry-After", "1"}}), 11, true, true},
        {"page with its own headers", HttpResponse::Html(200, "<p>hi</p>"), 11, true, true},
        {"status without a standard reason", unknownStatus, 11, true, true},
        {"empty body and type", empty, 11, true, true},
        {"a header named twice", With(HttpResponse::Text(200, "x"), {{"X-A", "1"}, {"x-a", "2"}}), 11, true, false},
        {"a fixed header set again", With(HttpResponse::Text(200, "x"), {{"server", "other"}}), 11, true, false},
        {"its own Connection", With(HttpResponse::Text(200, "x"), {{"Connection", "upgrade"}}), 11, false, false},
        {"a padded value", With(HttpResponse::Text(200, "x"), {{"X-A", " 1 "}}), 11, true, false},
        {"no content", HttpResponse::Text(204, ""), 11, true, false},
    };
    // Header names compare without regard to case, so "X-A" and "x-a" are one header named twice,
    // and "server" collides with the fixed one. Such heads must yield no value.
    for (const auto& c : cases) {
        auto head = ResponseHead(c.response, c.version, c.keepAlive);
        EXPECT_EQ(head.has_value(), c.fastPath) << c.name;
        if (head) {
            // ResponseHead returns the head alone, so the body is appended before comparing. Cases
            // off the fast path have no head to compare; for them the check above is the whole
            // test.
            EXPECT_EQ(*head + c.response.body, AsBeastWritesIt(c.response, c.version, c.keepAlive)) << c.name;
        }
    }
}

}  // namespace
}  // namespace server::testing
