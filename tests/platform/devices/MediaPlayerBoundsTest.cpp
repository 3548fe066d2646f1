#include "platform/crypto/Base64.h"
#include "platform/devices/VideoStreamDecoder.h"
#include "platform/foundation/ThreadJoiner.h"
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

vq::server::ForcedReply answerAfter(double seconds, std::string body, std::string type)
{
    auto late = vqtest::reply(200, std::move(body), std::move(type));
    late.delaySeconds = seconds;
    return late;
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
        player->setNetworkTimeout(Player::kStandardNetworkTimeoutSeconds);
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
        ASSERT_TRUE(platform::ThreadJoiner::shared().waitUntilJoined(10)) << "earlier players' threads";
        const auto joinedBefore = platform::ThreadJoiner::shared().joinedCount();

        const auto start = SteadyClock::now();
        if (c.way == Way::Stop)
            player->stop();
        else if (c.way == Way::Done)
            player->finishByUser();
        else
            player.reset();
        EXPECT_LT(secondsSince(start), 0.5) << "the window never waits for the decoding thread";
        if (player) {
            EXPECT_FALSE(player->isDecoding());
            EXPECT_FALSE(player->currentFrame());
            EXPECT_EQ(player->playbackState(), Player::PlaybackState::Stopped);
        }
        EXPECT_TRUE(platform::ThreadJoiner::shared().waitUntilJoined(1.0)) << "the reading ends once told";
        EXPECT_EQ(platform::ThreadJoiner::shared().joinedCount(), joinedBefore + 1) << "joined, not left to run loose";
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

// A server that stops answering, wherever in the stream, ends it with the time-out's error after
// the network time-out and not much later; an answer inside the time-out plays on.
TEST_F(MediaPlayerBoundsTest, ASilentServerEndsTheStreamWithinItsDeadline)
{
    // Long enough that a busy machine still answers inside it where the server does.
    constexpr double kTimeout = 2.5;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, vq::server::ForcedReply>> replies;
        std::string address;
        // Where the stream stalls; empty: it does not.
        std::string stallsAt;
        bool playsFirst;
    } cases[] = {
        {"the playlist never answers", {{"/live/cam-1.m3u8", silence()}}, "/live/cam-1.m3u8", "/live/cam-1.m3u8", false},
        {"the variant never answers",
         {{"/live/main.m3u8", vqtest::reply(200, variantNaming("/live/cam-1.m3u8"), vqtest::kPlaylistType)},
          {"/live/cam-1.m3u8", silence()}},
         "/live/main.m3u8", "/live/cam-1.m3u8", false},
        {"the first segment never answers",
         {{"/live/two.m3u8", vqtest::reply(200, playlistOf({0, 1}), vqtest::kPlaylistType)}, {"/live/cam-1/0.ts", silence()}},
         "/live/two.m3u8", "/live/cam-1/0.ts", false},
        {"a segment read to learn the stream's shape never answers",
         {{"/live/three.m3u8", vqtest::reply(200, playlistOf({0, 1, 2}), vqtest::kPlaylistType)}, {"/live/cam-1/2.ts", silence()}},
         "/live/three.m3u8", "/live/cam-1/2.ts", false},
        {"a segment never answers while pictures show",
         {{"/live/four.m3u8", vqtest::reply(200, playlistOf({0, 1, 2, 3}), vqtest::kPlaylistType)}, {"/live/cam-1/3.ts", silence()}},
         "/live/four.m3u8", "/live/cam-1/3.ts", true},
        {"the playlist answers inside the time-out",
         {{"/live/two.m3u8", answerAfter(kTimeout * 0.5, playlistOf({0, 1}), vqtest::kPlaylistType)}},
         "/live/two.m3u8", "", true},
        {"a segment answers inside the time-out",
         {{"/live/two.m3u8", vqtest::reply(200, playlistOf({0, 1}), vqtest::kPlaylistType)},
          {"/live/cam-1/1.ts", answerAfter(kTimeout * 0.5, firstSegment(), "video/mp2t")}},
         "/live/two.m3u8", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetObserved();
        for (const auto& [path, forced] : c.replies)
            stub().forceReply(path, forced);
        player = std::make_unique<Player>(stub().url(c.address));
        player->setNetworkTimeout(kTimeout);
        const auto played = SteadyClock::now();
        player->play();
        std::optional<SteadyClock::time_point> stalledAt;
        const auto stalledOrFinished = [&] {
            if (!stalledAt && !c.stallsAt.empty() && requested(c.stallsAt))
                stalledAt = SteadyClock::now();
            return finished();
        };
        ASSERT_TRUE(playOnUntil(stalledOrFinished));
        if (c.stallsAt.empty()) {
            EXPECT_EQ(reason, Player::kReasonPlaybackEnded) << error;
            EXPECT_GT(framesShown, 0);
            continue;
        }
        ASSERT_TRUE(stalledAt);
        // Opening the stream (its playlists and the first second read to learn its shape) has one
        // time-out from its start; after it, each read has its own, from a little before the
        // server logs the request that read sends.
        const double waited = secondsSince(c.playsFirst ? *stalledAt : played);
        EXPECT_EQ(reason, Player::kReasonPlaybackError);
        EXPECT_EQ(error, platform::VideoStreamDecoder::failureText(Failure::TimedOut));
        EXPECT_EQ(player->error(), error);
        EXPECT_GE(waited, kTimeout * 0.8) << "not before the time-out";
        EXPECT_LE(waited, kTimeout * 1.5) << "soon after the time-out";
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
        // The standard time-out: no deadline is under test here, and a busy machine must not turn a
        // refusal into a time-out.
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
        ASSERT_TRUE(playOnUntil([&] { return finished(); }));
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
