#include "platform/crypto/Des.h"

#include <gtest/gtest.h>

using namespace platform::crypto;

namespace {

Bytes hex(std::string_view digits)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16)));
    return bytes;
}

DesKey keyOf(std::string_view digits)
{
    Bytes bytes = hex(digits);
    DesKey key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

}

// The published NBS example block, followed by the whole padding block PKCS#7 adds.
TEST(Des, MatchesThePublishedExampleBlock)
{
    const Bytes cipher = desEcbEncrypt(hex("0123456789ABCDEF"), keyOf("133457799BBCDFF1"));
    EXPECT_EQ(cipher, hex("85E813540F0AB405FDF2E174492922F8"));
    EXPECT_EQ(desEcbDecrypt(cipher, keyOf("133457799BBCDFF1")), hex("0123456789ABCDEF"));
}

TEST(Des, TheWeakAllZeroKeyStillEnciphers)
{
    EXPECT_EQ(desEcbEncrypt({}, DesKey{}), hex("7E422822773666C0"));
}

TEST(Des, PaddingRunsFromOneToEightBytes)
{
    const DesKey key = keyOf("3132333435363738");
    for (std::size_t length = 0; length <= 17; ++length) {
        const Bytes plain(length, 0x5A);
        const Bytes cipher = desEcbEncrypt(plain, key);
        EXPECT_EQ(cipher.size(), (length / 8 + 1) * 8) << length;
        EXPECT_EQ(desEcbDecrypt(cipher, key), plain) << length;
    }
}

// Blocks enciphered without padding (independent DES) whose last plain bytes are not PKCS#7.
TEST(Des, RefusesWhatIsNotWholeProperlyPaddedBlocks)
{
    const DesKey key = keyOf("3132333435363738");
    const Bytes good = desEcbEncrypt(hex("00"), key);
    struct Case {
        const char* what;
        Bytes cipher;
    } const cases[] = {
        {"empty", {}},
        {"short of a block", Bytes(good.begin(), good.begin() + 7)},
        {"a block and one byte", [&] { Bytes b = good; b.push_back(0); return b; }()},
        {"padding byte 9", hex("C5244AE8EBC11F32")},       // "abcdefg" 09
        {"padding byte 0", hex("83560CA9BEEDD88D")},       // "abcdefg" 00
        {"padding 02 after 01", hex("320AB650B5C00922")},  // "abcdef" 01 02
        {"padding 03 after 02", hex("D290762582EFAF90")},  // "abcdef" 02 03
    };
    for (const Case& c : cases)
        EXPECT_FALSE(desEcbDecrypt(c.cipher, key)) << c.what;
}

TEST(Des, AKeyTextGivesItsFirstEightBytesZeroFilled)
{
    EXPECT_EQ(desKeyFromText("12345678abc"), keyOf("3132333435363738"));
    EXPECT_EQ(desKeyFromText("1234"), keyOf("3132333400000000"));
    EXPECT_EQ(desKeyFromText(""), DesKey{});
}
