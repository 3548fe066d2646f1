/*
 * Gives an opener addresses of many kinds and checks that http and https ones are accepted and
 * recorded, while each refusal leaves one log line that does not repeat the address's private
 * parts.
 */
#include "platform/devices/URLOpener.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(URLOpener, OpensWebAddressesOnlyAndRecordsThemInOrder)
{
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    platform::URLOpener opener;
    // The scheme matches in any letter case, and the address is recorded exactly as given.
    const std::vector<std::string> opened = {"https://itunes.apple.com/app?id=1", "http://example.org/a", "HTTPS://Example.org/"};
    const std::vector<std::string> refused = {"itms-services://?action=download-manifest&url=https://m/p?token=s3cret",
        "javascript:alert(1)", "file:///etc/passwd", "tel:13800000000", "weixin://x", "https://", "", "no scheme"};
    for (const auto& url : opened)
        EXPECT_TRUE(opener.open(url)) << url;
    for (const auto& url : refused)
        EXPECT_FALSE(opener.open(url)) << url;
    platform::Log::setSink(nullptr);
    EXPECT_EQ(opener.openedURLs(), opened);
    EXPECT_EQ(lines.size(), refused.size());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("passwd"), std::string::npos) << line;
    }
}
