/*
 * Runs CheckRequestUrl over a table of addresses and compares its verdict, its loopback flag and
 * its error text with the expected ones.
 */
#include "engine/net/url_policy.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UrlPolicy, HttpsAnywhereHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
        bool loopback;
    };
    const Case cases[] = {
        {"https://api.example.com/crewers/login", true, false},
        {"https://127.0.0.1:8443/x", true, true},
        {"http://127.0.0.1:8787/crewers/login", true, true},
        {"http://127.200.3.4/", true, true},
        {"http://localhost:1234/", true, true},
        {"http://LOCALHOST/", true, true},
        {"http://[::1]:8080/", true, true},
        {"http://example.com/", false, false},
        {"http://128.0.0.1/", false, false},
        {"http://10.0.0.1/", false, false},
        {"http://192.168.1.1/", false, false},
        {"http://127.0.0.1.example.com/", false, false},
        {"http://localhost.example.com/", false, false},
        {"http://127.0.0.1@example.com/", false, false},  // user info, the host is example.com
        {"http://[::2]/", false, false},
        {"file:///etc/passwd", false, false},
        {"gopher://127.0.0.1/", false, true},
        {"", false, false},
        {"127.0.0.1/no-scheme", false, false},
    };
    for (const Case& c : cases) {
        const UrlCheck check = CheckRequestUrl(c.url);
        EXPECT_EQ(check.allowed, c.allowed) << c.url << " " << check.error;
        // Loopback describes the host alone, so the gopher row is refused and still flagged as
        // loopback.
        EXPECT_EQ(check.loopback, c.loopback) << c.url;
        // An error text is present exactly when the address is refused.
        EXPECT_EQ(check.error.empty(), c.allowed) << c.url;
    }
}

TEST(UrlPolicy, LineBreaksAreRefused) {
    EXPECT_FALSE(CheckRequestUrl("http://127.0.0.1/\r\nHost: evil").allowed);
    // The explicit length keeps the embedded zero byte, where a plain C string would end.
    EXPECT_FALSE(CheckRequestUrl(std::string("https://a.example/\0x", 21)).allowed);
}

}  // namespace
}  // namespace engine
