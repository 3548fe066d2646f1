/*
 * Decides which screen is the root of the key window: start-up transfer, guide, login or home. A
 * start goes through chooseViewController, which weighs the login date and the stored session, and
 * both of its outcomes show the guide first when the build number has risen. A re-login
 * notification ends the session, removes the user's database for some reasons, and puts up the
 * login screen. The methods share the observer registration, which initialize sets up on first
 * use; the rest of the state lives in user defaults, the login archive and the session centre.
 */
#include "shell/ChooseViewController.h"

#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/EndedSession.h"
#include "core/session/LoginDateArchive.h"
#include "core/session/ParentInfoCenter.h"
#include "core/session/ReloginNotice.h"
#include "core/store/StorePaths.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/GuideViewController.h"
#include "shell/LoginScreenFields.h"
#include "shell/OutsideServices.h"
#include "shell/TabBarViewController.h"
#include "shell/TransferViewController.h"
#include "kit/DateExtension.h"


namespace vq {

namespace {

// The class's one piece of state: its registration as the "KEY_RELOGIN" observer.
int reloginOwnerTag = 0;
// The address serves as the owner's identity in the notification centre; the integer's value is
// not used.
const void* const kReloginOwner = &reloginOwnerTag;
bool observing = false;

std::optional<std::string> textOf(const platform::Value& value)
{
    return value.isText() ? std::optional<std::string>(value.asText()) : std::nullopt;
}

// The new class name a class-change message carries, read before the database goes.
std::optional<std::string> storedClassNewName()
{
    // The same service and operate type for which AppDelegate::takeInMessages posts a re-login
    // with reason 5.
    const auto rows = DBBusinessUtil::getGeTuiInfoByServiceType("6", std::string("1"));
    if (rows.empty() || !rows.front().itemResult)
        return std::nullopt;
    return platform::json::mapObject<GeTuiResultModel>(*rows.front().itemResult).summary_content;
}

}

void ChooseViewController::initialize()
{
    // A function-local static runs its initializer once, so the entry points can all call this
    // freely. It also means that a later call does not undo stopObserverForRelogin.
    static const bool once = [] {
        startObserverForRelogin();
        return true;
    }();
    (void)once;
}

platform::ui::Application& ChooseViewController::app()
{
    return platform::ui::Application::sharedApplication();
}

std::shared_ptr<platform::ui::Window> ChooseViewController::appKeyWindow()
{
    return app().keyWindow();
}

// Answers whether this build is newer than the recorded one and records it in the same step, so a
// second call gives false. With "9" stored and "10" running it gives true; with "10" stored,
// false. No stored text counts as newer, which brings the guide on a first start.
bool ChooseViewController::compareBundleVersion()
{
    const auto stored = textOf(platform::UserDefaults::standardUserDefaults()
                                   .objectForKey(kUserDefaultBundleVersion)
                                   .value_or(platform::Value()));
    const auto current = textOf(platform::Bundle::mainBundle().objectForInfoDictionaryKey(kInfoBundleVersion));
    if (!current)
        return false;
    // Builds order by the numbers in them: "10" comes after "9".
    if (stored && isVersionNotLower(stored, current))
        return false;
    saveUserDefault(platform::Value(*current), kUserDefaultBundleVersion);
    return true;
}

void ChooseViewController::transferViewController()
{
    initialize();
    auto window = appKeyWindow();
    if (!window)
        return;
    window->setRootViewController(TransferViewController::make());
    window->makeKeyAndVisible();
}

void ChooseViewController::chooseViewController()
{
    initialize();
    const auto loginDate = LoginDateArchive::loginDate();
    // All three must hold: an archived date, fewer than 30 days since it, and a usable session.
    // Otherwise the login road is taken.
    if (loginDate && isRecentLogin(*loginDate, platform::Date::now()) && hasSession())
        homeViewController();
    else
        rootViewController();
}

bool ChooseViewController::hasSession()
{
    // The login date alone is not a session: lost or damaged defaults leave no token to sign
    // requests with and no user to open the store for.
    const auto& session = ParentInfoCenter::sharedParentInfoCenter();
    const auto token = session.access_token();
    const auto userId = session.current_user_id();
    return token && !token->empty() && userId && !userId->empty();
}

bool ChooseViewController::isRecentLogin(platform::Date loginDate, platform::Date now)
{
    // A difference of 29 days still counts as recent, 30 does not.
    return deltaWithNow(loginDate, now).day < 30;
}

void ChooseViewController::rootViewController()
{
    initialize();
    if (compareBundleVersion()) {
        guideViewController();
        return;
    }
    // The guide hides the status bar, so the login screen brings it back.
    app().setStatusBarHidden(false);
    auto login = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kStoryboardLogin);
    setKeyWindowRoot(login);
}

void ChooseViewController::homeViewController()
{
    chooseHomeViewController();
}

// Does not look at the session itself; chooseViewController has checked it before coming here.
void ChooseViewController::chooseHomeViewController()
{
    initialize();
    if (compareBundleVersion()) {
        guideViewController();
        return;
    }
    setKeyWindowRoot(TabBarViewController::make());
}

void ChooseViewController::guideViewController()
{
    initialize();
    app().setStatusBarHidden(true);
    setKeyWindowRoot(GuideViewController::make());
}

void ChooseViewController::startObserverForRelogin()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps a repeated start at one observer. With two, a single notification would
    // run the whole re-login twice.
    center.removeObserversOfOwner(kReloginOwner, kNotificationRelogin);
    center.addObserverForName(kNotificationRelogin, [](const platform::Notification& n) { relogin(n); },
        kReloginOwner);
    observing = true;
}

void ChooseViewController::stopObserverForRelogin()
{
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(kReloginOwner, kNotificationRelogin);
    observing = false;
}

bool ChooseViewController::isObservingRelogin()
{
    return observing;
}

void ChooseViewController::relogin(const platform::Notification& notification)
{
    // A notification without a reason counts as 0, which leaves the database alone.
    relogin(reloginReasonOf(notification).value_or(0));
}

// The order matters: the child is copied while the session still holds it, because its id and
// display name are needed afterwards, and the token is set aside before its default is emptied.
void ChooseViewController::relogin(long reason)
{
    LoginDateArchive::archive(platform::Value());

    auto& session = ParentInfoCenter::sharedParentInfoCenter();
    const auto child = session.currentChildInfo();
    const auto childId = child ? child->user_id : std::nullopt;
    // Unbinds the alias bound by AppDelegate::geTuiSdkDidRegisterClient, so that this device stops
    // getting the pushes addressed to the former child.
    if (auto push = OutsideServices::shared().pushClient(); push && childId)
        push->unbindAlias(*childId);

    // The session ends here: the next login stores a new token, and none lingers until then. The
    // sign-in still names the session it replaces, so its token is kept aside for that request.
    keepEndedSessionToken(session.access_token());
    saveUserDefault(platform::Value(), kUserDefaultAccessToken);
    session.update();

    app().setStatusBarHidden(false);
    auto login = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kStoryboardLogin);
    const auto userName = child ? child->user_display_name : std::nullopt;

    std::optional<std::string> classNewName;
    // For these two reasons the user's local data goes as well. The class name is fetched first
    // because it sits in the database about to be deleted.
    if (reason == 5 || reason == 6) {
        const auto userId = storeSignedInUserId();
        classNewName = storedClassNewName();
        // Only a usable id names a file; any other would name the shared "vxq.sqlite".
        const auto file = XGRKTBTool::databaseFileNameForUser(userId);
        // User id "42" has to give exactly "42.sqlite" for the file to be deleted; an absent id or
        // any other file name skips the deletion.
        if (userId && file == *userId + ".sqlite")
            XGRKTBTool::sharedRKTBManager().deleteAllDbWithDiretory(file);
    }

    // The fields are filled before the screen becomes the root. A screen that does not offer them,
    // or a null one, is passed on without them.
    if (auto fields = std::dynamic_pointer_cast<LoginScreenFields>(login)) {
        fields->setUserName(userName);
        fields->setClassNewName(classNewName);
        fields->setLoginType(reason);
    }
    setKeyWindowRoot(login);
}

void ChooseViewController::setKeyWindowRoot(const std::shared_ptr<platform::ui::ViewController>& root)
{
    auto window = appKeyWindow();
    // Without a window or a screen the current root stays in place and only the log tells of it,
    // so callers may pass on a failed instantiation unchecked.
    if (!window || !root) {
        platform::Log::write("没有可用的窗口或页面");
        return;
    }
    window->setRootViewController(root);
    window->makeKeyAndVisible();
}

}
