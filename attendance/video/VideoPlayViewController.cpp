/*
 * Plays one stream and lets network reports decide when it starts. Loading the view subscribes to
 * the network and then to the player's notifications, which also creates the player from the
 * address set by then. A Wi-Fi report plays, and any other report puts a question whose answer
 * plays or closes. Closing, disappearing and destruction share one step that ends the network
 * subscription, and it can run repeatedly.
 */
#include "attendance/video/VideoPlayViewController.h"

#include "attendance/video/Keys.h"
#include "core/net/NetWorkManager.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "platform/net/QueryString.h"
#include "platform/ui/AlertController.h"

namespace vq {

VideoPlayViewController::~VideoPlayViewController()
{
    // Matches the owner that addNotification passes, so both observers go with the screen.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
    stopListening();
}

std::shared_ptr<VideoPlayViewController> VideoPlayViewController::make()
{
    // Shared ownership is required: viewDidLoad and others call shared_from_this, which throws on
    // an object no shared_ptr owns.
    return std::make_shared<VideoPlayViewController>();
}

std::string VideoPlayViewController::getNetworkUrl() const
{
    // Escapes what an address cannot hold and keeps what structures it.
    std::string escaped;
    // The byte is unsigned so that values from 0x80 up stay positive; a negative one would index
    // before kHex. '%' passes through, so an address already escaped is not escaped twice.
    for (const unsigned char c : m_url) {
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{'
            || c == '|' || c == '}') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            escaped += '%';
            // High half first, then low: 0xE5 gives 14 and 5, hence "%E5", and a space gives
            // "%20".
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xf];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

const std::shared_ptr<platform::MoviePlayerController>& VideoPlayViewController::moviePlayer()
{
    // The address is read only here, so a setUrl after the first call does not reach the player.
    if (!m_moviePlayer) {
        m_moviePlayer = std::make_shared<platform::MoviePlayerController>(getNetworkUrl());
        m_moviePlayerView = platform::MoviePlayerView::make(m_moviePlayer);
        m_moviePlayerView->setFrame(view()->bounds());
        view()->addSubview(m_moviePlayerView);
        m_moviePlayerView->setControlStyle(platform::MoviePlayerView::ControlStyle::Fullscreen);
        m_moviePlayerView->setScalingMode(platform::MoviePlayerView::ScalingMode::AspectFit);
    }
    return m_moviePlayer;
}

void VideoPlayViewController::viewDidLoad()
{
    view()->setBackgroundColor(platform::Color::black());
    auto self = std::static_pointer_cast<VideoPlayViewController>(shared_from_this());
    std::weak_ptr<VideoPlayViewController> weak = self;
    // The handler keeps the screen while it listens; closing the screen removes it.
    m_networkSubscription = PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager()->reachabilityStatus(
        [weak](const std::optional<std::string>& state) {
            // The weak pointer lets the screen go while subscribed; locking it holds the screen
            // for the length of the call.
            if (auto live = weak.lock())
                live->networkStateReported(state);
        });
    addNotification();
}

void VideoPlayViewController::addNotification()
{
    auto* player = moviePlayer().get();
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<VideoPlayViewController> weak = std::static_pointer_cast<VideoPlayViewController>(shared_from_this());
    // The observers are registered by name alone, so this filter drops notifications that other
    // players post. The raw pointer serves only to identify the player.
    const auto fromPlayer = [player](const platform::Notification& note) {
        return platform::MoviePlayerController::postedBy(note, player);
    };
    center.addObserverForName(platform::MoviePlayerController::kPlaybackStateDidChange,
        [weak, fromPlayer](const platform::Notification& note) {
            auto self = weak.lock();
            if (self && fromPlayer(note))
                self->mediaPlayerPlaybackStateChange(note);
        }, this);
    center.addObserverForName(platform::MoviePlayerController::kPlaybackDidFinish,
        [weak, fromPlayer](const platform::Notification& note) {
            auto self = weak.lock();
            if (self && fromPlayer(note))
                self->mediaPlayerPlaybackFinished(note);
        }, this);
}

void VideoPlayViewController::mediaPlayerPlaybackStateChange(const platform::Notification&)
{
    // Read and not acted on: the player's own view shows the state.
    (void)moviePlayer()->playbackState();
}

void VideoPlayViewController::mediaPlayerPlaybackFinished(const platform::Notification& note)
{
    const bool failed = note.userInfo["reason"].asText() == platform::MoviePlayerController::kReasonPlaybackError;
    const auto error = note.userInfo["error"].asText();
    // Dismissing may drop the last outside owner, and m_failureHandler is still needed after it.
    auto keep = shared_from_this();
    close();
    if (failed && m_failureHandler) {
        // Moved out and cleared before the call, so it runs at most once even if another finish
        // notification arrives.
        auto handler = std::move(m_failureHandler);
        m_failureHandler = nullptr;
        handler(error);
    }
}

void VideoPlayViewController::networkStateReported(const std::optional<std::string>& state)
{
    // An empty state equals neither constant, so it brings up the question and counts as not
    // offline.
    if (state == kNetworkWifi) {
        play();
        return;
    }
    // Copied into the action: with no network, "keep watching" closes the screen, because there is
    // nothing to play over.
    const bool offline = state == kNetworkNone;
    std::weak_ptr<VideoPlayViewController> weak = std::static_pointer_cast<VideoPlayViewController>(shared_from_this());
    auto alert = platform::ui::AlertController::make(std::string(), std::string(kTextCellularWarning));
    alert->addAction(platform::ui::AlertAction::make(kTextCancelWatching, platform::ui::AlertAction::Style::Default,
        [weak](platform::ui::AlertAction&) {
            if (auto self = weak.lock())
                self->close();
        }));
    alert->addAction(platform::ui::AlertAction::make(kTextKeepWatching, platform::ui::AlertAction::Style::Default,
        [weak, offline](platform::ui::AlertAction&) {
            auto self = weak.lock();
            if (!self)
                return;
            if (offline)
                self->close();
            else
                self->play();
        }));
    present(alert, true);
}

void VideoPlayViewController::play()
{
    moviePlayer()->prepareToPlay();
    moviePlayer()->play();
}

void VideoPlayViewController::close()
{
    // Goes first, so that no later network report starts the player or asks again while the screen
    // leaves.
    stopListening();
    // Tests the member, because moviePlayer() would build a player just to stop it.
    if (m_moviePlayer)
        m_moviePlayer->stop();
    dismiss(true);
}

void VideoPlayViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // However the screen goes, nothing plays and nothing listens behind it.
    stopListening();
    if (m_moviePlayer)
        m_moviePlayer->stop();
}

void VideoPlayViewController::stopListening()
{
    if (m_networkSubscription)
        platform::Reachability::shared().unsubscribe(*m_networkSubscription);
    // Leaves nothing to unsubscribe, so close, viewWillDisappear and the destructor can each call
    // this in turn.
    m_networkSubscription.reset();
}

}
