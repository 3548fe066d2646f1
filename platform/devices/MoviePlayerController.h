#pragma once

#include "platform/foundation/NoticePayload.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <string>
#include <thread>

namespace platform {

// A player for live streams (http, https, rtmp, rtsp): preparing opens the stream on a thread of
// its own, which decodes the picture (no sound is played) and hands at most two frames ahead to
// the main loop; the main loop shows each when its time on the shared clock comes, and a frame
// that comes late gives way to the newer one. Each change of the playback or load state and each
// new frame is posted on the default NotificationCenter with the controller as the object; the
// end of the stream, a failure or the done control end with the finished notification. Stopping
// and destruction tell the thread to end and return at once; the thread is joined by the shared
// ThreadJoiner, and nothing it still delivers reaches the controller. Use it on the main thread.
class MoviePlayerController {
public:
    enum class PlaybackState { Stopped, Playing, Paused, Interrupted };
    enum class LoadState { Unknown, Playable, PlaythroughOK, Stalled };

    static constexpr const char* kPlaybackStateDidChange = "PlatformMoviePlayerPlaybackStateDidChange";
    static constexpr const char* kLoadStateDidChange = "PlatformMoviePlayerLoadStateDidChange";
    // userInfo: {"reason": kReasonPlaybackEnded | kReasonPlaybackError | kReasonUserExited},
    // with "error" (the failure's words) for an error.
    static constexpr const char* kPlaybackDidFinish = "PlatformMoviePlayerPlaybackDidFinish";
    static constexpr const char* kFrameDidChange = "PlatformMoviePlayerFrameDidChange";
    static constexpr const char* kReasonPlaybackEnded = "playbackEnded";
    static constexpr const char* kReasonPlaybackError = "playbackError";
    static constexpr const char* kReasonUserExited = "userExited";

    // Whether `player` posted this notification of the names above.
    static bool postedBy(const Notification& notification, const MoviePlayerController* player)
    {
        const auto* poster = noticePayload<MoviePlayerController*>(notification);
        return poster && player && *poster == player;
    }

    // Nothing received for this long ends the stream with an error (as the request engine's).
    static constexpr double kStandardNetworkTimeoutSeconds = 15.0;
    // Frames decoded ahead of the one shown.
    static constexpr std::size_t kQueuedFrames = 2;

    explicit MoviePlayerController(std::string contentURL = {});
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    // Stops what is playing and forgets any error.
    void setContentURL(std::string url);
    const std::string& contentURL() const { return m_url; }

    void prepareToPlay();
    bool isPreparedToPlay() const { return m_loadState == LoadState::Playable || m_loadState == LoadState::PlaythroughOK; }
    void play();
    void pause();
    void stop();
    // The full-screen controls' done button: stops and posts the finished notification with
    // {"reason": "userExited"}.
    void finishByUser();

    // Seams for what the platform reports: an audio interruption, a buffer running dry.
    void interrupt();
    void reportLoadState(LoadState state);

    PlaybackState playbackState() const { return m_playbackState; }
    LoadState loadState() const { return m_loadState; }
    // Empty unless the last attempt failed.
    const std::string& error() const { return m_error; }

    // The frame shown now; none before the first or after stopping.
    const std::shared_ptr<const Image>& currentFrame() const { return m_frame; }
    // True while the controller has a decoding thread (one it has not yet handed over to end).
    bool isDecoding() const { return m_thread.joinable(); }

    // The most pixels across and down a frame is shown at (its view's size); frames come scaled
    // down to fit it. Until a view says, the main screen's size in pixels.
    void setMaximumFrameSize(int pixelWidth, int pixelHeight);

    double networkTimeout() const { return m_networkTimeout; }
    // Applies from the next prepare.
    void setNetworkTimeout(double seconds) { m_networkTimeout = seconds; }
    // What new players start with (tests shorten it).
    static double defaultNetworkTimeout();
    static void setDefaultNetworkTimeout(double seconds);

    // True for an http, https, rtmp or rtsp URL with a host.
    static bool isPlayableURL(const std::string& url);

private:
    struct Session;

    void startSession();
    void endSession();
    void present();
    void schedulePresent(double delay);
    double dueTime(double streamSeconds, double now);
    void streamOpened();
    void finish(const char* reason, std::string error = {});
    void setPlaybackState(PlaybackState state);
    void setLoadState(LoadState state);
    void fail(std::string message);

    std::string m_url;
    std::string m_error;
    PlaybackState m_playbackState = PlaybackState::Stopped;
    LoadState m_loadState = LoadState::Unknown;
    double m_networkTimeout;
    int m_maxFrameWidth = 0;
    int m_maxFrameHeight = 0;

    std::shared_ptr<Session> m_session;
    std::thread m_thread;
    std::shared_ptr<const Image> m_frame;
    RunLoop::TimerId m_presentTimer = 0;
    // Where the stream's time line meets the shared clock; moved at a jump in the stream's times.
    bool m_anchored = false;
    double m_anchorClock = 0;
    double m_anchorStream = 0;
    double m_lastStream = 0;
};

}
