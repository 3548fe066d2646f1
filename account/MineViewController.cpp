/*
 * Builds and drives a tab that shows a child's header above a two-column grid of features. The
 * grid list is the shared state: it is filled from a fixed table on load, thinned by the rights,
 * marked with red dots from stored push messages, and read by the collection view callbacks. A tap
 * leads from an entry's identity to a rights check or straight to a pushed screen. Notifications
 * are observed from construction on, so what they call must cope with views that do not exist yet.
 * The header height must be chosen before the item height, which is derived from it.
 */
#include "account/MineViewController.h"

#include "account/IconChangeNotice.h"
#include "account/Keys.h"
#include "account/MineCollectionViewCell.h"
#include "account/MineKeys.h"
#include "account/SelectPhotoViewController.h"
#include "account/UnsentAvatar.h"
#include "account/UpdateIconBussiness.h"
#include "core/Keys.h"
#include "core/config/RightManagement.h"
#include "core/config/StrategyRule.h"
#include "core/net/ImageServerAddress.h"
#include "core/net/RequestMethod.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Screen.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarItem.h"
#include "shell/MainNavigationViewController.h"
#include "shell/OutsideServices.h"
#include "shell/ScreenKeys.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"

#include <algorithm>

namespace vq {

namespace {

// Height left free under the grid, both in the grid's frame and in the item height, so the two
// stay in step.
constexpr double kTabBarHeight = 49;
constexpr double kMineHubDelay = 0.75;
// Badge value set when none of the four message checks finds anything.
constexpr const char* kBadgeHidden = "app_bage_hidden";

struct GridEntry {
    const char* title;
    const char* icon;
};

// The grid in its fixed order; an entry's position here is its moduleIndex.
constexpr GridEntry kGrid[] = {
    {"考勤", "icon_attend"},
    {"家庭活动", "icon_active"},
    {"行为记录", "icon_homecontanct"},
    {"智能实验室", "icon_lab"},
    {"视频监控", "mine_icon_equipment_shipin"},
    {"成长档案", "mine_archive_icon"},
    {"园长信箱", "mine_icon_leader_postbox"},
    {"健康", "mine_temperature_icon"},
    {"收藏", "icon_collect"},
    {"会员业务", "mine_membersBusiness_icon"},
    {"安全校车", "mine_icon_safebus"},
};

// Each value must equal the position of its row in kGrid, because setupMenuData numbers the rows
// by counting. The row 健康 is the eighth, so it gets 7, which is kTemperature. A row inserted above
// it without a change here would send taps, dots and rights to the wrong entries.
enum Module : unsigned {
    kAttendance = 0,
    kFamilyActive = 1,
    kBehaviorRecord = 2,
    kSmartLab = 3,
    kVideoMonitor = 4,
    kChildArchive = 5,
    kLeaderPost = 6,
    kTemperature = 7,
    kCollection = 8,
    kMemberBusiness = 9,
    kSafeCar = 10,
};

// Every idiom other than Pad counts as a phone here.
bool isPhone()
{
    return platform::Screen::main().idiom() != platform::UserInterfaceIdiom::Pad;
}

// Taking the larger side keeps the size checks independent of rotation: 375 x 667 and 667 x 375
// both give 667.
double longerSide()
{
    const auto size = platform::Screen::main().bounds().size;
    return std::max(size.width, size.height);
}

bool hasStoredMessages(const char* service, const std::optional<std::string>& operate)
{
    return !DBBusinessUtil::getGeTuiInfoByServiceType(service, operate).empty();
}

// Gives an empty text when the child has no class name; status "2" wraps the name in the
// graduating format, and any other status shows it unchanged.
std::string classTitle(const ChildInfoModel& child)
{
    if (!child.class_name || child.class_name->empty())
        return std::string();
    if (child.status == "2") {
        std::string text = kTextGraduatingClassFormat;
        // The format must contain %@: without it find gives npos and replace throws
        // std::out_of_range. Only the first %@ is filled in.
        text.replace(text.find("%@"), 2, *child.class_name);
        return text;
    }
    return *child.class_name;
}

}

MineViewController::MineViewController()
{
    observe();
}

MineViewController::~MineViewController()
{
    // The observers hold a plain pointer to this object, so they have to be gone before it is.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

std::shared_ptr<MineViewController> MineViewController::make()
{
    return std::make_shared<MineViewController>();
}

// Registered at creation: the badge follows the stored messages before the tab ever shows.
void MineViewController::observe()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // The handlers capture this directly because shared_from_this cannot be used while the
    // constructor runs. The last argument names this as the owner, which is the key the destructor
    // removes them by.
    center.addObserverForName(kNotificationForegroundRefreshUI, [this](const platform::Notification&) { handleRedDotRemind(); }, this);
    center.addObserverForName(kNotificationUpdateIconView, [this](const platform::Notification& note) { updateIcon(note); }, this);
    center.addObserverForName(kNotificationSafebusNotice, [this](const platform::Notification&) { safebusNotice(); }, this);
}

// Creates the views and their hierarchy without final frames; those come from
// viewDidLayoutSubviews. Until this has run the view members are null, which is why the methods
// reached by notifications test them first.
void MineViewController::loadView()
{
    auto root = platform::ui::View::make(platform::Screen::main().bounds());
    root->setBackgroundColor(colorWithHexString("#f2f2f2").value_or(platform::Color::white()));
    setView(root);
    m_iconBackgroundView = platform::ui::View::make();
    m_iconBackgroundView->setBackgroundColor(colorWithHexString("#9dbf9a").value_or(platform::Color::white()));
    m_iconView = CustomImageView::make();
    m_iconView->setBorderWidth(2);
    m_iconView->setBorderColor(platform::Color::white());
    m_name = platform::ui::Label::make(std::string(), platform::Font::boldSystemFont(17));
    m_name->setTextColor(platform::Color::white());
    m_name->setTextAlignment(platform::TextAlignment::Center);
    m_className = platform::ui::Label::make(std::string(), platform::Font::systemFont(14));
    m_className->setTextColor(colorWithHexString("#f3feea").value_or(platform::Color::white()));
    m_className->setTextAlignment(platform::TextAlignment::Center);
    m_settingBtn = platform::ui::Button::make();
    m_settingBtn->setTitle(std::string(kTextMineSettings));
    m_settingBtn->setTitleColor(platform::Color::white());
    m_settingBtn->titleLabel()->setFont(platform::Font::systemFont(15));
    auto layout = std::make_shared<platform::ui::CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(0);
    // Both spacings are zero because two cells of half the screen width fill a row exactly; any
    // gap between them would leave no room for the second.
    layout->setMinimumInteritemSpacing(0);
    m_collectinView = platform::ui::CollectionView::make({}, layout);
    m_collectinView->setBackgroundColor(platform::Color::white());
    root->addSubview(m_iconBackgroundView);
    m_iconBackgroundView->addSubview(m_iconView);
    m_iconBackgroundView->addSubview(m_name);
    m_iconBackgroundView->addSubview(m_className);
    m_iconBackgroundView->addSubview(m_settingBtn);
    root->addSubview(m_collectinView);
}

// The order matters: setupHeight picks the header height that collectView subtracts to get the
// item height. The entries are complete at this point; the rights and the dots are applied in
// viewWillAppear.
void MineViewController::viewDidLoad()
{
    setupMenuData();
    setupHeight();
    collectView();
    // The controller owns the button and the image view, and these keep their handlers, so a
    // strong pointer in a handler would form a cycle that never frees the controller.
    std::weak_ptr<MineViewController> weak = std::static_pointer_cast<MineViewController>(shared_from_this());
    m_settingBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->setButtonClick();
    });
    m_iconView->setUserInteractionEnabled(true);
    m_iconView->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->editIcon();
    }));
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // The avatar an earlier session confirmed and ended before the server took it.
    if (const auto child = ParentInfoCenter::sharedParentInfoCenter().current_user_id())
        if (auto picture = UnsentAvatar::kept(*child))
            uploadImage(picture);
}

// Brings everything that may have changed while the tab was away up to date: child, dots, then
// rights. handleRights comes last and reloads the grid, so the cells are drawn from the final
// list.
void MineViewController::viewWillAppear(bool)
{
    OutsideServices::shared().pageAnalytics().beginPage(kPageMine);
    // Repeated on each appearance because viewWillDisappear shows the bar again for the screens
    // pushed on top.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    setupChildInfo();
    handleRedDotRemind();
    handleRights();
}

void MineViewController::viewWillDisappear(bool)
{
    OutsideServices::shared().pageAnalytics().endPage(kPageMine);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

// Places the header from the values setupHeight stored and gives the grid what remains above the
// tab bar. With a width of 375 the settings button starts at 315 and ends at 365, 10 short of the
// edge.
void MineViewController::viewDidLayoutSubviews()
{
    const auto b = view()->bounds();
    m_iconBackgroundView->setFrame({0, 0, b.width(), m_topviewConstraintH});
    const double side = m_iconViewHeightConstraint;
    m_iconView->setFrame({(b.width() - side) / 2, m_iconViewTopConstraint, side, side});
    // The name starts 8 below the avatar and is 24 high, so it ends at 32; the class line starts
    // at 34, leaving a gap of 2.
    m_name->setFrame({10, m_iconViewTopConstraint + side + 8, b.width() - 20, 24});
    m_className->setFrame({10, m_iconViewTopConstraint + side + 34, b.width() - 20, 20});
    m_settingBtn->setFrame({b.width() - 60, 24, 50, 32});
    m_collectinView->setFrame({0, m_topviewConstraintH, b.width(), b.height() - m_topviewConstraintH - kTabBarHeight});
}

void MineViewController::setupChildInfo()
{
    // Without a current child an empty model is used, so the header shows empty texts instead of
    // those of an earlier child.
    const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo().value_or(ChildInfoModel{});
    const auto placeholder = imageWithName(child.user_display_name.value_or(""));
    // One test covers the labels too, since loadView creates them together with the image view.
    if (!m_iconView)
        return;
    const std::string address = imageDownloadAddress(child.user_avatar.value_or(""));
    platform::ui::setImageWithURL(m_iconView, address, placeholder);
    m_name->setText(child.user_display_name.value_or(""));
    m_className->setText(classTitle(child));
}

// Clearing first makes a repeated call rebuild the list instead of doubling it. It also brings
// back entries the rights had removed and resets the dots, so handleRedDotRemind and handleRights
// have to follow.
void MineViewController::setupMenuData()
{
    m_mineList.clear();
    unsigned index = 0;
    for (const auto& entry : kGrid) {
        MineModel model(entry.icon, entry.title);
        model.moduleIndex = index++;
        m_mineList.push_back(std::move(model));
    }
}

// Chooses the header height by the longer screen side. The avatar's size and top get general
// values first, which only the smallest phones override.
void MineViewController::setupHeight()
{
    m_iconViewHeightConstraint = scaledLength(180);
    m_iconViewTopConstraint = scaledLength(160);
    const double longer = longerSide();
    // A longer side of 480, for example, lands here and gets a header of 160 with the smaller
    // avatar values.
    if (isPhone() && longer < 568) {
        m_topviewConstraintH = 160;
        m_iconViewHeightConstraint = scaledLength(150);
        m_iconViewTopConstraint = scaledLength(100);
    } else if (isPhone() && longer == 568) {
        m_topviewConstraintH = 190;
    } else if (isPhone() && longer == 667) {
        m_topviewConstraintH = 240;
    } else {
        // Takes pads and every phone size not named above, so a phone with a longer side of 736
        // gets 280.
        m_topviewConstraintH = 280;
    }
}

// Reads the equipment table on the first call and keeps the result. The optional tells "not read
// yet" from "read, but empty", so an empty table is not queried again; devices stored later are
// not seen by this controller.
const std::vector<MyEquipmentResult>& MineViewController::deciceArr()
{
    if (!m_deciceArr) {
        m_deciceArr.emplace();
        for (const auto& stored : XGRKTBTool::sharedRKTBManager().getAllObjsOnlyResultFromTable(kTableEquipment)) {
            auto device = platform::json::mapObject<MyEquipmentResult>(stored);
            // Only devices whose type begins with the number 2 are kept.
            if (leadingInteger(device.type.value_or("")) == 2)
                m_deciceArr->push_back(std::move(device));
        }
    }
    return *m_deciceArr;
}

void MineViewController::collectView()
{
    std::weak_ptr<MineViewController> weak = std::static_pointer_cast<MineViewController>(shared_from_this());
    m_collectinView->registerCell(kMineCellIdentifier, [] { return MineCollectionViewCell::make(); });
    m_collectinView->setDataSource(weak);
    m_collectinView->setDelegate(weak);
    // A third of the space between header and tab bar, so three rows fit. On a 375 x 667 phone
    // that is (667 - 240 - 49) / 3 = 126.
    m_itemHeight = (platform::Screen::main().bounds().height() - m_topviewConstraintH - kTabBarHeight) / 3;
    const double longer = longerSide();
    // With at least one kept device, phones of these two sizes get slightly lower items: the 126
    // above becomes 121.
    if (!deciceArr().empty() && isPhone() && (longer == 667 || longer == 736))
        m_itemHeight -= 5;
}

// Empty both when no module control is present and when it has no part for this tab; callers treat
// the two alike.
std::optional<MineControl> MineViewController::mineRights() const
{
    const auto modules = RightManagement::sharedRightManagement().moduleControl();
    return modules ? modules->mine : std::nullopt;
}

// Without rights no entry is removed. Attendance is not filtered here although it has a control:
// that one is applied on tap. Removal is lasting, as an entry returns only when setupMenuData
// fills the list again.
void MineViewController::handleRights()
{
    if (const auto mine = mineRights()) {
        handleFeatureVisibleControl(mine->video_monitor, kVideoMonitor);
        handleFeatureVisibleControl(mine->behavior_records_view, kBehaviorRecord);
        handleFeatureVisibleControl(mine->principal_mailbox, kLeaderPost);
        handleFeatureVisibleControl(mine->collection, kCollection);
        handleFeatureVisibleControl(mine->temperature, kTemperature);
        handleFeatureVisibleControl(mine->member_business, kMemberBusiness);
        handleFeatureVisibleControl(mine->safe_car, kSafeCar);
    }
    // Needed after any change to the list, because the collection view takes its item count from
    // it.
    if (m_collectinView)
        m_collectinView->reloadData();
}

// A missing control counts as visible, so only an explicit refusal to display removes the entry.
// Calling it again for an entry already removed does nothing.
void MineViewController::handleFeatureVisibleControl(const std::optional<FeatureControl>& feature, unsigned moduleIndex)
{
    if (!feature || feature->isDisplay())
        return;
    std::erase_if(m_mineList, [moduleIndex](const MineModel& model) { return model.moduleIndex == moduleIndex; });
}

// Runs the given opening method only if StrategyRule lets the feature through; on false nothing is
// opened here.
void MineViewController::handleFeatureActionControl(const std::optional<FeatureControl>& feature, OpenMethod defautlAction)
{
    StrategyRule::Options options;
    options.cancelButton = StrategyRule::Options::CancelButton::DefaultStyle;
    if (!StrategyRule::apply(feature, shared_from_this(), options))
        return;
    std::weak_ptr<MineViewController> weak = std::static_pointer_cast<MineViewController>(shared_from_this());
    // The opening is queued on the main queue rather than called in place, so the controller may
    // be gone by then. The weak pointer turns that case into no action.
    platform::dispatch::mainQueue().async([weak, defautlAction] {
        if (auto self = weak.lock())
            ((*self).*defautlAction)();
    });
}

// Recomputes badge and dots from the stored messages instead of counting changes, so it can be
// called at any time and any number of times. Before the view is loaded the list is empty and only
// the badge changes.
void MineViewController::handleRedDotRemind()
{
    if (m_iconBackgroundView)
        m_iconBackgroundView->setNeedsDisplay();
    setupChildInfo();
    const bool familyActive = hasStoredMessages("4", std::string("1"));
    const bool behaviour = hasStoredMessages("3", std::string("2"));
    const bool archive = hasStoredMessages("5", std::string("1"));
    const bool safeBus = hasStoredMessages("7", std::nullopt);
    // One kind of message is enough to replace the hidden marker, so the badge can be on for an
    // entry that the rights have removed from the grid.
    tabBarItem()->setBadgeValue(familyActive || behaviour || archive || safeBus ? std::string() : std::string(kBadgeHidden));
    for (auto& model : m_mineList) {
        switch (model.moduleIndex) {
        case kFamilyActive: model.isShowNode = familyActive; break;
        case kBehaviorRecord: model.isShowNode = behaviour; break;
        case kChildArchive: model.isShowNode = archive; break;
        case kSafeCar: model.isShowNode = safeBus; break;
        // Entries without a message type keep the false that MineModel starts with.
        default: break;
        }
    }
    if (m_collectinView)
        m_collectinView->reloadData();
}

// Changes the avatar only if the notification yields a picture and the view is loaded; otherwise
// the next setupChildInfo sets it from the child's address.
void MineViewController::updateIcon(const platform::Notification& notification)
{
    if (auto picture = changedIconOf(notification); picture && m_iconView)
        m_iconView->setImage(std::move(picture));
}

// The stored messages must be cleared before the dots are recomputed; the other way round the
// safety-bus dot would still be found and stay on.
void MineViewController::safebusNotice()
{
    DBBusinessUtil::clearGeTuiInfoByServiceType("7", std::nullopt);
    handleRedDotRemind();
}

void MineViewController::setButtonClick()
{
    auto settings = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kScreenSetting);
    if (auto navigation = navigationController(); navigation && settings)
        navigation->pushViewController(settings, true);
}

// Opens the photo picker in a navigation controller of its own. Two callbacks divide the work: the
// confirmed one stores the picture under the child's id, the select one uploads it.
void MineViewController::editIcon()
{
    auto picker = SelectPhotoViewController::make();
    picker->setTitle(kTextSelectPhotoTitle);
    picker->setNColumnCount(4);
    // uploadImage is static, so the picker holds no reference to this controller and the upload
    // does not depend on its lifetime.
    picker->setSelectPhotoBlock(&MineViewController::uploadImage);
    // Kept from the tap on: the upload starts once the picker has closed, and the session may end first.
    picker->setConfirmedPhotoBlock([](const std::shared_ptr<const platform::Image>& picture) {
        // Without a child id there is no key to store the picture under, so it is not kept.
        if (const auto child = ParentInfoCenter::sharedParentInfoCenter().current_user_id(); child && picture)
            UnsentAvatar::keep(*child, *picture);
    });
    present(MainNavigationViewController::make(picker), true);
}

void MineViewController::uploadImage(const std::shared_ptr<const platform::Image>& picture)
{
    auto hud = Hub::showMessage(kTextUploadingAvatar);
    UpdateIconInterface interface;
    interface.init();
    interface.image = picture;
    // The kept avatar (UnsentAvatar) goes once the server has it or the parent is told it failed:
    // a session that ends first leaves it for the next.
    const auto child = ParentInfoCenter::sharedParentInfoCenter().current_user_id().value_or("");
    // The upload blocks its thread until the image server answers; the replies come back here.
    RequestMethod::uploadOffMain([interface, hud, picture, child] {
        // The captures are copies, and the child's id was read before the upload began. A change
        // of the current child meanwhile therefore cannot make the replies drop another child's
        // kept avatar.
        UpdateIconBussiness::updateIocnViewToSeviceWithInterface(interface,
            [hud, picture, child](const RequestBaseResult&) {
                UnsentAvatar::forget(child);
                postIconChange(picture);
                // The overlay is optional, so the kept avatar and the notification are dealt with
                // first and do not depend on it.
                if (hud) {
                    Hub::changeHubType(*hud, 0);
                    hud->hide(true, kMineHubDelay);
                }
            },
            [hud, child](const std::optional<std::string>&) {
                UnsentAvatar::forget(child);
                // The overlay of the start went with its window if that closed: said where the
                // parent is now.
                if (!hud || !hud->window()) {
                    Hub::showError(kTextAvatarUploadFailed);
                    return;
                }
                Hub::changeHubType(*hud, 1);
                hud->setLabelText(kTextAvatarUploadFailed);
                hud->hide(true, kMineHubDelay);
            });
    });
}

// Does nothing if the registry gives no screen for the key. A title is set before the push, and
// only when one is passed; otherwise the screen keeps its own.
void MineViewController::openScreen(platform::ui::ScreenKey key, const std::optional<std::string>& title)
{
    auto screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(key);
    if (!screen)
        return;
    if (title)
        screen->setTitle(*title);
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

// These openers share one signature without arguments so that handleFeatureActionControl can take
// any of them as an OpenMethod.
void MineViewController::showAttdance() { openScreen(kScreenAttendance); }
void MineViewController::showBehaviorRecord() { openScreen(kScreenHomeContact); }
void MineViewController::showVideoMonitor() { openScreen(kScreenVideoList); }
void MineViewController::showLeaderPost() { openScreen(kScreenMailbox); }
void MineViewController::showTemperature() { openScreen(kScreenTemperature); }
void MineViewController::showCollection() { openScreen(kScreenCollection); }
void MineViewController::showMemeberBusiness() { openScreen(kScreenMemberBusiness); }
void MineViewController::showSafeCar() { openScreen(kStoryboardSafetyBus, std::string(kTextSafeBusTitle)); }

int MineViewController::numberOfItemsInSection(platform::ui::CollectionView&, int)
{
    return static_cast<int>(m_mineList.size());
}

std::shared_ptr<platform::ui::CollectionViewCell> MineViewController::cellForItemAtIndexPath(
    platform::ui::CollectionView& collection, platform::ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<MineCollectionViewCell>(collection.dequeueReusableCell(kMineCellIdentifier, path));
    // A negative item turns into a huge unsigned number, so the single comparison with the size
    // rejects it along with positions past the end.
    const auto index = static_cast<std::size_t>(path.item());
    if (cell && index < m_mineList.size()) {
        cell->setMineModel(m_mineList[index]);
        // The cell gets the current count as well as its position, since the count shrinks when
        // the rights remove entries.
        cell->handleSeparateLine(path.item(), static_cast<int>(m_mineList.size()));
    }
    return cell;
}

// Half the screen width gives two columns: 187.5 each on a width of 375. The height was fixed in
// collectView.
std::optional<platform::Size> MineViewController::sizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath)
{
    return platform::Size{platform::Screen::main().bounds().width() * 0.5, m_itemHeight};
}

void MineViewController::didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath path)
{
    const auto index = static_cast<std::size_t>(path.item());
    if (index >= m_mineList.size())
        return;
    // By the entry's identity, not its position: the rights filter removes entries.
    const auto mine = mineRights().value_or(MineControl{});
    // If the rights removed kVideoMonitor, position 4 holds 成长档案, whose moduleIndex is still 5, so
    // the tap opens the child page as it should.
    switch (m_mineList[index].moduleIndex) {
    case kAttendance: handleFeatureActionControl(mine.attendance, &MineViewController::showAttdance); break;
    // Family activities, the lab and the child page open directly, as no control is consulted for
    // them; the other entries go through handleFeatureActionControl.
    case kFamilyActive: openScreen(kScreenFamilyActive); break;
    case kBehaviorRecord: handleFeatureActionControl(mine.behavior_records_view, &MineViewController::showBehaviorRecord); break;
    case kSmartLab: openScreen(kScreenEquipmentHome); break;
    case kVideoMonitor: handleFeatureActionControl(mine.video_monitor, &MineViewController::showVideoMonitor); break;
    case kChildArchive: openScreen(kScreenChildPage, std::string(kTextChildPageTitle)); break;
    case kLeaderPost: handleFeatureActionControl(mine.principal_mailbox, &MineViewController::showLeaderPost); break;
    case kTemperature: handleFeatureActionControl(mine.temperature, &MineViewController::showTemperature); break;
    case kCollection: handleFeatureActionControl(mine.collection, &MineViewController::showCollection); break;
    case kMemberBusiness: handleFeatureActionControl(mine.member_business, &MineViewController::showMemeberBusiness); break;
    case kSafeCar: handleFeatureActionControl(mine.safe_car, &MineViewController::showSafeCar); break;
    default: break;
    }
}

}
