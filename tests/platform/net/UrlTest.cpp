#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Url, OriginsOfTrickyAddresses)
{
    struct Row {
        const char* address;
        const char* origin;
    };
    const std::vector<Row> rows{
        {"http://127.0.0.1:8480/pages/package_payment?x=1", "http://127.0.0.1:8480"},
        {"http://127.0.0.1:8480/vq", "http://127.0.0.1:8480"},
        {"HTTPS://Pay.Example.com", "https://pay.example.com"},
        {"https://user@pay.example.com/a", "https://pay.example.com"},
        {"https://user:secret@pay.example.com:8443/a", "https://pay.example.com:8443"},
        {"https://pay.example.com:443/a", "https://pay.example.com"},
        {"http://pay.example.com:80", "http://pay.example.com"},
        {"http://pay.example.com:443", "http://pay.example.com:443"},
        {"https://pay.example.com?x=https://other.example.com/", "https://pay.example.com"},
        {"https://pay.example.com#@other.example.com", "https://pay.example.com"},
        {"https://pay.example.com/a#b?c", "https://pay.example.com"},
        {"https://other.example.com\\@pay.example.com/", ""},
        {"https://pay.example.com\\x", ""},
        {"https://例子.测试/a", "https://xn--fsqu00a.xn--0zwm56d"},
        {"https://xn--fsqu00a.xn--0zwm56d", "https://xn--fsqu00a.xn--0zwm56d"},
        {"https://ＰＡＹ.example.com", "https://pay.example.com"},
        {"http://[::1]:8480/vq", "http://[::1]:8480"},
        {"about:blank", ""},
        {"https://", ""},
        {"https://:443/", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {" https://pay.example.com", ""},
        {"https://pay.example.com/a b", ""},
        {"", ""},
    };
    for (const auto& [address, origin] : rows)
        EXPECT_EQ(platform::originOf(address), origin) << address;
}

TEST(Url, PartsAsLibcurlReadsThem)
{
    struct Row {
        const char* address;
        const char* host;
        const char* path;
        const char* query;
        const char* fragment;
    };
    const std::vector<Row> rows{
        {"http://h/pages/discover?from=x#top", "h", "/pages/discover", "from=x", "top"},
        {"http://Example.COM", "example.com", "/", "", ""},
        {"rtsp://cam.example.org:554/live", "cam.example.org", "/live", "", ""},
        {"http://h/files/%E6%8A%A5.pdf?token=1", "h", "/files/%E6%8A%A5.pdf", "token=1", ""},
        {"http://[::1]/", "[::1]", "/", "", ""},
    };
    for (const auto& [address, host, path, query, fragment] : rows) {
        const auto url = platform::Url::parse(address);
        ASSERT_TRUE(url) << address;
        EXPECT_EQ(url->host, host) << address;
        EXPECT_EQ(url->path, path) << address;
        EXPECT_EQ(url->query, query) << address;
        EXPECT_EQ(url->fragment, fragment) << address;
    }
}
