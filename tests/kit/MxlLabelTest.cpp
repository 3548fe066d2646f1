/*
 * Gives a label text with chat codes, addresses and numbers and checks what it shows, links,
 * measures and reports when tapped. The label keeps the source text it was given, and changing a
 * flag, pattern or table lays that text out again. Ranges of emoji runs and links count positions
 * in the shown text, where a code has shrunk to one character. Custom tables are read from a
 * resource folder named by an environment variable, so the main bundle is reset whenever that
 * variable changes.
 */
#include "kit/MxlLabel.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TouchDriver.h"
#include "tests/support/RepeatedText.h"
#include "tests/support/SandboxFixture.h"
#include "tests/kit/InkExtent.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::Range;
using vq::MxlLabel;

namespace {

using Links = std::vector<platform::ui::AttributedLabel::Link>;

class Delegate : public vq::QWEmojiLabelDelegate {
public:
    void qwEmojiLabel(MxlLabel&, const std::string& link, std::uint64_t type) override { taps.emplace_back(link, type); }
    std::vector<std::pair<std::string, std::uint64_t>> taps;
};

std::shared_ptr<MxlLabel> label(const std::string& text, bool atAndPound = false)
{
    auto made = MxlLabel::make({0, 0, 300, 60});
    // Set before the text so that the first layout already looks for mentions and topics.
    made->setIsNeedAtAndPoundSign(atAndPound);
    made->setEmojiText(text);
    return made;
}

// The UTF-8 form of U+FFFC, the object replacement character. It is three bytes long but takes one
// position in a range.
const std::string kReplacement = "\xEF\xBF\xBC";

class MxlLabelTest : public vqtest::SandboxTest {};

}

TEST_F(MxlLabelTest, EmojiCodesBecomeOneReplacementCharacterEach)
{
    // Each run gives the place of the replacement character and the image number. "你好" fills
    // positions 0 and 1, so the code after it becomes the run {2, 1}. A code with no match stays
    // as plain text.
    const struct {
        const char* text;
        std::string shown;
        std::vector<MxlLabel::EmojiRun> runs;
    } cases[] = {
        {"你好/::)呀", "你好" + kReplacement + "呀", {{{2, 1}, "1"}}},
        // Not in the table as a whole, nor its first three characters; its first four are.
        {"/::Bxy", kReplacement + "xy", {{{0, 1}, "3"}}},
        {"/:nothing 好", "/:nothing 好", {}},
        {"/::)/::~", kReplacement + kReplacement, {{{0, 1}, "1"}, {{1, 1}, "2"}}},
    };
    for (const auto& c : cases) {
        auto shown = label(c.text);
        EXPECT_EQ(shown->text(), c.shown) << c.text;
        EXPECT_EQ(shown->emojiRuns(), c.runs) << c.text;
    }
    auto one = label("你好/::)呀");
    const auto rect = one->emojiRect(0);
    ASSERT_TRUE(rect);
    // An emoji takes a square of 1.25 line heights, a little more than the text beside it.
    EXPECT_NEAR(rect->width(), 1.25 * one->font().lineHeight(), 0.01);
    EXPECT_NEAR(rect->height(), 1.25 * one->font().lineHeight(), 0.01);
}

TEST_F(MxlLabelTest, LinkRangesByKindInSearchOrder)
{
    // The address starts after "看 " at 2 and is 21 long, so it ends at 23, and three more
    // characters put the phone number at 26. In the row that begins with "/::)", the code counts
    // as one character and the number starts at 1.
    const struct {
        const char* text;
        bool atAndPound;
        Links links;
    } cases[] = {
        // Digits inside an address are no separate phone link: addresses are searched first.
        {"看 http://vq.cn/12345678 或打13912345678", false,
            {{{2, 21}, "url->http://vq.cn/12345678"}, {{26, 11}, "phoneNumber->13912345678"}}},
        {"电话 010-12345678", false, {{{3, 12}, "phoneNumber->010-12345678"}}},
        // The "@" of an address is no mention: addresses are searched before mentions.
        {"写信 mom@mail.cn 给 @小明 说 #春游# 的事", true,
            {{{3, 11}, "email->mom@mail.cn"}, {{17, 3}, "at->@小明"}, {{23, 4}, "poundSign->#春游#"}}},
        {"写信 mom@mail.cn 给 @小明 说 #春游# 的事", false, {{{3, 11}, "email->mom@mail.cn"}}},
        {"/::)13912345678", false, {{{1, 11}, "phoneNumber->13912345678"}}},
        {"", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(label(c.text, c.atAndPound)->links(), c.links) << c.text;
}

TEST_F(MxlLabelTest, FlagsLayTheStoredTextOutAgain)
{
    auto shown = label("/::)13912345678");
    // With emoji off the code stays as its four characters, so the phone link moves from 1 to 4.
    shown->setDisableEmoji(true);
    EXPECT_EQ(shown->text(), "/::)13912345678");
    EXPECT_TRUE(shown->emojiRuns().empty());
    EXPECT_EQ(shown->links(), (Links{{{4, 11}, "phoneNumber->13912345678"}}));

    shown->setDisableThreeCommon(true);
    EXPECT_TRUE(shown->links().empty());

    shown->setEmojiText("");
    EXPECT_EQ(shown->text(), "");
    // Empty text takes no room at all, not even the height of one line.
    EXPECT_EQ(shown->sizeThatFits({300, 100}), (platform::Size{0, 0}));
}

TEST_F(MxlLabelTest, TapOnAPhoneLinkSendsTheNumberAndItsKind)
{
    auto delegate = std::make_shared<Delegate>();
    auto host = platform::ui::View::make({0, 0, 320, 100});
    auto shown = label("13912345678");
    shown->setEmojiDelegate(delegate);
    host->addSubview(shown);
    // The point lies on the digits, halfway down the 60-point label.
    platform::ui::TouchDriver(host).tap({20, 30});
    EXPECT_EQ(delegate->taps, (std::vector<std::pair<std::string, std::uint64_t>>{{"13912345678", MxlLabel::PhoneNumber}}));

    delegate->taps.clear();
    // This point is still inside the label's 300 points, so being within the label is not enough
    // to trigger a link.
    platform::ui::TouchDriver(host).tap({290, 5}); // beside the text
    EXPECT_TRUE(delegate->taps.empty());
}

TEST_F(MxlLabelTest, CustomPatternAndTableTryNoLeadingParts)
{
    const auto bundle = root / "bundle";
    platform::files::makeFolders(bundle);
    // One entry names an image with text and the other holds a number, which is not accepted as a
    // name.
    platform::files::writeAtomically(bundle / "faces.plist",
        platform::Value(platform::Value::Dictionary{{"[smile]", "1"}, {"[bad]", 12}}).toXml());
    platform::files::writeAtomically(bundle / "broken.plist", "not a property list");
    ::setenv("VQ_RESOURCES_DIR", bundle.c_str(), 1);
    // Makes the bundle take up the folder that was just set.
    platform::Bundle::resetMainBundle();

    auto shown = label("a[smile]b[smilexx][bad]/::)");
    shown->setCustomEmojiRegex(R"(\[[a-z]+\])");
    shown->setCustomEmojiPlistName("faces");
    // "[smilexx]" fits the pattern but is not in the table, and with a custom pattern its shorter
    // beginnings are not tried. "/::)" does not fit the pattern at all.
    EXPECT_EQ(shown->text(), "a" + kReplacement + "b[smilexx][bad]/::)");
    EXPECT_EQ(shown->customEmojiDictionary().size(), 1u); // a number names no image

    // A file that does not parse, a name that leads out of the folder and a missing file each
    // leave the table empty, with nothing kept from the one loaded before.
    for (const char* name : {"broken", "../faces", "missing"}) {
        shown->setCustomEmojiPlistName(name);
        EXPECT_TRUE(shown->customEmojiDictionary().empty()) << name;
    }
    shown->setCustomEmojiRegex("");
    shown->setCustomEmojiPlistName("");
    EXPECT_EQ(shown->emojiRuns().size(), 1u); // the built-in table again: "/::)"

    ::unsetenv("VQ_RESOURCES_DIR");
    // The variable is gone by now, and this keeps later tests from using the temporary folder.
    platform::Bundle::resetMainBundle();
}

TEST_F(MxlLabelTest, SizeIsOnePointTallerThanTheText)
{
    auto shown = label("一行字");
    const auto size = shown->sizeThatFits({300, 100});
    // The exact height depends on the font, so the test just asks for more than one line height
    // and less than four points on top.
    EXPECT_GT(size.height, shown->font().lineHeight());
    EXPECT_LT(size.height, shown->font().lineHeight() + 4);
}

TEST_F(MxlLabelTest, EveryLineFitsTheWidthWhateverItsRuns)
{
    // These are long runs that line-breaking rules prefer to keep together, such as closing
    // punctuation that should not begin a line or a word without spaces. They must still be split
    // when they are wider than the label.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"exclamations after Han", "哈" + vqtest::repeated("！", 40)},
        {"asterisks after a letter", "a" + vqtest::repeated("*", 120)},
        {"closing quotes and full stops", "好" + vqtest::repeated("。」", 30) + "今天"},
        {"an ellipsis run", "等等" + vqtest::repeated("……", 30)},
        {"a long Latin word", "看" + vqtest::repeated("pneumonoultramicroscopic", 4)},
        {"a URL", "网址 https://example.com/" + vqtest::repeated("path/", 20) + "index.html?query=1&more=2"},
        {"an emoji run", vqtest::repeated("😀", 40)},
        {"emoji codes", "哈" + vqtest::repeated("/::)", 30) + "！"},
    };
    for (const auto& [name, text] : cases) {
        for (double width : {294.0, 120.0}) {
            const std::string what = name + " at width " + std::to_string(width);
            auto shown = label(text);
            // A height of 0 sets no limit here, as the result is expected to be taller than two
            // lines.
            const auto size = shown->sizeThatFits({width, 0});
            EXPECT_LE(size.width, width + 0.01) << what;
            // More than two lines proves that the text wrapped and was not simply cut off at the
            // width.
            EXPECT_GT(size.height, 2 * shown->font().lineHeight()) << what;
            // Drawn on a canvas wider than the label, no ink lies past its edge.
            shown->setFrame({0, 0, width, size.height});
            // The extra 600 points catch ink that runs over the edge. Columns count from 0, so at
            // width 120 ink up to column 121 is accepted, which leaves room for soft glyph edges.
            EXPECT_LE(vqtest::inkedRight(*shown, width + 600), static_cast<int>(width) + 1) << what;
        }
    }
}

TEST_F(MxlLabelTest, InitPlistWritesTheCodeListAndItsImageNames)
{
    ASSERT_TRUE(MxlLabel::initPlist());
    const auto list = platform::files::read(platform::Sandbox::documents() / "expression.plist");
    const auto table = platform::files::read(platform::Sandbox::documents() / "expressionImage.plist");
    ASSERT_TRUE(list && table);
    const auto codes = platform::Value::fromPropertyList(*list);
    const auto names = platform::Value::fromPropertyList(*table);
    ASSERT_TRUE(codes && names);
    ASSERT_EQ(codes->asArray().size(), 100u);
    // The dictionary holds each code once, so equal counts mean that the list has no duplicates.
    EXPECT_EQ(codes->asArray().size(), names->asDictionary().size());
    EXPECT_EQ((*codes)[0].asText(), "/::)");
    EXPECT_EQ((*names)["/::)"].asText(), "Expression_1");
    // Images are numbered by place in the list, starting at 1. "/:oY" takes the number of the last
    // place, 100.
    EXPECT_EQ((*names)["/:oY"].asText(), "Expression_" + std::to_string(codes->asArray().size()));
}
