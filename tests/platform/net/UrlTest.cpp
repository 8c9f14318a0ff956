/*
 * Checks how net::Url::Parse takes an absolute web address apart, and which texts it turns down
 * with an empty result, using one table of cases for each.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace {

TEST(Url, SplitsAddresses) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        const char* port;
        const char* target;
        const char* hostHeader;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8765/api/v1/call", "http", "127.0.0.1", "8765", "/api/v1/call", "127.0.0.1:8765"},
        {"https://Example.org", "https", "example.org", "443", "/", "example.org"},
        {"ws://localhost/api/v1/rtt?x=1#frag", "ws", "localhost", "80", "/api/v1/rtt?x=1", "localhost"},
        {"wss://h:443/p", "wss", "h", "443", "/p", "h"},
        {"http://h?q=1", "http", "h", "80", "/?q=1", "h"},
        {"http://[::1]:9000/x", "http", "::1", "9000", "/x", "[::1]:9000"},
        {"HTTP://h:80/", "http", "h", "80", "/", "h"},
    };
    for (const auto& c : cases) {
        const auto url = net::Url::Parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->scheme, c.scheme) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->target, c.target) << c.text;
        EXPECT_EQ(url->HostHeader(), c.hostHeader) << c.text;
    }
}

TEST(Url, RefusesWhatIsNotAnAbsoluteWebAddress) {
    // The port cases sit at the edges of the range: 0 and 65536 both fall just outside 1 to 65535.
    for (const char* text : {"", "127.0.0.1:8765", "ftp://h/", "http://", "http://:80/", "http://h:0/",
                             "http://h:65536/", "http://h:8x/", "http://user@h/", "http://h/a b",
                             "http://h/\r\nX: y", "http://[::1/"}) {
        EXPECT_FALSE(net::Url::Parse(text)) << text;
    }
}

}  // namespace
