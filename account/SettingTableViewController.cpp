/*
 * Runs the settings screen: password change, cache clearing, version check, about page and logout.
 * The rows are built once and kept in m_rows, whose order has to agree with the kRow constants
 * used for taps and heights. Labels inside the rows are refreshed in place, the cache size again
 * at each appearance. Clearing the cache and logging out act after a confirming alert, and the
 * version check reports through a hud or an alert.
 */
#include "account/SettingTableViewController.h"

#include "account/AboutViewController.h"
#include "account/CacheSize.h"
#include "account/MineKeys.h"
#include "account/RevisePasswordTableViewController.h"
#include "account/SessionEnd.h"
#include "shell/OutsideServices.h"
#include "core/net/FIRBusiness.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/UpdateLink.h"
#include "core/util/Helpers.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageCache.h"
#include "platform/web/WebModule.h"
#include "platform/ui/NavigationController.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"

namespace vq {

namespace {

using platform::ui::AlertAction;
using platform::ui::AlertController;

constexpr double kSettingHubDelay = 0.75;
// The two insets are taken off the screen height to size the footer: at 667 points they leave 415
// and 339.
constexpr double kAppStoreFooterInset = 252;
constexpr double kFirFooterInset = 328;
constexpr double kDefaultFooterHeight = 200;
// These numbers are positions in the title list of buildRows; moving a title there means changing
// them here too.
constexpr int kRowPassword = 0;
constexpr int kRowCache = 1;
constexpr int kRowVersion = 2;
constexpr int kRowAbout = 3;

// Fills the "%@" marks from left to right with the two values, writing "(null)" for an absent one.
// "%@(Build %@)" with 2.1 and 30 gives "2.1(Build 30)". It stops early when the format has no mark
// left.
std::string filled(std::string format, const std::optional<std::string>& first, const std::optional<std::string>& second)
{
    for (const auto* value : {&first, &second}) {
        const auto at = format.find("%@");
        if (at == std::string::npos)
            break;
        format.replace(at, 2, value->value_or("(null)"));
    }
    return format;
}

}

SettingTableViewController::SettingTableViewController() : TableViewController(platform::ui::TableView::Style::Grouped) {}

std::shared_ptr<SettingTableViewController> SettingTableViewController::make()
{
    return std::make_shared<SettingTableViewController>();
}

bool SettingTableViewController::isAppStore() const
{
    return RequestEnvironment::channel() == kChannelAppStore;
}

void SettingTableViewController::viewDidLoad()
{
    // The order matters: the later two calls use the cells, labels and footer that buildRows
    // creates.
    buildRows();
    configSubView();
    loadData();
}

void SettingTableViewController::buildRows()
{
    // The hex parser may return nothing, so a plain grey stands in.
    const auto grey = colorWithHexString("#999999").value_or(platform::Color::gray(0.6));
    for (const char* title : {kTextRowRevisePassword, kTextRowClearCache, kTextRowCheckVersion, kTextRowAbout}) {
        auto cell = platform::ui::TableViewCell::make(platform::ui::TableViewCell::Style::Default, "setting");
        cell->textLabel()->setText(title);
        cell->textLabel()->setFont(platform::Font::systemFont(15));
        cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
        // Appends without clearing, so a second call would double the rows.
        m_rows.push_back(cell);
    }
    m_clearMeory = platform::ui::Label::make(std::string(), platform::Font::systemFont(14));
    m_clearMeory->setTextColor(grey);
    m_clearMeory->setTextAlignment(platform::TextAlignment::Right);
    m_clearMeory->setFrame({0, 0, 80, kRowHeight});
    // The cache and version rows show a text label as their accessory, set after the loop gave
    // each row the disclosure arrow.
    m_rows[kRowCache]->setAccessoryView(m_clearMeory);
    m_updateCell = m_rows[kRowVersion];
    m_updateVersion = platform::ui::Label::make(std::string(), platform::Font::systemFont(14));
    m_updateVersion->setTextColor(grey);
    m_updateVersion->setTextAlignment(platform::TextAlignment::Right);
    m_updateVersion->setFrame({0, 0, 130, kRowHeight});
    m_updateCell->setAccessoryView(m_updateVersion);

    // This height remains for a channel that configSubView does not name.
    m_backGroundView = platform::ui::View::make({0, 0, platform::Screen::main().bounds().width(), kDefaultFooterHeight});
    m_loginOutBtn = platform::ui::Button::make();
    m_loginOutBtn->setTitle(std::string(kTextLogout));
    m_loginOutBtn->setTitleColor(platform::Color::white());
    m_loginOutBtn->setBackgroundColor(colorWithHexString("#9dbf9a").value_or(platform::Color::gray(0.5)));
    m_loginOutBtn->setFrame({20, 40, platform::Screen::main().bounds().width() - 40, 44});
    m_backGroundView->addSubview(m_loginOutBtn);
    // The controller owns the button and the button owns this action, so a strong pointer here
    // would keep the controller alive for good.
    std::weak_ptr<SettingTableViewController> weak = std::static_pointer_cast<SettingTableViewController>(shared_from_this());
    m_loginOutBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->loginOutBtnClick();
    });
}

void SettingTableViewController::configSubView()
{
    setTitle(kTextSettingTitle);
    // The row is hidden, not removed, so the about row keeps index 3. heightForRowAtIndexPath
    // closes the gap by giving the hidden row no height.
    if (isAppStore())
        m_updateCell->setHidden(true);
    m_loginOutBtn->setCornerRadius(5);
    const auto screen = platform::Screen::main().bounds();
    const auto channel = RequestEnvironment::channel();
    if (channel == kChannelAppStore)
        m_backGroundView->setFrame({0, 0, screen.width(), screen.height() - kAppStoreFooterInset});
    else if (channel == kChannelFir)
        m_backGroundView->setFrame({0, 0, screen.width(), screen.height() - kFirFooterInset});
    // The footer gets its final frame before the table takes it over.
    tableView()->setTableFooterView(m_backGroundView);
    // The rows start below the navigation bar the table lies under, behind a header of their own.
    setAutomaticallyAdjustsScrollViewInsets(false);
    tableView()->setTableHeaderView(platform::ui::View::make({0, 0, platform::Screen::main().bounds().width(), 74}));
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

void SettingTableViewController::loadData()
{
    checkTempSize();
    checkCurrentVersion();
}

void SettingTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageSetting);
    // Shows the bar again on each return, in case a screen opened in between had hidden it.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    // Measured again here because the cache may have grown while another screen was in front.
    checkTempSize();
}

void SettingTableViewController::viewWillDisappear(bool)
{
    OutsideServices::shared().pageAnalytics().endPage(kPageSetting);
}

void SettingTableViewController::checkTempSize()
{
    // The pictures' cache and what clearing removes of the web pages' storage and cache.
    m_clearMeory->setText(cachesize::megabytesText(cachesize::folderSize(platform::ui::ImageCache::sharedImageCache().diskCachePath())
                                                   + platform::web::browserClearableBytes()));
}

void SettingTableViewController::cleanTempSize()
{
    // Compares with the text on the label rather than measuring again, so whatever is displayed as
    // zero counts as empty and no question is asked.
    if (m_clearMeory->text() == cachesize::megabytesText(0)) {
        Hub::showMessageWithNoneIcon(kTextCacheCleared, kSettingHubDelay);
        return;
    }
    auto alert = AlertController::make(std::nullopt, std::string(kTextClearCacheQuestion));
    std::weak_ptr<SettingTableViewController> weak = std::static_pointer_cast<SettingTableViewController>(shared_from_this());
    // The clearing itself does not need the controller and runs even if the screen has gone; the
    // label is touched only while the screen exists.
    alert->addAction(AlertAction::make("确定", AlertAction::Style::Default, [weak](AlertAction&) {
        platform::ui::ImageCache::sharedImageCache().clearDisk();
        platform::web::clearBrowserData({});
        if (auto self = weak.lock())
            self->m_clearMeory->setText(cachesize::megabytesText(0));
        Hub::showSuccess(kTextClearCacheDone);
    }));
    alert->addAction(AlertAction::make(kTextCancel, AlertAction::Style::Cancel));
    present(alert, true);
}

void SettingTableViewController::checkCurrentVersion()
{
    // Either value may be absent and then reads "(null)".
    m_updateVersion->setText(filled("%@(Build %@)", appShortVersion(), appBuildVersion()));
}

void SettingTableViewController::FIRCheckVersion()
{
    // The hud is captured by the answer, which turns it into the final message or hides it. It may
    // be null, hence the tests below.
    auto hud = Hub::showMessage(kTextVersionRequestSent);
    std::weak_ptr<SettingTableViewController> weak = std::static_pointer_cast<SettingTableViewController>(shared_from_this());
    FIRBusiness::updateVersionSuccess([weak, hud](const std::optional<std::string>& link, const FIRVervionModel& version) {
        // An error text is looked at first, since it ends the check whatever version details came
        // with it.
        if (version.errInfo && !version.errInfo->empty()) {
            if (hud) {
                Hub::changeHubType(*hud, 1);
                hud->setLabelText(*version.errInfo);
                hud->hide(true, kSettingHubDelay);
            }
            return;
        }
        if (!version.isLastestVersion()) {
            // Hidden without animation so that it does not linger over the alert that follows.
            if (hud)
                hud->hide(false);
            if (auto self = weak.lock())
                self->showVersionOutcome(link, version);
            return;
        }
        if (hud) {
            // Reached when there is no error and the installed version is the latest: the waiting
            // hud becomes a short message.
            Hub::changeHubType(*hud, 0);
            hud->setLabelText(kTextLatestVersion);
            hud->hide(true, kSettingHubDelay);
        }
    });
}

void SettingTableViewController::showVersionOutcome(const std::optional<std::string>& link, const FIRVervionModel& version)
{
    auto alert = AlertController::make(filled(kTextNewVersionFormat, version.versionShort, version.build),
                                       std::string(kTextNewVersionMessage));
    // Without a link the button does nothing beyond the alert's own handling. The opener is passed
    // in, so the link helper decides which address is opened.
    alert->addAction(AlertAction::make(kTextUpdateNow, AlertAction::Style::Default, [link](AlertAction&) {
        if (link)
            UpdateLink::follow(*link, [](const std::string& address) { OutsideServices::shared().urlOpener().open(address); });
    }));
    // A forced update leaves the update button as the alert's single action. With no changelog the
    // update counts as optional.
    if (!(version.changelog && version.changelog->isForceUpdate()))
        alert->addAction(AlertAction::make(kTextIgnore, AlertAction::Style::Cancel));
    present(alert, true);
}

void SettingTableViewController::loginOutBtnClick()
{
    auto alert = AlertController::make(std::nullopt, std::string(kTextLogoutQuestion));
    // The action captures nothing, so ending the session does not depend on this controller
    // staying alive.
    alert->addAction(AlertAction::make("确定", AlertAction::Style::Default, [](AlertAction&) { endSessionForRelogin(); }));
    alert->addAction(AlertAction::make(kTextCancel, AlertAction::Style::Cancel));
    present(alert, true);
}

int SettingTableViewController::numberOfRowsInSection(platform::ui::TableView&, int)
{
    // Counts the version row even where it is hidden, which keeps row numbers the same on each
    // channel.
    return static_cast<int>(m_rows.size());
}

std::shared_ptr<platform::ui::TableViewCell> SettingTableViewController::cellForRowAtIndexPath(platform::ui::TableView&,
                                                                                              platform::ui::IndexPath path)
{
    // The cells are handed out directly, not dequeued. at() throws on a row outside the list
    // instead of reading past its end.
    return m_rows.at(static_cast<std::size_t>(path.row));
}

double SettingTableViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path)
{
    // On the App Store channel row 2 gets height 0 while the others keep kRowHeight.
    return path.row == kRowVersion && isAppStore() ? 0 : kRowHeight;
}

void SettingTableViewController::didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path)
{
    // Deselecting first lets the highlight fade whichever action follows.
    table.deselectRow(path, true);
    auto navigation = navigationController();
    switch (path.row) {
    case kRowPassword:
        // Without a navigation controller there is nowhere to push, so the tap just clears the
        // highlight.
        if (navigation)
            navigation->pushViewController(RevisePasswordTableViewController::make(), true);
        break;
    case kRowCache:
        cleanTempSize();
        break;
    case kRowVersion:
        FIRCheckVersion();
        break;
    case kRowAbout:
        if (navigation)
            navigation->pushViewController(AboutViewController::make(), true);
        break;
    default:
        break;
    }
}

}
