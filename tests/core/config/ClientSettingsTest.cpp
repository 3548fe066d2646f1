/*
 * Checks how settings are read from a property list and overridden by environment variables. Tests
 * on shared() look at the file shipped with the program, while the others load() a small list
 * written to a temporary folder. Bad input is expected to give absent entries or built-in limits,
 * not a failure.
 */
#include "core/config/ClientSettings.h"
#include "server/SharedSettings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using vq::ClientSettings;

namespace {

class ClientSettingsTest : public ::testing::Test {
protected:
    // The environment belongs to the process, so an override left behind would reach the tests
    // that follow.
    void TearDown() override
    {
        unsetenv("VQ_REQUEST_CIPHER_KEY");
    }

    std::filesystem::path write(const std::string& content) { return m_folder.write("ClientSettings.plist", content); }

    vqtest::TempDir m_folder;
};

// The integer entry is there to show that text() passes over entries of another type.
const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>request_cipher_key</key><string>11112222</string>
<key>image_upload_token</key><string>token</string>
<key>a_number</key><integer>5</integer>
</dict></plist>)";

}

// Only the form of the key is checked, eight decimal digits. The token must also equal the one in
// the server's settings, or the two sides would disagree on uploads. A missing token turns into an
// empty string and fails on its length.
TEST_F(ClientSettingsTest, TheShippedFileHoldsTheCipherKeyAndTheUploadToken)
{
    const auto key = ClientSettings::shared().requestCipherKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 8u);
    EXPECT_EQ(key->find_first_not_of("0123456789"), std::string::npos);
    // The image server takes a token of 32 lower-case hexadecimal characters, the stand-in's too.
    const auto token = ClientSettings::shared().imageUploadToken().value_or("");
    EXPECT_EQ(token.size(), 32u) << token;
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    EXPECT_EQ(vq::server::SharedSettings::imageUploadToken(), token);
}

TEST_F(ClientSettingsTest, ReadsTextEntriesAndSkipsOthers)
{
    const ClientSettings settings = ClientSettings::load(write(kPlist));
    EXPECT_EQ(settings.requestCipherKey(), "11112222");
    EXPECT_EQ(settings.imageUploadToken(), "token");
    EXPECT_EQ(settings.text("a_number"), std::nullopt);
    EXPECT_EQ(settings.text("missing"), std::nullopt);
}

TEST_F(ClientSettingsTest, AnEnvironmentVariableOverridesTheFile)
{
    setenv("VQ_REQUEST_CIPHER_KEY", "99998888", 1);
    EXPECT_EQ(ClientSettings::load(write(kPlist)).requestCipherKey(), "99998888");
    // A variable that is set but empty counts as not set, so the value from the file comes back.
    setenv("VQ_REQUEST_CIPHER_KEY", "", 1);
    EXPECT_EQ(ClientSettings::load(write(kPlist)).requestCipherKey(), "11112222");
}

TEST_F(ClientSettingsTest, MissingOrBrokenFilesGiveNoEntries)
{
    // Covers an empty file, a list that breaks off, binary bytes and a well-formed list whose top
    // level is an array. The explicit length 9 is needed because the third text starts with a zero
    // byte and would otherwise end there.
    const std::string broken[] = {"", "<plist><dict><key>x</key>", std::string("\0\1garbage", 9), R"(<plist version="1.0"><array><string>a</string></array></plist>)"};
    for (const std::string& content : broken)
        EXPECT_EQ(ClientSettings::load(write(content)).requestCipherKey(), std::nullopt) << content;
    EXPECT_EQ(ClientSettings::load(m_folder.path() / "absent.plist").requestCipherKey(), std::nullopt);
}

TEST_F(ClientSettingsTest, TheShippedFileLimitsApiRepliesTo16MBAndMediaTo64MB)
{
    const auto limits = ClientSettings::shared().replyLimits();
    EXPECT_EQ(limits.api, 16u * 1024 * 1024);
    EXPECT_EQ(limits.media, 64u * 1024 * 1024);
}

TEST_F(ClientSettingsTest, ReplyLimitsComeFromTheFileOrTheEnvironmentAndOnlyPositiveWholeNumbersCount)
{
    // The entry is the whole XML element, so a case can vary the type as well as the value.
    struct Case {
        const char* entry;
        std::size_t api;
    };
    // Refused values are compared with default-constructed limits, so the test does not depend on
    // what those defaults are.
    const platform::HttpClient::ReplyLimits builtIn;
    // Whole numbers count as integer or as text: "4096" gives 4096. Zero, a negative number, text
    // with a unit and a fraction all fall back to the default.
    for (const Case& c : {Case{"<integer>2048</integer>", 2048}, Case{"<string>4096</string>", 4096},
             Case{"<integer>0</integer>", builtIn.api}, Case{"<integer>-5</integer>", builtIn.api},
             Case{"<string>12 MB</string>", builtIn.api}, Case{"<real>3.5</real>", builtIn.api}}) {
        const std::string plist = std::string(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)")
            + "<key>api_reply_limit_bytes</key>" + c.entry + "</dict></plist>";
        const auto limits = ClientSettings::load(write(plist)).replyLimits();
        EXPECT_EQ(limits.api, c.api) << c.entry;
        // The two limits are read separately, so an entry for one leaves the other at its default.
        EXPECT_EQ(limits.media, builtIn.media) << c.entry;
    }
    setenv("VQ_MEDIA_REPLY_LIMIT_BYTES", "777", 1);
    EXPECT_EQ(ClientSettings::load(write(kPlist)).replyLimits().media, 777u);
    // Cleared here because TearDown() removes only the cipher key's variable.
    unsetenv("VQ_MEDIA_REPLY_LIMIT_BYTES");
}
