/*
 * Holds the quick JSON reader to the library's full parser. The quick reader may decline a text,
 * but what it takes must give the same tree. Fixed replies must be taken, listed odd or broken
 * texts must be declined, and thousands of randomly damaged replies are compared by expectAgrees.
 * The last test covers the variant that passes an object's members to a callback one at a time.
 */
#include "platform/json/Json.h"
#include "platform/json/QuickParse.h"
#include "tests/support/SameJsonTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using platform::ParsedJson;
using namespace platform::json;

namespace {

// The library's own parser, with no depth check: the reference.
std::optional<ParsedJson> fullParse(const std::string& text)
{
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // mapped to nullopt below.
    auto value = ParsedJson::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// What the quick reader gives must be the full parser's value; it may leave text to the full
// parser, never take text the full parser refuses.
void expectAgrees(const std::string& text)
{
    // Declining is no failure here, so a reader that declined everything would pass this check.
    // The tests that need a text to be taken assert that themselves.
    const auto quick = quickParse(text);
    if (!quick)
        return;
    const auto full = fullParse(text);
    ASSERT_TRUE(full) << "taken, but the full parser refuses: " << text;
    EXPECT_TRUE(vqtest::sameJsonTree(*quick, *full)) << text << "\nquick: " << quick->dump() << "\nfull:  " << full->dump();
}

const std::vector<std::string>& replies()
{
    // Built once and returned by reference, since the damage test picks from it in every round.
    // Between them the texts hold escapes, a surrogate pair, an escaped NUL, a duplicate name,
    // number extremes, loose whitespace and a byte order mark.
    static const std::vector<std::string> texts = {
        R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","moments":[{"moment_id":"m0","content":"今天我们去公园春游，小朋友们都很开心","creator_name":"王老师","praise_count":"3"}]})",
        "{ \"a\" : [ 1 , -2 , 3.5 , -0 , 0.0 , -0.0 , 1e3 , 2E-2 , 18446744073709551615 , -9223372036854775808 ] ,\r\n\t\"b\" : { } , \"c\" : [ ] }",
        R"({"url":"http:\/\/a.b\/c?d=1","q":"say \"hi\"\\","ctl":"\b\f\n\r\t","u":"\u4eca\u5929\u00e9\u0041","pair":"\ud83d\ude00","nul":"a\u0000b"})",
        R"({"k":1,"k":2,"nested":{"k":[true,false,null,{"x":"y"}]}})",
        "\xEF\xBB\xBF[\"with a byte order mark\"]",
        R"("just a text")",
        "  42  ",
        R"({"emoji":"😀👍🏽","thai":"สวัสดี","mixed":"a\tb"})",
    };
    return texts;
}

}

TEST(QuickParse, TakesRepliesAsTheFullParserReadsThem)
{
    for (const auto& text : replies()) {
        const auto quick = quickParse(text);
        ASSERT_TRUE(quick) << text;
        const auto full = fullParse(text);
        ASSERT_TRUE(full) << text;
        EXPECT_TRUE(vqtest::sameJsonTree(*quick, *full)) << text << "\nquick: " << quick->dump() << "\nfull:  " << full->dump();
        // The public parse must give this tree too, whichever reader it used.
        EXPECT_TRUE(vqtest::sameJsonTree(parse(text).value(), *full)) << text;
    }
}

TEST(QuickParse, LeavesWhatItDoesNotTakeToTheFullParser)
{
    // The quick reader must decline every case; the flag tells whether the full parser takes it.
    // True marks valid text that is merely left over, such as 1e-400, false marks text that both
    // refuse.
    struct Case {
        std::string text;
        bool fullParserTakes;
    };
    // The case with a NUL inside gives its length, 5, because building the string from the bare
    // literal would stop at the NUL and leave a plain [1].
    const std::vector<Case> cases = {
        {"", false}, {" ", false}, {"{", false}, {"}", false}, {"[1,]", false}, {"[,1]", false}, {R"({"a":1,})", false},
        {R"({"a" 1})", false}, {R"({a:1})", false}, {"[1 2]", false}, {"{} {}", false}, {"01", false}, {"-", false},
        {"1.", false}, {".5", false}, {"1e", false}, {"1e+", false}, {"+1", false}, {"tru", false}, {"truex", false},
        {"nul", false}, {"NaN", false}, {"[Infinity]", false}, {"\"abc", false}, {"\"a\x01\"", false}, {"\"\\x\"", false},
        {R"("\u12")", false}, {R"("\u12G4")", false}, {R"("\ud800")", false}, {R"("\ud800\u0041")", false},
        {R"("\udc00")", false}, {"\"\xff\"", false}, {"\"\xc0\xaf\"", false}, {"\"\xe0\x80\xaf\"", false},
        {"\"\xed\xa0\x80\"", false}, {"\"\xf4\x90\x80\x80\"", false}, {"\"\xe4\xbb\"", false}, {"\"\x80\"", false},
        {"\xEF\xBB[1]", false}, {"\xEF\xBB\xBF", false}, {" \xEF\xBB\xBF[1]", false}, {std::string("[1]\0x", 5), true},
        {"/* note */ 1", false}, {std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']'), true},
        {"1e400", false}, {"-1e400", false}, {"1e-400", true},
    };
    for (const auto& item : cases) {
        EXPECT_FALSE(quickParse(item.text)) << item.text.substr(0, 40);
        EXPECT_EQ(fullParse(item.text).has_value(), item.fullParserTakes) << item.text.substr(0, 40);
    }
    // Exactly kMaxDepth levels is the deepest text the quick reader takes; one more was declined
    // in the table above.
    const std::string deepest = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
    EXPECT_TRUE(quickParse(deepest));
    std::string error;
    // The full parser takes this depth, as the table shows, so the refusal must come from parse's
    // own limit. The message also pins that limit to 512.
    EXPECT_FALSE(parse(std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']'), &error));
    EXPECT_EQ(error, "nesting deeper than 512");
    EXPECT_FALSE(parse("[1,]", &error));
    EXPECT_NE(error.find("syntax error"), std::string::npos) << error;
}

// Replies bent a byte at a time, as a broken link or server would: whatever the quick reader
// takes, the full parser reads alike.
TEST(QuickParse, AgreesWithTheFullParserOnDamagedReplies)
{
    // Drawn on for the damage: JSON punctuation, pieces of numbers and literals, whole and stray
    // UTF-8 bytes, and control characters. The NUL is appended separately because a literal turned
    // into a string ends at its first NUL.
    const std::string bytes = std::string("{}[]\",:\\/-+.0159eEtfnul u\xc3\xa9\xe4\xbb\x8a\xf0\x9f\x98\x80\x80\xbf\xff\x01 \t\r\n") + '\0';
    // A fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(20261215);
    // Gives an index from 0 to size - 1. The size must not be 0, since size - 1 would wrap round;
    // the edit loop below stops on an empty text for that reason.
    auto pick = [&random](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = replies()[pick(replies().size())];
        // One to three edits, so that many texts stay close to valid JSON.
        const int edits = 1 + static_cast<int>(pick(3));
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = pick(text.size());
            switch (pick(4)) {
            case 0:
                text[at] = bytes[pick(bytes.size())];
                break;
            case 1:
                text.erase(at, 1);
                break;
            case 2:
                text.insert(at, 1, bytes[pick(bytes.size())]);
                break;
            default:
                // Copies one to six bytes from elsewhere in the text, fewer at its end, which
                // doubles up members, quotes or brackets.
                text.insert(at, text.substr(pick(text.size()), 1 + pick(6)));
                break;
            }
        }
        expectAgrees(text);
        // Stops at the first disagreement. A failed ASSERT in expectAgrees leaves just that
        // function, so the loop has to look for itself.
        if (::testing::Test::HasFailure())
            return;
        taken += quickParse(text).has_value();
    }
    // Some damage leaves valid text (a digit for a digit, a letter inside a text): those rounds
    // must have been read the quick way.
    EXPECT_GT(taken, 1000);
}

TEST(QuickParse, HandsAnObjectsMembersOverInTheTextsOrder)
{
    struct Case {
        std::string text;
        // Each member as name=value; none when the text is no object the reader takes.
        std::optional<std::vector<std::string>> members;
    };
    // A repeated name is handed over twice, in place, where a parsed tree would keep one member.
    // Inside a member's value the names are sorted again: y before x is dumped as x before y. An
    // empty object is read with no members, which differs from nullopt.
    const std::vector<Case> cases = {
        {R"({"b":1,"a":[true,{"y":2,"x":"\u4eca"}],"b":"again"})", std::vector<std::string>{"b=1", R"(a=[true,{"x":"今","y":2}])", R"(b="again")"}},
        {"\xEF\xBB\xBF { \"z\" : null }\n", std::vector<std::string>{"z=null"}},
        {"{}", std::vector<std::string>{}},
        {"[1]", std::nullopt}, {R"("text")", std::nullopt}, {"", std::nullopt}, {R"({"a":1} {})", std::nullopt},
        {R"({"a":1,})", std::nullopt}, {R"({"a":1e400})", std::nullopt},
    };
    for (const auto& item : cases) {
        std::vector<std::string> members;
        const bool read = quickReadMembers(item.text, [&members](std::string&& name, ParsedJson&& value) {
            members.push_back(name + "=" + value.dump());
            return true;
        });
        EXPECT_EQ(read, item.members.has_value()) << item.text;
        // When the reading fails, the members handed over before the failure are not compared.
        if (item.members) {
            EXPECT_EQ(members, *item.members) << item.text;
        }
    }

    // A member refused ends the reading there.
    std::vector<std::string> names;
    EXPECT_FALSE(quickReadMembers(R"({"a":1,"stop":2,"c":3})", [&names](std::string&& name, ParsedJson&&) {
        // name is an lvalue here, so this copies it and leaves it whole for the comparison below.
        names.push_back(name);
        return name != "stop";
    }));
    // "stop" is listed because the callback records it before refusing; "c" must not be handed
    // over.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "stop"}));
}
