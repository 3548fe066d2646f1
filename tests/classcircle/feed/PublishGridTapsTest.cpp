/*
 * Taps through the photo grid of the publish page as a user would: the add cell, the album picker,
 * the preview and its delete button. The page is placed in its navigation stack, an in-memory
 * photo library takes the place of the device's, and the results are read back from the page's
 * photo list and its cells. A second fixture looks at the geometry of the grid without any
 * tapping.
 */
#include "classcircle/PublishActivityViewController.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/AlbumPicker.h"
#include "shell/MainNavigationViewController.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "kit/ColorHex.h"

namespace {

class PublishGridTapsTest : public vqtest::FeedScreenTest {
protected:
    void TearDown() override
    {
        // The library factory is shared by all tests of the process and must be cleared, or a
        // later test would open this test's album.
        vq::AlbumPicker::setLibraryFactory({});
        page.reset();
        FeedScreenTest::TearDown();
    }

    // The page as the "+" road shows it: inside its navigation stack, holding `photos` camera pictures.
    void openPage(std::size_t photos)
    {
        platform::ui::Application::sharedApplication().reset();
        page = vq::PublishActivityViewController::make();
        // Each picture has its own shade of grey and no asset, which is how camera pictures differ
        // from those picked in the album.
        for (std::size_t i = 0; i < photos; ++i)
            page->insertMediaImage({{platform::Image::solid(platform::Color::gray(0.1 * double(i)), {40, 30}), std::nullopt}});
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(page));
        tester->pumpUntilIdle();
    }

    std::shared_ptr<platform::PhotoLibrary> albumWith(int photos)
    {
        auto library = std::make_shared<platform::PhotoLibrary>();
        // The widths differ from picture to picture (10, 11, 12 and so on), so no two saved
        // pictures are alike. The factory holds its own share of the library and keeps it alive
        // after this method returns.
        for (int i = 0; i < photos; ++i)
            EXPECT_TRUE(library->save(*platform::Image::solid(platform::Color::rgb(0, 0, 1), {10.0 + i, 10})));
        vq::AlbumPicker::setLibraryFactory([library] { return library; });
        return library;
    }

    // The add cell comes right after the photos, so its index equals the number of photos. An
    // index past the last cell gives false instead of a tap.
    bool tapCell(std::size_t index)
    {
        const auto& cells = page->pictureListCollection()->subviews();
        if (index >= cells.size())
            return false;
        const bool tapped = tester->tap(cells[index]);
        tester->pumpUntilIdle();
        return tapped;
    }

    // Gives null when nothing is presented, when the presented stack is empty, or when its first
    // page is not a picker, so it also serves to prove that no album is open.
    std::shared_ptr<platform::PhotoPickerController> shownPicker() const
    {
        auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(page->navigationController()->presentedViewController());
        if (!stack || stack->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<platform::PhotoPickerController>(stack->viewControllers().front());
    }

    // Looks at the direct subviews of the page only, and the text has to match exactly.
    bool overlay(const std::string& text) const
    {
        for (const auto& view : page->view()->subviews())
            if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view); hud && hud->labelText() == text)
                return true;
        return false;
    }

    // Deleting takes two steps, the button and the confirmation in the alert. The ASSERT lines
    // leave just this helper, so callers check the photo list themselves afterwards.
    void deleteShownPhoto(const std::shared_ptr<vq::DeletePhotoBrowserViewController>& browser)
    {
        ASSERT_TRUE(tester->tap(std::static_pointer_cast<platform::ui::View>(browser->deleleBtn())));
        ASSERT_TRUE(tester->tapAlertButton("确定"));
        tester->pumpUntilIdle();
    }

    std::shared_ptr<vq::PublishActivityViewController> page;
};

TEST_F(PublishGridTapsTest, WithSixPhotosTheAddCellOpensTheAlbumForThreeAndTheirPicksJoinTheGrid)
{
    albumWith(5);
    openPage(6);
    ASSERT_TRUE(tapCell(6));
    auto picker = shownPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->navigationController()->navigationBar()->barTintColor(), vq::colorWithHexString("#FAFAFA"));
    int refusedAt = 0;
    picker->onMaximumReached = [&](int maximum) { refusedAt = maximum; };
    // Six photos leave room for 9 - 6 = 3. The fourth toggle is refused and reports that maximum,
    // while the first three stay selected.
    for (int item = 0; item < 4; ++item)
        picker->toggleItem(item);
    EXPECT_EQ(refusedAt, 3);
    EXPECT_EQ(picker->selectedItems().size(), 3u);
    ASSERT_TRUE(tester->tap("完成"));
    tester->pumpUntilIdle();
    EXPECT_FALSE(shownPicker());
    ASSERT_EQ(page->photos().size(), 9u);
    for (std::size_t i = 6; i < 9; ++i) {
        ASSERT_TRUE(page->photos()[i].asset);
        // The picks are appended in the order of selection: grid places 6, 7 and 8 hold the
        // album's assets 0, 1 and 2.
        EXPECT_EQ(page->photos()[i].asset->id, picker->assets()[i - 6].id);
    }
    // The add cell stays even when the grid is full, hence nine photos and ten cells.
    EXPECT_EQ(page->gridItemCount(), 10u);
    EXPECT_EQ(page->pictureListCollection()->subviews().size(), 10u);
    EXPECT_EQ(page->imageCollectionHeight(), 220);
}

TEST_F(PublishGridTapsTest, WithNinePhotosTheAddCellOnlySaysNine)
{
    // The album has pictures to offer, so the missing picker below is due to the full grid and not
    // to an empty album.
    albumWith(3);
    openPage(9);
    ASSERT_TRUE(tapCell(9));
    EXPECT_TRUE(overlay(vq::kTextNinePhotosAtMost));
    EXPECT_FALSE(shownPicker());
}

TEST_F(PublishGridTapsTest, APhotoTapOpensThePreviewAtItAndARemovalLeavesTheGrid)
{
    openPage(3);
    // Remembered before the removal, so the survivors can be told from the deleted picture by
    // identity and not just by count.
    const auto kept0 = page->photos()[0].image;
    const auto gone = page->photos()[1].image;
    const auto kept2 = page->photos()[2].image;
    ASSERT_TRUE(tapCell(1));
    auto browser = std::dynamic_pointer_cast<vq::DeletePhotoBrowserViewController>(tester->topController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser, page->photoBrowser());
    EXPECT_TRUE(browser->isEditing());
    EXPECT_EQ(browser->index(), 1);
    ASSERT_EQ(browser->photos().size(), 3u);
    EXPECT_EQ(browser->photos()[1], gone);
    deleteShownPhoto(browser);
    ASSERT_EQ(page->photos().size(), 2u);
    EXPECT_EQ(page->photos()[0].image, kept0);
    EXPECT_EQ(page->photos()[1].image, kept2);
    // Two photos and the add cell.
    EXPECT_EQ(page->pictureListCollection()->subviews().size(), 3u);
}

TEST_F(PublishGridTapsTest, RemovingTheOnlyPhotoInThePreviewThenSendingAsksForAPhoto)
{
    openPage(1);
    page->textView()->setText("春游");
    ASSERT_TRUE(tapCell(0));
    auto browser = std::dynamic_pointer_cast<vq::DeletePhotoBrowserViewController>(tester->topController());
    ASSERT_TRUE(browser);
    deleteShownPhoto(browser);
    // With nothing left to preview, the browser closes by itself and the publish page is on top
    // again.
    EXPECT_EQ(tester->topController(), page);
    EXPECT_TRUE(page->photos().empty());
    ASSERT_TRUE(tester->tap("发送"));
    tester->pumpUntilIdle();
    EXPECT_TRUE(overlay(vq::kTextChoosePhotos));
    // Text alone is not enough to send, and a refused post must leave nothing in the send queue.
    EXPECT_TRUE(vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty());
}

TEST_F(PublishGridTapsTest, ARemovalReportedPastTheListChangesNothing)
{
    openPage(2);
    // With two photos the valid places are 0 and 1, so 2 is the first index outside and 99 lies
    // far beyond.
    page->removePhotoAt(2);
    page->removePhotoAt(99);
    EXPECT_EQ(page->photos().size(), 2u);
}

}

namespace {

class PublishGridReachTest : public vqtest::FeedScreenTest {};

TEST_F(PublishGridReachTest, EveryCellLiesInsideTheGridSoEveryCellTakesATap)
{
    for (std::size_t photos : {0u, 3u, 4u, 8u, 9u}) {
        auto page = vq::PublishActivityViewController::make();
        // The photos are inserted before the view is loaded, so the grid must take up what is
        // already there when it is built.
        page->insertMediaImage(std::vector<vq::PublishMedia>(photos, {platform::Image::solid(platform::Color::white(), {4, 4}), std::nullopt}));
        page->loadViewIfNeeded();
        const auto grid = page->pictureListCollection();
        // A cell reaching past the grid's bounds could be seen but not tapped, which is why the
        // frames are compared with the bounds for several photo counts, up to the full nine.
        for (const auto& cell : grid->subviews()) {
            EXPECT_GE(cell->frame().minY(), 0) << photos;
            EXPECT_LE(cell->frame().maxY(), grid->bounds().height()) << photos;
            EXPECT_LE(cell->frame().maxX(), grid->bounds().width()) << photos;
        }
    }
}

}
