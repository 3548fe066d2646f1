/*
 * Replaces the answer of one camera address with several kinds of bad reply and opens that camera
 * from the video list each time. The rows are built up front, then run one after another in a
 * single test on the same window and stub server. Each round therefore has to drop its forced
 * reply and return to the root screen before the next begins. A failed ASSERT ends the whole run,
 * so the rows after it are not tried.
 */
#include "attendance/video/VideoControlListTableViewController.h"
#include "attendance/video/VideoPlayViewController.h"
#include "platform/devices/MoviePlayerController.h"
#include "platform/graphics/ImageContext.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/attendance/devices/DeviceScreenFixture.h"
#include "tests/support/ForcedReplies.h"

#include <chrono>
#include <ostream>

namespace {

constexpr const char* kPlaylistType = "application/vnd.apple.mpegurl";

// A still picture that claims to be 16000 x 16000 pixels.
std::string hugePicture()
{
    // A real 16 x 16 JPEG is made first and only its stated size is changed, so the reply is small
    // while a decoder that trusts the header would reserve room for 256 million pixels.
    platform::ImageContext context({16, 16}, 1, true);
    context.fillRect({0, 0, 16, 16}, platform::Color::gray(0.5));
    auto jpeg = context.image()->jpegData(0.8);
    // FF C0 opens the baseline frame header. After it come two length bytes and one precision
    // byte, then the height at i + 5 and the width at i + 7, high byte first. 16000 is 0x3E80, so
    // 0x3E and 0x80 are written to both. The bound i + 8 keeps the last write inside the data.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 16000 >> 8;
            jpeg[i + 6] = jpeg[i + 8] = 16000 & 0xFF;
            break;
        }
    }
    return {jpeg.begin(), jpeg.end()};
}

// What a camera's address may answer instead of a stream.
struct BadStream {
    const char* name;
    vq::server::ForcedReply reply;
    friend std::ostream& operator<<(std::ostream& out, const BadStream& row) { return out << row.name; }
};

std::vector<BadStream> badStreams()
{
    // The first playlist points back to the address it is served from, so following it brings the
    // same answer again. The third is well formed but has no segment to play.
    return {
        {"a playlist naming itself", vqtest::reply(200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n/live/cam-1.m3u8\n", kPlaylistType)},
        {"a playlist naming a local file",
         vqtest::reply(200, "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nfile:///etc/passwd.ts\n#EXT-X-ENDLIST\n", kPlaylistType)},
        {"an empty playlist", vqtest::reply(200, "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-ENDLIST\n", kPlaylistType)},
        {"a picture of 16000 x 16000 pixels", vqtest::reply(200, hugePicture(), "image/jpeg")},
        {"a web page", vqtest::reply(200, "<html><body>维护中</body></html>", "text/html")},
    };
}

class CameraStreamFaultsTest : public vqtest::DeviceScreenTest {
protected:
    void SetUp() override
    {
        DeviceScreenTest::SetUp();
        signInTheDemoFamily();
    }
};

// Whatever a camera's address answers, the player closes with the list saying the video cannot
// play now, soon (not after the 15-second time-out), and nothing stays behind.
TEST_F(CameraStreamFaultsTest, ABadStreamClosesThePlayerAndTheListSaysSo)
{
    for (const auto& bad : badStreams()) {
        SCOPED_TRACE(bad.name);
        stub().forceReply("/live/cam-1.m3u8", bad.reply);
        auto list = std::dynamic_pointer_cast<vq::VideoControlListTableViewController>(
            pushNamed(vq::kScreenVideoList));
        ASSERT_TRUE(list);
        // The list has to finish loading before row 0 can be selected.
        ASSERT_TRUE(settleUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
        const auto start = std::chrono::steady_clock::now();
        list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
        // The player opens on the network's answer, then plays until it fails.
        const auto overlaid = [&] { return platform::ui::ProgressHUD::HUDForView(window) != nullptr; };
        // The fixture's clock moves only when a wait of 0.05 ends without an overlay. These steps
        // add at most 200 x 0.05 = 10 seconds, which is less than the 15-second time-out, so that
        // time-out cannot be what closes the player.
        for (int round = 0; round < 200 && !overlaid(); ++round) {
            if (!loop().runUntil(overlaid, 0.05))
                clock->advance(0.05);
        }
        ASSERT_TRUE(overlaid());
        // This is real elapsed time, apart from the fixture's clock, so a player that blocks the
        // thread is noticed too.
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 8.0);
        EXPECT_EQ(platform::ui::ProgressHUD::HUDForView(window)->labelText(), "视频暂时无法播放");
        EXPECT_FALSE(navigation->presentedViewController()) << "the player closed";
        settle();
        EXPECT_FALSE(platform::ui::ProgressHUD::HUDForView(window)) << "the overlay goes by itself";
        stub().clearForcedReplies();
        navigation->popToRootViewController(false);
        settle();
    }
}

}
