#include "platform/devices/MoviePlayerController.h"
#include "platform/devices/VideoStreamDecoder.h"
#include "platform/foundation/NotificationCenter.h"
#include "server/CameraStreams.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Player = platform::MoviePlayerController;
using Playback = Player::PlaybackState;
using Load = Player::LoadState;
using Failure = platform::VideoStreamDecoder::Failure;

std::string describe(const Player& player, const std::string& name)
{
    static const char* playback[] = {"stopped", "playing", "paused", "interrupted"};
    static const char* load[] = {"unknown", "playable", "playthroughOK", "stalled"};
    if (name == Player::kPlaybackStateDidChange)
        return playback[static_cast<int>(player.playbackState())];
    if (name == Player::kLoadStateDidChange)
        return std::string("load:") + load[static_cast<int>(player.loadState())];
    return "finished";
}

bool near(platform::Color seen, unsigned rgb)
{
    const double expected[] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    const double got[] = {seen.red, seen.green, seen.blue};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(expected[i] - got[i]) > 0.16)
            return false;
    }
    return true;
}

class MediaPlayerTest : public vqtest::StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        platform::NotificationCenter::defaultCenter().addObserverForName(
            "",
            [this](const platform::Notification& note) {
                const auto* source = std::any_cast<Player*>(&note.object);
                if (!source || *source != player.get())
                    return;
                if (note.name == Player::kFrameDidChange) {
                    ++framesShown;
                    return;
                }
                events.push_back(describe(*player, note.name));
                if (note.name == Player::kPlaybackDidFinish) {
                    reason = note.userInfo["reason"].asText();
                    error = note.userInfo["error"].asText();
                }
            },
            this);
    }

    void TearDown() override
    {
        player.reset();
        platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
        StandInServerTest::TearDown();
    }

    // The main loop pumped, and the shared clock moved a tenth of a second a round, until the
    // condition holds or the rounds run out.
    bool playUntil(const std::function<bool()>& condition, int rounds = 400)
    {
        for (int i = 0; i < rounds; ++i) {
            if (loop().runUntil(condition, 0.05))
                return true;
            clock->advance(0.1);
        }
        return condition();
    }

    bool finished() const { return !reason.empty(); }

    std::unique_ptr<Player> player;
    std::vector<std::string> events;
    std::string reason;
    std::string error;
    int framesShown = 0;
};

TEST_F(MediaPlayerTest, TheCamerasStreamShowsItsTestPictureAndMoves)
{
    player = std::make_unique<Player>(stub().url("/live/cam-1.m3u8"));
    player->play();
    EXPECT_EQ(player->playbackState(), Playback::Playing);
    EXPECT_TRUE(player->isDecoding());
    ASSERT_TRUE(loop().runUntil([&] { return player->currentFrame() != nullptr; }));
    EXPECT_EQ(events, (std::vector<std::string>{"playing", "load:playable", "load:playthroughOK"}));
    const auto first = player->currentFrame();
    ASSERT_EQ(first->pixelWidth(), vq::server::CameraStreams::kWidth);
    ASSERT_EQ(first->pixelHeight(), vq::server::CameraStreams::kHeight);
    const auto bars = vq::server::CameraStreams::barColours();
    const int barWidth = first->pixelWidth() / static_cast<int>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto seen = first->pixel(barWidth * static_cast<int>(i) + barWidth / 2, 60);
        EXPECT_TRUE(near(seen, bars[i])) << "bar " << i << ": " << seen.red << " " << seen.green << " " << seen.blue;
    }

    // Time on the shared clock brings the next pictures, no faster.
    const int shownBefore = framesShown;
    loop().runUntilIdle(1);
    EXPECT_EQ(player->currentFrame(), first) << "nothing moves while the clock stands";
    ASSERT_TRUE(playUntil([&] { return framesShown >= shownBefore + 3; }));
    EXPECT_NE(player->currentFrame(), first);
    EXPECT_TRUE(player->error().empty());
}

TEST_F(MediaPlayerTest, PlayPauseStopRunsTheStateMachine)
{
    player = std::make_unique<Player>(stub().url("/live/cam-1.m3u8"));
    player->play();
    EXPECT_EQ(player->loadState(), Load::Unknown);  // the stream opens on its own thread
    ASSERT_TRUE(loop().runUntil([&] { return player->loadState() == Load::PlaythroughOK; }));
    player->pause();
    player->pause();
    player->interrupt();  // only a playing stream is interrupted
    player->play();
    player->interrupt();
    player->reportLoadState(Load::Stalled);
    player->play();
    player->stop();
    EXPECT_FALSE(player->isDecoding()) << "stopping ends the decoding thread before it returns";
    EXPECT_FALSE(player->currentFrame());
    loop().runUntilIdle(1);

    EXPECT_EQ(events, (std::vector<std::string>{"playing", "load:playable", "load:playthroughOK", "paused",
                                                "playing", "interrupted", "load:stalled", "playing",
                                                "stopped", "load:unknown"}));
    EXPECT_TRUE(player->error().empty());
}

TEST_F(MediaPlayerTest, AStreamThatCannotPlayEndsWithItsError)
{
    const struct {
        const char* name;
        std::string path;
        std::optional<vq::server::ForcedReply> forced;
        Failure failure;
    } cases[] = {
        {"dead camera", "/live/cam-4.m3u8", std::nullopt, Failure::HttpError},
        {"server error", "/live/cam-1.m3u8", vqtest::reply(500, "down", "text/plain"), Failure::HttpError},
        {"a web page", "/live/cam-1.m3u8", vqtest::reply(200, "<html><body>hello</body></html>", "text/html"), Failure::NotMedia},
        {"silence", "/live/cam-1.m3u8", [] { vq::server::ForcedReply never; never.neverAnswer = true; return never; }(),
         Failure::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        reason.clear();
        if (c.forced)
            stub().forceReply(c.path, *c.forced);
        player = std::make_unique<Player>(stub().url(c.path));
        player->setNetworkTimeout(0.5);
        player->play();
        EXPECT_TRUE(loop().runUntil([&] { return finished(); }));
        EXPECT_EQ(reason, Player::kReasonPlaybackError);
        EXPECT_EQ(error, platform::VideoStreamDecoder::failureText(c.failure));
        EXPECT_EQ(player->error(), error);
        EXPECT_EQ(player->playbackState(), Playback::Stopped);
        EXPECT_FALSE(player->isDecoding());
        EXPECT_FALSE(player->currentFrame());
        stub().clearForcedReplies();
    }

    // No server behind the address at all.
    events.clear();
    reason.clear();
    player = std::make_unique<Player>("http://127.0.0.1:1/live/cam-1.m3u8");
    player->play();
    ASSERT_TRUE(loop().runUntil([&] { return finished(); }));
    EXPECT_EQ(error, platform::VideoStreamDecoder::failureText(Failure::Unreachable));
}

TEST_F(MediaPlayerTest, AnUnplayableAddressFailsWithoutOpeningAnything)
{
    for (const char* url : {"", "file:///etc/passwd", "ftp://live.example.org/x", "rtsp://", "http://:80/x",
                            "javascript:alert(1)", "http://live.example.org/a b", "live.example.org/stream"}) {
        events.clear();
        reason.clear();
        player = std::make_unique<Player>(url);
        player->play();
        EXPECT_FALSE(player->isDecoding()) << url;
        player->play();  // a failed player stays failed
        loop().runUntilIdle(1);
        EXPECT_EQ(events, std::vector<std::string>{"finished"}) << url;
        EXPECT_EQ(reason, Player::kReasonPlaybackError) << url;
        EXPECT_FALSE(error.empty()) << url;
        EXPECT_EQ(player->contentURL(), url);
    }

    // A new address clears the error.
    player->setContentURL(stub().url("/live/cam-1.m3u8"));
    EXPECT_TRUE(player->error().empty());
    player->play();
    EXPECT_TRUE(loop().runUntil([&] { return player->loadState() == Load::PlaythroughOK; }));
}

TEST_F(MediaPlayerTest, AFiniteStreamEndsWhenItsLastPictureHasShown)
{
    player = std::make_unique<Player>(stub().url("/recordings/cam-1.m3u8?seconds=2"));
    player->play();
    ASSERT_TRUE(playUntil([&] { return finished(); }));
    EXPECT_EQ(reason, Player::kReasonPlaybackEnded);
    EXPECT_TRUE(error.empty());
    EXPECT_GE(framesShown, 5) << "two seconds at ten pictures a second, late ones dropped";
    EXPECT_LE(framesShown, 2 * vq::server::CameraStreams::kFramesPerSecond);
    EXPECT_EQ(player->playbackState(), Playback::Stopped);
    EXPECT_FALSE(player->isDecoding());
}

TEST_F(MediaPlayerTest, ADamagedSegmentIsSkippedOrEndsTheStreamWithoutHarm)
{
    player = std::make_unique<Player>(stub().url("/recordings/cam-5.m3u8?seconds=4"));
    player->play();
    ASSERT_TRUE(playUntil([&] { return finished(); }));
    EXPECT_TRUE(reason == Player::kReasonPlaybackEnded || reason == Player::kReasonPlaybackError) << reason;
    EXPECT_GE(framesShown, 5) << "the whole segments around the damaged one still show";
    EXPECT_FALSE(player->isDecoding());
}

TEST_F(MediaPlayerTest, DoneWhileLoadingEndsAtOnce)
{
    vq::server::ForcedReply never;
    never.neverAnswer = true;
    stub().forceReply("/live/cam-1.m3u8", never);
    player = std::make_unique<Player>(stub().url("/live/cam-1.m3u8"));
    player->play();
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().last("/live/cam-1.m3u8").has_value(); }));
    player->finishByUser();
    EXPECT_FALSE(player->isDecoding());
    EXPECT_EQ(reason, Player::kReasonUserExited);
    EXPECT_EQ(events, (std::vector<std::string>{"playing", "stopped", "finished"}));
    loop().runUntilIdle(1);
    EXPECT_EQ(events.size(), 3u) << "nothing arrives from the ended stream";
}

TEST_F(MediaPlayerTest, DestroyingThePlayerWhileItDecodesLeavesNothingBehind)
{
    player = std::make_unique<Player>(stub().url("/live/cam-1.m3u8"));
    player->play();
    ASSERT_TRUE(loop().runUntil([&] { return player->currentFrame() != nullptr; }));
    clock->advance(0.3);
    player.reset();
    const auto seen = events.size();
    loop().runUntilIdle(1);
    clock->advance(2);
    EXPECT_EQ(events.size(), seen);
}

}
