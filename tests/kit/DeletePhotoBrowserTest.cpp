/*
 * Checks the photo preview with its delete button, run inside a navigation controller as a user
 * would see it. A test pushes the browser with a list of photos, swipes, then confirms or cancels
 * the alert. The browser hands the remaining photos to imageBlock, and the fixture collects each
 * such list in reported. The tests compare those lists with the title, the index and the
 * controller on top of the stack.
 */
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/SandboxFixture.h"
#include "kit/DeletePhotoBrowserViewController.h"

#include <gtest/gtest.h>

using platform::testing::ScreenTester;
using vq::DeletePhotoBrowserViewController;
using Photo = DeletePhotoBrowserViewController::Photo;

class DeletePhotoBrowserTest : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // Three different greys, so a comparison of photo lists can tell which one was removed.
        for (int i = 0; i < 3; ++i)
            photos.push_back(platform::Image::solid(platform::Color::gray(0.3 * i), {400, 300}));
        root = platform::ui::ViewController::make();
        navigation = platform::ui::NavigationController::make(root);
        tester = std::make_unique<ScreenTester>(navigation);
    }

    void TearDown() override
    {
        // The tester was built around the navigation controller, so it goes first. The shared
        // application is reset before the base fixture removes its own setup.
        tester.reset();
        navigation.reset();
        platform::ui::Application::sharedApplication().reset();
        SandboxTest::TearDown();
    }

    // The start page is set before the push and the photos only after it, so the browser has to
    // accept its list when it is already on the stack. The list is taken by value, so deletions
    // never change the fixture's photos.
    std::shared_ptr<DeletePhotoBrowserViewController> push(std::vector<Photo> list, std::int64_t start)
    {
        auto preview = DeletePhotoBrowserViewController::make();
        preview->setCurrentPage(start);
        preview->imageBlock = [this](const std::vector<Photo>& remaining) { reported.push_back(remaining); };
        navigation->pushViewController(preview, false);
        preview->setPhotos(std::move(list));
        tester->pumpUntilIdle();
        return preview;
    }

    void swipeLeft(const std::shared_ptr<DeletePhotoBrowserViewController>& preview)
    {
        ASSERT_TRUE(tester->swipe(preview->collectionView(), ScreenTester::Direction::Left, 250));
        tester->pumpUntilIdle();
    }

    // The browser must be the top controller, since the button is looked up there. The alert's
    // title and the order of its buttons are checked on every use, and the final pump lets the
    // deletion finish before the caller looks at the result.
    void confirmDelete(const std::string& button)
    {
        ASSERT_TRUE(tester->tap(std::static_pointer_cast<platform::ui::View>(
            std::dynamic_pointer_cast<DeletePhotoBrowserViewController>(tester->topController())->deleleBtn())));
        const auto alert = tester->alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, DeletePhotoBrowserViewController::kDeleteTitle);
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
        ASSERT_TRUE(tester->tapAlertButton(button));
        tester->pumpUntilIdle();
    }

    std::vector<Photo> photos;
    std::shared_ptr<platform::ui::ViewController> root;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::unique_ptr<ScreenTester> tester;
    std::vector<std::vector<Photo>> reported;
};

// The title shows index + 1 and the count. Deleting at index 2 of three leaves no photo at that
// position, so the browser steps back and shows 2 / 2.
TEST_F(DeletePhotoBrowserTest, DeletingTheLastOfThreeWhileItShows)
{
    auto preview = push(photos, 0);
    EXPECT_EQ(tester->navigationTitle(), "1 / 3");
    swipeLeft(preview);
    swipeLeft(preview);
    EXPECT_EQ(preview->index(), 2);
    EXPECT_EQ(tester->navigationTitle(), "3 / 3");

    confirmDelete("确定");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], (std::vector<Photo>{photos[0], photos[1]}));
    EXPECT_EQ(tester->navigationTitle(), "2 / 2");
}

TEST_F(DeletePhotoBrowserTest, TheDeletedPhotoIsTheOneOnScreen)
{
    // The collection has made cells for the pages beside the one shown.
    auto preview = push(photos, 0);
    swipeLeft(preview);
    ASSERT_EQ(preview->index(), 1);
    ASSERT_EQ(tester->navigationTitle(), "2 / 3");
    confirmDelete("确定");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], (std::vector<Photo>{photos[0], photos[2]}));
    // The index stays at 1 because the third photo moves into the gap, so the title goes from 2 /
    // 3 to 2 / 2.
    EXPECT_EQ(preview->index(), 1);
    EXPECT_EQ(tester->navigationTitle(), "2 / 2");

    // Opened on a later page, it starts there.
    auto second = push(photos, 2);
    EXPECT_EQ(second->index(), 2);
    EXPECT_EQ(tester->navigationTitle(), "3 / 3");
}

TEST_F(DeletePhotoBrowserTest, CancelLeavesEverythingAndTheOnlyPhotoLeavesTheStack)
{
    auto preview = push({photos[0]}, 0);
    // Cancelling must not call imageBlock at all, not even with an unchanged list.
    confirmDelete("取消");
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(preview->photos().size(), 1u);
    EXPECT_EQ(tester->topController(), preview);

    confirmDelete("确定");
    ASSERT_EQ(reported.size(), 1u);
    // The empty list is reported even though the browser then leaves the stack, so the caller
    // learns that no photo is left.
    EXPECT_TRUE(reported[0].empty());
    EXPECT_EQ(tester->topController(), root);
}

TEST_F(DeletePhotoBrowserTest, ATapOnAPageTogglesTheBarAndLeavingShowsIt)
{
    auto preview = push(photos, 0);
    ASSERT_TRUE(preview->photoScrollView());
    tester->tapAt({187, 400});
    tester->pumpUntilIdle();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The bar belongs to the navigation controller and is shared with the root screen. If the
    // browser left it hidden when popped, the root would appear without a bar.
    navigation->popViewController(false);
    tester->pumpUntilIdle();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}
