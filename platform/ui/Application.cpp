/*
 * Holds app-wide state in one shared object and announces lifecycle changes through the default
 * NotificationCenter. Methods that change the state store it before they post, so an observer that
 * reads it back sees the new value. Opening a URL and showing a badge go through replaceable
 * hooks, which reset() clears along with the state.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace platform::ui {

Application& Application::sharedApplication()
{
    // Never deleted, so it stays usable for code that runs during static destruction.
    static Application* application = new Application;
    return *application;
}

bool Application::canOpenURL(const std::string& url)
{
    m_queriedURLs.push_back(url);
    return answerCanOpen(url);
}

bool Application::answerCanOpen(const std::string& url) const
{
    if (m_canOpen)
        return m_canOpen(url);
    // Without a hook, something must stand before the first colon: "tel:1" passes, ":x" and "abc"
    // do not.
    const auto colon = url.find(':');
    return colon != std::string::npos && colon > 0;
}

bool Application::openURL(const std::string& url)
{
    m_openedURLs.push_back(url);
    // Asks answerCanOpen() directly, so opening a URL is not also recorded as a query. The result
    // does not depend on whether a handoff hook is set.
    const bool opens = answerCanOpen(url);
    if (opens && m_handoff)
        m_handoff(url);
    return opens;
}

void Application::finishLaunching()
{
    // The delegate hears of the launch before the observers do.
    if (m_delegate)
        m_delegate->didFinishLaunching();
    post(kDidFinishLaunching);
}

void Application::resignActive()
{
    m_state = State::Inactive;
    post(kWillResignActive);
}

void Application::enterBackground()
{
    m_state = State::Background;
    post(kDidEnterBackground);
}

void Application::enterForeground()
{
    // Coming forward stops at Inactive; becomeActive() makes the second step.
    m_state = State::Inactive;
    post(kWillEnterForeground);
}

void Application::becomeActive()
{
    m_state = State::Active;
    post(kDidBecomeActive);
}

void Application::terminate()
{
    post(kWillTerminate);
}

void Application::receiveMemoryWarning()
{
    post(kDidReceiveMemoryWarning);
}

void Application::protectedDataWillBecomeUnavailable()
{
    post(kProtectedDataWillBecomeUnavailable);
}

void Application::protectedDataDidBecomeAvailable()
{
    post(kProtectedDataDidBecomeAvailable);
}

void Application::registerUserNotificationSettings(UserNotificationSettings settings)
{
    // Stored before the answer is queued, so the delegate finds the new settings when it is
    // called.
    m_notificationSettings = std::move(settings);
    dispatch::mainQueue().async([] {
        // The delegate of the moment: the answer comes after the registering call has returned.
        if (const auto& delegate = sharedApplication().m_delegate)
            delegate->didRegisterUserNotificationSettings();
    });
}

bool Application::handleOpenURL(const std::string& url)
{
    return m_delegate && m_delegate->openURL(url);
}

void Application::setApplicationIconBadgeNumber(long number)
{
    // Compared before the overwrite: the hook is called for a real change only, and by then the
    // new number is stored.
    const bool changed = number != m_iconBadgeNumber;
    m_iconBadgeNumber = number;
    if (changed && m_badgeDisplay)
        m_badgeDisplay(number);
}

void Application::post(const std::string& name)
{
    NotificationCenter::defaultCenter().post(name);
}

namespace {

// Goes through the whole subtree, so views whose own size stays the same are laid out again too.
void markLayoutNeeded(View& view)
{
    view.setNeedsLayout();
    for (const auto& subview : view.subviews())
        markLayoutNeeded(*subview);
}

}

void Application::setStatusBarHidden(bool hidden)
{
    if (hidden == m_statusBarHidden)
        return;
    m_statusBarHidden = hidden;
    if (auto window = keyWindow())
        markLayoutNeeded(*window);
}

void Application::endIgnoringInteractionEvents()
{
    // Stops at zero, so an extra end call leaves no negative count behind.
    if (m_ignoringInteraction > 0)
        --m_ignoringInteraction;
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation)
{
    // Setting the same orientation again posts nothing.
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    post(kDidChangeStatusBarOrientation);
}

void Application::reset()
{
    // Members are written directly here, so going back to the starting values posts no
    // notifications and calls no badge hook.
    m_keyWindow.reset();
    m_iconBadgeNumber = 0;
    m_statusBarHidden = false;
    m_ignoringInteraction = 0;
    m_orientation = InterfaceOrientation::Portrait;
    m_openedURLs.clear();
    m_queriedURLs.clear();
    m_canOpen = nullptr;
    m_handoff = nullptr;
    m_badgeDisplay = nullptr;
    m_delegate.reset();
    m_state = State::Inactive;
    m_registeredForRemoteNotifications = false;
    m_notificationSettings.reset();
    m_remoteNotificationTypes = 0;
    m_backgroundFetchInterval = kBackgroundFetchIntervalNever;
}

}
