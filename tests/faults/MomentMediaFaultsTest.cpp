#include "classcircle/PublishActivityViewController.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/net/RequestEnvironment.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AlbumPicker.h"
#include "shell/MainNavigationViewController.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "kit/QXPhotoBrowser.h"

#include <fstream>
#include <ostream>

namespace {

// A configuration reply whose activity-button members are spoiled.
struct ActivityConfigFault {
    std::string name;
    platform::Json switches;
    platform::Json endpoint;
    bool buttonShown;
};

std::ostream& operator<<(std::ostream& out, const ActivityConfigFault& fault)
{
    return out << fault.name;
}

class ActivityConfigFaultTest : public vqtest::FeedScreenTest, public ::testing::WithParamInterface<ActivityConfigFault> {
protected:
    void TearDown() override
    {
        vq::RequestEnvironment::updateConfig(stub().fixture("config_info")->at("data"));
        FeedScreenTest::TearDown();
    }
};

TEST_P(ActivityConfigFaultTest, TheFeedStillShowsItsRowsAndNoPageOpensOnABadAddress)
{
    auto data = stub().fixture("config_info")->at("data");
    // The switch stored before is off: a spoiled group must not turn it on.
    data["switch_configs"] = {{"parent_activity_switcher", false}};
    vq::RequestEnvironment::updateConfig(data);
    data["switch_configs"] = GetParam().switches;
    data["env_configs"]["parent_activity_endpoint"] = GetParam().endpoint;
    vq::RequestEnvironment::updateConfig(data);
    open();
    tester->advance(1);
    EXPECT_FALSE(feed->cellList().empty());
    EXPECT_EQ(static_cast<bool>(feed->activityButton()), GetParam().buttonShown);
    if (feed->activityButton()) {
        ASSERT_TRUE(tester->tap(feed->activityButton()));
    }
    EXPECT_FALSE(feed->openActivityPage());
    tester->pumpUntilIdle();
    EXPECT_EQ(feed->navigationController()->topViewController(), feed);
}

INSTANTIATE_TEST_SUITE_P(ConfigReplies, ActivityConfigFaultTest, ::testing::Values(
    ActivityConfigFault{"ScriptAddress", {{"parent_activity_switcher", true}}, "javascript:alert(1)", true},
    ActivityConfigFault{"FileAddress", {{"parent_activity_switcher", true}}, "file:///etc/passwd", true},
    ActivityConfigFault{"NoAddress", {{"parent_activity_switcher", true}}, nullptr, true},
    ActivityConfigFault{"AddressNotText", {{"parent_activity_switcher", true}}, 42, true},
    ActivityConfigFault{"SwitchUnreadableText", {{"parent_activity_switcher", "maybe"}}, "javascript:alert(1)", false},
    ActivityConfigFault{"SwitchesNotAnObject", platform::Json::array({1, 2}), "javascript:alert(1)", false}),
    [](const ::testing::TestParamInfo<ActivityConfigFault>& row) { return row.param.name; });

class MediaInputFaultTest : public vqtest::FeedScreenTest {
protected:
    void TearDown() override
    {
        vq::AlbumPicker::setLibraryFactory({});
        FeedScreenTest::TearDown();
    }

    std::shared_ptr<vq::QXPhotoBrowser> shownBrowser() const
    {
        for (const auto& child : tester->window().rootViewController()->children())
            if (auto browser = std::dynamic_pointer_cast<vq::QXPhotoBrowser>(child))
                return browser;
        return nullptr;
    }
};

TEST_F(MediaInputFaultTest, PhotoIdsShorterThanThePicturesAndNoPhotoAreaStillOpenTheBrowserInsideTheList)
{
    open();
    std::vector<vq::MomentPicture> pictures{std::string("http://127.0.0.1/a?p=0"), std::string("http://127.0.0.1/b?p=0")};
    feed->showImageViewWithImageViews(pictures, 9, "1", nullptr, {std::string("a")});
    tester->pumpUntilIdle();
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 1u);
    ASSERT_EQ(browser->photos().size(), 2u);
    EXPECT_EQ(browser->photos()[0]->imageMd5(), "a");
    EXPECT_FALSE(browser->photos()[1]->imageMd5());
    EXPECT_FALSE(browser->photos()[1]->srcImageView());
}

TEST_F(MediaInputFaultTest, AnUnreadableAlbumFileAndAPhotoDeletedWhilePickingNeverReachTheGrid)
{
    auto library = std::make_shared<platform::PhotoLibrary>();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(library->save(*platform::Image::solid(platform::Color::rgb(0, 1, 0), {12.0 + i, 12})));
    std::ofstream(library->albumPath() / "broken.jpg") << "not a picture";
    vq::AlbumPicker::setLibraryFactory([library] { return library; });
    auto page = vq::PublishActivityViewController::make();
    page->insertMediaImage({{platform::Image::solid(platform::Color::white(), {8, 8}), std::nullopt}});
    tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(page));
    tester->pumpUntilIdle();
    page->addPhotoTapped();
    tester->pumpUntilIdle();
    auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(page->navigationController()->presentedViewController());
    ASSERT_TRUE(stack);
    auto picker = std::dynamic_pointer_cast<platform::PhotoPickerController>(stack->viewControllers().front());
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->assets().size(), 3u);
    for (int item = 0; item < 3; ++item)
        picker->toggleItem(item);
    std::filesystem::remove(library->albumPath() / picker->assets()[1].fileName);
    picker->done();
    tester->pumpUntilIdle();
    ASSERT_EQ(page->photos().size(), 3u);
    for (const auto& item : page->photos())
        EXPECT_TRUE(item.image);
    EXPECT_EQ(page->photos()[1].asset->id, picker->assets()[0].id);
    EXPECT_EQ(page->photos()[2].asset->id, picker->assets()[2].id);
}

TEST_F(MediaInputFaultTest, ADamagedJpegPickedOnThePublishPageIsLeftOutAndTheParentIsTold)
{
    auto library = std::make_shared<platform::PhotoLibrary>();
    ASSERT_TRUE(library->save(*platform::Image::solid(platform::Color::rgb(0, 1, 0), {12, 12})));
    // Starts as a JPEG does, so it lists; nothing after the marker decodes.
    std::ofstream(library->albumPath() / "IMG_9999.jpg") << std::string("\xFF\xD8\xFF\xE0", 4) << std::string(400, 'Z');
    vq::AlbumPicker::setLibraryFactory([library] { return library; });
    auto page = vq::PublishActivityViewController::make();
    tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(page));
    tester->pumpUntilIdle();
    page->addPhotoTapped();
    tester->pumpUntilIdle();
    auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(page->navigationController()->presentedViewController());
    ASSERT_TRUE(stack);
    auto picker = std::dynamic_pointer_cast<platform::PhotoPickerController>(stack->viewControllers().front());
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->assets().size(), 2u);
    EXPECT_TRUE(tester->shows(platform::PhotoPickerController::kUnreadableMark));
    for (int item = 0; item < 2; ++item)
        picker->toggleItem(item);
    picker->done();
    tester->pumpUntilIdle();
    ASSERT_EQ(page->photos().size(), 1u);
    EXPECT_TRUE(page->photos()[0].image);
    EXPECT_TRUE(tester->shows("有1张照片无法读取，已略过"));
}

}
