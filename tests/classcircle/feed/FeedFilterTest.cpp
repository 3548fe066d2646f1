/*
 * Drives the feed's category pop-up through the simulated screen and checks both routes a choice
 * can take: a request to the stub server while it is reachable, a filter over the cached list
 * while it is not. The first two tests go through choose(), which needs a feed already opened with
 * open(). The other two close the pop-up by its backdrop handler and press the entries of a box
 * standing alone, with a listener of the test's own.
 */
#include "classcircle/MxlPopBox.h"
#include "platform/ui/Window.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

namespace {

class FeedFilterTest : public vqtest::FeedScreenTest {
protected:
    // A failing ASSERT in here leaves only this helper, so the calling test carries on to its own
    // checks.
    void choose(const std::string& title)
    {
        ASSERT_TRUE(tester->tap(feed->classHeadButton()));
        ASSERT_TRUE(feed->popBox());
        ASSERT_FALSE(feed->popBox()->isHidden());
        ASSERT_TRUE(tester->tap(title));
        tester->pump();
    }
};

TEST_F(FeedFilterTest, OnlineAChoiceAsksTheServerAndTheReplyReplacesTheList)
{
    open();
    choose(vq::kTitleNotices);
    ASSERT_TRUE(loop().runUntil([&] { return feed->last_label_type() == "2"; }));
    const auto sent = stub().requestLog().last("/vq/moments");
    EXPECT_EQ(sent->queryValue("label_type"), "2");
    EXPECT_EQ(sent->queryValue("count"), "");
    // The count is sent but empty, while max_pos is not sent at all.
    EXPECT_FALSE(sent->queryValue("max_pos"));
    ASSERT_FALSE(feed->cellList().empty());
    for (const auto& record : feed->cellList())
        EXPECT_EQ(record->lable, "2");
    EXPECT_EQ(feed->classHeadButton()->titleForState(platform::ui::Button::Normal).value_or(""), vq::kTitleNotices);
    EXPECT_FALSE(feed->classHeadButton()->isSelected());
    EXPECT_FALSE(feed->popBox());
    EXPECT_EQ(feed->last_label_type(), "2");
}

TEST_F(FeedFilterTest, OfflineAChoiceFiltersTheCachedListAndAllBringsItBack)
{
    vq::SendClassNewsInterface post;
    post.init();
    post.creat_at = "1700000000001";
    post.label_type = "2";
    vq::ClassNewsBusiness::saveUnsentPost(post);
    open();
    // The unfiltered list as the last merge left it, before the outbox went on top.
    const auto all = feed->yuanshiArr().size();
    EXPECT_EQ(feed->cellList().size(), all + 1);
    setReachable(false);
    choose(vq::kTitleNotices);
    ASSERT_FALSE(feed->cellList().empty());
    for (const auto& record : feed->cellList()) {
        EXPECT_EQ(record->lable, "2");
        // The unsent post has label "2" as well, so the label check alone would let it through;
        // offline filtering starts from the merged list without the outbox.
        EXPECT_FALSE(record->isUnsent());
    }
    EXPECT_EQ(feed->label_Type(), "2");
    // Only the chosen label moves offline; last_label_type keeps its value, since no reply
    // arrived.
    EXPECT_EQ(feed->last_label_type(), "0");
    choose(vq::kTitleClassCircle);
    EXPECT_EQ(feed->cellList().size(), all);
}

TEST_F(FeedFilterTest, TheBackdropClosesThePopUp)
{
    open();
    ASSERT_TRUE(tester->tap(feed->classHeadButton()));
    EXPECT_TRUE(feed->classHeadButton()->isSelected());
    feed->bgclike();
    EXPECT_FALSE(feed->classHeadButton()->isSelected());
    EXPECT_FALSE(feed->popBox());
    EXPECT_TRUE(feed->bgButton()->isHidden());
}

TEST_F(FeedFilterTest, ThePopUpKeepsOneEntrySelectedAndReportsEveryChoice)
{
    struct Listener : vq::MxlPopClikeDelegate {
        std::vector<long> tags;
        void MxlPopClike(platform::ui::Button& entry) override { tags.push_back(entry.tag()); }
    };
    auto listener = std::make_shared<Listener>();
    auto box = vq::MxlPopBox::initWithNibname("MxlPopBox");
    box->setMxlPopDelegate(listener);
    box->classNewsBUtton->setSelected(true);
    box->PopClike(*box->notifyButton);
    box->PopClike(*box->notifyButton);
    EXPECT_FALSE(box->classNewsBUtton->isSelected());
    EXPECT_TRUE(box->notifyButton->isSelected());
    // Pressing the entry already selected is reported again.
    EXPECT_EQ(listener->tags, (std::vector<long>{1002, 1002}));
    // Centred across a width of 375: (375 - 150) / 2 = 112.5.
    EXPECT_EQ(box->frame(), (platform::Rect{(375.0 - 150) / 2, 70, 150, 200}));
}

}
