#include "platform/devices/MoviePlayerController.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/MainLoopFixture.h"

#include <string>
#include <vector>

namespace {

using Player = platform::MoviePlayerController;
using Playback = Player::PlaybackState;
using Load = Player::LoadState;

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

class MediaPlayerTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        platform::NotificationCenter::defaultCenter().addObserverForName(
            "",
            [this](const platform::Notification& note) {
                const auto* source = std::any_cast<Player*>(&note.object);
                if (!source || *source != player.get())
                    return;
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
        platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
        MainLoopTest::TearDown();
    }

    std::unique_ptr<Player> player;
    std::vector<std::string> events;
    std::string reason;
    std::string error;
};

TEST_F(MediaPlayerTest, PlayPauseStopRunsTheStateMachine)
{
    player = std::make_unique<Player>("rtmp://live.example.org/class/42");
    player->play();
    EXPECT_EQ(player->playbackState(), Playback::Playing);
    EXPECT_EQ(player->loadState(), Load::Unknown);  // the stream opens on the main queue
    loop().runUntilIdle(5);
    EXPECT_EQ(player->loadState(), Load::PlaythroughOK);
    player->pause();
    player->pause();
    player->interrupt();  // only a playing stream is interrupted
    player->play();
    player->interrupt();
    player->reportLoadState(Load::Stalled);
    player->play();
    player->stop();
    loop().runUntilIdle(5);

    EXPECT_EQ(events, (std::vector<std::string>{"playing", "load:playable", "load:playthroughOK", "paused",
                                                "playing", "interrupted", "load:stalled", "playing",
                                                "stopped", "load:unknown"}));
    EXPECT_EQ(player->contentURL(), "rtmp://live.example.org/class/42");
    EXPECT_TRUE(player->error().empty());
}

TEST_F(MediaPlayerTest, StopBeforeTheStreamOpensLeavesItClosed)
{
    player = std::make_unique<Player>("https://live.example.org/a.m3u8");
    player->prepareToPlay();
    player->stop();
    loop().runUntilIdle(5);
    EXPECT_EQ(player->loadState(), Load::Unknown);
    EXPECT_TRUE(events.empty());

    player->play();
    player.reset();  // a pending open must not touch a destroyed player
    loop().runUntilIdle(5);
}

TEST_F(MediaPlayerTest, AnUnplayableURLEndsWithTheErrorNotification)
{
    for (const char* url : {"", "file:///etc/passwd", "ftp://live.example.org/x", "rtsp://", "http://:80/x",
                            "javascript:alert(1)", "http://live.example.org/a b", "live.example.org/stream"}) {
        events.clear();
        reason.clear();
        player = std::make_unique<Player>(url);
        player->play();
        player->play();  // a failed player stays failed
        loop().runUntilIdle(5);
        EXPECT_EQ(events, std::vector<std::string>{"finished"}) << url;
        EXPECT_EQ(reason, "playbackError") << url;
        EXPECT_FALSE(error.empty()) << url;
        EXPECT_EQ(player->playbackState(), Playback::Stopped) << url;
        EXPECT_EQ(player->contentURL(), url);
    }

    // A new URL clears the error.
    events.clear();
    player->setContentURL("RTSP://user@cam.example.org:554/live");
    EXPECT_TRUE(player->error().empty());
    player->play();
    loop().runUntilIdle(5);
    EXPECT_EQ(player->playbackState(), Playback::Playing);
    EXPECT_EQ(player->loadState(), Load::PlaythroughOK);
}

}
