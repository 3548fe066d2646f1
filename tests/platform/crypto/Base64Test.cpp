#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

using namespace platform::crypto;

TEST(Base64, EncodesTheStandardVectors)
{
    struct Case {
        const char* plain;
        const char* encoded;
    } const cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64Encode(bytesOf(c.plain)), c.encoded);
        EXPECT_EQ(base64Encode(bytesOf(c.plain), Base64Lines::CrLfEvery64), c.encoded);
        EXPECT_EQ(base64Decode(c.encoded), bytesOf(c.plain));
    }
}

TEST(Base64, BreaksLinesAfterEvery64CharactersButNotAtTheEnd)
{
    struct Case {
        std::size_t bytes;
        std::vector<std::size_t> lineLengths;
    } const cases[] = {
        {47, {64}},       // 47 bytes are 64 characters with padding
        {48, {64}},
        {49, {64, 4}},
        {96, {64, 64}},
        {100, {64, 64, 8}},
    };
    for (const Case& c : cases) {
        const std::string encoded = base64Encode(Bytes(c.bytes, 0xAB), Base64Lines::CrLfEvery64);
        std::vector<std::size_t> lengths;
        std::size_t start = 0;
        for (std::size_t end; (end = encoded.find("\r\n", start)) != std::string::npos; start = end + 2)
            lengths.push_back(end - start);
        lengths.push_back(encoded.size() - start);
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes;
        EXPECT_EQ(base64Decode(encoded), Bytes(c.bytes, 0xAB));
    }
}

TEST(Base64, DecodingSkipsEverythingOutsideTheAlphabet)
{
    const Bytes foobar = bytesOf("foobar");
    for (const char* text : {"Zm9vYmFy", "Zm9v\r\nYmFy", "Zm9v\nYmFy", " Zm9v YmFy\t", "Zm*9v!Ym-Fy\xE4\xB8\xAD"})
        EXPECT_EQ(base64Decode(text), foobar) << text;
}

TEST(Base64, DecodingRefusesBrokenGroups)
{
    for (const char* text : {"Zm9vY", "Zg", "Zg=", "Z===", "Zm=9", "Zg==Zg==", "===="})
        EXPECT_FALSE(base64Decode(text)) << text;
}
