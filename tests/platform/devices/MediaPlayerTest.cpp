#include "platform/devices/MoviePlayerController.h"
#include "platform/devices/VideoStreamDecoder.h"
#include "platform/devices/MoviePlayerView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadJoiner.h"
#include "platform/graphics/ImageContext.h"
#include "server/CameraStreams.h"
#include "tests/support/ForcedReplies.h"
#include "tests/platform/devices/HeldThreadJoiner.h"
#include "tests/platform/devices/MediaPlayerFixture.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vqtest::kPlaylistType;
using Player = vqtest::MediaPlayerFixture::Player;
using Playback = Player::PlaybackState;
using Load = Player::LoadState;
using Failure = platform::VideoStreamDecoder::Failure;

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

class MediaPlayerTest : public vqtest::MediaPlayerFixture {};

TEST_F(MediaPlayerTest, TheCamerasStreamShowsItsTestPictureAndMoves)
{
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"));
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

    // A picture someone still holds keeps its pixels however far the stream moves on.
    const auto firstPixels = first->pngData();
    ASSERT_TRUE(playUntil([&] { return framesShown >= shownBefore + 12; }));
    EXPECT_TRUE(first->pngData() == firstPixels);
    EXPECT_NE(player->currentFrame()->pngData(), firstPixels) << "the stream moves";
}

TEST_F(MediaPlayerTest, PlayPauseStopRunsTheStateMachine)
{
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"));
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

    // A frame that is due as the last play() is called shows at once and reports the load
    // again; whether one is due depends on the decoding thread's pace.
    if (events.size() > 8 && events[8] == "load:playthroughOK")
        events.erase(events.begin() + 8);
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
        stub().requestLog().clear();
        if (c.forced)
            stub().forceReply(c.path, *c.forced);
        player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), c.path));
        player->setNetworkTimeout(0.5);
        player->play();
        // The time-out runs on the test's clock: it passes only for the silence, however slow
        // the server's answers are.
        if (c.failure == Failure::TimedOut) {
            ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().last(c.path).has_value(); }));
            clock->advance(0.5);
        }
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
    player->setContentURL(vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"));
    EXPECT_TRUE(player->error().empty());
    player->play();
    EXPECT_TRUE(loop().runUntil([&] { return player->loadState() == Load::PlaythroughOK; }));
}

TEST_F(MediaPlayerTest, AFiniteStreamEndsWhenItsLastPictureHasShown)
{
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/recordings/cam-1.m3u8?seconds=2"));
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
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/recordings/cam-5.m3u8?seconds=4"));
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
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"));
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
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"));
    player->play();
    ASSERT_TRUE(loop().runUntil([&] { return player->currentFrame() != nullptr; }));
    clock->advance(0.3);
    player.reset();
    const auto seen = events.size();
    loop().runUntilIdle(1);
    clock->advance(2);
    EXPECT_EQ(events.size(), seen);
}


// Ending the player never waits for its thread on the main thread, and the thread, told to end,
// ends promptly (well inside the network time-out) and is joined.
TEST_F(MediaPlayerTest, EndingThePlayerReturnsAtOnceAndItsThreadIsJoinedPromptly)
{
    const struct {
        const char* name;
        bool loading;  // the stream's playlist never answers
        int way;       // 0 stop, 1 done, 2 the player destroyed
    } cases[] = {
        {"stop while loading", true, 0}, {"done while loading", true, 1}, {"destroyed while loading", true, 2},
        {"stop while playing", false, 0}, {"done while playing", false, 1}, {"destroyed while playing", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        reason.clear();
        stub().requestLog().clear();
        if (c.loading) {
            vq::server::ForcedReply never;
            never.neverAnswer = true;
            stub().forceReply("/live/cam-1.m3u8", never);
        }
        player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"));
        // A time-out longer than any wait here: a thread that leaves at all left because it was told.
        player->setNetworkTimeout(2 * platform::RunLoop::kHangGuardSeconds);
        player->play();
        if (c.loading)
            ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().last("/live/cam-1.m3u8").has_value(); }));
        else
            ASSERT_TRUE(loop().runUntil([&] { return player->currentFrame() != nullptr; }));
        ASSERT_TRUE(platform::ThreadJoiner::shared().waitUntilJoined(platform::RunLoop::kHangGuardSeconds)) << "earlier players' threads";
        const auto joinedBefore = platform::ThreadJoiner::shared().joinedCount();

        // The joiner is held: ending the player returns only if it does not wait for the join.
        vqtest::HeldThreadJoiner held;
        if (c.way == 0)
            player->stop();
        else if (c.way == 1)
            player->finishByUser();
        else
            player.reset();
        ASSERT_FALSE(held.ended()) << "the window never waits for the decoding thread";
        if (player) {
            EXPECT_FALSE(player->isDecoding());
        }
        held.release();

        // Told to stop, the thread leaves even a request that never answers, long before the
        // time-out, and is joined after the test's own.
        EXPECT_TRUE(platform::ThreadJoiner::shared().waitUntilJoined(platform::RunLoop::kHangGuardSeconds)) << "the thread ends once told";
        EXPECT_EQ(platform::ThreadJoiner::shared().joinedCount(), joinedBefore + 2) << "joined, not left to run loose";
        const auto seen = events;
        loop().runUntilIdle(1);
        clock->advance(2);
        loop().runUntilIdle(1);
        EXPECT_EQ(events, seen) << "nothing arrives from the ended stream";
        player.reset();
        stub().clearForcedReplies();
    }
}

// Nothing received for the time-out ends a stream; a stream that keeps arriving plays on however
// long it plays.
TEST_F(MediaPlayerTest, AStreamPlaysOnLongPastItsNetworkTimeOut)
{
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/recordings/cam-1.m3u8?seconds=4"));
    player->setNetworkTimeout(1.5);
    const auto start = std::chrono::steady_clock::now();
    player->play();
    // Paced on the clock, where its deadline runs, and in real time: either way the stream is read
    // over more than twice the time-out.
    playFrameByFrame(400, 0.1);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(took.count(), 3.5);
    ASSERT_TRUE(finished());
    EXPECT_EQ(reason, Player::kReasonPlaybackEnded) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(framesShown, 4 * vq::server::CameraStreams::kFramesPerSecond);
}

// A segment that never comes after the stream has played is a failure, not the end.
TEST_F(MediaPlayerTest, ATimeOutInTheMiddleOfAStreamIsAnErrorNotItsEnd)
{
    vq::server::ForcedReply never;
    never.neverAnswer = true;
    // Learning the stream's shape reads up to its third segment: the fourth comes after it played.
    stub().forceReply("/live/cam-1/3.ts", never);
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/recordings/cam-1.m3u8?seconds=4"));
    player->setNetworkTimeout(1.5);
    player->play();
    ASSERT_TRUE(showFramesUntil([&] { return stub().requestLog().last("/live/cam-1/3.ts").has_value() || finished(); }));
    ASSERT_FALSE(finished()) << error;
    // The read began before the server logged it: its time-out has passed by then.
    clock->advance(1.5);
    ASSERT_TRUE(loop().runUntil([&] { return finished(); }));
    EXPECT_GE(framesShown, 5) << "the first segments played";
    EXPECT_EQ(reason, Player::kReasonPlaybackError);
    EXPECT_EQ(error, platform::VideoStreamDecoder::failureText(Failure::TimedOut));
}

// A finite stream shows every picture, the last ones queued included, before it ends.
TEST_F(MediaPlayerTest, EveryPictureOfAFiniteStreamShowsBeforeItEnds)
{
    constexpr int kFrames = 2 * vq::server::CameraStreams::kFramesPerSecond;
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/recordings/cam-1.m3u8?seconds=2"));
    player->play();
    for (int i = 0; i < 100 && framesShown < kFrames - 2 && !finished(); ++i)
        playFrameByFrame(1);
    // The clock stands while the thread decodes the last two frames into the queue and meets
    // the end of the stream.
    loop().runUntil([&] { return finished(); }, 1.0);
    playFrameByFrame();
    ASSERT_TRUE(finished());
    EXPECT_EQ(reason, Player::kReasonPlaybackEnded);
    EXPECT_EQ(framesShown, 2 * vq::server::CameraStreams::kFramesPerSecond);
}

// A camera whose times jump ahead (restarted, or its clock set) goes on at once.
TEST_F(MediaPlayerTest, AForwardJumpInTheStreamsTimesDoesNotFreezeThePicture)
{
    // Segment 0 holds 0.0-0.9 s, segment 3 holds 3.0-3.9 s: a jump of 2.1 s.
    stub().forceReply("/live/jump.m3u8", vqtest::reply(200, playlistOf({0, 3}), kPlaylistType));
    player = std::make_unique<Player>(stub().url("/live/jump.m3u8"));
    player->play();
    playFrameByFrame(60);
    ASSERT_TRUE(finished());
    EXPECT_EQ(reason, Player::kReasonPlaybackEnded);
    // The last frame before the jump may give way to the first after it when both are due.
    EXPECT_GE(framesShown, 2 * vq::server::CameraStreams::kFramesPerSecond - 1);
    EXPECT_LT(longestStill(), 0.5) << "no freeze at the jump";
}

// The decoding thread keeps at most its bound of frames ahead of the picture shown: while the
// clock stands, it fetches no further into the stream.
TEST_F(MediaPlayerTest, WhileThePictureStandsTheStreamIsNotReadFarAhead)
{
    player = std::make_unique<Player>(vqtest::grantedStreamUrl(stub(), "/recordings/cam-1.m3u8?seconds=20"));
    player->play();
    ASSERT_TRUE(loop().runUntil([&] { return player->currentFrame() != nullptr; }));
    // Room for the thread to run ahead if it could.
    loop().runUntil([] { return false; }, 1.0);
    // The stream is first read for a second to learn its shape, and the codec holds a few
    // frames of its own: at most three one-second segments in all, for 2 frames queued.
    EXPECT_LE(segmentRequests(), 3u);
    EXPECT_EQ(framesShown, 1);
}

// Only the stream protocols are opened, whatever a playlist names: never a local file.
TEST_F(MediaPlayerTest, APlaylistNamingALocalFileIsNotPlayed)
{
    const auto loop4 = vq::server::CameraStreams::loop("大一班教室");
    ASSERT_TRUE(loop4);
    const auto segment = root / "0.ts";
    std::ofstream(segment, std::ios::binary) << loop4->segments[0];
    std::ofstream(root / "local.m3u8") << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.000,\nfile://" + segment.string()
            + "\n#EXT-X-ENDLIST\n";
    const struct {
        const char* name;
        std::string playlist;
    } cases[] = {
        {"a segment", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.000,\nfile://" + segment.string() + "\n#EXT-X-ENDLIST\n"},
        {"a variant", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\nfile://" + (root / "local.m3u8").string() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        reason.clear();
        framesShown = 0;
        stub().forceReply("/live/local.m3u8", vqtest::reply(200, c.playlist, kPlaylistType));
        player = std::make_unique<Player>(stub().url("/live/local.m3u8"));
        player->setNetworkTimeout(2);
        player->play();
        ASSERT_TRUE(playUntil([&] { return finished(); }));
        EXPECT_EQ(framesShown, 0) << "nothing from the file is shown";
        EXPECT_EQ(player->currentFrame(), nullptr);
    }
}

// Playlists that name each other (or themselves) as their variant end at once with an error,
// after a handful of requests, not after the time-out.
TEST_F(MediaPlayerTest, PlaylistsThatLoopEndAtOnceWithTheError)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> playlists;
    } cases[] = {
        {"itself", {{"/live/self.m3u8", "/live/self.m3u8"}}},
        {"each other", {{"/live/self.m3u8", "/live/other.m3u8"}, {"/live/other.m3u8", "/live/self.m3u8"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        reason.clear();
        stub().requestLog().clear();
        for (const auto& [path, variant] : c.playlists)
            stub().forceReply(path, vqtest::reply(200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\n" + variant + "\n", kPlaylistType));
        player = std::make_unique<Player>(stub().url("/live/self.m3u8"));
        // A time-out longer than any wait here: an end that comes at all is not the time-out's.
        player->setNetworkTimeout(2 * platform::RunLoop::kHangGuardSeconds);
        player->play();
        ASSERT_TRUE(loop().runUntil([&] { return finished(); })) << "only the time-out would end it";
        EXPECT_EQ(reason, Player::kReasonPlaybackError);
        EXPECT_EQ(error, platform::VideoStreamDecoder::failureText(Failure::NotMedia));
        EXPECT_LE(stub().requestLog().size(), 6u);
        stub().clearForcedReplies();
    }
}

// Frames come at most at the size they are shown at; a picture far beyond any camera's is
// refused with the decoding error instead of taking gigabytes.
// A picture fills its width to the last column at whatever width the view asks for: no strip of
// unconverted pixels at its right.
TEST_F(MediaPlayerTest, APictureReachesItsRightEdgeAtEveryWidth)
{
    const auto bars = vq::server::CameraStreams::barColours();
    for (const double width : {160.0, 101.0, 150.5, 187.0, 93.0}) {
        SCOPED_TRACE(width);
        auto viewPlayer = std::make_shared<Player>(vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"));
        auto view = platform::MoviePlayerView::make(viewPlayer);
        view->setFrame({0, 0, width, 400});
        view->layoutIfNeeded();
        viewPlayer->play();
        ASSERT_TRUE(loop().runUntil([&] { return viewPlayer->currentFrame() != nullptr; }));
        const auto frame = viewPlayer->currentFrame();
        const int y = frame->pixelHeight() / 3;
        for (const int x : {frame->pixelWidth() - 1, frame->pixelWidth() - 2}) {
            const auto seen = frame->pixel(x, y);
            EXPECT_TRUE(near(seen, bars.back())) << "column " << x << " of " << frame->pixelWidth() << ": " << seen.red << " " << seen.green << " " << seen.blue;
        }
        viewPlayer->stop();
    }
}

TEST_F(MediaPlayerTest, FramesComeAtTheSizeTheyAreShownAndHugeOnesAreRefused)
{
    auto viewPlayer = std::make_shared<Player>(vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"));
    auto view = platform::MoviePlayerView::make(viewPlayer);
    view->setFrame({0, 0, 80, 80});  // 160 x 160 pixels at scale 2
    view->layoutIfNeeded();
    viewPlayer->play();
    ASSERT_TRUE(loop().runUntil([&] { return viewPlayer->currentFrame() != nullptr; }));
    EXPECT_EQ(viewPlayer->currentFrame()->pixelWidth(), 160);
    EXPECT_EQ(viewPlayer->currentFrame()->pixelHeight(), 90);
    viewPlayer->stop();

    // A still picture claiming 16000 x 16000 pixels (its start frame's size fields rewritten),
    // and a whole one just past the bound.
    platform::ImageContext small({16, 16}, 1, true);
    small.fillRect({0, 0, 16, 16}, platform::Color::gray(0.5));
    auto claimed = small.image()->jpegData(0.8);
    bool patched = false;
    for (std::size_t i = 0; i + 8 < claimed.size() && !patched; ++i) {
        if (claimed[i] == 0xFF && claimed[i + 1] == 0xC0) {
            claimed[i + 5] = claimed[i + 7] = 16000 >> 8;
            claimed[i + 6] = claimed[i + 8] = 16000 & 0xFF;
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    platform::ImageContext large({4100, 4100}, 1, true);
    large.fillRect({0, 0, 4100, 4100}, platform::Color::gray(0.5));
    const auto whole = large.image()->jpegData(0.5);
    for (const auto& picture : {claimed, whole}) {
        SCOPED_TRACE(picture.size());
        reason.clear();
        framesShown = 0;
        stub().forceReply("/live/huge", vqtest::reply(200, std::string(picture.begin(), picture.end()), "image/jpeg"));
        player = std::make_unique<Player>(stub().url("/live/huge"));
        player->setNetworkTimeout(2);
        player->play();
        // The clock stands: only the refusal can end the stream, however slow the read.
        ASSERT_TRUE(loop().runUntil([&] { return finished(); }));
        EXPECT_EQ(reason, Player::kReasonPlaybackError);
        EXPECT_EQ(error, platform::VideoStreamDecoder::failureText(Failure::Decoder));
        EXPECT_EQ(framesShown, 0);
    }
}

}
