/*
 * Checks the publish page's own rules by calling its actions directly, without tapping through a
 * window. The first tests need no feed: they look at the grid's height and the text cut. The
 * others build a feed inside a tab bar, hand that to the page as its root, and follow a send from
 * the page to the outbox and on to the top of the feed. Making the photo files takes turns of the
 * loop, so a send is followed by a wait before the outbox, the overlay or an alert is looked at.
 * Refused sends are checked at once, as they prepare nothing.
 */
#include "classcircle/PublishActivityViewController.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Color.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "kit/DateExtension.h"

#include <filesystem>

namespace {

// A plain picture with no album asset behind it. Tests that need a photo gone from the album set
// its image to null.
vq::PublishMedia photo()
{
    return {platform::Image::solid(platform::Color::rgb(0.9, 0.3, 0.2), {400, 300}), std::nullopt};
}

struct GridRow {
    std::size_t photos;
    double height;
};

class PublishGridTable : public ::testing::TestWithParam<GridRow> {};

TEST_P(PublishGridTable, TheGridGrowsWithItsItems)
{
    // The view is not loaded here, so the count and the height must come from the list of photos
    // alone.
    auto page = vq::PublishActivityViewController::make();
    page->insertMediaImage(std::vector<vq::PublishMedia>(GetParam().photos, photo()));
    EXPECT_EQ(page->gridItemCount(), GetParam().photos + 1);
    EXPECT_EQ(page->imageCollectionHeight(), GetParam().height);
}

// The add cell counts as an item and four items fill a row. Three photos make 4 items and one row,
// 80 high; four make 5 items and two rows, 160; eight make 9 items and three rows, 220. Nine
// photos make 10 items, still three rows.
INSTANTIATE_TEST_SUITE_P(Heights, PublishGridTable,
    ::testing::Values(GridRow{3, 80}, GridRow{4, 160}, GridRow{7, 160}, GridRow{8, 220}, GridRow{9, 220}));

TEST(PublishTextLimit, TheCutKeepsSixHundredCharactersAndNeverSplitsAnEmoji)
{
    const std::string long700(700, 'a');
    EXPECT_EQ(vq::PublishActivityViewController::cutToLimit(long700).size(), 600u);
    // The limit counts UTF-16 units. The emoji takes two, the 600th and the 601st, so a cut at
    // exactly 600 would leave half of it. It is dropped whole, and 599 letters stay.
    const std::string atEdge = std::string(599, 'a') + "😀" + "b";
    const auto cut = vq::PublishActivityViewController::cutToLimit(atEdge);
    EXPECT_EQ(cut, std::string(599, 'a'));
    EXPECT_TRUE(platform::utf16::isValidUtf8(cut));
}

class PublishPageTest : public vqtest::FeedScreenTest {
protected:
    // Tests may put another page in here; send() and overlay() work on whichever page it holds.
    std::shared_ptr<vq::PublishActivityViewController> page;

    // The order matters: open() makes the feed, whose navigation controller then goes into the tab
    // bar, and the page gets that tab bar before it is sent from. This is how the sending post
    // reaches the feed's list.
    void openPage(std::size_t photos)
    {
        open();
        auto tabs = platform::ui::TabBarController::make();
        tabs->setViewControllers({feed->navigationController()});
        page = vq::PublishActivityViewController::make();
        page->setCurrentRootViewController(tabs);
        page->insertMediaImage(std::vector<vq::PublishMedia>(photos, photo()));
        page->loadViewIfNeeded();
        root = tabs;
    }

    // "发送", then what the page does once the photos' files are made.
    void send()
    {
        // The wait ends when the preparing ends, whatever came of it: a queued post, a question or
        // an overlay. The caller checks which.
        page->sendAction();
        ASSERT_TRUE(loop().runUntil([&] { return !page->isPreparingPhotos(); }));
    }

    // Looks at the direct subviews of the page's view and wants the whole text to match.
    bool overlay(const std::string& text) const
    {
        for (const auto& view : page->view()->subviews())
            if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view); hud && hud->labelText() == text)
                return true;
        return false;
    }

    // Hides the inherited folder path of the same name; within this class root means the tab bar
    // controller.
    std::shared_ptr<platform::ui::TabBarController> root;
};

TEST_F(PublishPageTest, SpacesAndLineFeedsOnlyAreRefusedAndNothingIsStored)
{
    openPage(2);
    page->textView()->setText("  \n \t ");
    page->sendAction();
    EXPECT_TRUE(overlay(vq::kTextOnlySpaces));
    EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty());
}

TEST_F(PublishPageTest, NoPhotoAsksForOne)
{
    openPage(0);
    page->textView()->setText("你好");
    page->sendAction();
    EXPECT_TRUE(overlay(vq::kTextChoosePhotos));
}

TEST_F(PublishPageTest, ASendStoresTheOutboxRowAndPutsTheSendingPostOnTopThenTheServersOne)
{
    openPage(1);
    // The leading spaces must reach the outbox as typed. Blank text is refused, but other text is
    // not trimmed.
    page->textView()->setText("  运动会");
    send();
    // Read straight after send(), before the loop runs on, because a finished send clears the row.
    const auto queued = vq::DBBusinessUtil::getAllSendClassnewsFromDB();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().content, "  运动会");
    ASSERT_TRUE(queued.front().images);
    EXPECT_EQ(queued.front().images->size(), 1u);
    auto top = feed->cellList().front();
    EXPECT_TRUE(top->isUnsent());
    EXPECT_TRUE(top->retrySending);
    // Stops on success or on failure, so a failed send shows at the next line and not as a
    // timeout. The record held in top is the one that changes.
    ASSERT_TRUE(loop().runUntil([&] { return !top->isUnsent() || top->retry; }));
    EXPECT_FALSE(top->isUnsent());
    EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty());
}

TEST_F(PublishPageTest, APhotoGoneFromTheAlbumAsksAndConfirmSendsTheRest)
{
    openPage(3);
    // An index past the end, 7 with three photos, must change nothing.
    page->removePhotoAt(7);
    EXPECT_EQ(page->photos().size(), 3u);
    auto gone = photo();
    gone.image = nullptr;
    auto withGap = vq::PublishActivityViewController::make();
    withGap->setCurrentRootViewController(root);
    withGap->insertMediaImage({photo(), gone, photo()});
    withGap->loadViewIfNeeded();
    page = withGap;
    send();
    EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty());
    auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(page->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), vq::kTextDeletedPhotosTitle);
    ASSERT_TRUE(alert->tapAction("确认"));
    // Confirming starts the preparing again without the missing photo, so a second wait is needed.
    // Three photos less one leave two images.
    ASSERT_TRUE(loop().runUntil([&] { return !page->isPreparingPhotos(); }));
    const auto queued = vq::DBBusinessUtil::getAllSendClassnewsFromDB();
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_TRUE(queued.front().images);
    EXPECT_EQ(queued.front().images->size(), 2u);
}

// Escape on the page's questions never throws the post away (nor sends it): each alert goes, and
// the text and photos stay on the page, still to be sent.
TEST_F(PublishPageTest, EscapeOnItsQuestionsKeepsThePost)
{
    const struct {
        const char* name;
        const char* question;
        bool photoGone;
    } cases[] = {
        {"leaving the page", vq::kTextLeaveEditing, false},
        {"a photo gone from the album", vq::kTextDeletedPhotosTitle, true},
    };
    // Opened for its feed and tab bar alone; each case below makes a page of its own on the same
    // root.
    openPage(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gone = photo();
        gone.image = nullptr;
        page = vq::PublishActivityViewController::make();
        page->setCurrentRootViewController(root);
        page->insertMediaImage({photo(), c.photoGone ? gone : photo()});
        page->loadViewIfNeeded();
        page->textView()->setText("运动会");
        if (c.photoGone)
            send();
        else
            page->backAction();
        auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(page->presentedViewController());
        ASSERT_TRUE(alert);
        // The question may stand in the alert's title or, when there is no title, in its message.
        EXPECT_EQ(alert->alertTitle().value_or(alert->message().value_or("")), c.question);
        EXPECT_TRUE(alert->keyDown({platform::ui::KeyPress::kEscape, 0}));
        loop().runUntilIdle();
        EXPECT_FALSE(page->presentedViewController()) << "the alert went";
        EXPECT_EQ(page->textView()->text(), "运动会");
        EXPECT_EQ(page->photos().size(), 2u);
        EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty()) << "nothing sent";
        // Still the post being written: 发送 goes on from here.
        if (c.photoGone) {
            // The same question coming up again shows that Escape did not quietly drop the missing
            // photo.
            send();
            EXPECT_TRUE(std::dynamic_pointer_cast<platform::ui::AlertController>(page->presentedViewController()));
        }
        page.reset();
    }
}

// A photo file the disk refuses (here a folder where it belongs) is no photo gone from the album:
// the page says so, keeps the text and photos, and the next "发送" sends them.
TEST_F(PublishPageTest, APhotoThatCannotBeWrittenSaysSoAndKeepsThePostForAnotherTry)
{
    openPage(2);
    page->textView()->setText("运动会");
    // A folder with something in it cannot be replaced by a file, so writing photo 0 fails. The
    // folder name is the current time stamp, and the block works as long as the page gets the same
    // stamp for its post.
    const auto blocked = vq::tempClassNewsImageFolder() / vq::getNowTimeStamp() / "0.png";
    ASSERT_TRUE(std::filesystem::create_directories(blocked / "in-the-way"));
    send();
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_TRUE(overlay(vq::kTextPhotosNotSaved));
    EXPECT_EQ(page->textView()->text(), "运动会");
    EXPECT_EQ(page->photos().size(), 2u);
    EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty());
    // The sending post must not have been put into the feed either, as it would stand there with
    // no outbox row behind it.
    for (const auto& record : feed->cellList())
        EXPECT_FALSE(record->isUnsent());

    send();
    const auto queued = vq::DBBusinessUtil::getAllSendClassnewsFromDB();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().content, "运动会");
    ASSERT_TRUE(queued.front().images);
    EXPECT_EQ(queued.front().images->size(), 2u);
}

}
