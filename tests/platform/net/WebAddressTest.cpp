#include "platform/net/WebAddress.h"

#include <gtest/gtest.h>

// The one table of what counts as a web address: pages, pictures and update links all ask it.
TEST(WebAddress, AnHttpOrHttpsAddressWithAHostAsLibcurlReadsIt)
{
    struct Row {
        const char* address;
        bool web;
    };
    for (const auto& [address, web] : {Row{"http://example.com/a", true}, Row{"https://example.com", true},
             Row{"HTTPS://Example.com/x", true}, Row{"Http://x", true}, Row{"http://127.0.0.1:8080/vq/a?b=c", true},
             Row{"https://[::1]/", true}, Row{"https://example.com/a b?x=1&y=$(touch nope)", true},
             Row{"http://exa mple.com/", false}, Row{"http://", false}, Row{"https://", false}, Row{"HTTP://", false},
             Row{"http://example.com\\@evil.com/", false}, Row{"ftp://example.com", false},
             Row{"javascript:alert(1)", false}, Row{"file:///etc/passwd", false}, Row{"itms-services://?a=b", false},
             Row{"data:text/html,x", false}, Row{" https://example.com", false}, Row{"example.com", false},
             Row{"", false}}) {
        EXPECT_EQ(platform::isWebAddress(address), web) << address;
    }
}
