#pragma once

#include "platform/ui/UserNotification.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Window;

// Receives what the platform hands to the application as calls rather than notifications.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching() { return true; }
    // A link that opened this application; returns whether it was handled.
    virtual bool openURL(const std::string& /*url*/) { return false; }
    // The notification settings the application registered are in force.
    virtual void didRegisterUserNotificationSettings() {}
};

// The running application: key window, icon badge, links to other applications, life cycle.
class Application {
public:
    enum class State { Active, Inactive, Background };
    enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

    static constexpr const char* kDidFinishLaunching = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* kWillResignActive = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillTerminate = "UIApplicationWillTerminateNotification";
    static constexpr const char* kDidReceiveMemoryWarning = "UIApplicationDidReceiveMemoryWarningNotification";
    static constexpr const char* kProtectedDataWillBecomeUnavailable = "UIApplicationProtectedDataWillBecomeUnavailable";
    static constexpr const char* kProtectedDataDidBecomeAvailable = "UIApplicationProtectedDataDidBecomeAvailable";
    static constexpr const char* kDidChangeStatusBarOrientation = "UIApplicationDidChangeStatusBarOrientationNotification";

    // Kinds of user notification, for the settings and the older remote registration alike.
    enum NotificationType : unsigned { NotificationTypeBadge = 1u << 0, NotificationTypeSound = 1u << 1, NotificationTypeAlert = 1u << 2 };
    struct UserNotificationSettings {
        unsigned types = 0;
        std::vector<NotificationCategory> categories;
    };

    // The system never wakes the application to fetch in the background.
    static constexpr double kBackgroundFetchIntervalNever = std::numeric_limits<double>::max();

    static Application& sharedApplication();

    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { m_keyWindow = window; }

    long applicationIconBadgeNumber() const { return m_iconBadgeNumber; }
    void setApplicationIconBadgeNumber(long number);
    // A desktop session shows the number where the desktop shows one; told each change.
    void setIconBadgeDisplay(std::function<void(long)> display) { m_badgeDisplay = std::move(display); }
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    // The key window's screens lay themselves out again: navigation bars sit below it.
    void setStatusBarHidden(bool hidden);
    InterfaceOrientation statusBarOrientation() const { return m_orientation; }
    // While any begin is not yet ended, touches and wheel turns reach no screen (the key window's
    // hit test finds nothing), as during a transition on the phone.
    void beginIgnoringInteractionEvents() { ++m_ignoringInteraction; }
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return m_ignoringInteraction > 0; }
    // Posts kDidChangeStatusBarOrientation when the orientation changes.
    void setStatusBarOrientation(InterfaceOrientation orientation);

    // Links to other applications. Every question and request is recorded; the answer comes from
    // the handler (by default: any link with a scheme can be opened).
    bool canOpenURL(const std::string& url);
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    const std::vector<std::string>& queriedURLs() const { return m_queriedURLs; }
    void setCanOpenURLHandler(std::function<bool(const std::string&)> handler) { m_canOpen = std::move(handler); }
    // A desktop session hands each link it can open on to the desktop (recorded all the same).
    void setOpenURLHandoff(std::function<void(const std::string&)> handoff) { m_handoff = std::move(handoff); }

    // Remote notifications. Each registration is recorded; registered settings are answered to the
    // delegate on the main loop.
    void registerForRemoteNotifications() { m_registeredForRemoteNotifications = true; }
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemoteNotifications; }
    void registerUserNotificationSettings(UserNotificationSettings settings);
    const std::optional<UserNotificationSettings>& currentUserNotificationSettings() const { return m_notificationSettings; }
    // The registration of systems older than the settings above.
    void registerForRemoteNotificationTypes(unsigned types) { m_remoteNotificationTypes = types; }
    unsigned enabledRemoteNotificationTypes() const { return m_remoteNotificationTypes; }

    // Background fetch: the least time between two fetches.
    void setMinimumBackgroundFetchInterval(double seconds) { m_backgroundFetchInterval = seconds; }
    double minimumBackgroundFetchInterval() const { return m_backgroundFetchInterval; }

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return m_delegate; }
    State applicationState() const { return m_state; }

    // The platform's side of the life cycle; each posts its notification on the default
    // notification centre.
    void finishLaunching();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    void receiveMemoryWarning();
    void protectedDataWillBecomeUnavailable();
    void protectedDataDidBecomeAvailable();
    // Another application opens a link to this one.
    bool handleOpenURL(const std::string& url);

    // Back to a freshly launched state (test isolation).
    void reset();

private:
    Application() = default;
    void post(const std::string& name);
    bool answerCanOpen(const std::string& url) const;

    std::weak_ptr<Window> m_keyWindow;
    long m_iconBadgeNumber = 0;
    std::function<void(long)> m_badgeDisplay;
    bool m_statusBarHidden = false;
    int m_ignoringInteraction = 0;
    InterfaceOrientation m_orientation = InterfaceOrientation::Portrait;
    std::vector<std::string> m_openedURLs;
    std::vector<std::string> m_queriedURLs;
    std::function<bool(const std::string&)> m_canOpen;
    std::function<void(const std::string&)> m_handoff;
    std::shared_ptr<ApplicationDelegate> m_delegate;
    State m_state = State::Inactive;
    bool m_registeredForRemoteNotifications = false;
    std::optional<UserNotificationSettings> m_notificationSettings;
    unsigned m_remoteNotificationTypes = 0;
    double m_backgroundFetchInterval = kBackgroundFetchIntervalNever;
};

}
