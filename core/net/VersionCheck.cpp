/*
 * Asks one of two services for a newer build and, when there is one, shows a prompt with this
 * object as its delegate. The channel picks the road: the store road builds the download address
 * before it asks, the beta road takes it from the reply. A click on the update button comes back
 * to the delegate method, which hands the kept address to the process-wide opener. The reply
 * callbacks hold the object weakly, so its owner must keep it alive until the answer and the click
 * have come.
 */
#include "core/net/VersionCheck.h"

#include "core/Keys.h"
#include "core/net/APPManager.h"
#include "core/net/FIRBusiness.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/UpdateLink.h"
#include "core/net/VersionHosts.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/Log.h"

namespace vq {

namespace {

constexpr const char* kStoreChannel = "appstore";
constexpr const char* kPromptMessage = "新的版本中有重大更新,请及时升级至最新版本!";
constexpr const char* kIgnoreTitle = "忽略";
constexpr const char* kUpdateNowTitle = "立即更新";

// Built on first use and shared by every VersionCheck, so an opener set before any check is made
// is still found.
platform::Guarded<VersionCheck::URLOpener>& opener()
{
    static platform::Guarded<VersionCheck::URLOpener> open;
    return open;
}

}

std::shared_ptr<VersionCheck> VersionCheck::make()
{
    return std::make_shared<VersionCheck>();
}

void VersionCheck::updateVersion()
{
    const auto channel = RequestEnvironment::channel();
    platform::Log::write("appDelegate渠道" + channel.value_or("(null)"));
    // An unset channel compares unequal to the text and so takes the beta road.
    if (channel == kStoreChannel) {
        updateAppStoreVersion();
        return;
    }
    std::weak_ptr<VersionCheck> weakSelf = weak_from_this();
    FIRBusiness::updateVersionSuccess([weakSelf](const std::optional<std::string>& link, const FIRVervionModel& model) {
        auto self = weakSelf.lock();
        // An error member that is present but empty does not count as an error; a reply without an
        // address is dropped, as the update button would have nothing to open.
        if (!self || model.isLastestVersion() || (model.errInfo && !model.errInfo->empty()) || !link)
            return;
        self->m_downloadURL = link;
        // A reply without a changelog is not forced. A forced update gets no ignore button, which
        // also moves the update button to another index.
        const bool forced = model.changelog && model.changelog->isForceUpdate();
        self->showPrompt("有新版本" + model.versionShort.value_or("(null)") + "(Build " + model.build.value_or("(null)") + ")",
            forced ? std::nullopt : std::optional<std::string>(kIgnoreTitle), kUpdateNowTitle);
    });
}

void VersionCheck::updateAppStoreVersion()
{
    // One copy serves both the host and the identifier, so they belong together even if the hosts
    // are replaced meanwhile.
    const auto hosts = VersionHosts::current();
    m_downloadURL = hosts.storeHost + "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + hosts.storeAppId
        + "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8";
    std::weak_ptr<VersionCheck> weakSelf = weak_from_this();
    APPManager::factoryAPPManager()->verifyRequireUpdateToNewVersionWithAppId(std::nullopt,
        [weakSelf](bool newer, const std::string& version) {
            auto self = weakSelf.lock();
            // This road has no forced form: the ignore button is always there.
            if (self && newer)
                self->showPrompt("有新版本" + version, std::string(kIgnoreTitle), kConfirmTitle);
        });
}

void VersionCheck::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, long index)
{
    // With an ignore button the update button has index 1; a forced prompt has no cancel button
    // (-1), so there it has index 0.
    const long firstFurther = alert.cancelButtonIndex() == -1 ? 0 : 1;
    if (index != firstFurther || !m_downloadURL)
        return;
    UpdateLink::follow(*m_downloadURL, opener().get());
}

void VersionCheck::setURLOpener(URLOpener open)
{
    opener().set(std::move(open));
}

void VersionCheck::showPrompt(const std::string& title, std::optional<std::string> cancel, const std::string& confirm)
{
    // weak_from_this() is empty unless a shared_ptr owns the object, hence make(): without it the
    // prompt would have no delegate to tell of the click.
    m_prompt = platform::ui::AlertView::make(title, std::string(kPromptMessage), weak_from_this(), std::move(cancel),
                                             std::vector<std::string>{confirm});
    m_prompt->show();
}

}
