#include "platform/net/WebAddress.h"

#include <gtest/gtest.h>

TEST(WebAddress, WebSchemesInAnyCaseWithSomethingAfterThem)
{
    struct Row {
        const char* address;
        bool web;
    };
    for (const auto& [address, web] : {Row{"http://example.com/a", true}, Row{"https://example.com", true},
             Row{"HTTPS://Example.com/x", true}, Row{"Http://x", true}, Row{"https://", false}, Row{"http:/x", false},
             Row{"ftp://example.com", false}, Row{"javascript:alert(1)", false}, Row{"file:///etc/passwd", false},
             Row{" https://example.com", false}, Row{"", false}}) {
        EXPECT_EQ(platform::isWebAddress(address), web) << address;
    }
}
