/*
 * Checks, case by case, how a download's file name is chosen from the Content-Disposition header
 * or the address and reduced to a bare name.
 */
#include "platform/net/SuggestedFilename.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using platform::HttpResponse;
using platform::suggestedFilename;

TEST(SuggestedFilename, TheHeaderNameElseTheAddressElseUnknownAndNeverAPath)
{
    struct Case {
        std::optional<std::string> disposition;
        const char* url;
        const char* name;
    };
    // An encoded filename* in UTF-8 wins over filename, while one in ISO-8859-1 is passed over for
    // the plain name. Percent escapes are decoded before the last path part is taken, so
    // ..%2F..%2Fetc%2Fpasswd becomes passwd. Control characters drop out, making a%00b%0A.txt into
    // ab.txt, and a name that is empty or just dots ends as Unknown.
    const std::vector<Case> cases{
        {R"(attachment; filename="班级 照片.jpg")", "http://h/x/y", "班级 照片.jpg"},
        {"attachment; filename=plain.txt; size=3", "http://h/x/y", "plain.txt"},
        {R"(attachment; filename="a\"b.txt")", "http://h/", "a\"b.txt"},
        {R"(attachment; filename*=UTF-8''caf%C3%A9.txt; filename="fallback.txt")", "http://h/", "café.txt"},
        {R"(attachment; filename*=ISO-8859-1''x.txt; filename="fallback.txt")", "http://h/", "fallback.txt"},
        {"inline", "http://h/files/%E6%8A%A5%E5%91%8A.pdf?token=1#top", "报告.pdf"},
        {std::nullopt, "http://h/files/report.pdf", "report.pdf"},
        {std::nullopt, "http://h", "Unknown"},
        {std::nullopt, "http://h/files/", "Unknown"},
        {R"(attachment; filename="../../.ssh/authorized_keys")", "http://h/", "authorized_keys"},
        {R"(attachment; filename=..\..\boot.ini)", "http://h/", "boot.ini"},
        {R"(attachment; filename="..")", "http://h/", "Unknown"},
        {std::nullopt, "http://h/a/%2E%2E", "Unknown"},
        {std::nullopt, "http://h/a/..%2F..%2Fetc%2Fpasswd", "passwd"},
        {R"(attachment; filename*=UTF-8''a%00b%0A.txt)", "http://h/", "ab.txt"},
    };
    for (const auto& c : cases) {
        HttpResponse response;
        // Without a value the response has no such header at all, unlike "inline", which is a
        // header without a name. Both fall back to the address.
        if (c.disposition)
            response.headers.emplace_back("content-disposition", *c.disposition);
        EXPECT_EQ(suggestedFilename(response, c.url), c.name) << c.disposition.value_or("-") << " " << c.url;
    }
}
