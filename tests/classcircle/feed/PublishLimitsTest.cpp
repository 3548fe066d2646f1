/*
 * Tries the publish page at its limits: 600 characters counted in UTF-16 units, nine photos, and
 * the question before leaving. A table test covers the cutting function alone; the page tests then
 * set, type, paste or compose text and look at the box, the overlay or the queue of posts to send.
 * Setting text from code and entering it as a user differ here: the first can exceed the limit and
 * is refused on sending, the second is cut while it is entered.
 */
#include "classcircle/PublishActivityViewController.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/display/InputTranslator.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Color.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "shell/MainNavigationViewController.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/EditingKeys.h"
#include "tests/support/RepeatedText.h"

namespace {

using vq::PublishActivityViewController;

struct CutRow {
    const char* name;
    std::string text;
    std::string expected;
};

// Lets the test framework print a row by its name instead of several hundred characters of text.
std::ostream& operator<<(std::ostream& out, const CutRow& row)
{
    return out << row.name;
}

class PublishCutTable : public ::testing::TestWithParam<CutRow> {};

// The text cut at 600 UTF-16 units keeps whole characters and is valid text.
TEST_P(PublishCutTable, TheCutKeepsWholeCharacters)
{
    const auto cut = PublishActivityViewController::cutToLimit(GetParam().text);
    EXPECT_EQ(cut, GetParam().expected);
    EXPECT_TRUE(platform::utf16::isValidUtf8(cut));
    // The limit counts UTF-16 units, not bytes or visible characters, so a Chinese character
    // counts 1 and most emoji count 2 or more.
    EXPECT_LE(platform::utf16::length(cut), PublishActivityViewController::kMaxCharacters);
}

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // 8 units, one character

// A character that does not fit whole is dropped whole. With 599 letters the "e" would be unit 600
// and its accent 601, so both go; with 598 they end exactly at 600 and stay. The family needs 8
// units: 596 + 8 = 604 is too long, 592 + 8 = 600 fits. Each invalid byte becomes one U+FFFD and
// counts as a unit, which leaves 600 - 4 = 596 letters.
INSTANTIATE_TEST_SUITE_P(Edges, PublishCutTable,
    ::testing::Values(CutRow{"exactly600", std::string(600, 'a'), std::string(600, 'a')},
        CutRow{"accentAcrossTheEdge", std::string(599, 'a') + "e\u0301b", std::string(599, 'a')},
        CutRow{"accentWithinTheEdge", std::string(598, 'a') + "e\u0301b", std::string(598, 'a') + "e\u0301"},
        CutRow{"familyAcrossTheEdge", std::string(596, 'a') + kFamily, std::string(596, 'a')},
        CutRow{"familyWithinTheEdge", std::string(592, 'a') + kFamily + "b", std::string(592, 'a') + kFamily},
        CutRow{"invalidBytes", "ab\xff\xfe" + std::string(700, 'c'), "ab\uFFFD\uFFFD" + std::string(596, 'c')}),
    [](const ::testing::TestParamInfo<CutRow>& row) { return std::string(row.param.name); });

// The page at the edges of its limits: 600 characters, 9 photos; and its back question.
class PublishLimitsTest : public vqtest::FeedScreenTest {
protected:
    void TearDown() override
    {
        page.reset();
        FeedScreenTest::TearDown();
    }

    void openPage(std::size_t photos)
    {
        // Tests call this once per row, so what the previous page left in the shared application
        // is cleared first.
        platform::ui::Application::sharedApplication().reset();
        page = PublishActivityViewController::make();
        page->insertMediaImage(std::vector<vq::PublishMedia>(photos, photo()));
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(page));
        tester->pumpUntilIdle();
    }

    static vq::PublishMedia photo()
    {
        return {platform::Image::solid(platform::Color::rgb(0.9, 0.3, 0.2), {40, 30}), std::nullopt};
    }

    // "发送", then what the page does once the photos' files are made.
    void send()
    {
        page->sendAction();
        // sendAction() returns while the photo files may still be in the making, so the queue and
        // the overlay are looked at only after that has ended.
        ASSERT_TRUE(loop().runUntil([&] { return !page->isPreparingPhotos(); }));
    }

    bool overlay(const std::string& text) const
    {
        for (const auto& view : page->view()->subviews())
            if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view); hud && hud->labelText() == text)
                return true;
        return false;
    }

    // The alert in front of everything the presenter shows.
    static std::shared_ptr<platform::ui::AlertController> shownAlert(platform::ui::ViewController& presenter)
    {
        // Alerts may lie on top of a presented page, so the chain is followed to its last
        // controller. The result is null when nothing is presented or when the front one is not an
        // alert.
        auto front = presenter.presentedViewController();
        while (front && front->presentedViewController())
            front = front->presentedViewController();
        return std::dynamic_pointer_cast<platform::ui::AlertController>(front);
    }

    std::shared_ptr<PublishActivityViewController> page;
};

TEST_F(PublishLimitsTest, SixHundredCharactersAreSentAndSixHundredAndOneAreRefusedWithTheOverlay)
{
    struct Row {
        std::string text;
        bool sent;
    };
    // 600 units are 1800 bytes here, so a limit counted in bytes would refuse this text.
    const std::string chinese600 = [] {
        std::string text;
        for (int i = 0; i < 600; ++i)
            text += "字";
        return text;
    }();
    // The emoji counts 2 units: 599 + 2 = 601 is refused although only 600 characters are visible,
    // and 598 + 2 = 600 is sent.
    const std::vector<Row> rows{{chinese600, true}, {chinese600 + "字", false}, {std::string(599, 'a') + "😀", false},
        {std::string(598, 'a') + "😀", true}};
    for (const auto& row : rows) {
        // The queue outlives the page, so a post from the previous row would spoil the count of
        // this one.
        vq::XGRKTBTool::sharedRKTBManager().deleteAllObjfromTable(vq::kTableSendClassnews);
        // One photo is needed, since a post without any is refused for that reason before its
        // length could matter.
        openPage(1);
        page->textView()->setText(row.text);
        send();
        const auto queued = vq::DBBusinessUtil::getAllSendClassnewsFromDB();
        EXPECT_EQ(queued.size(), row.sent ? 1u : 0u) << platform::utf16::length(row.text);
        EXPECT_EQ(overlay(vq::kTextTooLong), !row.sent) << platform::utf16::length(row.text);
        if (row.sent && !queued.empty()) {
            EXPECT_EQ(queued.front().content, row.text);
        }
        // Lets the work started by sending finish before the next row clears the table and
        // replaces the page.
        loop().runUntilIdle();
    }
}

TEST_F(PublishLimitsTest, NinePhotosAreTheMostAPostHoldsAndAllNineAreStored)
{
    // The tenth photo is dropped on insertion, and a later single insertion into the full list
    // changes nothing either.
    openPage(10);
    EXPECT_EQ(page->photos().size(), 9u);
    page->insertMediaImage({photo()});
    EXPECT_EQ(page->photos().size(), 9u);
    page->textView()->setText("九张照片");
    send();
    const auto queued = vq::DBBusinessUtil::getAllSendClassnewsFromDB();
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_TRUE(queued.front().images);
    EXPECT_EQ(queued.front().images->size(), 9u);
    loop().runUntilIdle();
}

TEST_F(PublishLimitsTest, BackAsksOnlyWhenSomethingWasWrittenAndCancelKeepsThePage)
{
    struct Row {
        std::size_t photos;
        std::string text;
        bool asks;
    };
    // Text or a photo is each enough to make the page ask; only the row with neither closes at
    // once.
    for (const auto& row : std::vector<Row>{{0, "", false}, {0, "写了一半", true}, {1, "", true}}) {
        openPage(row.photos);
        page->textView()->setText(row.text);
        auto stack = page->navigationController();
        ASSERT_TRUE(stack);
        auto presenter = platform::ui::ViewController::make();
        tester = std::make_unique<platform::testing::ScreenTester>(presenter);
        // Going back has to dismiss the page, so its stack is presented over a plain controller
        // here instead of being the root that openPage() made it. The local pointer keeps the
        // stack alive while the tester is replaced.
        ASSERT_TRUE(presenter->present(stack, false));
        tester->pumpUntilIdle();
        page->backAction();
        tester->pumpUntilIdle();
        auto alert = shownAlert(*presenter);
        EXPECT_EQ(static_cast<bool>(alert), row.asks) << row.text;
        if (!row.asks) {
            EXPECT_FALSE(presenter->presentedViewController()) << "closed at once";
            continue;
        }
        EXPECT_EQ(alert->message().value_or(""), vq::kTextLeaveEditing);
        ASSERT_TRUE(alert->tapAction(vq::kTextCircleCancel));
        tester->pumpUntilIdle();
        // Cancel closes the alert alone: the same stack is still presented and the text is
        // unchanged, so the second attempt below starts from the same state.
        EXPECT_EQ(presenter->presentedViewController(), stack) << "cancel keeps the page";
        EXPECT_FALSE(shownAlert(*presenter));
        EXPECT_EQ(page->textView()->text(), row.text);
        page->backAction();
        tester->pumpUntilIdle();
        alert = shownAlert(*presenter);
        ASSERT_TRUE(alert);
        ASSERT_TRUE(alert->tapAction(vq::kTextCircleConfirm));
        tester->pumpUntilIdle();
        EXPECT_FALSE(presenter->presentedViewController()) << "confirm closes the page";
    }
}

// A paste through the window's paste key that would pass 600 characters keeps its first ones up to
// the limit: never refused whole.
TEST_F(PublishLimitsTest, APastePastTheLimitKeepsTheFirstSixHundredCharacters)
{
    struct Row {
        const char* name;
        std::string typed;
        std::string pasted;
        std::string expected;
    };
    // Text already in the box counts first: three typed characters leave room for 600 - 3 = 597 of
    // the 700 pasted.
    const std::vector<Row> rows{
        {"latin into an empty box", "", std::string(700, 'a'), std::string(600, 'a')},
        {"chinese after typed text", "运动会", vqtest::repeated("字", 700), "运动会" + vqtest::repeated("字", 597)},
        {"latin after typed text", "运动会", std::string(700, 'b'), "运动会" + std::string(597, 'b')},
    };
    for (const auto& row : rows) {
        openPage(1);
        ASSERT_TRUE(tester->typeInto(page->textView(), row.typed)) << row.name;
        platform::ui::Pasteboard::generalPasteboard().setString(row.pasted);
        // The paste key goes to whatever holds the focus, which typing into the text view has set,
        // even when the typed text is empty.
        auto* focused = platform::ui::Responder::firstResponder();
        EXPECT_TRUE(focused && focused->keyDown(vqtest::keys::kPaste)) << row.name;
        tester->pumpUntilIdle();
        EXPECT_EQ(page->textView()->text(), row.expected) << row.name;
    }
    // The pasteboard is shared by the process, so the long text is removed for the tests that
    // follow.
    platform::ui::Pasteboard::generalPasteboard().setString(std::nullopt);
}

// The paste key and the input method past the limit, as the desktop delivers them: the text box
// keeps the first 600 characters of what the change would make.
TEST_F(PublishLimitsTest, APasteOrACommitPastSixHundredCharactersIsCutToThem)
{
    openPage(1);
    auto& pasteboard = platform::ui::Pasteboard::generalPasteboard();
    pasteboard.setBackend({});
    platform::display::InputTranslator input(std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
    ASSERT_TRUE(page->textView()->becomeFirstResponder());
    input.text("开头");
    pasteboard.setString(std::string(700, 'x'));
    input.key(vqtest::keys::kPaste);
    // Two typed characters and 598 of the pasted ones make 600.
    EXPECT_EQ(page->textView()->text(), "开头" + std::string(598, 'x'));

    page->textView()->setText(std::string(597, 'a'));
    input.composition("ni");
    // The commit replaces the composed "ni" instead of following it: 597 + 4 = 601 is one too
    // many, so three of the four characters stay. Were "ni" still counted, only one would fit.
    input.text("你好世界");
    EXPECT_EQ(page->textView()->text(), std::string(597, 'a') + "你好世");
    // No composition may be left open after the cut, or the next input would replace text that is
    // already committed.
    EXPECT_FALSE(page->textView()->markedTextRange());
    pasteboard.setString(std::nullopt);
    page->view()->endEditing(true);
}

}
