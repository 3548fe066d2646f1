/*
 * Drives the camera list and its video player against a stub server, with the network status, the
 * clock and the server's replies under the test's control. Most tests open the list through the
 * fixture, select a row, then look up the presented player and the alert or overlay that goes with
 * it. The status decides what a tap does: on Wi-Fi the stream starts, on mobile data a warning
 * comes first, and without a network an overlay takes the player's place. Overrides and forced
 * replies therefore go in before the step they are meant to affect.
 */
#include "attendance/video/Keys.h"
#include "attendance/video/VideoControlListTableViewCell.h"
#include "attendance/video/VideoControlListTableViewController.h"
#include "attendance/video/VideoPlayViewController.h"
#include "core/net/RequestPaths.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/attendance/devices/DeviceScreenFixture.h"
#include "tests/support/ForcedReplies.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

using platform::ReachabilityStatus;

namespace {

class VideoMonitorTest : public vqtest::DeviceScreenTest {
protected:
    void SetUp() override
    {
        DeviceScreenTest::SetUp();
        signInTheDemoFamily();
    }

    // Waits until the header is no longer refreshing, so callers see the loaded rows or the failed
    // state and not a half-finished load. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value; a null result goes back to the caller, which asserts on it.
    std::shared_ptr<vq::VideoControlListTableViewController> openCameras()
    {
        auto list = std::dynamic_pointer_cast<vq::VideoControlListTableViewController>(
            pushNamed(vq::kScreenVideoList));
        EXPECT_TRUE(list);
        if (list) {
            EXPECT_TRUE(settleUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
        }
        return list;
    }

    // Calls the selection method directly instead of touching the row on screen, then settles so
    // that what the tap set off can run its course. Tests that watch the steps in between call
    // didSelectRowAtIndexPath themselves.
    void tapCamera(vq::VideoControlListTableViewController& list, int row)
    {
        list.didSelectRowAtIndexPath(*list.tableView(), {0, row});
        settle();
    }

    // Null both when nothing is presented and when something other than the player is, so a null
    // result rules out the player but not another screen.
    std::shared_ptr<vq::VideoPlayViewController> player() const
    {
        auto presented = navigation->presentedViewController();
        return std::dynamic_pointer_cast<vq::VideoPlayViewController>(presented);
    }

    // A camera's live address as the demo family's camera list hands it out, with the family's grant.
    std::string streamOf(const std::string& camera)
    {
        const auto grant = stub().streamGrants().grantFor("token-cameras", camera);
        return stub().url(vq::server::StreamGrants::granted("/live/" + camera + ".m3u8", grant));
    }

    // Looks at what the given screen itself presents, so passing the player finds a warning lying
    // over it. A null screen gives null.
    std::shared_ptr<platform::ui::AlertController> alertOver(const std::shared_ptr<platform::ui::ViewController>& screen) const
    {
        return screen ? std::dynamic_pointer_cast<platform::ui::AlertController>(screen->presentedViewController()) : nullptr;
    }
};

TEST_F(VideoMonitorTest, TheCellShowsEachStateAndAnUnknownOneResetsIt)
{
    const struct {
        const char* status;
        const char* text;
        const char* color;
        bool veiled;
    } cases[] = {
        {"1", "在线", "#9bbd98", false},
        {"2", "不在线", "#999999", true},
        {"3", "故障", "#ffa6a6", true},
        {"9", "", nullptr, false},
        {nullptr, "", nullptr, false},
    };
    auto cell = std::make_shared<vq::VideoControlListTableViewCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "none");
        // Every case follows a fault, as a reused cell would.
        vq::VideoMonitorModel fault;
        // The fault leaves its words on the label and the veil up. For "9" and for no status the
        // cell must then end with an empty text and a hidden cover, which would fail if setModel
        // merely skipped a status it does not know.
        fault.status = "3";
        cell->setModel(fault);
        vq::VideoMonitorModel camera;
        camera.label = "大一班教室";
        // A decoy: descriptionLabel must show the camera's label, and this text must not reach it.
        camera.descriptions = "不显示";
        if (c.status)
            camera.status = c.status;
        cell->setModel(camera);
        EXPECT_EQ(cell->descriptionLabel()->text(), "大一班教室");
        EXPECT_EQ(cell->stausLabel()->text(), c.text);
        if (c.color) {
            EXPECT_EQ(cell->stausLabel()->textColor(), *vq::colorWithHexString(c.color));
        }
        EXPECT_EQ(cell->coverView()->isHidden(), !c.veiled);
    }
}

TEST_F(VideoMonitorTest, TheListShowsTheServersCamerasAndOnlyOnlineOnesOpen)
{
    auto list = openCameras();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "视频监控");
    ASSERT_EQ(list->listArr().size(), 5u);
    EXPECT_TRUE(tester->shows("小一班教室"));
    EXPECT_TRUE(tester->shows("不在线"));
    EXPECT_TRUE(tester->shows("故障"));
    EXPECT_EQ(stub().requestLog().last(vq::kPathVideoMonitors)->queryValue("api_version"), "1.2");
    // A cover request may not be in the log yet, so its size parameters are checked only when
    // there is one.
    const auto cover = stub().requestLog().last("/zimg/");
    if (cover) {
        EXPECT_EQ(cover->queryValue("w"), "164");
        EXPECT_EQ(cover->queryValue("h"), "122");
        EXPECT_EQ(cover->queryValue("p"), "1");
    }
    // The first camera's cover, fetched at the id the family's list handed out, replaces the placeholder.
    auto first = std::dynamic_pointer_cast<vq::VideoControlListTableViewCell>(
        list->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first);
    const auto placeholder = vq::imageWithName(std::string(vq::kImageCameraPlaceholder));
    // The fetched cover is told from the placeholder by its size, so the stub's cover must differ
    // in size from the placeholder image.
    ASSERT_TRUE(loop().runUntil([&] {
        const auto shown = first->coverImageView()->image();
        return shown && placeholder && shown->size() != placeholder->size();
    })) << "the cover shows";

    tapCamera(*list, 1);
    tapCamera(*list, 2);
    EXPECT_FALSE(player()) << "offline and faulty cameras do not react";
    EXPECT_FALSE(list->isAskingNetwork());
}

TEST_F(VideoMonitorTest, OnWifiTheStreamPlaysAtOnceAndNoHandlerStaysBehind)
{
    auto list = openCameras();
    ASSERT_TRUE(list);
    tapCamera(*list, 0);
    auto shown = player();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(list->isAskingNetwork()) << "the tap asked once";
    // The granted address has to pass unchanged from the list to the screen and on to the movie
    // player.
    EXPECT_EQ(shown->url(), streamOf("cam-1"));
    EXPECT_FALSE(alertOver(shown));
    EXPECT_EQ(shown->moviePlayer()->playbackState(), platform::MoviePlayerController::PlaybackState::Playing);
    EXPECT_EQ(shown->moviePlayer()->contentURL(), streamOf("cam-1"));
    EXPECT_EQ(shown->moviePlayerView()->controlStyle(), platform::MoviePlayerView::ControlStyle::Fullscreen);
    EXPECT_EQ(shown->moviePlayerView()->scalingMode(), platform::MoviePlayerView::ScalingMode::AspectFit);
    // Playing does not mean that a frame is up yet, so the picture is awaited; the assertion also
    // guards the image read below.
    ASSERT_TRUE(loop().runUntil([&] { return shown->moviePlayerView()->pictureView()->image() != nullptr; }));
    const auto picture = shown->moviePlayerView()->pictureView();
    EXPECT_EQ(picture->image()->pixelWidth(), 320);
    EXPECT_EQ(picture->contentMode(), platform::ui::ContentMode::ScaleAspectFit);
    EXPECT_FALSE(tester->shows("正在加载…")) << "the loading words give way to the picture";

    // The player's done button ends playback and closes the player, which stops listening.
    ASSERT_TRUE(tester->tap("完成"));
    settle();
    EXPECT_FALSE(player());
    EXPECT_FALSE(platform::ui::ProgressHUD::HUDForView(window)) << "leaving by choice is no failure";
    // The test's own pointer keeps the dismissed screen alive, so its listening flag and playback
    // state can still be read.
    EXPECT_FALSE(shown->isListeningToNetwork());
    EXPECT_EQ(shown->moviePlayer()->playbackState(), platform::MoviePlayerController::PlaybackState::Stopped);
}

TEST_F(VideoMonitorTest, OnMobileDataTheWarningComesFirstAndAgainWhenTheNetworkChanges)
{
    platform::Reachability::shared().setStatusOverride(ReachabilityStatus::ViaWWAN);
    auto list = openCameras();
    ASSERT_TRUE(list);
    tapCamera(*list, 0);
    auto shown = player();
    ASSERT_TRUE(shown);
    auto warning = alertOver(shown);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->alertTitle().value_or(""), "");
    EXPECT_EQ(warning->message(), "您现在使用的是运营商网络，继续观看可能产生超额流量费");
    ASSERT_EQ(warning->actions().size(), 2u);
    EXPECT_EQ(warning->actions()[0]->title(), "取消观看");
    EXPECT_EQ(warning->actions()[1]->title(), "继续观看");
    EXPECT_NE(shown->moviePlayer()->playbackState(), platform::MoviePlayerController::PlaybackState::Playing);

    ASSERT_TRUE(tester->tapAlertButton("继续观看"));
    settle();
    EXPECT_EQ(shown->moviePlayer()->playbackState(), platform::MoviePlayerController::PlaybackState::Playing);

    // Mobile data is already in force, so the status goes to Wi-Fi first to make the return a real
    // change. Settling in between lets the first change be dealt with before the second.
    platform::Reachability::shared().setStatusOverride(ReachabilityStatus::ViaWiFi);
    settle();
    platform::Reachability::shared().setStatusOverride(ReachabilityStatus::ViaWWAN);
    settle();
    ASSERT_TRUE(alertOver(shown)) << "a change to mobile data while watching warns again";
    ASSERT_TRUE(tester->tapAlertButton("取消观看"));
    settle();
    EXPECT_FALSE(player());
    EXPECT_FALSE(shown->isListeningToNetwork()) << "the closed player no longer listens";
    EXPECT_EQ(shown->moviePlayer()->playbackState(), platform::MoviePlayerController::PlaybackState::Stopped);
}

TEST_F(VideoMonitorTest, TheStreamEndingUnderTheNetworkWarningClosesThePlayerAndTheWarning)
{
    // Three seconds of a live stream: no end until the warning is up (a live playlist, as the
    // cameras' own, of three segments so that the player learns its shape without waiting on more).
    const auto grant = stub().streamGrants().grantFor("token-cameras", "cam-1");
    // An HLS playlist without an end tag is a live one, which the player has to fetch again. The
    // loop adds segments 0, 1 and 2 of 1.000 second, with the grant in each address.
    std::string threeSeconds = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (int segment = 0; segment < 3; ++segment)
        threeSeconds += "#EXTINF:1.000,\n/live/cam-1/" + std::to_string(segment) + ".ts?grant=" + grant + "\n";
    stub().forceReply("/live/cam-1.m3u8", vqtest::reply(200, threeSeconds, "application/vnd.apple.mpegurl"));
    platform::Reachability::shared().setStatusOverride(ReachabilityStatus::ViaWWAN);
    auto list = openCameras();
    ASSERT_TRUE(list);
    tapCamera(*list, 0);
    auto shown = player();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(tester->tapAlertButton("继续观看"));
    settle();
    ASSERT_TRUE(loop().runUntil([&] { return shown->moviePlayerView()->pictureView()->image() != nullptr; }));
    platform::Reachability::shared().setStatusOverride(ReachabilityStatus::ViaWiFi);
    settle();
    platform::Reachability::shared().setStatusOverride(ReachabilityStatus::ViaWWAN);
    settle();
    auto warning = alertOver(shown);
    ASSERT_TRUE(warning);

    // The stream runs out while the warning is up.
    stub().forceReply("/live/cam-1.m3u8", vqtest::reply(200, threeSeconds + "#EXT-X-ENDLIST\n", "application/vnd.apple.mpegurl"));
    // The playlist's reload comes in real time, however slow the machine (the fixture's network
    // time-out is far beyond these virtual seconds).
    for (int i = 0; i < 1000 && player(); ++i) {
        // A round waits in real time for the reload, then moves the clock by 0.1, so 1000 rounds
        // allow up to 100 virtual seconds. The reloaded playlist holds the same three segments
        // plus the end tag, so no further segments are to come.
        loop().runUntil([&] { return !player(); }, 0.05);
        clock->advance(0.1);
    }
    settle();
    // The warning lies over the player, so closing the topmost screen alone would leave the player
    // behind; both have to go.
    EXPECT_FALSE(player()) << "the player screen went, not just its warning";
    EXPECT_FALSE(warning->presentingViewController());
    EXPECT_FALSE(tester->shows("您现在使用的是运营商网络，继续观看可能产生超额流量费"));
    EXPECT_TRUE(tester->shows("小一班教室")) << "the camera list is in front again";
    EXPECT_FALSE(platform::ui::ProgressHUD::HUDForView(window)) << "an ended stream is no failure";
}

TEST_F(VideoMonitorTest, CancellingBeforePlayingNeverPlays)
{
    platform::Reachability::shared().setStatusOverride(ReachabilityStatus::ViaWWAN);
    auto list = openCameras();
    ASSERT_TRUE(list);
    tapCamera(*list, 0);
    auto shown = player();
    ASSERT_TRUE(shown);
    // Counting starts once the warning is up, so the cancel itself must cause no state change, not
    // even a stop.
    int changes = 0;
    platform::NotificationCenter::defaultCenter().addObserverForName(
        platform::MoviePlayerController::kPlaybackStateDidChange, [&](const platform::Notification&) { ++changes; }, this);
    ASSERT_TRUE(tester->tapAlertButton("取消观看"));
    settle();
    EXPECT_FALSE(player());
    EXPECT_EQ(changes, 0);
}

TEST_F(VideoMonitorTest, WithoutNetworkATapShowsTheOverlayAndNoPlayer)
{
    auto list = openCameras();
    ASSERT_TRUE(list);
    // The network goes after the list has loaded, so there are rows to tap and the tap itself
    // meets the outage.
    platform::Reachability::shared().setStatusOverride(ReachabilityStatus::NotReachable);
    settle();
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    ASSERT_TRUE(loop().runUntil([&] { return platform::ui::ProgressHUD::HUDForView(window) != nullptr; }));
    EXPECT_EQ(platform::ui::ProgressHUD::HUDForView(window)->labelText(), "您现在没有连接到互联网。");
    settle();
    EXPECT_FALSE(player());
    EXPECT_FALSE(list->isAskingNetwork());
}

TEST_F(VideoMonitorTest, APlayerThatCannotPlayClosesItsScreen)
{
    // The time-out is a static default, lowered before the players are made so that the silent
    // case fails soon, and put back after the loop because later tests share it.
    platform::MoviePlayerController::setDefaultNetworkTimeout(0.5);
    const struct {
        const char* name;
        int row;
        bool silent;
    } cases[] = {
        {"dead stream", 3, false},
        {"a stream that never answers", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.silent) {
            vq::server::ForcedReply never;
            // An unanswered request gives the player no error to react to, so the time-out has to
            // end it.
            never.neverAnswer = true;
            stub().forceReply("/live/cam-1.m3u8", never);
        }
        auto list = openCameras();
        ASSERT_TRUE(list);
        // A dead camera's player may open and close within one step of the clock: it is caught
        // as it starts playing.
        std::shared_ptr<vq::VideoPlayViewController> shown;
        bool loadingShown = false;
        platform::NotificationCenter::defaultCenter().addObserverForName(
            platform::MoviePlayerController::kPlaybackStateDidChange, [&](const platform::Notification&) {
                if (!shown)
                    shown = player();
            }, this);
        list->didSelectRowAtIndexPath(*list->tableView(), {0, c.row});
        const auto overlaid = [&] { return platform::ui::ProgressHUD::HUDForView(window) != nullptr; };
        // The clock moves only when waiting did not bring the overlay, so a reply on its way gets
        // real time first. The 200 rounds of 0.05 make up to 10 virtual seconds, well past the 0.5
        // time-out.
        for (int round = 0; round < 200 && !overlaid(); ++round) {
            if (!loop().runUntil(overlaid, 0.05))
                clock->advance(0.05);
            if (player() && !loadingShown)
                loadingShown = tester->shows("正在加载…");
        }
        // The observer holds references to this round's locals, so it must go before they do.
        platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
        ASSERT_TRUE(shown);
        // A dead stream may fail too soon for the words to be seen, so they are required only in
        // the silent case.
        if (c.silent) {
            EXPECT_TRUE(loadingShown) << "the loading words until the time-out";
        }
        EXPECT_FALSE(shown->moviePlayer()->error().empty());
        const auto overlay = platform::ui::ProgressHUD::HUDForView(window);
        ASSERT_TRUE(overlay) << "the list says why the player went";
        EXPECT_EQ(overlay->labelText(), "视频暂时无法播放");
        EXPECT_TRUE(tester->shows("视频暂时无法播放"));
        settle();
        EXPECT_FALSE(player()) << "the finished notification closes the screen";
        EXPECT_FALSE(shown->moviePlayer()->isDecoding());
        EXPECT_FALSE(shown->isListeningToNetwork());
        stub().clearForcedReplies();
        navigation->popToRootViewController(false);
        settle();
    }
    platform::MoviePlayerController::setDefaultNetworkTimeout(platform::MoviePlayerController::kStandardNetworkTimeoutSeconds);
}

TEST_F(VideoMonitorTest, AFailedRefreshKeepsTheRowsAndWithNoRowsOffersAReload)
{
    auto list = openCameras();
    ASSERT_TRUE(list);
    // The reply carries return_code 1, which the list has to treat as a failed refresh.
    stub().forceReply(vq::kPathVideoMonitors, forced(R"({"return_code":"1","error_msg":"维护中"})"));
    list->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
    EXPECT_EQ(list->listArr().size(), 5u);
    // After a failure the empty view exists, yet it stays hidden while there are rows to show.
    ASSERT_TRUE(list->emptyView());
    EXPECT_FALSE(list->emptyView()->isVisible());
    navigation->popToRootViewController(false);
    settle();

    // The forced failure is still in place, so this newly opened list fails on its first load and
    // has no earlier rows to keep.
    list = openCameras();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->listArr().empty());
    ASSERT_TRUE(list->emptyView());
    EXPECT_TRUE(list->emptyView()->isVisible());
    EXPECT_TRUE(tester->shows("网络不给力哦！"));
    EXPECT_FALSE(tester->shows("维护中"));
    stub().clearForcedReply(vq::kPathVideoMonitors);
    ASSERT_TRUE(tester->tap("重新加载"));
    ASSERT_TRUE(settleUntil([&] { return list->listArr().size() == 5; }));
    EXPECT_FALSE(list->emptyView()->isVisible());
}

TEST_F(VideoMonitorTest, AnEmptyReplyBeforeAnyFailureShowsAnEmptyList)
{
    stub().forceReply(vq::kPathVideoMonitors, forced(R"({"return_code":"0","data":[]})"));
    auto list = openCameras();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->listArr().empty());
    // An empty answer that succeeds is no failure, so the empty view has not even been created.
    EXPECT_FALSE(list->emptyView());
}

}
