/*
 * Checks the DES half of EncryptionUtil against a JSON file of known pairs, and against properties
 * of padding, line breaks and key handling. The key is not passed to the text calls: they read it
 * from the user defaults, so a test stores the key first and calls afterwards. The byte-level
 * calls take the key as an argument and are used to test how key texts are cut or filled up. The
 * sandbox fixture holds the defaults that the tests change.
 */
#include "core/Keys.h"
#include "core/net/EncryptionUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/json/Json.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using vq::EncryptionUtil;

namespace {

platform::Json vectors()
{
    std::ifstream file(std::string(VQ_SOURCE_DIR) + "/tests/core/net/EncryptionUtilVectors.json");
    // The stream is not tested for having opened. An absent file gives an empty text, and it is
    // the parse result that reports the problem.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto parsed = platform::json::parse(text);
    EXPECT_TRUE(parsed) << "vectors missing";
    return parsed.value_or(platform::Json::object());
}

// A JSON null means that no key is stored at all, which storeKey carries out by removing the
// entry.
std::optional<std::string> keyOf(const platform::Json& vector)
{
    if (vector["key"].is_null())
        return std::nullopt;
    return vector["key"].get<std::string>();
}

// Takes its text by value, so the caller's cipher stays intact for the next variant.
std::string without(std::string text, char dropped)
{
    std::erase(text, dropped);
    return text;
}

class EncryptionUtilTest : public vqtest::SandboxTest {
protected:
    // Removing the entry for nullopt matters inside the loops, where the key of the previous
    // vector would otherwise still be in force.
    void storeKey(const std::optional<std::string>& key)
    {
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        if (key)
            defaults.setString(*key, vq::kUserDefaultSecretKey);
        else
            defaults.removeObjectForKey(vq::kUserDefaultSecretKey);
    }
};

}

TEST_F(EncryptionUtilTest, MatchesTheIndependentVectorsBothWays)
{
    const platform::Json fixtures = vectors();
    for (const auto& vector : fixtures["vectors"]) {
        SCOPED_TRACE(vector["name"].get<std::string>());
        storeKey(keyOf(vector));
        const std::string plain = vector["plain"];
        const std::string cipher = vector["cipher"];
        // The cipher text can be compared exactly because the same key and text give the same
        // result on every run.
        EXPECT_EQ(EncryptionUtil::EncrypWithDES(plain), cipher);
        EXPECT_EQ(EncryptionUtil::DecryptWithDES(cipher), plain);
        // Lines broken by LF alone, or not at all, read the same.
        EXPECT_EQ(EncryptionUtil::DecryptWithDES(without(cipher, '\r')), plain);
        EXPECT_EQ(EncryptionUtil::DecryptWithDES(without(without(cipher, '\r'), '\n')), plain);
    }
}

TEST_F(EncryptionUtilTest, UndecipherableTextsGiveNoText)
{
    const platform::Json fixtures = vectors();
    for (const auto& vector : fixtures["undecipherable"]) {
        SCOPED_TRACE(vector["name"].get<std::string>());
        storeKey(keyOf(vector));
        // The answer is an absent text and not an empty one, so a caller can tell a failure from
        // an enciphered empty text.
        EXPECT_EQ(EncryptionUtil::DecryptWithDES(vector["cipher"].get<std::string>()), std::nullopt);
    }
}

TEST_F(EncryptionUtilTest, TheEmptyTextIsOnePaddingBlock)
{
    storeKey("12345678");
    // Padding fills an empty text up to one block of 8 bytes, and 8 bytes take 12 characters in
    // Base64.
    EXPECT_EQ(EncryptionUtil::EncrypWithDES("").size(), 12u);
}

TEST_F(EncryptionUtilTest, LongTextsBreakLinesInsideButNeverAtTheEnd)
{
    storeKey("12345678");
    // 47 bytes are padded to 48, which make exactly 64 characters: one full line and no break. 48
    // bytes gain a whole padding block, and their 56 bytes make 76 characters, so a break follows
    // the 64th and 12 characters remain.
    const std::string cipher47 = EncryptionUtil::EncrypWithDES(std::string(47, 'a'));
    const std::string cipher48 = EncryptionUtil::EncrypWithDES(std::string(48, 'a'));
    EXPECT_EQ(cipher47.find('\n'), std::string::npos);
    EXPECT_EQ(cipher48.substr(64, 2), "\r\n");
    EXPECT_NE(cipher48.back(), '\n');
}

TEST_F(EncryptionUtilTest, TheKeyIsReadAfreshOnEveryCall)
{
    storeKey("12345678");
    const std::string cipher = EncryptionUtil::EncrypWithDES("abcdefgh");
    // Only the stored key changes between the two calls. A key cached from the first call would
    // give the same cipher again and still open the old one.
    storeKey("87654321");
    EXPECT_NE(EncryptionUtil::EncrypWithDES("abcdefgh"), cipher);
    EXPECT_EQ(EncryptionUtil::DecryptWithDES(cipher), std::nullopt);
}

TEST_F(EncryptionUtilTest, WithoutAStoredKeyTheKeyIsEightZeroBytes)
{
    // This call relies on the sandbox starting without a stored key, so it has to come before
    // storeKey.
    const std::string withNone = EncryptionUtil::EncrypWithDES("phone=1&encrypted=1");
    storeKey(std::string(8, '\0'));
    EXPECT_EQ(EncryptionUtil::EncrypWithDES("phone=1&encrypted=1"), withNone);
}

TEST_F(EncryptionUtilTest, TheKeyUsesAtMostTheFirstEightBytesOfLongKeyTexts)
{
    const platform::crypto::Bytes data = platform::crypto::bytesOf("text");
    // The first key text has 44 characters and still matches its first 8 alone.
    EXPECT_EQ(EncryptionUtil::DESEncrypt(data, std::string(40, 'k') + "tail"),
              EncryptionUtil::DESEncrypt(data, "kkkkkkkk"));
    // A key text of 4 characters is filled up with zero bytes to 8. The explicit length is needed
    // because a string built from the bare literal would end at the first zero byte.
    EXPECT_EQ(EncryptionUtil::DESDecrypt(EncryptionUtil::DESEncrypt(data, "1234"), std::string("1234\0\0\0\0", 8)),
              data);
}

TEST_F(EncryptionUtilTest, TheClassLevelRsaEntriesAnswerTheEmptyText)
{
    // No certificate is involved in the class-level calls, and both arguments get the same empty
    // answer.
    EXPECT_EQ(EncryptionUtil::classEncryptWithRSA("anything"), "");
    EXPECT_EQ(EncryptionUtil::classDecryptWithRSA("YW55dGhpbmc="), "");
}
