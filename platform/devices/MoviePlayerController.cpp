/*
 * Plays a live stream by splitting the work between a decoding thread and the main loop, joined by
 * one Session that holds a mutex, a short frame queue and a stop flag. startSession launches the
 * thread, which fills the queue and posts present to the main queue; present takes the frames that
 * are due, announces the newest and sets a timer for the next. endSession lets a session go: it
 * raises the flag, wakes the thread and hands it to ThreadJoiner. Stopping, failing and reaching
 * the end of the stream go through it before the state changes are posted.
 */
#include "platform/devices/MoviePlayerController.h"

#include "platform/devices/VideoStreamDecoder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SequenceChecker.h"
#include "platform/foundation/ThreadJoiner.h"
#include "platform/graphics/Screen.h"
#include "platform/net/Url.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

namespace {

// Stream times further apart than this are a jump (a looped or restarted camera), not a pause.
constexpr double kLongestFrameGap = 2.0;

std::atomic<double>& defaultTimeout()
{
    // Built on the first call, so a player made during another file's static initialisation still
    // reads a ready value.
    static std::atomic<double> seconds{MoviePlayerController::kStandardNetworkTimeoutSeconds};
    return seconds;
}

}

// What the decoding thread and the main loop share for one opening of the stream. Deliveries to
// the main loop hold it weakly: once the controller has let go of it, they do nothing.
struct MoviePlayerController::Session {
    // Atomic because the decoder's callback and the main-queue deliveries read it without the
    // mutex.
    std::atomic<bool> stopping{false};
    // Written on the main thread and read by the decoding thread before each picture, without the
    // mutex.
    std::atomic<int> maxWidth{0};
    std::atomic<int> maxHeight{0};
    std::mutex mutex;
    std::condition_variable roomFreed;
    std::deque<VideoStreamDecoder::Frame> frames;
    // Set under the mutex once no more frames will be pushed. Frames may still be queued then, so
    // present treats the stream as over only when the queue is empty too.
    bool ended = false;
    VideoStreamDecoder::Failure failure = VideoStreamDecoder::Failure::None;
};

MoviePlayerController::MoviePlayerController(std::string contentURL)
    : m_url(std::move(contentURL)), m_networkTimeout(defaultNetworkTimeout())
{
}

MoviePlayerController::~MoviePlayerController()
{
    endSession();
}

double MoviePlayerController::defaultNetworkTimeout()
{
    return defaultTimeout().load();
}

void MoviePlayerController::setDefaultNetworkTimeout(double seconds)
{
    defaultTimeout().store(seconds);
}

void MoviePlayerController::setContentURL(std::string url)
{
    stop();
    m_url = std::move(url);
    m_error.clear();
}

void MoviePlayerController::prepareToPlay()
{
    // An earlier error blocks a new attempt until setContentURL clears it. A session already open
    // is kept, so calling this twice does not open the stream twice.
    if (!m_error.empty() || m_session)
        return;
    if (!isPlayableURL(m_url)) {
        fail(VideoStreamDecoder::failureText(VideoStreamDecoder::Failure::NotMedia));
        return;
    }
    startSession();
}

void MoviePlayerController::setMaximumFrameSize(int pixelWidth, int pixelHeight)
{
    // Zero means that no view has given a size: startSession uses these values only when both are
    // positive.
    m_maxFrameWidth = std::max(0, pixelWidth);
    m_maxFrameHeight = std::max(0, pixelHeight);
    if (m_session) {
        m_session->maxWidth = m_maxFrameWidth;
        m_session->maxHeight = m_maxFrameHeight;
    }
}

void MoviePlayerController::startSession()
{
    VQ_DCHECK_ON_MAIN_THREAD();
    m_session = std::make_shared<Session>();
    if (m_maxFrameWidth > 0 && m_maxFrameHeight > 0) {
        m_session->maxWidth = m_maxFrameWidth;
        m_session->maxHeight = m_maxFrameHeight;
    } else {
        const auto& screen = Screen::main();
        // Rounded up to whole pixels: 375.5 points at scale 2 give 751.
        m_session->maxWidth = static_cast<int>(std::ceil(screen.size().width * screen.scale()));
        m_session->maxHeight = static_cast<int>(std::ceil(screen.size().height * screen.scale()));
    }
    std::weak_ptr<Session> weak = m_session;
    // The thread may outlive the controller: a delivery looks at the shared session first, which
    // the controller marks as stopping (on the main thread) before it lets go.
    auto deliver = [this, weak](void (MoviePlayerController::*step)()) {
        // The order of the tests matters: comparing with m_session already reads through `this`,
        // so the shared session has to be found alive and not stopping first. The comparison also
        // drops deliveries from a session that has since been replaced.
        dispatch::mainQueue().async([this, weak, step] {
            auto live = weak.lock();
            if (live && !live->stopping && live == m_session)
                (this->*step)();
        });
    };
    m_thread = std::thread([session = m_session, url = m_url, timeout = m_networkTimeout, deliver] {
        // The decoder asks the callback whether to give up. The raw pointer stays valid because
        // the thread's own closure holds the session for longer than the decoder lives.
        VideoStreamDecoder decoder(timeout, [raw = session.get()] { return raw->stopping.load(); });
        const auto bound = [&] { decoder.setMaximumPictureSize(session->maxWidth, session->maxHeight); };
        bound();
        if (decoder.openURL(url)) {
            deliver(&MoviePlayerController::streamOpened);
            // The bound is applied again before each picture, so a view that changes its size
            // mid-stream affects the next one decoded.
            while (auto frame = (bound(), decoder.nextFrame())) {
                std::unique_lock lock(session->mutex);
                // With two frames waiting the thread sleeps here until present takes one or
                // endSession raises the flag. This is what holds the decoder back while the player
                // is paused.
                session->roomFreed.wait(lock, [&] { return session->stopping || session->frames.size() < kQueuedFrames; });
                if (session->stopping)
                    return;
                session->frames.push_back(std::move(*frame));
                lock.unlock();
                deliver(&MoviePlayerController::present);
            }
        }
        {
            std::lock_guard lock(session->mutex);
            // Reached when opening fails as well as when frames run out. Both fields change under
            // one lock, so present cannot see the end without its failure.
            session->ended = true;
            session->failure = decoder.failure();
        }
        deliver(&MoviePlayerController::present);
    });
}

void MoviePlayerController::endSession()
{
    // Calling this again is harmless: with no timer and no session left it returns early, which
    // fail and finish rely on when they both call it.
    if (m_presentTimer)
        RunLoop::main().cancel(m_presentTimer);
    m_presentTimer = 0;
    m_anchored = false;
    if (!m_session)
        return;
    {
        std::lock_guard lock(m_session->mutex);
        // Set under the mutex although it is atomic: otherwise the thread could find the flag
        // down, miss the notification and then sleep for good.
        m_session->stopping = true;
    }
    m_session->roomFreed.notify_all();
    // A picture being decoded cannot be cut short: the thread is joined elsewhere, so the
    // window never waits for it.
    ThreadJoiner::shared().join(std::move(m_thread));
    m_session.reset();
}

void MoviePlayerController::streamOpened()
{
    if (m_loadState == LoadState::Unknown)
        setLoadState(LoadState::Playable);
    present();
}

double MoviePlayerController::dueTime(double streamSeconds, double now)
{
    // Example: with the anchor at clock 100 and stream 40, a frame at 40.5 is due at 100.5. If a
    // frame at 3 follows, or one past 42.5, the anchor moves to now and that frame is due at once.
    const bool jumped = streamSeconds < m_lastStream || streamSeconds > m_lastStream + kLongestFrameGap;
    if (!m_anchored || jumped) {
        m_anchored = true;
        m_anchorClock = now;
        m_anchorStream = streamSeconds;
    }
    return m_anchorClock + (streamSeconds - m_anchorStream);
}

void MoviePlayerController::present()
{
    // Deliveries, the timer and play all lead here, so a pending timer is dropped first to keep at
    // most one set.
    if (m_presentTimer)
        RunLoop::main().cancel(m_presentTimer);
    m_presentTimer = 0;
    if (!m_session)
        return;
    std::shared_ptr<const Image> shown;
    bool ended = false;
    auto failure = VideoStreamDecoder::Failure::None;
    double nextDue = -1;
    const double now = Clock::shared().now();
    {
        std::lock_guard lock(m_session->mutex);
        failure = m_session->failure;
        // While the player is not playing, frames stay queued and the end of the stream goes
        // unnoticed until play. A failure is acted on in any playback state, even with frames
        // still queued.
        if (failure == VideoStreamDecoder::Failure::None && m_playbackState == PlaybackState::Playing) {
            // Every frame whose time has come is taken; only the newest of them is shown.
            while (!m_session->frames.empty()) {
                auto& next = m_session->frames.front();
                const double due = dueTime(next.seconds, now);
                // Example: at clock 100.5, frames due at 100.40 and 100.48 are both taken and the
                // second replaces the first in `shown`. One due at 100.53 stays and sets nextDue.
                if (due > now) {
                    nextDue = due;
                    break;
                }
                m_lastStream = next.seconds;
                shown = std::move(next.image);
                m_session->frames.pop_front();
            }
            ended = m_session->ended && m_session->frames.empty();
        }
    }
    m_session->roomFreed.notify_all();
    if (failure != VideoStreamDecoder::Failure::None) {
        fail(VideoStreamDecoder::failureText(failure));
        return;
    }
    if (shown) {
        // Stored before the notification goes out, because observers read the picture through
        // currentFrame.
        m_frame = std::move(shown);
        if (m_loadState != LoadState::PlaythroughOK)
            setLoadState(LoadState::PlaythroughOK);
        NotificationCenter::defaultCenter().post(kFrameDidChange, this);
        // An observer may have stopped the player.
        if (!m_session)
            return;
    }
    if (ended) {
        finish(kReasonPlaybackEnded);
        return;
    }
    // A negative nextDue means that no frame is waiting; the next delivery from the thread calls
    // present again.
    if (nextDue >= 0)
        schedulePresent(nextDue - now);
}

void MoviePlayerController::schedulePresent(double delay)
{
    std::weak_ptr<Session> weak = m_session;
    m_presentTimer = RunLoop::main().schedule(delay, [this, weak] {
        auto live = weak.lock();
        if (!live || live->stopping || live != m_session)
            return;
        // The timer has fired, so its id is forgotten before present would try to cancel it.
        m_presentTimer = 0;
        present();
    });
}

void MoviePlayerController::play()
{
    if (!m_error.empty())
        return;
    // Opens the stream anew after a stop or the end, and does nothing to a session that is merely
    // paused.
    prepareToPlay();
    if (!m_error.empty())
        return;
    // After a pause the stream goes on from now, not in a burst of the frames it missed.
    m_anchored = false;
    setPlaybackState(PlaybackState::Playing);
    present();
}

void MoviePlayerController::pause()
{
    if (m_playbackState == PlaybackState::Playing || m_playbackState == PlaybackState::Interrupted)
        setPlaybackState(PlaybackState::Paused);
}

void MoviePlayerController::stop()
{
    // The error is kept: a player that failed stays failed until it is given a URL again.
    endSession();
    m_frame.reset();
    setPlaybackState(PlaybackState::Stopped);
    setLoadState(LoadState::Unknown);
}

void MoviePlayerController::finishByUser()
{
    stop();
    finish(kReasonUserExited);
}

void MoviePlayerController::finish(const char* reason, std::string error)
{
    // Compares pointers, not text, so callers must pass the class's own reason constants. For the
    // user's exit, finishByUser has already called stop.
    if (reason != kReasonUserExited) {
        endSession();
        setPlaybackState(PlaybackState::Stopped);
    }
    Value::Dictionary info{{"reason", Value(reason)}};
    if (!error.empty())
        info.emplace("error", Value(std::move(error)));
    NotificationCenter::defaultCenter().post(kPlaybackDidFinish, this, Value(std::move(info)));
}

void MoviePlayerController::interrupt()
{
    if (m_playbackState == PlaybackState::Playing)
        setPlaybackState(PlaybackState::Interrupted);
}

void MoviePlayerController::reportLoadState(LoadState state)
{
    // A report is ignored while the player is stopped with nothing loaded, so a late one cannot
    // make it look prepared.
    if (m_playbackState != PlaybackState::Stopped || m_loadState != LoadState::Unknown)
        setLoadState(state);
}

bool MoviePlayerController::isPlayableURL(const std::string& url)
{
    const auto parsed = platform::Url::parse(url);
    if (!parsed || parsed->host.empty())
        return false;
    return parsed->scheme == "http" || parsed->scheme == "https" || parsed->scheme == "rtmp" || parsed->scheme == "rtsp";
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
    endSession();
    m_frame.reset();
    // Set before the states change, so that an observer of those notifications can already read
    // the error.
    m_error = message;
    setPlaybackState(PlaybackState::Stopped);
    setLoadState(LoadState::Unknown);
    finish(kReasonPlaybackError, std::move(message));
}

}
