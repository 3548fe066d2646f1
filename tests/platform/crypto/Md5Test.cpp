#include "platform/crypto/Md5.h"

#include <gtest/gtest.h>

using namespace platform::crypto;

TEST(Md5, KnownDigestsInBothCases)
{
    struct Case {
        std::string_view data;
        const char* lower;
    } const cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"小明今天在幼儿园", "628e1d0ded770c5a22c961239efdf595"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(md5Hex(c.data), c.lower);
        std::string upper = c.lower;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(md5Hex(c.data, HexCase::Upper), upper);
        EXPECT_EQ(md5Hex(bytesOf(c.data)), c.lower);
    }
}

TEST(Md5, EmbeddedZeroBytesCount)
{
    EXPECT_NE(md5Hex(std::string_view("a\0b", 3)), md5Hex("a"));
}
