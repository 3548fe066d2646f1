/*
 * Checks when the floating activity button appears on the class feed, how it is drawn and what a
 * tap on it opens. Each test writes the switch, and where needed the page address, into the shared
 * environment configuration before opening the feed, then moves the tester's clock past the
 * button's delay. The configuration outlives a test, so its groups are saved at set-up and written
 * back at tear-down.
 */
#include "classcircle/ActivityButtonFrames.h"
#include "core/config/EnvironmentConfigModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/BrowserDisplay.h"
#include "kit/ImageNamed.h"
#include "kit/VXQWebViewController.h"

namespace {

class ActivityButtonTest : public vqtest::FeedScreenTest {
protected:
    void SetUp() override
    {
        FeedScreenTest::SetUp();
        // The activity page opens in the browser engine.
        ASSERT_TRUE(vqtest::useBrowserDisplay());
        saved = config().groups();
    }

    void TearDown() override
    {
        FeedScreenTest::TearDown();
        config().setSwitch_configs(saved.switch_configs);
        config().setEnv_configs(saved.env_configs);
    }

    static vq::EnvironmentConfigModel& config() { return vq::EnvironmentConfigModel::sharedEnvironmentConfigModel(); }

    void setSwitch(bool on)
    {
        // Starts from a fresh switch group, so every other switch falls back to its default while
        // the test runs.
        vq::SwitchConfigModel switches;
        switches.parent_activity_switcher = on;
        config().setSwitch_configs(switches);
    }

    void setEndpoint(const std::string& address)
    {
        // Copies the current addresses and changes one, so the feed's other endpoints stay as they
        // were.
        auto addresses = config().env_configs().value_or(vq::ServerConfigModel{});
        addresses.parent_activity_endpoint = address;
        config().setEnv_configs(addresses);
    }

    // Gives null both when the feed has no button and when its button is not an image view.
    std::shared_ptr<platform::ui::ImageView> button() const
    {
        return std::dynamic_pointer_cast<platform::ui::ImageView>(feed->activityButton());
    }

    vq::EnvironmentConfigModel::Groups saved;
};

TEST_F(ActivityButtonTest, WithTheSwitchOnTheButtonComesHalfASecondAfterLoadingAboveTheTable)
{
    setSwitch(true);
    open(false);
    // The button is still missing at 0.4 seconds and present at 0.5, which pins the delay from
    // both sides.
    tester->advance(0.4);
    EXPECT_FALSE(feed->activityButton());
    tester->advance(0.1);
    auto shown = button();
    ASSERT_TRUE(shown);
    const auto bounds = platform::Screen::main().bounds();
    // The button is 80 points wide but starts 75 from the right edge, so 5 points hang off the
    // screen; its bottom lies 80 points above the screen's lower edge.
    EXPECT_EQ(shown->frame(), (platform::Rect{bounds.width() - 75, bounds.height() - 160, 80, 80}));
    EXPECT_EQ(shown->superview(), feed->view());
    const auto& siblings = feed->view()->subviews();
    // Gives a view's place among the subviews, where a later one is drawn on top. A view that is
    // not there yields the subview count, so the superview check above is needed for the
    // comparison to mean anything.
    const auto at = [&](const std::shared_ptr<platform::ui::View>& view) { return std::find(siblings.begin(), siblings.end(), view) - siblings.begin(); };
    EXPECT_GT(at(shown), at(feed->classNewsTableView()));
    EXPECT_TRUE(shown->isUserInteractionEnabled());
    // It shows its first frame at once; the forty frames, decoded on a worker, set it moving.
    ASSERT_TRUE(shown->image());
    // Compares the encoded pictures, as the two images need not be the same object.
    EXPECT_EQ(shown->image()->pngData(), vq::bundleImageNamed("ac_click_0")->pngData());
    // Lets the worker finish decoding; until then the full set of frames cannot be counted on.
    tester->pumpUntilIdle();
    ASSERT_EQ(shown->animationImages().size(), static_cast<std::size_t>(vq::kActivityFrameCount));
    // The design's frames, in order: "ac_click_0" first, "ac_click_39" last.
    for (int i : {0, 20, vq::kActivityFrameCount - 1}) {
        const auto design = vq::bundleImageNamed("ac_click_" + std::to_string(i));
        ASSERT_TRUE(design) << i;
        EXPECT_EQ(shown->animationImages()[static_cast<std::size_t>(i)]->pngData(), design->pngData()) << i;
    }
    // Forty frames in four seconds show each one for a tenth of a second.
    EXPECT_DOUBLE_EQ(shown->animationDuration(), 4.0);
    EXPECT_TRUE(shown->isAnimating());
}

TEST_F(ActivityButtonTest, WithTheSwitchOffThereIsNoButtonAndALaterSwitchChangesNothing)
{
    setSwitch(false);
    open(false);
    // Comes after the feed has opened; two seconds later there is still no button, so turning the
    // switch on at this point is too late for this feed.
    setSwitch(true);
    tester->advance(2);
    EXPECT_FALSE(feed->activityButton());
}

TEST_F(ActivityButtonTest, ATapOpensTheActivityPage)
{
    setSwitch(true);
    setEndpoint("http://127.0.0.1:8480/pages/parent_activity");
    open(false);
    tester->advance(0.5);
    ASSERT_TRUE(button());
    ASSERT_TRUE(tester->tap(feed->activityButton()));
    tester->advance(1);
    auto page = std::dynamic_pointer_cast<vq::VXQWebViewController>(feed->navigationController()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->webUrl(), "http://127.0.0.1:8480/pages/parent_activity");
}

TEST_F(ActivityButtonTest, AnAddressThatIsNotHttpOpensNothing)
{
    for (const std::string address : {"javascript:alert(1)", "file:///etc/passwd", "", "ftp://127.0.0.1/x"}) {
        setSwitch(true);
        setEndpoint(address);
        open(false);
        tester->advance(0.5);
        // The button appears whatever the address is; the address is checked only when the page is
        // to be opened.
        ASSERT_TRUE(button()) << address;
        EXPECT_FALSE(feed->openActivityPage()) << address;
        // The refusal is tested twice, by the direct call's result and by a real tap that must
        // leave the feed on top.
        ASSERT_TRUE(tester->tap(feed->activityButton()));
        tester->pumpUntilIdle();
        EXPECT_EQ(feed->navigationController()->topViewController(), feed) << address;
    }
}

}
