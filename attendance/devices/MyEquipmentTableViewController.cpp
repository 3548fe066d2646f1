/*
 * Fetches the user's devices, filters them and shows them as a table whose rows open a device page
 * or the binding screen. Each appearance attaches a new refresh header and starts it, and the
 * header's action sends the request. A reply goes through takeDevices, which rebuilds m_dataArray,
 * the one source for rows and taps; a failure goes through listFailed, which keeps what is already
 * shown. Both end the header's refreshing. The empty view is created at the first failure without
 * entries, and its taps start the same refresh again.
 */
#include "attendance/devices/MyEquipmentTableViewController.h"

#include "attendance/devices/DeviceStyle.h"
#include "attendance/devices/DeviceTypes.h"
#include "attendance/devices/EquipmentBindingSuccessViewController.h"
#include "attendance/devices/Keys.h"
#include "attendance/devices/MyEquipmentBusiness.h"
#include "attendance/devices/MyEquipmentTableViewCell.h"
#include "attendance/devices/WatchBindingViewController.h"
#include "core/config/RightManagement.h"
#include "core/config/StrategyRule.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/WeakAction.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "kit/ImageNamed.h"
#include "kit/ImageUtilities.h"
#include "kit/TopBars.h"

#include <algorithm>

namespace vq {

namespace {

// Goes through scaledLength before use, while the header height below is used as it stands.
constexpr double kEquipmentRowHeight = 180;
constexpr double kEquipmentHeaderHeight = 10;

// Gives nothing when the rights or their "mine" part are absent; the visibility filter then leaves
// the bands in the list.
std::optional<FeatureControl> wearableFeature()
{
    const auto modules = RightManagement::sharedRightManagement().moduleControl();
    if (!modules || !modules->mine)
        return std::nullopt;
    return modules->mine->smart_lab_wearable_device;
}

platform::ui::EmptyDataSetText equipmentEmptyText(const char* text, const char* color)
{
    return platform::ui::EmptyDataSetText{text, platform::Font::systemFont(15), deviceColor(color)};
}

}

std::shared_ptr<MyEquipmentTableViewController> MyEquipmentTableViewController::make()
{
    return std::make_shared<MyEquipmentTableViewController>();
}

void MyEquipmentTableViewController::viewDidLoad()
{
    setTitle(kTitleDeviceList);
    // The screen's view is its table: white first, the table's grey last, as the grey shows.
    view()->setBackgroundColor(deviceColor("#FFFFFF"));
    auto table = tableView();
    table->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(deviceColor("#F2F2F2"));
    // The table runs under the navigation bar, as the system's table screens do; rows start below it,
    // in the room the list leaves itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    // The inset reserves the height of the bars above the rows, and the matching negative offset
    // scrolls the table to the start of that room, so the first row is not hidden under the bar.
    table->setContentInset({kTopBarsHeight, 0, 0, 0});
    table->setContentOffset({0, -kTopBarsHeight});
}

void MyEquipmentTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageDeviceList);
    // A new header is made at each appearance, so the old one has to go or they would pile up on
    // the table.
    if (m_header)
        m_header->removeFromSuperview();
    // The controller holds the header and the header holds this action; a strong pointer would
    // keep both alive for good.
    std::weak_ptr<MyEquipmentTableViewController> weak =
        std::static_pointer_cast<MyEquipmentTableViewController>(shared_from_this());
    m_header = platform::ui::RefreshHeader::make(platform::weakAction(weak, &MyEquipmentTableViewController::getMyEquipmentData));
    m_header->attachTo(tableView());
    // Starting the header is what loads the list, so coming back from a binding or device page
    // shows the new state.
    m_header->beginRefreshing();
}

void MyEquipmentTableViewController::viewWillDisappear(bool animated)
{
    TableViewController::viewWillDisappear(animated);
    // Must use the same page name as beginPage in viewWillAppear, so that the two calls pair up.
    OutsideServices::shared().pageAnalytics().endPage(kPageDeviceList);
}

void MyEquipmentTableViewController::getMyEquipmentData()
{
    MyEquipmentInterface interface;
    interface.init();
    // Set after init so that the common values filled in there cannot replace it.
    interface.api_version = "1.3";
    getMyEquipmentDataWithMyEquipmentInterface(interface);
}

void MyEquipmentTableViewController::getMyEquipmentDataWithMyEquipmentInterface(const MyEquipmentInterface& interface)
{
    // The request may outlast the screen; with a weak pointer a late reply does not keep the
    // controller alive.
    std::weak_ptr<MyEquipmentTableViewController> weak =
        std::static_pointer_cast<MyEquipmentTableViewController>(shared_from_this());
    MyEquipmentBusiness::getMyEquipmentFromServerWithInterface(interface,
        platform::weakAction(weak, &MyEquipmentTableViewController::takeDevices),
        platform::weakAction(weak, &MyEquipmentTableViewController::listFailed));
}

// Replaces the list with the entries this screen can show. Of the types 1, 2, 5 and 6, the loop
// keeps 1 and 5; if the wearable feature is set not to display, the 5 goes as well and only the
// watch remains.
void MyEquipmentTableViewController::takeDevices(const std::vector<MyEquipmentResult>& devices)
{
    m_dataArray.clear();
    for (const auto& device : devices) {
        const auto type = deviceTypeOf(device.type);
        if (type != kDeviceTypeVideoMonitor && type != kDeviceTypeHidden)
            m_dataArray.push_back(device);
    }
    handleFeatureVisibleRight(m_dataArray);
    if (m_header)
        m_header->endRefreshing();
    reloadList();
}

// A failed refresh leaves earlier entries in place and shows no message; the empty view is for a
// list that has nothing to show.
void MyEquipmentTableViewController::listFailed()
{
    if (m_header)
        m_header->endRefreshing();
    if (m_dataArray.empty()) {
        attachEmptyView();
        reloadList();
    }
}

void MyEquipmentTableViewController::handleFeatureVisibleRight(std::vector<MyEquipmentResult>& list)
{
    const auto feature = wearableFeature();
    // Bands are removed only when the feature is present and says not to display; a missing
    // feature hides nothing.
    if (!feature || feature->isDisplay())
        return;
    std::erase_if(list, [](const MyEquipmentResult& entry) { return deviceTypeOf(entry.type) == kDeviceTypeBand; });
}

void MyEquipmentTableViewController::handleFeatureActionControl(const std::optional<FeatureControl>& feature,
    std::function<void()> defautlAction)
{
    StrategyRule::Options options;
    options.redirects = false;
    if (!StrategyRule::apply(feature, shared_from_this(), options))
        return;
    if (defautlAction)
        platform::dispatch::mainQueue().async(std::move(defautlAction));
}

void MyEquipmentTableViewController::attachEmptyView()
{
    // One empty view serves the screen's whole life, so repeated failures do not stack several on
    // the table.
    if (m_emptyView)
        return;
    m_emptyView = platform::ui::EmptyDataSetView::make();
    auto self = std::static_pointer_cast<MyEquipmentTableViewController>(shared_from_this());
    m_emptyView->setDataSource(std::static_pointer_cast<platform::ui::EmptyDataSetSource>(self));
    m_emptyView->setDelegate(std::static_pointer_cast<platform::ui::EmptyDataSetDelegate>(self));
    tableView()->addSubview(m_emptyView);
}

void MyEquipmentTableViewController::reloadList()
{
    tableView()->reloadData();
    // The empty view gets the new count after each reload. Before the first failure without
    // entries it does not exist, so a successful reply with no devices shows just an empty table.
    if (m_emptyView)
        m_emptyView->reloadEmptyDataSet(static_cast<long>(m_dataArray.size()));
}

int MyEquipmentTableViewController::numberOfRowsInSection(platform::ui::TableView&, int)
{
    return static_cast<int>(m_dataArray.size());
}

std::shared_ptr<platform::ui::TableViewCell> MyEquipmentTableViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, platform::ui::IndexPath path)
{
    auto cell = MyEquipmentTableViewCell::cellWithTableView(table);
    // A row outside the list leaves the cell as it came, instead of reading past the end of the
    // array.
    if (path.row >= 0 && path.row < static_cast<int>(m_dataArray.size()))
        cell->setMyEquipmentResult(m_dataArray[static_cast<std::size_t>(path.row)]);
    return cell;
}

double MyEquipmentTableViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath)
{
    return scaledLength(kEquipmentRowHeight);
}

double MyEquipmentTableViewController::heightForHeaderInSection(platform::ui::TableView&, int)
{
    return kEquipmentHeaderHeight;
}

std::shared_ptr<platform::ui::View> MyEquipmentTableViewController::viewForHeaderInSection(platform::ui::TableView&, int)
{
    auto header = platform::ui::View::make();
    // Clear, so the strip above the first card takes the table's grey.
    header->setBackgroundColor(platform::Color::clear());
    return header;
}

void MyEquipmentTableViewController::didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path)
{
    table.deselectRow(path, false);
    if (path.row < 0 || path.row >= static_cast<int>(m_dataArray.size()))
        return;
    // A copy, so the entry stays valid even if a refresh refills m_dataArray before it is used.
    const auto entry = m_dataArray[static_cast<std::size_t>(path.row)];
    const auto type = deviceTypeOf(entry.type);
    // A band opens only if the strategy rule lets it through, a watch opens at once, and a tap on
    // any other type, such as 3, does nothing although its row is listed.
    if (type == kDeviceTypeBand) {
        StrategyRule::Options options;
        options.redirects = false;
        if (!StrategyRule::apply(wearableFeature(), shared_from_this(), options))
            return;
    } else if (type != kDeviceTypeWatch) {
        return;
    }
    openEntry(entry);
}

// Opens the entry directly, without the type check and the strategy rule that a tapped row goes
// through.
void MyEquipmentTableViewController::showDetail(platform::ui::IndexPath indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(m_dataArray.size()))
        openEntry(m_dataArray[static_cast<std::size_t>(indexPath.row)]);
}

// Chooses between two screens: an entry whose device has a page address opens that page, and any
// other starts the binding. This is the same test by which the cell marks an entry as bound, so
// the text on the row tells which screen follows.
void MyEquipmentTableViewController::openEntry(const MyEquipmentResult& entry)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (entry.device && !isEmptyText(entry.device->url)) {
        auto page = EquipmentBindingSuccessViewController::make();
        // Title and device are set before the push, so the page has them when its view loads.
        page->setTitle(entry.title.value_or(""));
        page->setDevice(*entry.device);
        navigation->pushViewController(page, true);
        return;
    }
    auto binding = WatchBindingViewController::watchBinding();
    if (!binding)
        return;
    // The target type is unsigned, so a negative number would wrap to a huge one; the lower bound
    // turns -1 into 0 and leaves 5 as 5.
    binding->setDeviceType(static_cast<unsigned long>(std::max(0L, deviceTypeOf(entry.type))));
    navigation->pushViewController(binding, true);
}

std::shared_ptr<const platform::Image> MyEquipmentTableViewController::imageForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return imageWithName(std::string("placeholder_max"));
}

std::optional<platform::ui::EmptyDataSetText> MyEquipmentTableViewController::titleForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return equipmentEmptyText(kTextListEmptyTitle, "#AAAAAA");
}

std::optional<platform::ui::EmptyDataSetText> MyEquipmentTableViewController::descriptionForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return equipmentEmptyText(kTextListEmptyDetail, "#AAAAAA");
}

std::optional<platform::ui::EmptyDataSetText> MyEquipmentTableViewController::buttonTitleForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return equipmentEmptyText(kTextReload, "#FFFFFF");
}

std::shared_ptr<const platform::Image> MyEquipmentTableViewController::buttonBackgroundImageForEmptyDataSet(
    platform::ui::EmptyDataSetView&)
{
    // One point of plain colour is enough, as a button's background image is stretched to the
    // button's size.
    return imageWithColor(deviceColor("#9dbf9a"), {1, 1});
}

std::optional<platform::Color> MyEquipmentTableViewController::backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return platform::Color::white();
}

// A tap anywhere on the empty view does the same as its button. Going through the header, not
// straight to the request, shows the refresh, which takeDevices or listFailed then ends.
void MyEquipmentTableViewController::emptyDataSetDidTapView(platform::ui::EmptyDataSetView&)
{
    if (m_header)
        m_header->beginRefreshing();
}

void MyEquipmentTableViewController::emptyDataSetDidTapButton(platform::ui::EmptyDataSetView&)
{
    if (m_header)
        m_header->beginRefreshing();
}

}
