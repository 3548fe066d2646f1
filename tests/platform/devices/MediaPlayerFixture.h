#pragma once

#include "platform/devices/MoviePlayerController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "server/CameraStreams.h"
#include "tests/support/StandInServer.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace vqtest {

inline constexpr const char* kPlaylistType = "application/vnd.apple.mpegurl";

// A player of the stand-in server's camera streams, with what it tells its observers: each state
// change in words, the finished notification's reason and error, and when each frame showed.
class MediaPlayerFixture : public StandInServerTest {
public:
    using Player = platform::MoviePlayerController;

protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        // The stand-in encodes a camera's pictures on first use: done here, so no test's first
        // request waits for the encoder (the time-outs below are short).
        ASSERT_TRUE(vq::server::CameraStreams::loop("大一班教室"));
        // The network deadline runs on the test's clock, which the tests move while streams open:
        // only a test of that deadline sets one it reaches.
        Player::setDefaultNetworkTimeout(2 * platform::RunLoop::kHangGuardSeconds);
        platform::NotificationCenter::defaultCenter().addObserverForName(
            "",
            [this](const platform::Notification& note) {
                const auto* source = std::any_cast<Player*>(&note.object);
                if (!source || *source != player.get())
                    return;
                if (note.name == Player::kFrameDidChange) {
                    ++framesShown;
                    shownAt.push_back(clock->now());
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
        Player::setDefaultNetworkTimeout(Player::kStandardNetworkTimeoutSeconds);
        platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
        StandInServerTest::TearDown();
    }

    static std::string describe(const Player& player, const std::string& name)
    {
        static const char* playback[] = {"stopped", "playing", "paused", "interrupted"};
        static const char* load[] = {"unknown", "playable", "playthroughOK", "stalled"};
        if (name == Player::kPlaybackStateDidChange)
            return playback[static_cast<int>(player.playbackState())];
        if (name == Player::kLoadStateDidChange)
            return std::string("load:") + load[static_cast<int>(player.loadState())];
        return "finished";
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

    // The clock moved one frame's time (and a little more) at a time, each step waiting for the
    // frame that falls due, so no frame is late and none need be dropped.
    // With a pace, each step also lasts at least that many real seconds.
    void playFrameByFrame(int steps = 400, double pace = 0)
    {
        for (int i = 0; i < steps && !finished(); ++i) {
            const int before = framesShown;
            clock->advance(1.0 / vq::server::CameraStreams::kFramesPerSecond + 0.001);
            loop().runUntil([&] { return framesShown > before || finished(); }, 2.0);
            if (pace > 0)
                loop().runUntil([&] { return finished(); }, pace);
        }
    }

    // Frames shown one at a time, the clock moving a frame's time only once the frame due has
    // shown, until the condition holds: a read waiting for the server stops the clock.
    bool showFramesUntil(const std::function<bool()>& condition)
    {
        for (int step = 0; step < 400 && !condition(); ++step) {
            const int before = framesShown;
            clock->advance(1.0 / vq::server::CameraStreams::kFramesPerSecond + 0.001);
            if (!loop().runUntil([&] { return framesShown > before || condition(); }))
                return false;
        }
        return condition();
    }

    // The longest the picture stood still between two frames, in seconds of the shared clock.
    double longestStill() const
    {
        double longest = 0;
        for (std::size_t i = 1; i < shownAt.size(); ++i)
            longest = std::max(longest, shownAt[i] - shownAt[i - 1]);
        return longest;
    }

    std::size_t segmentRequests()
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entries())
            count += entry.path.ends_with(".ts") ? 1 : 0;
        return count;
    }

    // A playlist of the stand-in's own one-second segments, by their numbers, and its end.
    std::string playlistOf(std::initializer_list<int> segments)
    {
        std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
        for (int n : segments)
            text += "#EXTINF:1.000,\n" + vqtest::grantedStreamUrl(stub(), "/live/cam-1/" + std::to_string(n) + ".ts") + "\n";
        return text + "#EXT-X-ENDLIST\n";
    }

    std::unique_ptr<Player> player;
    std::vector<std::string> events;
    std::string reason;
    std::string error;
    int framesShown = 0;
    std::vector<double> shownAt;
};

}
