#pragma once

#include "core/push/GeTuiResultModel.h"
#include "core/push/TakenInMessages.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/json/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/UserNotification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Window;
}

namespace vq {

class VersionCheck;

// The application delegate: makes the window with the launch screen, registers for pushes and
// the life-cycle notifications, starts the outside services when the launch screen asks, and
// takes in push messages by both roads (the push client's payloads, the system's notifications).
// Main thread.
class AppDelegate : public platform::ui::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    enum class FetchResult { NewData, NoData, Failed };
    enum InterfaceOrientationMask : unsigned { Portrait = 1u << 1 };

    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kCategoryIdentifier = "ACTIONABLE";
    static constexpr double kMinimumBackgroundFetchInterval = 1;

    static std::shared_ptr<AppDelegate> make();
    // The running application's delegate, when it is one of these.
    static std::shared_ptr<AppDelegate> shared();
    ~AppDelegate() override;

    // Launch: window, launch screen, push registration, life-cycle subscriptions.
    bool didFinishLaunching() override;
    // The class-change link forces a new login; every link goes to the link analytics, whose
    // answer is the result.
    bool openURL(const std::string& url) override;
    static unsigned supportedInterfaceOrientationsForWindow() { return Portrait; }

    // By the platform version the device reports: the notification centre from 10 on, the
    // notification settings from 8 on, else the older remote-notification types.
    void registerRemoteNotification();
    void registerAPPCycleNotification();

    // The outside services, started from the configuration of the moment.
    void updateVersion();
    void configGeTui();
    void configUMeng();
    void configBugtags();
    void registerGrowingio();
    // "App Store" for "appstore", "FIR" for "fir", else empty.
    static std::string umengChannelName(const std::optional<std::string>& channel);
    // "%@(%@)" of the short version and the build.
    static std::string umengAppVersion();

    // Life-cycle handlers.
    void appDidFinishLauchingNotification(const platform::Notification&);
    void appDidBecomActiveNotificatoin(const platform::Notification&);
    void appWillResignActiveNotification(const platform::Notification&);
    void appDidEnterBackgroundNotification(const platform::Notification&);
    void appWillEnterForegroundNotification(const platform::Notification&);
    void appWillTerminateNotification(const platform::Notification&);
    void appDidReceiveMemoryWarningNotification(const platform::Notification&);
    // Nothing is kept in protected files, so there is nothing to close or reopen.
    void appProtectedDataWillBecomeUnavailableNotification(const platform::Notification&) {}
    void appProtectedDataDidBecomeAvailableNotification(const platform::Notification&) {}

    // Push: the system's side.
    void didRegisterUserNotificationSettings() override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);
    void didReceiveRemoteNotification(const platform::Json& userInfo, std::function<void(FetchResult)> completion);
    void performFetchWithCompletionHandler(std::function<void(FetchResult)> completion);
    void willPresentNotification(const platform::UserNotification& notification, bool remote,
        std::function<void(unsigned options)> completion);
    void didReceiveNotificationResponse(const platform::UserNotification& notification, bool remote,
        std::function<void()> completion);
    // The system's notification of a pushed message: the client's name as its title, the
    // message's text as its body, the message under "payload".
    static platform::UserNotification remoteNotification(const platform::Json& payload, const std::string& identifier);
    // The system road: stores the message under "payload" (unless this process has stored it
    // already, by either road) and raises the bus screen for service 7.
    void receiveRemoteNotification(const platform::Json& userInfo, bool autoJumpToVC);

    // The will-present handler for notifications arriving together, all for the window: one log
    // line, the badge grown by their number, then the system road for all of them at once.
    void willPresentRemoteNotifications(const std::vector<platform::UserNotification>& notifications);

    // Push: the push client's side.
    void geTuiSdkDidRegisterClient(const std::string& clientId);
    // Payloads the push client hands over together: both roads for each, its messages stored in
    // one transaction, and the screens asked to refresh once.
    void takeInPushedPayloads(const std::vector<platform::Json>& payloads);
    // The client road: stores the message (once, as above), applies account messages, asks
    // screens to refresh.
    void geTuiSdkDidReceivePayloadData(const std::string& payload, const std::string& taskId,
        const std::string& msgId, bool offLine, const std::string& appId);

    const std::shared_ptr<platform::ui::Window>& window() const { return m_window; }
    const std::optional<platform::Json>& safeBusJumpDic() const { return m_safeBusJumpDic; }
    std::optional<std::string> download_URL() const;

private:
    void registerWithNotificationCenter();
    void observe(const char* name, void (AppDelegate::*handler)(const platform::Notification&));
    void presentSafetyBusScreen();
    std::string nextMessageId();
    // The client road's storing and account messages, for messages arriving together.
    void takeInMessages(std::vector<GeTuiResultModel>& messages);
    // The system road for payloads arriving together.
    void receiveRemoteMessages(const std::vector<const platform::Json*>& payloads);
    // Asks the screens to refresh; once for all the payloads of a slice.
    void refreshScreens();

    std::shared_ptr<platform::ui::Window> m_window;
    std::shared_ptr<VersionCheck> m_versionCheck;
    std::optional<platform::Json> m_safeBusJumpDic;
    unsigned long m_messageCount = 0;
    TakenInMessages m_takenIn;
    bool m_refreshHeld = false;
};

}
