/*
 * Drives the mailbox list and its compose page against the stub server and checks the screens
 * together with the requests they sent. A test opens the list, waits for its first refresh to end,
 * and reaches the compose page through the list on the same navigation stack; a successful send
 * returns to that list. Reading and sending use one request path, so tests that look for a letter
 * pick out the POST entries. Replies forced for a path affect reads and sends alike, so the moment
 * they are set decides which request gets them.
 */
#include "contacts/mailbox/PostListTableViewCell.h"
#include "contacts/mailbox/PostListViewController.h"
#include "contacts/mailbox/PublishPostBoxViewController.h"
#include "contacts/contactbook/ContactBookScreens.h"
#include "core/config/RightManagement.h"
#include "core/net/RequestPaths.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScreenRegistry.h"
#include "tests/contacts/contactbook/ContactBookRoadFixture.h"
#include "kit/TextMeasuring.h"

using vq::PostListViewController;
using vq::PublishPostBoxViewController;

class MailboxTest : public vqtest::ContactBookRoadTest {
protected:
    void SetUp() override
    {
        vqtest::ContactBookRoadTest::SetUp();
        vq::registerContactBookScreens();
    }

    // The registry and the keyboard are shared by the whole process, so their state would reach
    // later tests. Resetting them here rather than in the test bodies also covers a test that
    // stops at a failed ASSERT.
    void TearDown() override
    {
        platform::ui::ScreenRegistry::shared().clear();
        platform::ui::Keyboard::shared().setInputLanguage("en-US");
        vqtest::ContactBookRoadTest::TearDown();
    }

    std::shared_ptr<PostListViewController> openList()
    {
        auto list = open(PostListViewController::make());
        // Waits for the first read to finish. A timeout is recorded as a failure, but the list is
        // still returned, so callers check the number of posts themselves.
        EXPECT_TRUE(loop().runUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
        settle();
        return list;
    }

    std::shared_ptr<PublishPostBoxViewController> openCompose(PostListViewController& list)
    {
        list.publishPostMessage();
        settle();
        // Gives null when the top screen is not a compose page, which is why callers assert the
        // result before using it.
        return std::dynamic_pointer_cast<PublishPostBoxViewController>(navigation->topViewController());
    }

    // Sets the text and then makes the change callback by hand, so the counter and the send item
    // are brought up to date without relying on setText to do it.
    void write(PublishPostBoxViewController& page, const std::string& text)
    {
        page.contentTextView()->setText(text);
        page.textViewDidChange(*page.contentTextView());
    }

    static std::string counter(PublishPostBoxViewController& page)
    {
        // The attributed text wins when there is one; the plain text is the fallback.
        const auto& shown = page.countLabel()->attributedText();
        return shown ? shown->text : page.countLabel()->text();
    }

    // A page without a send item counts as one that cannot send.
    static bool sendEnabled(PublishPostBoxViewController& page) { return page.sendItem() && page.sendItem()->isEnabled(); }
};

TEST_F(MailboxTest, ThePagesFollowTheLastShownPostsTime)
{
    auto list = openList();
    ASSERT_EQ(list->sourceArray().size(), 10u);
    const auto first = stub().requestLog().last(vq::kPathSchoolMail);
    ASSERT_TRUE(first);
    // The first read carries neither a position nor a count; min_pos appears with the next page.
    EXPECT_FALSE(first->queryValue("min_pos"));
    EXPECT_FALSE(first->queryValue("count"));

    // Read before the footer loads, because afterwards the last post is a different one. The
    // second page brings 2 posts, making 12, and must have been asked for with the time of the
    // tenth.
    const auto cursor = list->sourceArray().back().created_at.value_or("");
    list->footerWithRefreshingInterface();
    ASSERT_TRUE(loop().runUntil([&] { return list->sourceArray().size() == 12; }));
    EXPECT_EQ(stub().requestLog().last(vq::kPathSchoolMail)->queryValue("min_pos"), cursor);

    // An empty next page only ends the footer.
    list->footerWithRefreshingInterface();
    // The number of posts does not change this time, so the end of the footer's refresh is what
    // can be waited for.
    ASSERT_TRUE(loop().runUntil([&] { return !list->refreshFooter()->isRefreshing(); }));
    EXPECT_EQ(list->sourceArray().size(), 12u);
}

TEST_F(MailboxTest, AnEmptyMailboxShowsItsEmptyStateAndAnEmptyRefreshKeepsThePosts)
{
    // Forced before opening, so the list's first read already finds no posts.
    forceData(vq::kPathSchoolMail, "[]");
    auto empty = openList();
    EXPECT_TRUE(empty->emptyDataSetView()->isVisible());
    EXPECT_EQ(empty->emptyDataSetView()->titleLabel()->text(), "还没发布信息哟！");
    EXPECT_TRUE(tester().shows("还没发布信息哟！"));

    stub().clearForcedReply(vq::kPathSchoolMail);
    auto list = openList();
    ASSERT_EQ(list->sourceArray().size(), 10u);
    EXPECT_FALSE(list->emptyDataSetView()->isVisible());
    forceData(vq::kPathSchoolMail, "[]");
    list->headerWithRefreshingInterface();
    // The posts must stay as they are, so there is no change on screen to wait for. The two opened
    // lists account for two reads, and the third entry is the refresh; settle() then lets its
    // answer be handled.
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().entriesFor(vq::kPathSchoolMail).size() >= 3; }));
    settle();
    EXPECT_EQ(list->sourceArray().size(), 10u);
}

TEST_F(MailboxTest, AMailboxThatCouldNotBeReadNeverSaysItIsEmpty)
{
    forceFailure(vq::kPathSchoolMail, "信箱维护中");
    // openList() is not used here because it waits for the read to end, and the next check needs
    // the list before any answer has come.
    auto list = open(PostListViewController::make(), false);
    auto t = tester();
    // Before any answer the list says nothing of letters.
    EXPECT_FALSE(t.shows("还没发布信息哟！"));
    ASSERT_TRUE(loop().runUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
    settle();
    // The brief overlay has gone; what stays tells why the list is blank.
    EXPECT_FALSE(t.shows("还没发布信息哟！"));
    EXPECT_TRUE(list->emptyDataSetView()->isVisible());
    // The empty view is shown for a failed read too, but with the server's message as its title,
    // not the words for an empty mailbox.
    EXPECT_EQ(list->emptyDataSetView()->titleLabel()->text(), "信箱维护中");

    // Once the server answers, an empty mailbox says so.
    forceData(vq::kPathSchoolMail, "[]");
    // A real pull on the table, so the way out of the failed state is tested as the parent would
    // take it.
    ASSERT_TRUE(t.swipe(list->postListTable(), platform::testing::ScreenTester::Direction::Down, 200));
    ASSERT_TRUE(loop().runUntil([&] { return t.shows("还没发布信息哟！"); }));
    EXPECT_FALSE(t.shows("信箱维护中"));
}

TEST_F(MailboxTest, APostsRowIsItsMeasuredTextAndEightyEight)
{
    auto list = openList();
    const auto& post = list->sourceArray().front();
    // The text is measured at the screen's width less 80. The stored height is the text alone, and
    // the row adds 88: a text 40 high gives a row of 128.
    const double width = platform::Screen::main().size().width - 80;
    EXPECT_DOUBLE_EQ(post.height, vq::findHeightForText(post.content, width, platform::Font::systemFont(15)));
    EXPECT_DOUBLE_EQ(list->heightForRowAtIndexPath(*list->postListTable(), platform::ui::IndexPath::forRow(0, 0)), post.height + 88);
}

// With posts already loaded, a failed refresh shows the server's message but leaves the 10 posts,
// unlike a failure on the first read.
TEST_F(MailboxTest, AFailedReadKeepsThePostsAndShowsTheText)
{
    auto list = openList();
    forceFailure(vq::kPathSchoolMail, "信箱维护中");
    list->headerWithRefreshingInterface();
    ASSERT_TRUE(loop().runUntil([&] { return tester().shows("信箱维护中"); }));
    EXPECT_EQ(list->sourceArray().size(), 10u);
}

TEST_F(MailboxTest, TheCounterCountsUnitsAndGatesTheSendItem)
{
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    // The label reads what is left, then the limit, then two trailing spaces, which are part of
    // every expected string.
    EXPECT_EQ(counter(*page), "300/300  ");
    EXPECT_FALSE(sendEnabled(*page));

    struct Row {
        std::string text;
        std::string shown;
        bool sendable;
    };
    // This one emoji takes two UTF-16 units, so alone it leaves 298, and after 299 letters it
    // makes 301 and leaves -1.
    std::string emoji = "😀";
    const std::vector<Row> table = {
        {"", "300/300  ", false},
        {"  \t ", "300/300  ", false},
        {"  a", "297/300  ", true},
        {std::string(300, 'x'), "0/300  ", true},
        {std::string(301, 'x'), "-1/300  ", false},
        {emoji, "298/300  ", true},
        {std::string(299, 'x') + emoji, "-1/300  ", false},
        {"园长您好\n", "295/300  ", true},
        {"\n\n\n", "300/300  ", false},
        {" \r\n\t\n ", "300/300  ", false},
        {"\u3000\u3000\n", "300/300  ", false},
        {"\n\n好", "297/300  ", true},
    };
    for (const auto& row : table) {
        write(*page, row.text);
        // The number printed on failure is the length in bytes, not units: the row with 园长您好 and a
        // line break prints 13 in UTF-8, while the counter takes off 5.
        EXPECT_EQ(counter(*page), row.shown) << row.text.size();
        EXPECT_EQ(sendEnabled(*page), row.sendable) << row.text.size();
    }
    // One unit over the limit, where the first run of the label must be pure red.
    write(*page, std::string(301, 'x'));
    const auto& runs = page->countLabel()->attributedText()->runs;
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().color, platform::Color::rgb(1, 0, 0));
}

TEST_F(MailboxTest, TheCounterStaysReadableUnderALongLetter)
{
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    std::string letter;
    for (int i = 0; i < 299; ++i)
        letter += "长";
    write(*page, letter);
    settle();
    const auto text = page->contentTextView();
    const auto counted = page->countLabel();
    ASSERT_EQ(counter(*page), "1/300  ");
    // Scrolled to its end the letter fills the whole text area; the count is never drawn over it.
    text->setContentOffset({0, std::max(0.0, text->contentSize().height - text->bounds().height())});
    settle();
    // Both rectangles are converted to the same target; in their own views' coordinates an
    // intersection would mean nothing.
    const auto area = text->convertRect(text->bounds(), nullptr);
    const auto count = counted->convertRect(counted->bounds(), nullptr);
    EXPECT_TRUE(area.intersection(count).isEmpty()) << count.y() << " " << area.maxY();
    // A hidden label would pass the overlap check as well, so it must also be visible.
    EXPECT_FALSE(counted->isHidden());
}

TEST_F(MailboxTest, TheNumberStaysWhileAChineseCompositionIsMarked)
{
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    // Set before typing, so that the composition runs under the Chinese input language; TearDown
    // puts English back.
    platform::ui::Keyboard::shared().setInputLanguage("zh-Hans");
    auto t = tester();
    ASSERT_TRUE(t.typeInto(page->contentTextView(), "园长"));
    EXPECT_EQ(counter(*page), "298/300  ");
    t.composeMarkedText("ni hao");
    // The six units of "ni hao" are marked text and not yet part of the letter, so 298 stays
    // instead of dropping to 292. Committing 你好 takes off 2 and gives 296.
    EXPECT_EQ(counter(*page), "298/300  ");
    t.commitMarkedText("你好");
    EXPECT_EQ(counter(*page), "296/300  ");
}

TEST_F(MailboxTest, AnAnonymousLetterGoesOutAsSuchAndTheListReloads)
{
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    write(*page, "希望增加户外活动时间。");
    page->switchOpen()->setOn(true);
    page->publishPostBox();
    // The page leaves the stack when the send succeeds, so the list being on top again is the sign
    // that it went through.
    ASSERT_TRUE(loop().runUntil([&] { return navigation->topViewController() == list; }));
    settle();
    const auto sent = stub().requestLog().entriesFor(vq::kPathSchoolMail);
    // Without this flag the loop would pass when no letter was posted at all.
    bool posted = false;
    for (const auto& request : sent)
        if (request.method == "POST") {
            posted = true;
            // The value is sent as the string "1", not as a number or a boolean, and the search
            // covers the quotes too.
            EXPECT_NE(request.body.find("\"is_anonymous\":\"1\""), std::string::npos);
            EXPECT_NE(request.body.find("希望增加户外活动时间。"), std::string::npos);
        }
    EXPECT_TRUE(posted);
    // The new letter appears at the front once the list has read again, which takes place after
    // the return and so needs its own wait.
    ASSERT_TRUE(loop().runUntil([&] { return !list->sourceArray().empty() && list->sourceArray().front().content == "希望增加户外活动时间。"; }));
    settle();
    auto cell = std::dynamic_pointer_cast<vq::PostListTableViewCell>(
        list->postListTable()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    // The name is replaced for an anonymous letter, but the class is still shown.
    EXPECT_EQ(cell->username()->text(), "匿名");
    EXPECT_EQ(cell->classNameLabel()->text(), "小一班");
}

// The limit's edge on the wire: 300 Chinese characters go out whole; one more closes the gate.
TEST_F(MailboxTest, ALetterOfExactlyThreeHundredCharactersGoesOutWhole)
{
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    std::string letter;
    for (int i = 0; i < 300; ++i)
        letter += "园";
    // One character too many comes first, so the test also sees the gate open again when the text
    // shrinks to the limit. The 300 characters are 900 bytes in UTF-8, so a limit counted in bytes
    // would fail here.
    write(*page, letter + "长");
    EXPECT_EQ(counter(*page), "-1/300  ");
    EXPECT_FALSE(sendEnabled(*page));
    write(*page, letter);
    EXPECT_EQ(counter(*page), "0/300  ");
    ASSERT_TRUE(sendEnabled(*page));
    page->publishPostBox();
    ASSERT_TRUE(loop().runUntil([&] { return navigation->topViewController() == list; }));
    bool posted = false;
    for (const auto& request : stub().requestLog().entriesFor(vq::kPathSchoolMail))
        if (request.method == "POST") {
            posted = true;
            const auto body = platform::ParsedJson::parse(request.body);
            // The body is parsed and compared whole; a plain search would also accept a longer
            // text containing the letter.
            EXPECT_EQ(body.value("content", ""), letter);
        }
    EXPECT_TRUE(posted);
}

// The anonymity switch is not touched, so this pins its default: the field is still sent, as the
// string "0".
TEST_F(MailboxTest, ASignedLetterGoesOutWithZero)
{
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    write(*page, "谢谢园长。");
    page->publishPostBox();
    ASSERT_TRUE(loop().runUntil([&] { return navigation->topViewController() == list; }));
    // The latest entry may be the list's own reload rather than the letter, so the flag is looked
    // for in the POST entries below.
    const auto posted = stub().requestLog().last(vq::kPathSchoolMail);
    bool found = false;
    for (const auto& request : stub().requestLog().entriesFor(vq::kPathSchoolMail))
        if (request.method == "POST") {
            found = true;
            EXPECT_NE(request.body.find("\"is_anonymous\":\"0\""), std::string::npos);
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(posted);
}

TEST_F(MailboxTest, AFailedSendKeepsThePageAndItsText)
{
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    write(*page, "请问下周的活动安排？");
    // Forced after the list and the page are open, so the failure meets the send and not the
    // list's first read.
    stub().forceReply(vq::kPathSchoolMail, forced(R"({"return_code":"1","error_code":"1","error_msg":"服务器忙"})"));
    page->publishPostBox();
    ASSERT_TRUE(loop().runUntil([&] { return tester().shows("提交失败，再试一次！"); }));
    // The compose page shows its own fixed words for a failed send; the server's message, which
    // the list does show for a failed read, must not appear.
    EXPECT_FALSE(tester().shows("服务器忙"));
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(page->contentTextView()->text(), "请问下周的活动安排？");
}

TEST_F(MailboxTest, AStrategyOnTheMailboxRunsInsteadOfTheSend)
{
    // The mailbox stays viewable, so the page still opens; the strategy takes effect when the
    // letter is sent, and its prompt becomes the message of the alert.
    vq::RightManagement::sharedRightManagement().parseConfig(platform::Json{{"data", {{"mine", {{"principal_mailbox",
        {{"viewable", "1"}, {"strategy", {{"plan", "0"}, {"prompt", "信箱暂未开通"}}}}}}}}}});
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    write(*page, "你好");
    // Cleared after the pages have opened, so what the log holds afterwards comes from the attempt
    // to send.
    stub().requestLog().clear();
    page->publishPostBox();
    settle();
    const auto alert = tester().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "信箱暂未开通");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定"}));
    for (const auto& request : stub().requestLog().entriesFor(vq::kPathSchoolMail))
        EXPECT_NE(request.method, "POST");
}

TEST_F(MailboxTest, LeavingWithTextAsksFirstAndLeavingEmptyDoesNot)
{
    auto list = openList();
    auto page = openCompose(*list);
    ASSERT_TRUE(page);
    write(*page, "草稿");
    page->pop();
    settle();
    auto t = tester();
    const auto alert = t.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "是否退出此次编辑?");
    // 取消 keeps the compose page on top, so the next pop() has to ask again before 确定 can leave it.
    ASSERT_TRUE(t.tapAlertButton("取消"));
    settle();
    EXPECT_EQ(navigation->topViewController(), page);
    page->pop();
    settle();
    ASSERT_TRUE(tester().tapAlertButton("确定"));
    settle();
    EXPECT_EQ(navigation->topViewController(), list);

    // A fresh compose page with nothing written: pop() goes straight back to the list, without a
    // question.
    auto empty = openCompose(*list);
    ASSERT_TRUE(empty);
    empty->pop();
    settle();
    EXPECT_FALSE(tester().alert());
    EXPECT_EQ(navigation->topViewController(), list);
}
