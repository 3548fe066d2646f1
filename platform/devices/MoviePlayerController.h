#pragma once

#include <memory>
#include <string>

namespace platform {

// A player for live streams (http, https, rtmp, rtsp). Each change of the playback or load state
// is posted on the default NotificationCenter with the controller as the object; a stream that
// cannot be played ends with the finished notification carrying the error. Headless there is no
// decoder: opening a stream is one turn of the main queue, after which it is playable. Use it on
// the main thread.
class MoviePlayerController {
public:
    enum class PlaybackState { Stopped, Playing, Paused, Interrupted };
    enum class LoadState { Unknown, Playable, PlaythroughOK, Stalled };

    static constexpr const char* kPlaybackStateDidChange = "PlatformMoviePlayerPlaybackStateDidChange";
    static constexpr const char* kLoadStateDidChange = "PlatformMoviePlayerLoadStateDidChange";
    // userInfo: {"reason": "playbackError", "error": text}.
    static constexpr const char* kPlaybackDidFinish = "PlatformMoviePlayerPlaybackDidFinish";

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

    // Seams for whatever runs the stream: an audio interruption, and the decoder's buffer running
    // dry or filling again.
    void interrupt();
    void reportLoadState(LoadState state);

    PlaybackState playbackState() const { return m_playbackState; }
    LoadState loadState() const { return m_loadState; }
    // Empty unless the last attempt failed.
    const std::string& error() const { return m_error; }

    // True for an http, https, rtmp or rtsp URL with a host.
    static bool isPlayableURL(const std::string& url);

private:
    void setPlaybackState(PlaybackState state);
    void setLoadState(LoadState state);
    void fail(std::string message);

    std::string m_url;
    std::string m_error;
    PlaybackState m_playbackState = PlaybackState::Stopped;
    LoadState m_loadState = LoadState::Unknown;
    bool m_opening = false;
    // Reset whenever a pending open must not land (stop, new URL, destruction).
    std::shared_ptr<char> m_openToken;
};

}
