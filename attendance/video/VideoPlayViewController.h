#pragma once

#include "platform/devices/MoviePlayerController.h"
#include "platform/devices/MoviePlayerView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// A camera's live stream, full screen. On Wi-Fi it plays at once; on any other network it asks
// first, and asks again when the network changes while the screen shows. The end of the stream,
// a playback error or the player's done button close the screen; closing stops the player and
// stops listening to the network. A close on a playback error then runs the failure handler, so
// the screen below can say why the player went.
class VideoPlayViewController : public platform::ui::ViewController {
public:
    ~VideoPlayViewController() override;
    static std::shared_ptr<VideoPlayViewController> make();
    std::string className() const override { return "VideoPlayViewController"; }

    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    // `url` percent-escaped for an address.
    std::string getNetworkUrl() const;

    // Made on first use.
    const std::shared_ptr<platform::MoviePlayerController>& moviePlayer();
    const std::shared_ptr<platform::MoviePlayerView>& moviePlayerView() const { return m_moviePlayerView; }
    bool isListeningToNetwork() const { return m_networkSubscription.has_value(); }
    // Runs after the screen has closed on a playback error, with the player's words for it.
    void setFailureHandler(std::function<void(const std::string& error)> handler) { m_failureHandler = std::move(handler); }

    void addNotification();
    void mediaPlayerPlaybackStateChange(const platform::Notification&);
    void mediaPlayerPlaybackFinished(const platform::Notification&);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void networkStateReported(const std::optional<std::string>& state);
    void play();
    void close();
    void stopListening();

    std::string m_url;
    std::shared_ptr<platform::MoviePlayerController> m_moviePlayer;
    std::shared_ptr<platform::MoviePlayerView> m_moviePlayerView;
    std::optional<platform::Reachability::Subscription> m_networkSubscription;
    std::function<void(const std::string&)> m_failureHandler;
};

}
