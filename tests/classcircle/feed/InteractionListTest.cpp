/*
 * Checks the list of interaction messages: its order, what a deletion notice removes, and what a
 * row shows and opens. `show` hands the messages to a list inside a navigation stack, and the
 * tests read them back through GeTuiArray, which by then is sorted. Deletions arrive through the
 * notification centre, so the list has to be alive while they are posted.
 */
#include "classcircle/ClassNewsDetailListTableViewController.h"
#include "classcircle/ClassNewsDetailTableViewController.h"
#include "classcircle/Keys.h"
#include "classcircle/MomentDeletedNotice.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainNavigationViewController.h"
#include "tests/classcircle/feed/MomentRoadFixture.h"

namespace {

// Without a time the "operated_at" key is left out altogether, rather than set to null or an empty
// string.
platform::Json message(const std::string& itemId, std::optional<std::string> operatedAt)
{
    platform::Json json{{"item_id", itemId}, {"operate_type", "3"}, {"operator_name", "王妈妈"}};
    if (operatedAt)
        json["operated_at"] = *operatedAt;
    return json;
}

// Messages are told apart by their moment's id alone, so two messages about one moment look the
// same here; only their places differ.
std::vector<std::string> itemIds(const std::vector<platform::Json>& messages)
{
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(m.at("item_id").get<std::string>());
    return out;
}

class InteractionListTest : public vqtest::MomentRoadTest {
protected:
    void TearDown() override
    {
        // The tester holds the screen, so it goes before the application is reset and the base
        // class tears down the rest.
        tester.reset();
        platform::ui::Application::sharedApplication().reset();
        MomentRoadTest::TearDown();
    }

    std::shared_ptr<vq::ClassNewsDetailListTableViewController> show(std::vector<platform::Json> messages)
    {
        platform::ui::Application::sharedApplication().reset();
        auto list = vq::ClassNewsDetailListTableViewController::make();
        // Set before the tester puts the list on screen, so that its first layout already has the
        // messages.
        list->setGeTuiArray(std::move(messages));
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(list));
        tester->pump();
        return list;
    }

    std::unique_ptr<platform::testing::ScreenTester> tester;
};

TEST_F(InteractionListTest, MessagesAreListedNewestFirstAndOnesWithoutATimeLast)
{
    // Given out of order, with the timeless message in the middle, so neither the given order nor
    // its reverse would pass.
    auto list = show({message("old", "100"), message("none", std::nullopt), message("new", "300"), message("mid", "200")});
    EXPECT_EQ(itemIds(list->GeTuiArray()), (std::vector<std::string>{"new", "mid", "old", "none"}));
    EXPECT_EQ(list->title(), "消息");
    EXPECT_EQ(list->noticeTableView()->numberOfRowsInSection(0), 4);
}

TEST_F(InteractionListTest, TheExchangeSortIsKeptAsItIs)
{
    const auto sorted = vq::ClassNewsDetailListTableViewController::sortArrayByTimeDesc(
        {message("a", "1"), message("b", "3"), message("c", "3"), message("d", "2")});
    // The exchange moves "a" behind "c": equal times end in the order the swaps leave them.
    EXPECT_EQ(itemIds(sorted), (std::vector<std::string>{"b", "c", "d", "a"}));
    // A single message has nothing to be compared with, so a time that is no number comes back
    // untouched.
    EXPECT_EQ(itemIds(vq::ClassNewsDetailListTableViewController::sortArrayByTimeDesc({message("only", "x")})),
        (std::vector<std::string>{"only"}));
}

TEST_F(InteractionListTest, ADeletedMomentTakesOnlyItsFirstMessageAway)
{
    // The remaining order tells which message went: without the 300 one the list reads m-2, m-1;
    // had the 100 one been removed it would read m-1, m-2.
    auto list = show({message("m-1", "300"), message("m-2", "200"), message("m-1", "100")});
    vq::postMomentDeleted("m-1");
    EXPECT_EQ(itemIds(list->GeTuiArray()), (std::vector<std::string>{"m-2", "m-1"}));
}

// A deletion notice carrying anything but its own payload takes no message away.
TEST_F(InteractionListTest, WrongPayloadsOfTheDeletionNoticeAreIgnored)
{
    auto list = show({message("m-1", "300"), message("m-2", "200")});
    // In turn: a string, a C string pointer, a number, an empty any and a whole message. The first
    // two and the last even name a listed moment, so it is the payload's type that must be
    // checked, not its text.
    const std::vector<std::any> wrongPayloads{std::any(std::string("m-1")), std::any("m-1"), std::any(1), std::any(),
                                              std::any(message("m-1", "300"))};
    // The same list receives all the payloads, so each check also covers the ones posted before
    // it.
    for (std::size_t i = 0; i < wrongPayloads.size(); ++i) {
        SCOPED_TRACE(i);
        platform::NotificationCenter::defaultCenter().post(vq::kNotificationDeleteMoment, wrongPayloads[i]);
        EXPECT_EQ(itemIds(list->GeTuiArray()), (std::vector<std::string>{"m-1", "m-2"}));
    }
}

TEST_F(InteractionListTest, ACoverHidesTheTextAndARowOpensItsMoment)
{
    // The message has both a cover and a text, which is the case where one has to give way.
    auto withCover = message("m-7", "300");
    withCover["summary_cover"] = "moment-photo-7";
    withCover["summary_content"] = "文字";
    auto list = show({withCover});
    auto cell = std::dynamic_pointer_cast<vq::ClassNewsDetailListTableViewCell>(
        list->noticeTableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->summary_cover->isHidden());
    EXPECT_TRUE(cell->summary_content->isHidden());
    // The message's operate type "3" brings up the thumb.
    EXPECT_FALSE(cell->operator_thumps->isHidden());

    // The delegate method is called directly, without a touch; the push it starts needs the
    // pumping below before the top controller is the opened moment.
    list->didSelectRowAtIndexPath(*list->noticeTableView(), platform::ui::IndexPath{0, 0});
    tester->pumpUntilIdle();
    auto opened = std::dynamic_pointer_cast<vq::ClassNewsDetailTableViewController>(list->navigationController()->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->moment_id(), "m-7");
    EXPECT_EQ(opened->title(), "消息");
}

}
