/*
 * Checks the text helpers, the folder size function and the console form of collections against
 * fixed inputs and outputs. The text cases work on plain values without shared state; the folder
 * test builds a small tree in the temporary directory and removes it again.
 */
#include "kit/CollectionLog.h"
#include "kit/StringExtension.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(StringExtension, FullAddressTest)
{
    // The accepted form is narrow: lower-case http, where the p may repeat, then a colon and no
    // whitespace. Nothing has to follow the colon, while https and upper-case schemes are turned
    // down.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"http://example.com/a?b=1", true}, {"httpp://x", true},        {"http:", true},
        {"https://example.com", false},     {"HTTP://example.com", false}, {"http://a b", false},
        {"/vq/moments", false},             {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::isValidateUrl(c.text), c.valid) << c.text;
}

TEST(StringExtension, TrimmingByUnits)
{
    EXPECT_EQ(vq::trimWhitespaceAndNewline(std::nullopt), "");
    EXPECT_EQ(vq::trimWhitespaceAndNewline(" \t138 0000\n\r "), "138 0000");
    // The outermost characters are newlines, which the whitespace set lacks, so trimming stops at
    // once and the inner spaces stay too.
    EXPECT_EQ(vq::trimWhitespace("\n 1 \n"), "\n 1 \n");
    EXPECT_EQ(vq::trimNewline("\n 1 \n"), " 1 ");
    EXPECT_EQ(vq::stringByTrimmingLeftCharactersInSet("   ", vq::whitespaceCharacterSet()), "");
    // The ideographic space takes several bytes in UTF-8 but has to go as one character, and only
    // on the right side.
    EXPECT_EQ(vq::stringByTrimmingRightCharactersInSet("\u3000码\u3000", vq::whitespaceCharacterSet()), "\u3000码");
}

TEST(StringExtension, EmojiCodes)
{
    EXPECT_EQ(vq::emojiWithStringCode("1F604"), "\U0001F604");
    // The hex prefix is optional, either letter case works, and parsing ends at the first
    // character that is no hex digit.
    EXPECT_EQ(vq::emojiWithStringCode("0x1f604 tail"), "\U0001F604");
    EXPECT_EQ(vq::emojiWithStringCode("2600"), "\u2600");
    // Unparsable input counts as code 0, which gives a string of one NUL byte. The expected value
    // is built by length because a literal would end at that byte.
    EXPECT_EQ(vq::emojiWithStringCode("zz"), std::string(1, '\0'));
    EXPECT_EQ(vq::emojiWithIntCode(0x3FFFF), "\U0003FFFF");
    EXPECT_EQ(vq::emojiWithIntCode(0x41), "A");
    EXPECT_TRUE(vq::isEmoji("\U0001F604"));
    EXPECT_TRUE(vq::isEmoji("1\u20E3"));
    EXPECT_TRUE(vq::isEmoji("\u2600"));
    EXPECT_FALSE(vq::isEmoji("\U0001F800"));
    EXPECT_FALSE(vq::isEmoji("ab"));
    EXPECT_FALSE(vq::isEmoji(""));
}

TEST(StringExtension, Md5AndDayInsertions)
{
    EXPECT_EQ(vq::md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(vq::addYearMonthDayBetweenStr("20240301"), "2024年03月01日");
    EXPECT_EQ(vq::addYearMonthDay("20240301"), "2024 年 03 月 01 日");
}

TEST(StringExtension, FolderSizeCountsDirectEntries)
{
    // The process id keeps parallel runs apart, and the removal clears what an aborted run with
    // the same id may have left.
    const auto folder = std::filesystem::temp_directory_path() / ("vq-size-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before sizes are read.
    std::ofstream(folder / "a") << std::string(10, 'x');
    std::ofstream(folder / "b") << std::string(20, 'y');
    std::ofstream(folder / "sub" / "deep") << std::string(1000, 'z');
    // The subfolder counts with its own entry size, which differs between file systems and is
    // therefore read here. The 1000 bytes inside it must not be added.
    struct stat sub {};
    ASSERT_EQ(::lstat((folder / "sub").c_str(), &sub), 0);
    EXPECT_EQ(vq::fileSzie(folder), 30u + static_cast<std::uintmax_t>(sub.st_size));
    EXPECT_EQ(vq::fileSzie(folder / "b"), 20u);
    EXPECT_EQ(vq::fileSzie(folder / "missing"), 0u);
    std::filesystem::remove_all(folder);
}

TEST(CollectionLog, ConsoleForms)
{
    platform::Value::Dictionary two{{"a", "幼儿园"}, {"b", 2}};
    // Dictionary entries are indented and the last one has no comma; array elements are not
    // indented and each one is followed by a comma.
    EXPECT_EQ(vq::descriptionWithLocale(two), "{\n\ta = 幼儿园,\n\tb = 2\n}");
    EXPECT_EQ(vq::descriptionWithLocale(platform::Value::Array{"x", "y"}), "[\nx,\ny\n]");
    EXPECT_EQ(vq::descriptionWithLocale(platform::Value::Array{}), "[\n]");
    EXPECT_EQ(vq::descriptionWithLocale(platform::Value::Dictionary{}), "{\n}");
}

}
