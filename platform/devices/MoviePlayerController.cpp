#include "platform/devices/MoviePlayerController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <cctype>

namespace platform {

MoviePlayerController::MoviePlayerController(std::string contentURL) : m_url(std::move(contentURL)) {}

MoviePlayerController::~MoviePlayerController() = default;

void MoviePlayerController::setContentURL(std::string url)
{
    stop();
    m_url = std::move(url);
    m_error.clear();
}

void MoviePlayerController::prepareToPlay()
{
    if (!m_error.empty() || isPreparedToPlay() || m_opening)
        return;
    if (!isPlayableURL(m_url)) {
        fail("Unsupported stream URL");
        return;
    }
    m_opening = true;
    m_openToken = std::make_shared<char>();
    std::weak_ptr<char> token = m_openToken;
    dispatch::mainQueue().async([this, token] {
        if (token.expired())
            return;
        m_opening = false;
        setLoadState(LoadState::Playable);
        setLoadState(LoadState::PlaythroughOK);
    });
}

void MoviePlayerController::play()
{
    if (!m_error.empty())
        return;
    prepareToPlay();
    if (!m_error.empty())
        return;
    setPlaybackState(PlaybackState::Playing);
}

void MoviePlayerController::pause()
{
    if (m_playbackState == PlaybackState::Playing || m_playbackState == PlaybackState::Interrupted)
        setPlaybackState(PlaybackState::Paused);
}

void MoviePlayerController::stop()
{
    m_openToken.reset();
    m_opening = false;
    setPlaybackState(PlaybackState::Stopped);
    setLoadState(LoadState::Unknown);
}

void MoviePlayerController::finishByUser()
{
    stop();
    NotificationCenter::defaultCenter().post(kPlaybackDidFinish, this, Value(Value::Dictionary{{"reason", Value("userExited")}}));
}

void MoviePlayerController::interrupt()
{
    if (m_playbackState == PlaybackState::Playing)
        setPlaybackState(PlaybackState::Interrupted);
}

void MoviePlayerController::reportLoadState(LoadState state)
{
    if (m_playbackState != PlaybackState::Stopped || m_loadState != LoadState::Unknown)
        setLoadState(state);
}

bool MoviePlayerController::isPlayableURL(const std::string& url)
{
    const auto separator = url.find("://");
    if (separator == std::string::npos)
        return false;
    std::string scheme = url.substr(0, separator);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https" && scheme != "rtmp" && scheme != "rtsp")
        return false;
    if (std::any_of(url.begin(), url.end(),
                    [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return false;
    const auto hostStart = separator + 3;
    const auto hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    return !authority.empty() && authority[0] != ':';
}

void MoviePlayerController::setPlaybackState(PlaybackState state)
{
    if (m_playbackState == state)
        return;
    m_playbackState = state;
    NotificationCenter::defaultCenter().post(kPlaybackStateDidChange, this);
}

void MoviePlayerController::setLoadState(LoadState state)
{
    if (m_loadState == state)
        return;
    m_loadState = state;
    NotificationCenter::defaultCenter().post(kLoadStateDidChange, this);
}

void MoviePlayerController::fail(std::string message)
{
    m_openToken.reset();
    m_opening = false;
    m_error = std::move(message);
    setPlaybackState(PlaybackState::Stopped);
    setLoadState(LoadState::Unknown);
    NotificationCenter::defaultCenter().post(
        kPlaybackDidFinish, this,
        Value(Value::Dictionary{{"reason", Value("playbackError")}, {"error", Value(m_error)}}));
}

}
