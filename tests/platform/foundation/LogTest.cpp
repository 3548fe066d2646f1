#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <vector>

using platform::Log;

TEST(Log, OneLinePerCallWithAddressesStrippedOfTheirQuery)
{
    std::vector<std::string> lines;
    Log::setSink([&](const std::string& line) { lines.push_back(line); });
    Log::write("request failed: https://api.example.com/vq/user?access_token=abc&x=1 status 500");
    Log::write("two\nlines");
    Log::setSink({});

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "request failed: https://api.example.com/vq/user?… status 500");
    EXPECT_EQ(lines[1], "two lines");
}

TEST(Log, RedactedUrl)
{
    struct Case {
        const char* url;
        const char* redacted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/vq/common/config_info", "http://127.0.0.1:8080/vq/common/config_info"},
        {"https://h/p?token=secret", "https://h/p?…"},
        {"https://user:pass@h/p#frag", "https://h/p"},
        {"https://h?key=1#x", "https://h?…"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Log::redactedUrl(c.url), c.redacted) << c.url;
    EXPECT_EQ(Log::sanitized("see \"HTTPS://a.b/c?d=e\" now"), "see \"HTTPS://a.b/c?…\" now");
}
