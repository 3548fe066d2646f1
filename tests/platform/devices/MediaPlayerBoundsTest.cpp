#include "platform/crypto/Base64.h"
#include "platform/devices/VideoStreamDecoder.h"
#include "platform/foundation/ThreadJoiner.h"
#include "tests/platform/devices/HeldThreadJoiner.h"
#include "tests/platform/devices/MediaPlayerFixture.h"
#include "tests/support/ForcedReplies.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// How far the player goes and no further: how it ends when told, how long it waits for a silent
// server, and which addresses it opens at all.
namespace {

using Player = vqtest::MediaPlayerFixture::Player;
using Failure = platform::VideoStreamDecoder::Failure;
using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// This process's TCP connections to the local port that it has not closed yet (established, or
// closed by the server but not by us), read from the kernel's own table.
int connectionsHeldTo(int port)
{
    std::ifstream table("/proc/self/net/tcp");
    std::string line;
    std::getline(table, line);
    int held = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        const auto colon = remote.find(':');
        if (colon == std::string::npos)
            continue;
        const bool toPort = std::stoi(remote.substr(colon + 1), nullptr, 16) == port;
        if (toPort && (state == "01" || state == "08"))
            ++held;
    }
    return held;
}

// Whether anything opened the file since the last look, as the kernel saw it.
class FileOpens {
public:
    explicit FileOpens(const std::filesystem::path& file) : m_watch(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(m_watch, file.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~FileOpens() { close(m_watch); }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool sinceLastLook()
    {
        alignas(inotify_event) char events[4096];
        bool opened = false;
        while (read(m_watch, events, sizeof events) > 0)
            opened = true;
        return opened;
    }

private:
    int m_watch;
};

vq::server::ForcedReply silence()
{
    vq::server::ForcedReply never;
    never.neverAnswer = true;
    return never;
}

std::string variantNaming(const std::string& path)
{
    return "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\n" + path + "\n";
}

std::string playlistNaming(const std::string& entry)
{
    return "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.000,\n" + entry + "\n#EXT-X-ENDLIST\n";
}

class MediaPlayerBoundsTest : public vqtest::MediaPlayerFixture {
protected:
    void resetObserved()
    {
        events.clear();
        reason.clear();
        error.clear();
        framesShown = 0;
        stub().requestLog().clear();
        stub().clearForcedReplies();
    }

    bool requested(const std::string& path) { return stub().requestLog().last(path).has_value(); }

    // The stream played on (the clock moving a frame's time a round) until the condition holds.
    bool playOnUntil(const std::function<bool()>& condition, double realSeconds = 20)
    {
        const auto start = SteadyClock::now();
        while (!condition() && secondsSince(start) < realSeconds) {
            clock->advance(1.0 / vq::server::CameraStreams::kFramesPerSecond + 0.001);
            loop().runUntil(condition, 0.02);
        }
        return condition();
    }

    const std::string& firstSegment()
    {
        return vq::server::CameraStreams::loop("大一班教室")->segments[0];
    }
};

// Stopping, the done button and destroying the player each end the stream's reading at once,
// wherever the decoding thread is waiting, long before the network time-out: the thread is
// joined and the stream's connections are closed.
TEST_F(MediaPlayerBoundsTest, EndingThePlayerEndsItsReadingPromptlyAndFreesTheStream)
{
    enum class Stage { AwaitingThePlaylist, WithItsQueueFull, AwaitingASegment };
    enum class Way { Stop, Done, Destroy };
    const struct {
        const char* name;
        Stage stage;
        Way way;
    } cases[] = {
        {"stop awaiting the playlist", Stage::AwaitingThePlaylist, Way::Stop},
        {"done awaiting the playlist", Stage::AwaitingThePlaylist, Way::Done},
        {"destroyed awaiting the playlist", Stage::AwaitingThePlaylist, Way::Destroy},
        {"stop with its queue full", Stage::WithItsQueueFull, Way::Stop},
        {"done with its queue full", Stage::WithItsQueueFull, Way::Done},
        {"destroyed with its queue full", Stage::WithItsQueueFull, Way::Destroy},
        {"stop awaiting a segment", Stage::AwaitingASegment, Way::Stop},
        {"done awaiting a segment", Stage::AwaitingASegment, Way::Done},
        {"destroyed awaiting a segment", Stage::AwaitingASegment, Way::Destroy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetObserved();
        std::string url;
        if (c.stage == Stage::AwaitingThePlaylist) {
            stub().forceReply("/live/cam-1.m3u8", silence());
            url = vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8");
        } else if (c.stage == Stage::WithItsQueueFull) {
            url = vqtest::grantedStreamUrl(stub(), "/recordings/cam-1.m3u8?seconds=20");
        } else {
            // Learning the stream's shape reads up to its third segment: the fourth is the first
            // one asked for while pictures show.
            stub().forceReply("/live/four.m3u8", vqtest::reply(200, playlistOf({0, 1, 2, 3}), vqtest::kPlaylistType));
            stub().forceReply("/live/cam-1/3.ts", silence());
            url = stub().url("/live/four.m3u8");
        }
        player = std::make_unique<Player>(url);
        // A time-out longer than any wait here: a reading that ends at all ended because it was told.
        player->setNetworkTimeout(2 * platform::RunLoop::kHangGuardSeconds);
        player->play();
        if (c.stage == Stage::AwaitingThePlaylist) {
            ASSERT_TRUE(loop().runUntil([&] { return requested("/live/cam-1.m3u8"); }));
        } else if (c.stage == Stage::WithItsQueueFull) {
            ASSERT_TRUE(loop().runUntil([&] { return player->currentFrame() != nullptr; }));
            // The clock stands: the thread fills its queue and waits for room.
            loop().runUntil([] { return false; }, 0.3);
        } else {
            ASSERT_TRUE(playOnUntil([&] { return requested("/live/cam-1/3.ts"); }));
            EXPECT_GT(framesShown, 0);
        }
        if (c.stage != Stage::WithItsQueueFull) {
            EXPECT_GE(connectionsHeldTo(stub().port()), 1) << "the request waiting for its answer";
        }
        ASSERT_TRUE(platform::ThreadJoiner::shared().waitUntilJoined(platform::RunLoop::kHangGuardSeconds)) << "earlier players' threads";
        const auto joinedBefore = platform::ThreadJoiner::shared().joinedCount();

        // The joiner is held: ending the player returns only if it does not wait for the join.
        vqtest::HeldThreadJoiner held;
        if (c.way == Way::Stop)
            player->stop();
        else if (c.way == Way::Done)
            player->finishByUser();
        else
            player.reset();
        ASSERT_FALSE(held.ended()) << "the window never waits for the decoding thread";
        if (player) {
            EXPECT_FALSE(player->isDecoding());
            EXPECT_FALSE(player->currentFrame());
            EXPECT_EQ(player->playbackState(), Player::PlaybackState::Stopped);
        }
        held.release();
        EXPECT_TRUE(platform::ThreadJoiner::shared().waitUntilJoined(platform::RunLoop::kHangGuardSeconds)) << "the reading ends once told";
        EXPECT_EQ(platform::ThreadJoiner::shared().joinedCount(), joinedBefore + 2) << "joined, not left to run loose";
        EXPECT_EQ(connectionsHeldTo(stub().port()), 0) << "the stream's connections are closed";
        EXPECT_EQ(reason, c.way == Way::Done ? Player::kReasonUserExited : "");
        const auto seen = events;
        loop().runUntilIdle(1);
        clock->advance(2);
        loop().runUntilIdle(1);
        EXPECT_EQ(events, seen) << "nothing arrives from the ended stream";
        player.reset();
    }
}

// A server that stops answering, wherever in the stream, ends it with the time-out's error once
// the network time-out has passed and not before; an answer that comes inside it plays on. The
// deadline runs on the test's clock and the held answers come when the test lets them, so a busy
// machine moves neither.
TEST_F(MediaPlayerBoundsTest, ASilentServerEndsTheStreamWithinItsDeadline)
{
    constexpr double kTimeout = 2.5;
    // Where the clock stops short of the deadline: more than the frames queued ahead of a read
    // can show between its request and the server's log of it.
    constexpr double kShortOfTheDeadline = 0.5;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, vq::server::ForcedReply>> replies;
        std::string address;
        // The request the server holds.
        std::string held;
        // What the server answers it once half the time-out has passed; none: it never does.
        std::optional<vq::server::ForcedReply> answer;
        bool playsFirst;
    } cases[] = {
        {"the playlist never answers", {{"/live/cam-1.m3u8", silence()}}, "/live/cam-1.m3u8", "/live/cam-1.m3u8", std::nullopt, false},
        {"the variant never answers",
         {{"/live/main.m3u8", vqtest::reply(200, variantNaming("/live/cam-1.m3u8"), vqtest::kPlaylistType)},
          {"/live/cam-1.m3u8", silence()}},
         "/live/main.m3u8", "/live/cam-1.m3u8", std::nullopt, false},
        {"the first segment never answers",
         {{"/live/two.m3u8", vqtest::reply(200, playlistOf({0, 1}), vqtest::kPlaylistType)}, {"/live/cam-1/0.ts", silence()}},
         "/live/two.m3u8", "/live/cam-1/0.ts", std::nullopt, false},
        {"a segment read to learn the stream's shape never answers",
         {{"/live/three.m3u8", vqtest::reply(200, playlistOf({0, 1, 2}), vqtest::kPlaylistType)}, {"/live/cam-1/2.ts", silence()}},
         "/live/three.m3u8", "/live/cam-1/2.ts", std::nullopt, false},
        {"a segment never answers while pictures show",
         {{"/live/four.m3u8", vqtest::reply(200, playlistOf({0, 1, 2, 3}), vqtest::kPlaylistType)}, {"/live/cam-1/3.ts", silence()}},
         "/live/four.m3u8", "/live/cam-1/3.ts", std::nullopt, true},
        {"the playlist answers inside the time-out", {{"/live/two.m3u8", silence()}}, "/live/two.m3u8", "/live/two.m3u8",
         vqtest::reply(200, playlistOf({0, 1}), vqtest::kPlaylistType), false},
        {"a segment answers inside the time-out",
         {{"/live/two.m3u8", vqtest::reply(200, playlistOf({0, 1}), vqtest::kPlaylistType)}, {"/live/cam-1/1.ts", silence()}},
         "/live/two.m3u8", "/live/cam-1/1.ts", vqtest::reply(200, firstSegment(), "video/mp2t"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetObserved();
        for (const auto& [path, forced] : c.replies)
            stub().forceReply(path, forced);
        player = std::make_unique<Player>(stub().url(c.address));
        player->setNetworkTimeout(kTimeout);
        const double played = clock->now();
        player->play();
        const auto heldOrFinished = [&] { return requested(c.held) || finished(); };
        ASSERT_TRUE(c.playsFirst ? showFramesUntil(heldOrFinished) : loop().runUntil(heldOrFinished));
        ASSERT_FALSE(finished()) << error;
        if (c.answer) {
            clock->advance(kTimeout * 0.5);
            stub().forceReply(c.held, *c.answer);
            ASSERT_TRUE(showFramesUntil([&] { return finished(); }));
            EXPECT_EQ(reason, Player::kReasonPlaybackEnded) << error;
            EXPECT_GT(framesShown, 0);
            continue;
        }
        // Opening the stream (its playlists and the first second read to learn its shape) has one
        // time-out from its start; after it, each read has its own, from a little before the
        // server logs the request that read sends.
        const double deadline = (c.playsFirst ? clock->now() : played) + kTimeout;
        clock->advance(deadline - kShortOfTheDeadline - clock->now());
        loop().runUntil([&] { return finished(); }, 0.5);
        EXPECT_FALSE(finished()) << "not before the time-out";
        // The clock stands just past the deadline: only the time-out can end the stream now.
        clock->advance(kShortOfTheDeadline + 0.01);
        ASSERT_TRUE(loop().runUntil([&] { return finished(); })) << "at the time-out";
        EXPECT_EQ(reason, Player::kReasonPlaybackError);
        EXPECT_EQ(error, platform::VideoStreamDecoder::failureText(Failure::TimedOut));
        EXPECT_EQ(player->error(), error);
        EXPECT_EQ(framesShown > 0, c.playsFirst);
        EXPECT_FALSE(player->isDecoding());
    }
}

// Only streams from a server are played: an address of another kind fails before anything is
// opened, and a playlist's entry or a redirect leading to another kind shows nothing and is never
// read (the file is not opened, the joined addresses are not asked for).
TEST_F(MediaPlayerBoundsTest, OnlyAServersStreamsArePlayed)
{
    const auto segmentFile = root / "0.ts";
    std::ofstream(segmentFile, std::ios::binary) << firstSegment();
    FileOpens segmentFileOpens(segmentFile);
    const std::string fileAddress = "file://" + segmentFile.string();
    const std::string dataAddress = "data:video/mp2t;base64,"
        + platform::crypto::base64Encode(platform::crypto::Bytes(firstSegment().begin(), firstSegment().end()));
    const std::string hostAndPort = "127.0.0.1:" + std::to_string(stub().port());
    const std::string segmentAddress = vqtest::grantedStreamUrl(stub(), "/live/cam-1/0.ts");

    enum class Outcome { Plays, RefusedUnopened, ShowsNothing };
    const struct {
        const char* name;
        std::string address;
        // Forced on /live/entry: a playlist, or a redirect.
        std::optional<vq::server::ForcedReply> entry;
        Outcome outcome;
    } cases[] = {
        {"a segment from the server", segmentAddress, std::nullopt, Outcome::Plays},
        {"a local file", fileAddress, std::nullopt, Outcome::RefusedUnopened},
        {"inline data", dataAddress, std::nullopt, Outcome::RefusedUnopened},
        {"a bare connection", "tcp://" + hostAndPort + "/live/cam-1/0.ts", std::nullopt, Outcome::RefusedUnopened},
        {"ftp", "ftp://" + hostAndPort + "/live/cam-1/0.ts", std::nullopt, Outcome::RefusedUnopened},
        {"joined addresses", "concat:" + segmentAddress + "|" + segmentAddress, std::nullopt, Outcome::RefusedUnopened},
        {"an enciphered wrapper", "crypto+" + segmentAddress, std::nullopt, Outcome::RefusedUnopened},
        {"a playlist's own reader", "hls+" + vqtest::grantedStreamUrl(stub(), "/live/cam-1.m3u8"), std::nullopt, Outcome::RefusedUnopened},
        {"a playlist naming the server's segment", stub().url("/live/entry"),
         vqtest::reply(200, playlistNaming(segmentAddress), vqtest::kPlaylistType), Outcome::Plays},
        {"a playlist naming a local file", stub().url("/live/entry"),
         vqtest::reply(200, playlistNaming(fileAddress), vqtest::kPlaylistType), Outcome::ShowsNothing},
        {"a playlist naming inline data", stub().url("/live/entry"),
         vqtest::reply(200, playlistNaming(dataAddress), vqtest::kPlaylistType), Outcome::ShowsNothing},
        {"a playlist naming joined addresses", stub().url("/live/entry"),
         vqtest::reply(200, playlistNaming("concat:" + vqtest::grantedStreamUrl(stub(), "/live/cam-1/1.ts") + "|" + segmentAddress),
             vqtest::kPlaylistType),
         Outcome::ShowsNothing},
        {"a playlist naming a local file joined to the server's segment", stub().url("/live/entry"),
         vqtest::reply(200, playlistNaming("concat:" + segmentFile.string() + "|" + segmentAddress), vqtest::kPlaylistType),
         Outcome::ShowsNothing},
        {"a playlist naming a bare connection", stub().url("/live/entry"),
         vqtest::reply(200, playlistNaming("tcp://" + hostAndPort + "/live/cam-1/0.ts"), vqtest::kPlaylistType), Outcome::ShowsNothing},
        {"a variant that is a local file", stub().url("/live/entry"),
         vqtest::reply(200, variantNaming(fileAddress), vqtest::kPlaylistType), Outcome::ShowsNothing},
        {"a redirect to the server's segment", stub().url("/live/entry"),
         [&] { auto moved = vqtest::reply(302, "", "text/plain"); moved.location = segmentAddress; return moved; }(),
         Outcome::Plays},
        {"a redirect to a local file", stub().url("/live/entry"),
         [&] { auto moved = vqtest::reply(302, "", "text/plain"); moved.location = fileAddress; return moved; }(),
         Outcome::ShowsNothing},
        {"a redirect to inline data", stub().url("/live/entry"),
         [&] { auto moved = vqtest::reply(302, "", "text/plain"); moved.location = dataAddress; return moved; }(),
         Outcome::ShowsNothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetObserved();
        if (c.entry)
            stub().forceReply("/live/entry", *c.entry);
        // The fixture's time-out, beyond any wait here: no deadline is under test, and a busy
        // machine must not turn a refusal into a time-out.
        player = std::make_unique<Player>(c.address);
        player->play();
        if (c.outcome == Outcome::RefusedUnopened) {
            EXPECT_FALSE(player->isDecoding());
            EXPECT_EQ(events, std::vector<std::string>{"finished"});
            EXPECT_EQ(error, platform::VideoStreamDecoder::failureText(Failure::NotMedia));
            loop().runUntilIdle(1);
            EXPECT_EQ(stub().requestLog().size(), 0u) << "nothing was asked for";
            continue;
        }
        ASSERT_TRUE(showFramesUntil([&] { return finished(); }));
        if (c.outcome == Outcome::Plays) {
            EXPECT_EQ(reason, Player::kReasonPlaybackEnded) << error;
            EXPECT_GT(framesShown, 0);
        } else {
            EXPECT_EQ(reason, Player::kReasonPlaybackError);
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(framesShown, 0) << "nothing from " << c.address.substr(0, 40) << " is shown";
            for (const auto& entry : stub().requestLog().entries())
                EXPECT_EQ(entry.path, "/live/entry") << "only the playlist or redirect was asked for";
        }
        EXPECT_FALSE(segmentFileOpens.sinceLastLook()) << "the local file was never opened";
    }
}

}
